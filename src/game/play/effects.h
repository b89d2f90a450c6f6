#pragma once
// Two display components that act when their object is shown and hidden: a scale pulse and the
// decorative box that plays its clip.

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "game/play/reward_types.h"

namespace game {

/// Each showing starts from `oriScale`; Loop pulses to `scale` and back every `time` seconds,
/// Once grows to `scale` once. Hiding stops it.
class ScaleEffect : public engine::Component {
 public:
  engine::vec3 oriScale{1.0f};
  engine::vec3 scale{1.2f};
  float time = 0.5f;
  AnimType animType = AnimType::Loop;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

/// Plays "Take 001" when shown; when hidden it returns to the clip's first frame, so the next
/// showing starts from there.
class TreasuerBox : public engine::Component {
 public:
  static constexpr const char* kClip = "Take 001";

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
