#pragma once
// Axis-aligned box given by centre and half size (extents).

#include <limits>

#include "engine/math/math.h"

namespace engine {

struct Bounds {
  vec3 center{0.0f};
  vec3 extents{0.0f};

  vec3 Min() const { return center - extents; }
  vec3 Max() const { return center + extents; }
  vec3 Size() const { return extents * 2.0f; }
  static Bounds FromMinMax(vec3 min, vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  /// Grows the box to contain `p`.
  void Encapsulate(vec3 p);
  void Encapsulate(const Bounds& b);
  bool Contains(vec3 p) const;
};

}  // namespace engine
