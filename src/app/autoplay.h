#pragma once
// The simulated player of --autoplay: logs in by tapping the start screen's login button, taps
// a waiting treasure box open, taps the middle of the play field every `tapEvery` seconds of
// game time so the knife chops faster, takes rewards (reward_autoplay.h) and plays the economy
// and progression (autoplay_progress.h).
// Every tap goes through the engine's input like a finger's; UI taps go through the UI driver,
// so a covered or hidden button is not pressed.

#include <cstdint>
#include <string>
#include <vector>

#include "app/autoplay_progress.h"
#include "app/reward_autoplay.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_driver.h"

namespace app {

class Autoplay {
 public:
  static constexpr double kDefaultTapEvery = 1.5;
  /// Frames are taken as 1/60 s each (headless runs and screenshots step at that rate); the
  /// middle of the play field is tapped every `tapEvery` seconds of game time.
  explicit Autoplay(engine::World& world, double tapEvery = kDefaultTapEvery);
  /// Queues this frame's taps; call before World::Frame.
  void Frame();
  /// Instead of playing: after login, taps `paths` (below UIRoot) one every half second, to
  /// bring a screen up for a screenshot; "-" waits half a second.
  void Script(std::vector<std::string> paths) { script_ = std::move(paths); }

 private:
  void Tap(engine::vec3 screen);
  bool LogIn();

  engine::World& world_;
  engine::UiDriver ui_;
  RewardAutoplay rewards_;
  autoplay::ProgressPlayer progress_;
  double tapEvery_;
  double due_ = 0;  // game time since the last tap on the field
  std::int64_t frames_ = 0;
  bool loggedIn_ = false;
  std::vector<std::string> script_;
  std::size_t scripted_ = 0;
};

}  // namespace app
