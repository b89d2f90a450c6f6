#pragma once
// Taps on the play field: every touch is announced ("PointClick"); a touch that begins outside
// the UI makes the knife chop at once with a quick stroke at the spot it has reached.
//
// The station disables this component while it changes fruits or waits for a box; disabled it
// does nothing. Only touches are read (the desktop mouse is finger 0 of the engine's input).

#include "engine/math/math.h"
#include "engine/tween/tween.h"
#include "game/core/component_singleton.h"

namespace game {

class PlayerInput : public ComponentSingleton<PlayerInput> {
 public:
  /// Knife z values closer than this count as the same spot: a spot is never struck twice.
  static constexpr float kSameSpot = 0.001f;

  bool isSlicing = false;
  engine::vec3 knifePoint{0.0f};

  /// The tap stroke.
  void CtrlSlice();

 protected:
  void Update() override;

 private:
  // The running tap stroke. A station rebuild ("InitScene") may stop it without completing; the
  // scan then clears isSlicing, so that taps are not ignored for the rest of the run.
  engine::Tween stroke_;
};

}  // namespace game
