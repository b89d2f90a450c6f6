#pragma once
// Vector and matrix types of the engine (glm), plus the few helpers every module needs.
//
// Conventions: positions are in world units; +y is up, +z is an object's forward, +x its right.
// Angles given to and read from the engine are in degrees. Euler angles are applied in the
// order z, then x, then y (rotation = Ry * Rx * Rz), and read back in [0, 360).

#include <optional>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using glm::mat3;
using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

/// Rotation from Euler angles in degrees (z, then x, then y).
quat QuatFromEuler(vec3 eulerDegrees);
/// Euler angles in degrees, each in [0, 360), of a rotation (inverse of QuatFromEuler).
vec3 EulerFromQuat(quat q);
/// A rotation of `degrees` about `axis` (need not be normalised).
quat AngleAxis(float degrees, vec3 axis);

/// The colour written as hex digits "RRGGBB" or "RRGGBBAA" (either case, no '#'), each channel
/// in [0, 1]; without the AA pair the alpha is `alpha`. Empty for any other text.
std::optional<vec4> ParseHexColor(std::string_view digits, float alpha = 1.0f);

}  // namespace engine
