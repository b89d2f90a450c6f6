#pragma once
// The simulated player of --autoplay: logs in by tapping the start screen's login button,
// claims the offline offer, taps a waiting treasure box open, taps the middle of the play field
// every `tapEvery` seconds of game time so the knife chops faster, makes the reward loop's
// choices (app/reward_autoplay.h), and buys like a thrifty player: whenever it can afford one,
// the upgrade with the best payback (autoplay::BestAffordableUpgrade, the one buying decision
// of the autoplay), by pressing its card and holding it while that line stays the best
// affordable one (the card buys again every 0.1 s). A free level-up offer is taken where it
// costs nothing (a video) and otherwise closed once its close button shows.
//
// Every tap goes through the engine's input like a finger's; UI taps go through the UI driver,
// so a covered or hidden button is not pressed.

#include <cstdint>
#include <string_view>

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
  static constexpr int kDialogFrames = 6;  // how often an open dialog is looked at
  static constexpr int kReadFrames = 60;   // a dialog is read for a second before an answer
  void Tap(engine::vec3 screen);
  bool LogIn();
  /// Answers an open dialog (offline offer, free level-up). True when one is open.
  bool AnswerDialog();
  /// Starts, keeps or ends the hold on the best affordable upgrade's card.
  void Buy();
  void Release();
  /// Presses `path` when a finger could; false otherwise.
  bool Press(std::string_view path);
  bool Visible(std::string_view path) const;
  /// A waiting box's screen point, if one waits.
  bool BoxWaiting(engine::vec3& screen) const;

  engine::World& world_;
  engine::UiDriver ui_;
  std::int64_t frames_ = 0;
  std::int64_t quietUntil_ = 0;  // a queued release or tap is still on its way
  RewardAutoplay rewards_;
  double tapEvery_;
  double due_ = 0;  // game time since the last tap on the field
  bool loggedIn_ = false;
  int holdLine_ = -1;              // the card held, -1: none
  std::int64_t dialogSince_ = -1;  // the frame an open dialog was first seen
  engine::vec2 holdPoint_{0.0f};
};

}  // namespace app
