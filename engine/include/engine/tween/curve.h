#pragma once
// Keyframed curves: a value over time given by keys with in and out tangents, evaluated as a
// cubic Hermite spline between neighbouring keys. Used as a tween ease (the progress 0 … 1 is
// mapped onto the time span of the keys) and as the tracks of animation clips.

#include <vector>

namespace engine {

struct CurveKey {
  float time = 0.0f;
  float value = 0.0f;
  /// Slopes (value per second) arriving at and leaving the key. A non-finite slope makes the
  /// segment it bounds a step: the value holds until the next key.
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class Curve {
 public:
  Curve() = default;
  /// Keys in any order; they are sorted by time.
  explicit Curve(std::vector<CurveKey> keys);

  /// A straight line from (t0, v0) to (t1, v1).
  static Curve Linear(float t0, float v0, float t1, float v1);
  /// Flat tangents at both ends: starts and ends slowly.
  static Curve EaseInOut(float t0, float v0, float t1, float v1);

  /// Inserts a key, keeping the keys sorted by time.
  void AddKey(CurveKey key);
  const std::vector<CurveKey>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }
  float StartTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
  float EndTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  /// The value at `time`; before the first key the first value, after the last key the last
  /// value; 0 for a curve without keys.
  float Evaluate(float time) const;

 private:
  std::vector<CurveKey> keys_;
};

}  // namespace engine
