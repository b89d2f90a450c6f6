#pragma once
// An axis-aligned rectangle in the plane: the UI's rectangles and screen regions (a camera
// capture's), in whatever pixels the caller counts.

#include "engine/math/math.h"

namespace engine {

struct Rect {
  vec2 min{0.0f};
  vec2 max{0.0f};
  vec2 Size() const { return max - min; }
  vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
};

}  // namespace engine
