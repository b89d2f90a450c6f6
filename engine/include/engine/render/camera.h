#pragma once
// A perspective camera looking along its object's +z with +y up. The main camera is the one
// on the active object tagged kMainTag ("MainCamera").

#include "engine/math/math.h"
#include "engine/scene/component.h"

namespace engine {

class World;

class Camera : public Component {
 public:
  static constexpr const char* kMainTag = "MainCamera";

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 100.0f;
  vec4 clearColor{0.2f, 0.2f, 0.25f, 1.0f};

  /// Clip-space projection for a viewport of the given aspect (width / height).
  mat4 Projection(float aspect) const;
  /// World to eye space (GL convention: the eye looks down −z).
  mat4 View() const;
  /// Screen pixels (origin bottom-left) of a world point; z is the distance along the view.
  vec3 WorldToScreenPoint(vec3 world) const;
  /// The world-space ray through a screen pixel: origin on the near plane, unit direction.
  void ScreenPointToRay(vec2 screen, vec3& origin, vec3& direction) const;

  static Camera* Main(World& world);
};

}  // namespace engine
