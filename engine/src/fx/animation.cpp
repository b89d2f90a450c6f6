/*
 * Plays keyframed clips on a transform and the objects below it. A clip holds tracks addressed by
 * path, and its Sample writes the pose for a given time straight into the transforms. The
 * Animation component keeps its clips, the current one by name, and a play time; Advance moves
 * that time and then samples. Play and SetTime change only the state, so the pose follows with the
 * next Advance or Sample.
 */
#include "engine/fx/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "fx/internal/fx_registry.h"

namespace engine {
namespace {

bool AnyKeys(const std::array<Curve, 3>& curves) {
  return !curves[0].Empty() || !curves[1].Empty() || !curves[2].Empty();
}

// Components with keys take the curve's value; the others keep `current`.
vec3 Evaluate(const std::array<Curve, 3>& curves, vec3 current, float time) {
  for (int i = 0; i < 3; ++i)
    if (!curves[i].Empty()) current[i] = curves[i].Evaluate(time);
  return current;
}

// Needs at least one key, sorted by time. Times outside the keys hold the first or last value,
// which also ensures that the search below finds a key with another before it. With keys at 0, 1
// and 3, time 2 blends the last two by 0.5.
quat Evaluate(const std::vector<QuatKey>& keys, float time) {
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const QuatKey& k) { return t < k.time; });
  const QuatKey& a = *(next - 1);
  const QuatKey& b = *next;
  const float span = b.time - a.time;
  return span > 0.0f ? glm::slerp(a.value, b.value, (time - a.time) / span) : b.value;
}

void Apply(const TransformTrack& track, Transform& t, float time) {
  if (AnyKeys(track.position))
    t.SetLocalPosition(Evaluate(track.position, t.LocalPosition(), time));
  // Quaternion keys win over Euler keys when a track has both. Properties without keys are left as
  // they are.
  if (!track.rotation.empty())
    t.SetLocalRotation(Evaluate(track.rotation, time));
  else if (AnyKeys(track.euler))
    t.SetLocalEulerAngles(Evaluate(track.euler, t.LocalEulerAngles(), time));
  if (AnyKeys(track.scale)) t.SetLocalScale(Evaluate(track.scale, t.LocalScale(), time));
}

}  // namespace

// ---- clips ----------------------------------------------------------------------------------

AnimationClip::AnimationClip(std::string name, float length, WrapMode wrap)
    : name_(std::move(name)),
      length_(length > 0.0f && std::isfinite(length) ? length : 0.0f),
      wrap_(wrap) {}

// Returns the existing track for the path or appends an empty one, so repeated calls fill the same
// track.
TransformTrack& AnimationClip::Track(std::string_view path) {
  for (TransformTrack& t : tracks_)
    if (t.path == path) return t;
  tracks_.push_back(TransformTrack{std::string(path), {}, {}, {}, {}});
  return tracks_.back();
}

void AnimationClip::Sample(Transform& root, float seconds) const {
  float time = std::isfinite(seconds) ? seconds : 0.0f;
  if (wrap_ == WrapMode::kLoop && length_ > 0.0f) {
    // With length 2, 5 s becomes 1 and -0.5 s becomes 1.5, since fmod keeps the sign. Exactly 2
    // wraps to the start.
    time = std::fmod(time, length_);
    if (time < 0.0f) time += length_;
  } else {
    time = std::clamp(time, 0.0f, length_);
  }
  for (const TransformTrack& track : tracks_) {
    // An empty path means the root itself; a path that finds nothing is skipped, and the other
    // tracks still apply.
    Transform* t = track.path.empty() ? &root : root.Find(track.path);
    if (t) Apply(track, *t, time);
  }
}

// ---- the component --------------------------------------------------------------------------

void Animation::Awake() { GetWorld().System<FxRegistry>().Add(*this); }

void Animation::AddClip(AnimationClip clip) {
  // The first clip becomes current without being played, so Sample and SetNormalizedTime work
  // before any Play. The name is read here, before the clip is moved from.
  if (current_.empty()) current_ = clip.Name();
  for (AnimationClip& c : clips_) {
    if (c.Name() == clip.Name()) {
      // A clip of the same name is replaced in place and keeps its position, which matters because
      // Play without a name takes the first.
      c = std::move(clip);
      return;
    }
  }
  clips_.push_back(std::move(clip));
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
  for (const AnimationClip& c : clips_)
    if (c.Name() == name) return &c;
  return nullptr;
}

const AnimationClip* Animation::CurrentClip() const { return GetClip(current_); }

bool Animation::Play(std::string_view name) {
  // An unknown name leaves whatever is playing untouched.
  if (!GetClip(name)) {
    log::Error("Animation on {}: no clip named \"{}\"", Owner().Name(), name);
    return false;
  }
  current_ = std::string(name);
  time_ = 0.0f;
  playing_ = true;
  return true;
}

bool Animation::Play() {
  if (clips_.empty()) {
    log::Error("Animation on {}: no clips to play", Owner().Name());
    return false;
  }
  return Play(clips_.front().Name());
}

void Animation::SetTime(float seconds) {
  // Negative, NaN and infinite times become 0. There is no upper limit: a looping clip's time
  // keeps growing and is wrapped only when sampled.
  time_ = seconds > 0.0f && std::isfinite(seconds) ? seconds : 0.0f;
}

float Animation::NormalizedTime() const {
  const AnimationClip* clip = CurrentClip();
  if (!clip) return 0.0f;
  // Can exceed 1 on a loop: 3 s into a 2 s clip gives 1.5. A clip without length counts as
  // finished.
  return clip->Length() > 0.0f ? time_ / clip->Length() : 1.0f;
}

void Animation::SetNormalizedTime(float t) {
  const AnimationClip* clip = CurrentClip();
  SetTime(clip ? t * clip->Length() : 0.0f);
}

void Animation::Sample() {
  if (const AnimationClip* clip = CurrentClip()) clip->Sample(GetTransform(), time_);
}

void Animation::Advance(float seconds) {
  if (!playing_) return;
  const AnimationClip* clip = CurrentClip();
  if (!clip) {
    playing_ = false;
    return;
  }
  SetTime(time_ + seconds * speed);
  if (clip->Wrap() == WrapMode::kOnce && time_ >= clip->Length()) {
    // Time is pinned to the end before sampling, so the last pose is written exactly even when the
    // step overshoots: 0.95 plus 0.1 on a 1 s clip samples at 1. Later calls then return early
    // until Play.
    time_ = clip->Length();
    playing_ = false;
  }
  clip->Sample(GetTransform(), time_);
}

}  // namespace engine
