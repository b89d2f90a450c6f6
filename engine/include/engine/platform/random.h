#pragma once
// The one seedable source of randomness (PCG32). Repeatable for a seed on every platform:
// the mapping to floats and ranges is our own, not the standard library's distributions.

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
  void Seed(std::uint64_t seed);

  std::uint32_t NextU32();
  /// Uniform in [0, 1], both ends included.
  float Value();
  /// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  /// Uniform float in [min, max], both ends included.
  float Range(float min, float max);

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

}  // namespace engine
