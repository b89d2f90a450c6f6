#pragma once
// The simulated player of --autoplay, the one place where its choices live: it logs in by
// tapping the start screen's login button, taps a waiting treasure box open, taps the middle of
// the play field every `tapEvery` seconds of game time so the knife chops faster, and every few
// seconds shops as a player would: in the
// store the cheapest item not owned that it can afford (gold first, then diamonds), which the
// purchase puts in use; in the super shop (shown only when the host sells) a gold offer paid
// with diamonds when its gold makes the next item affordable.
//
// Every tap goes through the engine's input like a finger's; UI taps go through the UI driver,
// so a covered or hidden button is not pressed. A shopping trip is a plan of taps, one every
// few frames so that panels finish opening first.
//
// With `play` off only the login and the given `taps` run (screenshots of an open panel).

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/reward_autoplay.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_driver.h"

namespace app {

class Autoplay {
 public:
  static constexpr double kDefaultTapEvery = 1.5;
  /// Frames are taken as 1/60 s each (headless runs and screenshots step at that rate).
  explicit Autoplay(engine::World& world, double tapEvery = kDefaultTapEvery, bool play = true,
                    std::vector<std::string> taps = {});
  /// Queues this frame's taps; call before World::Frame.
  void Frame();

  /// Items bought and gold offers taken so far.
  int Purchases() const { return purchases_; }

 private:
  static constexpr int kShopFrames = 300;  // a look at the shops every 5 s
  static constexpr int kPanelFrames = 40;  // a panel's opening (0.5 s) and a little more

  struct Step {
    std::string path;
    int waitFrames = kPanelFrames;
    std::function<void()> before;  // runs just before the tap (scrolling the item into view)
  };

  void Tap(engine::vec3 screen);
  bool LogIn();
  bool RunPlan();
  void PlanShopping();
  bool PlanStorePurchase();
  bool PlanGoldOffer();

  engine::World& world_;
  engine::UiDriver ui_;
  RewardAutoplay rewards_;
  double tapEvery_;
  double due_ = 0;  // game time since the last tap on the field
  bool play_;
  std::deque<Step> plan_;
  int wait_ = 0;
  std::int64_t frames_ = 0;
  bool loggedIn_ = false;
  int purchases_ = 0;
};

}  // namespace app
