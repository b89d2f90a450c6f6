#pragma once
// The simulated player of --autoplay, the one place where its choices live: it logs in by
// tapping the start screen's login button, taps a waiting treasure box open, taps the play field
// now and then so the knife chops faster, and every few seconds shops as a player would: in the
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

#include "engine/scene/world.h"
#include "engine/ui/ui_driver.h"

namespace app {

class Autoplay {
 public:
  Autoplay(engine::World& world, bool play = true, std::vector<std::string> taps = {});
  /// Queues this frame's taps; call before World::Frame.
  void Frame();

  /// Items bought and gold offers taken so far.
  int Purchases() const { return purchases_; }

 private:
  static constexpr int kFieldTapFrames = 90;  // 1.5 s at 60 frames per second
  static constexpr int kShopFrames = 300;     // a look at the shops every 5 s
  static constexpr int kPanelFrames = 40;     // a panel's opening (0.5 s) and a little more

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
  bool play_;
  std::deque<Step> plan_;
  int wait_ = 0;
  std::int64_t frames_ = 0;
  bool loggedIn_ = false;
  int purchases_ = 0;
};

}  // namespace app
