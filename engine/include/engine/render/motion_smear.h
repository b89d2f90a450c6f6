#pragma once
// A motion smear: while its object moves down fast (a chop), a translucent streaked sheet
// trails above it in the object's x-y plane, as long as the way it came in the last `trail`
// seconds and as opaque as it is fast; gone when it slows down.
//
//   auto& smear = knife.AddComponent<MotionSmear>();
//   smear.from = -0.26f; smear.to = 0.12f;   // the blade's extent along x
//   smear.top = 0.17f;                       // its spine: the sheet starts there
//
// The sheet is a child object of its own (made at the first step in a world that draws, as
// BlobShadow's patch is), faces both ways, draws in the transparent pass and is stepped in the
// animation phase of the frame, after the tweens and physics that moved its object.

#include <memory>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {

struct Material;
class SceneObject;

class MotionSmear : public Component {
 public:
  float from = -0.5f, to = 0.5f;  // the sheet's extent along the object's x
  float top = 0.0f;               // where it starts, on the object's y
  float trail = 0.05f;            // seconds of the way behind it that it shows
  float maxLength = 0.22f;
  float minSpeed = 0.8f;   // slower than this (units a second, down), no smear
  float fullSpeed = 3.0f;  // from this speed on, at full strength
  float strength = 0.55f;  // alpha at the sheet's foot at full strength
  vec3 color{0.92f, 0.96f, 1.0f};

  /// The sheet's object, or null when there is none (headless, or nothing drawn yet).
  SceneObject* Sheet() const;
  /// The current alpha at the sheet's foot (0: hidden).
  float Strength() const { return shown_; }

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PieceFx;
  void Step(float seconds);

  Handle sheet_;
  std::shared_ptr<Material> material_;
  vec3 last_{0.0f};
  bool hasLast_ = false;
  float shown_ = 0.0f;
};

}  // namespace engine
