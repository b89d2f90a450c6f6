/*
 * Produces a repeatable stream of 32-bit numbers from a 64-bit linear congruential state and
 * shapes it into floats and bounded integers. The draws share state_, so their order decides later
 * results.
 */
#include "engine/platform/random.h"

namespace engine {

void Random::Seed(std::uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the state to run through its full period; this makes any seed
  // odd.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed ^ 0xda3e39cb94b95bdbULL;
  NextU32();
}

std::uint32_t Random::NextU32() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::Value() { return static_cast<float>(static_cast<double>(NextU32()) / 4294967295.0); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                               static_cast<std::int64_t>(minInclusive));
  // Lemire's multiply-shift with rejection: unbiased and repeatable.
  std::uint64_t m = static_cast<std::uint64_t>(NextU32()) * span;
  auto low = static_cast<std::uint32_t>(m);
  if (low < span) {
    // Equals 2^32 mod span. For span 6 it is 4, so products whose low half is 0 to 3 are redrawn.
    const auto threshold = static_cast<std::uint32_t>((0x100000000ULL - span) % span);
    while (low < threshold) {
      m = static_cast<std::uint64_t>(NextU32()) * span;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(m >> 32));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
