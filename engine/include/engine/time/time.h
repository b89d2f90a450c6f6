#pragma once
// Frame time of a world. Owned by the world and advanced once per frame.

#include <cstdint>

namespace engine {

struct Time {
  /// Scaled length of the current frame in seconds (unscaled × timeScale).
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  /// Scaled and unscaled seconds since the world began, at the start of the current frame.
  double time = 0.0;
  double unscaledTime = 0.0;
  std::int64_t frameCount = 0;
};

}  // namespace engine
