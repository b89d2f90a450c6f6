#include "engine/math/bounds.h"

#include <cmath>

namespace engine {

void Bounds::Encapsulate(vec3 p) { *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p)); }

void Bounds::Encapsulate(const Bounds& b) {
  *this = FromMinMax(glm::min(Min(), b.Min()), glm::max(Max(), b.Max()));
}

bool Bounds::Contains(vec3 p) const {
  vec3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

quat QuatFromEuler(vec3 e) {
  const quat qx = glm::angleAxis(e.x * kDeg2Rad, vec3(1, 0, 0));
  const quat qy = glm::angleAxis(e.y * kDeg2Rad, vec3(0, 1, 0));
  const quat qz = glm::angleAxis(e.z * kDeg2Rad, vec3(0, 0, 1));
  return qy * qx * qz;
}

namespace {
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}
}  // namespace

vec3 EulerFromQuat(quat q) {
  // m is column-major: m[col][row]. For R = Ry * Rx * Rz, row 1 is (cx sz, cx cz, -sx).
  const mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: put the whole turn about the vertical into y
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

quat AngleAxis(float degrees, vec3 axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

}  // namespace engine
