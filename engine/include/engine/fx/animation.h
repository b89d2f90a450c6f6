#pragma once
// Animation clips: keyframed curves of local position, rotation and scale, for an object and for
// descendants named by path, played by name through an Animation component.
//
//   AnimationClip open("Take 001", 1.5f);
//   open.Track("Lid").euler[0] = Curve::EaseInOut(0.0f, 0.0f, 1.5f, -110.0f);
//   auto& anim = box.AddComponent<Animation>();
//   anim.AddClip(std::move(open));
//   anim.Play("Take 001");                 // advances in the animation phase of each frame
//   if (anim.NormalizedTime() > 0.8f) ...
//
// A playing animation advances by the scaled frame time while its component is enabled and its
// object active, and applies the clip after each advance. A clip that plays once stops at its
// end and holds its last pose there (normalised time 1); a looping clip keeps counting
// (normalised time 1.5 is halfway through its second pass).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/tween/curve.h"

namespace engine {

class Transform;

enum class WrapMode : std::uint8_t { kOnce, kLoop };

struct QuatKey {
  float time = 0.0f;
  quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

/// The curves of one animated object: the animation's own object (empty path) or a descendant
/// ("Lid", "Lid/Hinge"). A curve without keys leaves its component as it is.
struct TransformTrack {
  std::string path;
  std::array<Curve, 3> position;  // local x, y, z
  std::array<Curve, 3> euler;     // local Euler angles in degrees (z-x-y order)
  /// Quaternion keys, interpolated spherically; when present they replace `euler`.
  std::vector<QuatKey> rotation;
  std::array<Curve, 3> scale;  // local scale x, y, z
};

class AnimationClip {
 public:
  AnimationClip(std::string name, float length, WrapMode wrap = WrapMode::kOnce);

  const std::string& Name() const { return name_; }
  float Length() const { return length_; }
  WrapMode Wrap() const { return wrap_; }
  void SetWrap(WrapMode wrap) { wrap_ = wrap; }

  /// The track of `path`, created when missing.
  TransformTrack& Track(std::string_view path = {});
  const std::vector<TransformTrack>& Tracks() const { return tracks_; }

  /// Applies every track at `seconds` (looped or clamped into the clip by its wrap mode) to
  /// `root` and its descendants; a path that names no descendant is skipped.
  void Sample(Transform& root, float seconds) const;

 private:
  std::string name_;
  float length_;
  WrapMode wrap_;
  std::vector<TransformTrack> tracks_;
};

class Animation final : public Component {
 public:
  /// Adds a clip, replacing one of the same name. The first clip added is the default clip.
  void AddClip(AnimationClip clip);
  const AnimationClip* GetClip(std::string_view name) const;

  /// Starts `name` from its beginning. An unknown name is logged and changes nothing.
  bool Play(std::string_view name);
  /// Plays the default clip.
  bool Play();
  /// Stops advancing; the pose and the time stay.
  void Stop() { playing_ = false; }
  bool IsPlaying() const { return playing_; }
  bool IsPlaying(std::string_view name) const { return playing_ && current_ == name; }
  /// The clip last played (or the default clip before any), or null without clips.
  const AnimationClip* CurrentClip() const;

  /// Seconds into the current clip.
  float Time() const { return time_; }
  void SetTime(float seconds);
  float NormalizedTime() const;
  void SetNormalizedTime(float t);
  /// Playback rate (1 = normal).
  float speed = 1.0f;

  /// Applies the current clip at the current time, now.
  void Sample();
  /// One frame of playback (the frame calls it for enabled animations of active objects).
  void Advance(float seconds);

 protected:
  void Awake() override;

 private:
  std::vector<AnimationClip> clips_;
  std::string current_;
  float time_ = 0.0f;
  bool playing_ = false;
};

}  // namespace engine
