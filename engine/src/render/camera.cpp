#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/world.h"

namespace engine {

mat4 Camera::Projection(float aspect) const {
  return glm::perspective(fieldOfView * kDeg2Rad, aspect, nearClip, farClip);
}

mat4 Camera::View() const {
  // Our cameras look along +z with +x to the right, as in a left-handed world; GL eye space
  // looks along −z. Mirroring z maps one onto the other. The mirror reverses on-screen winding:
  // triangles wound counter-clockwise about their outward normal (right-hand rule) appear
  // clockwise, so the renderer treats clockwise as front-facing.
  const mat4 flip = glm::scale(mat4(1.0f), vec3(1.0f, 1.0f, -1.0f));
  const Transform& t = GetTransform();
  mat4 world = glm::mat4_cast(t.Rotation());
  world[3] = vec4(t.Position(), 1.0f);
  return flip * glm::inverse(world);
}

vec3 Camera::WorldToScreenPoint(vec3 p) const {
  const auto screen = GetWorld().Screen();
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  const vec4 eye = View() * vec4(p, 1.0f);
  const vec4 clip = Projection(w / h) * eye;
  if (clip.w == 0.0f) return {0.0f, 0.0f, 0.0f};
  const vec3 ndc = vec3(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * w, (ndc.y * 0.5f + 0.5f) * h, -eye.z};
}

void Camera::ScreenPointToRay(vec2 s, vec3& origin, vec3& direction) const {
  const auto screen = GetWorld().Screen();
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  const mat4 inv = glm::inverse(Projection(w / h) * View());
  const vec2 ndc(s.x / w * 2.0f - 1.0f, s.y / h * 2.0f - 1.0f);
  vec4 a = inv * vec4(ndc, -1.0f, 1.0f);
  vec4 b = inv * vec4(ndc, 1.0f, 1.0f);
  a /= a.w;
  b /= b.w;
  origin = vec3(a);
  direction = glm::normalize(vec3(b - a));
}

Camera* Camera::Main(World& world) {
  SceneObject* o = world.FindWithTag(kMainTag);
  return o ? o->GetComponent<Camera>() : nullptr;
}

}  // namespace engine
