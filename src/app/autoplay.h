#pragma once
// The simulated player of --autoplay: logs in by tapping the start screen's login button, taps
// a waiting treasure box open, and taps the middle of the play field every `tapEvery` seconds
// of game time so the knife chops faster.
// Every tap goes through the engine's input like a finger's; UI taps go through the UI driver,
// so a covered or hidden button is not pressed.

#include <cstdint>

#include "app/reward_autoplay.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_driver.h"

namespace app {

class Autoplay {
 public:
  static constexpr double kDefaultTapEvery = 1.5;
  /// Frames are taken as 1/60 s each (headless runs and screenshots step at that rate).
  explicit Autoplay(engine::World& world, double tapEvery = kDefaultTapEvery);
  /// Queues this frame's taps; call before World::Frame.
  void Frame();

 private:
  void Tap(engine::vec3 screen);
  bool LogIn();

  engine::World& world_;
  engine::UiDriver ui_;
  RewardAutoplay rewards_;
  double tapEvery_;
  double due_ = 0;  // game time since the last tap on the field
  bool loggedIn_ = false;
};

}  // namespace app
