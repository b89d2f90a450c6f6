#pragma once
// Draws a mesh at its object's transform. Each sub-mesh carries its own material.
// Disabling the component hides the mesh.

#include <memory>

#include "engine/mesh/mesh.h"
#include "engine/scene/component.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;
  /// Known to the renderer from its waking to its destruction (see SceneMeshes).
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace engine
