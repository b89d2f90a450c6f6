/*
 * Computes eased progress from closed formulas, picked by one switch after t is clamped to [0, 1].
 * Short curves are written in place, while elastic and bounce go through helpers, with the in and
 * in-out bounces derived from the out form by reflection. The back and elastic curves leave [0, 1]
 * on the way.
 */
#pragma once
// The standard easing functions (internal; the public entry is EaseValue in tween.h). Each maps
// [0, 1] onto a progress that starts at 0 and ends at 1.

#include <algorithm>
#include <cmath>

#include "engine/tween/tween.h"

namespace engine {
namespace ease_detail {

inline constexpr float kBack = 1.70158f;
// The in-out form halves its curve, so it needs a larger constant to keep the same dip of about
// 0.1 below 0 that kBack gives.
inline constexpr float kBackInOut = kBack * 1.525f;

inline float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  // n is d squared, so this arc reaches 1 at t = 1/d. The later arcs have floors at 0.75, 0.9375
  // and 0.984375, and each climbs back to 1 at its end.
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

inline float InElastic(float t) {
  // The formula alone gives about -0.0005 at 0, so the ends are returned directly.
  if (t <= 0.0f || t >= 1.0f) return t;
  constexpr float c = 2.0f * kPi / 3.0f;
  return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
}

inline float OutElastic(float t) {
  if (t <= 0.0f || t >= 1.0f) return t;
  constexpr float c = 2.0f * kPi / 3.0f;
  return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
}

inline float InOutElastic(float t) {
  if (t <= 0.0f || t >= 1.0f) return t;
  constexpr float c = 2.0f * kPi / 4.5f;
  // At t = 0.5 the sine is -1 and both branches below give 0.5, so the halves meet.
  const float s = std::sin((20.0f * t - 11.125f) * c);
  return t < 0.5f ? -std::exp2(20.0f * t - 10.0f) * s / 2.0f
                  : std::exp2(-20.0f * t + 10.0f) * s / 2.0f + 1.0f;
}

// In and in-out forms built from an out form (and the reverse).
template <float (*Out)(float)>
inline float InFromOut(float t) {
  return 1.0f - Out(1.0f - t);
}
template <float (*Out)(float)>
inline float InOutFromOut(float t) {
  // Joins two half-size copies, the first reflected: for OutBounce at t = 0.25, Out(0.5) is
  // 0.765625 and the result 0.1171875.
  return t < 0.5f ? (1.0f - Out(1.0f - 2.0f * t)) / 2.0f : (1.0f + Out(2.0f * t - 1.0f)) / 2.0f;
}

}  // namespace ease_detail

/// EaseValue, inlined into the tween step.
inline float EaseInline(Ease ease, float t) {
  using namespace ease_detail;
  t = std::clamp(t, 0.0f, 1.0f);
  // The distance left to the end; an out form is its in form taken at u and subtracted from 1.
  const float u = 1.0f - t;
  switch (ease) {
    case Ease::kLinear:
      return t;
    case Ease::kInQuad:
      return t * t;
    case Ease::kOutQuad:
      return 1.0f - u * u;
    case Ease::kInOutQuad:
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case Ease::kInCubic:
      return t * t * t;
    case Ease::kOutCubic:
      return 1.0f - u * u * u;
    case Ease::kInOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    case Ease::kInSine:
      // kPi is rounded, so the end is returned as exactly 1 rather than left to the cosine.
      return t >= 1.0f ? 1.0f : 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::kOutSine:
      return t >= 1.0f ? 1.0f : std::sin(t * kPi / 2.0f);
    case Ease::kInOutSine:
      return t >= 1.0f ? 1.0f : (1.0f - std::cos(kPi * t)) / 2.0f;
    case Ease::kInBack:
      return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::kOutBack:
      return 1.0f - (kBack + 1.0f) * u * u * u + kBack * u * u;
    case Ease::kInOutBack: {
      const float c = kBackInOut;
      return t < 0.5f
                 ? (4.0f * t * t * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                 : ((2.0f * t - 2.0f) * (2.0f * t - 2.0f) * ((c + 1.0f) * (2.0f * t - 2.0f) + c) +
                    2.0f) /
                       2.0f;
    }
    case Ease::kInElastic:
      return InElastic(t);
    case Ease::kOutElastic:
      return OutElastic(t);
    case Ease::kInOutElastic:
      return InOutElastic(t);
    case Ease::kInBounce:
      return InFromOut<OutBounce>(t);
    case Ease::kOutBounce:
      return OutBounce(t);
    case Ease::kInOutBounce:
      return InOutFromOut<OutBounce>(t);
  }
  return t;
}

}  // namespace engine
