/*
 * Evaluates a piecewise cubic curve through keys sorted by time. The constructor and AddKey keep
 * that order, which Evaluate's search relies on; Hermite then blends the two keys around the
 * requested time. Outside the key range the end values hold, and a curve with no keys gives 0.
 */
#include "engine/tween/curve.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool EarlierThan(const CurveKey& a, const CurveKey& b) { return a.time < b.time; }

float Hermite(const CurveKey& a, const CurveKey& b, float time) {
  const float span = b.time - a.time;
  if (span <= 0.0f) return b.value;
  // An infinite or NaN tangent turns the segment into a step that holds the earlier value.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, hence the factor span: from (0, 0) to (2, 4) with slope
  // 2, time 1 gives 0 + 0.5 + 2 - 0.5 = 2.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), EarlierThan);
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
  return Curve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

void Curve::AddKey(CurveKey key) {
  // Goes after keys of equal time, matching the stable sort in the constructor.
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key, EarlierThan);
  keys_.insert(at, key);
}

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (!(time > keys_.front().time)) return keys_.front().value;  // also NaN
  if (time >= keys_.back().time) return keys_.back().value;
  auto next = std::upper_bound(keys_.begin(), keys_.end(), CurveKey{time}, EarlierThan);
  return Hermite(*(next - 1), *next, time);
}

}  // namespace engine
