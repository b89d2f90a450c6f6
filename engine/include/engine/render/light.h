#pragma once
// Lighting: one directional light (the first active Light in the scene) shining along its
// object's +z, plus an ambient term from the world's RenderSettings. Without a Light the
// renderer uses a default light from the upper front.

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace engine {

class Light : public Component {
 public:
  vec3 color{1.0f};
  float intensity = 1.0f;
  /// Known to the renderer from its waking to its destruction (see SceneMeshes).
  void Awake() override;
  void OnDestroy() override;
};

class RenderSettings : public WorldSystem {
 public:
  explicit RenderSettings(World&) {}
  vec3 ambient{0.35f, 0.35f, 0.4f};
  vec3 defaultLightDirection{0.3f, -0.8f, 0.5f};  // used when no Light is active
};

}  // namespace engine
