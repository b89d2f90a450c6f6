#pragma once
// The simulated player of --autoplay, the one place where its choices live: it logs in by
// tapping the start screen's login button, claims the offline offer, taps a waiting treasure box
// open, taps the middle of the play field every `tapEvery` seconds of game time so the knife
// chops faster, makes the reward loop's choices (app/reward_autoplay.h), and buys like a thrifty
// player: whenever it can afford one, the upgrade with the best payback
// (autoplay::BestAffordableUpgrade, the one buying decision of the autoplay), by pressing its
// card and holding it while that line stays the best affordable one (the card buys again every
// 0.1 s). A free level-up offer is taken where it costs nothing (a video) and otherwise closed
// once its close button shows. Every few seconds it shops: in the store the cheapest item not
// owned that it can afford (gold first, then diamonds), which the purchase puts in use; in the
// super shop (shown only when the host sells) a gold offer paid with diamonds when its gold
// makes the next item affordable. Every half second it takes the next progression step that
// autoplay::ProgressPlayer names (join and enter the limited scene when it opens, reincarnate
// when that pays off), through the screens' buttons.
//
// Every tap goes through the engine's input like a finger's; UI taps go through the UI driver,
// so a covered or hidden button is not pressed. A shopping trip is a plan of taps, one every
// few frames so that panels finish opening first.
//
// With `play` off only the login and the given `taps` run (screenshots of an open panel): one
// every 40 frames; "-" only waits, "+PANEL[:N]" opens a panel of the main screen as the game
// does (ShowPanel), and a tap the loading screen still covers is tried again.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/autoplay_progress.h"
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

  /// Off: the upgrade cards are left alone, so the shopping can be watched on its own.
  void BuyUpgrades(bool on) { buyUpgrades_ = on; }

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
  /// "+PANEL[:N]" of a screenshot's taps: the main screen's panel PANEL (UIReward,
  /// UIOfflineProhit or UIFreeLevelUp) opened with the number N (or nothing), as the game opens
  /// it (a treasure box's reward, an offer).
  void ShowPanel(std::string_view spec);
  void PlanShopping();
  bool PlanStorePurchase();
  bool PlanGoldOffer();
  /// Taps the next progression step when one is due. True when it acted (or let go of a card
  /// first).
  bool TakeProgressStep();
  static constexpr int kDialogFrames = 6;  // how often an open dialog is looked at
  static constexpr int kReadFrames = 60;   // a dialog is read for a second before an answer
  /// Answers an open dialog (offline offer, free level-up). True when one is open.
  bool AnswerDialog();
  /// The line of the best affordable upgrade, -1 when none is affordable.
  int WantedUpgrade() const;
  /// Starts, keeps or ends the hold on the best affordable upgrade's card.
  void Buy();
  void Release();
  /// Presses `path` when a finger could; false otherwise.
  bool Press(std::string_view path);
  bool Visible(std::string_view path) const;
  /// ui_.Find(path), kept per path while the object lives: the dialogs are looked for every
  /// frame, and a screen's panels are made once and stay where they are until destroyed.
  engine::SceneObject* Found(std::string_view path) const;
  /// A waiting box's screen point, if one waits.
  bool BoxWaiting(engine::vec3& screen) const;
  /// Whether a box is on the board or on its way there.
  bool BoxComing() const;

  engine::World& world_;
  engine::UiDriver ui_;
  std::int64_t frames_ = 0;
  std::int64_t quietUntil_ = 0;  // a queued release or tap is still on its way
  RewardAutoplay rewards_;
  autoplay::ProgressPlayer progress_;
  std::int64_t nextProgress_ = autoplay::ProgressPlayer::kDecideFrames;
  double tapEvery_;
  double due_ = 0;  // game time since the last tap on the field
  bool play_;
  std::deque<Step> plan_;
  int wait_ = 0;
  bool buyUpgrades_ = true;
  std::int64_t nextShop_ = kShopFrames;  // the frame of the next look at the shops
  bool loggedIn_ = false;
  int purchases_ = 0;
  int holdLine_ = -1;              // the card held, -1: none
  std::int64_t dialogSince_ = -1;  // the frame an open dialog was first seen
  bool videoTried_ = false;  // the open dialog's video was asked for (a failed one stays open)
  engine::vec2 holdPoint_{0.0f};
  struct FoundPath {
    std::string path;
    engine::Ref<engine::SceneObject> object;
  };
  mutable std::vector<FoundPath> found_;
};

}  // namespace app
