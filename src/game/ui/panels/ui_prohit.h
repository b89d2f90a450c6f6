#pragma once
// UIProhit: the always-visible bar of five upgrade cards: the slice income (index 0, gold per
// slice) and the four automatic income lines (1 … 4, gold per second). A press on a card buys
// the next level of its line for gold; holding the card buys again at every repeat of its
// press-and-hold trigger (every 0.1 s). A purchase may offer the free jump of 20 levels
// (UIFreeLevelUp) with the line's probability.
//
// The panel keeps no economy of its own: every refresh reads the scene record the event
// carries, and every purchase goes through the ledger (gold − price, then level + 1), so gold
// never goes below zero whatever taps, holds and income arrive in one frame.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/ui/ui.h"
#include "game/economy/user_data.h"
#include "game/ui/ui_base.h"

namespace game {

class RepeatPressEventTrigger;

class UIProhit : public UIBase {
 public:
  static constexpr int kLines = 5;
  /// The "金币不足" toast is closed this long after a failed purchase (its own close also runs).
  static constexpr float kShortageToastSeconds = 1.0f;

  /// Card objects: [0] the slice line ("SliceProhit"), [1 … 4] "AutoProhit1" … "AutoProhit4".
  std::array<engine::Ref<engine::SceneObject>, kLines> cards;
  std::vector<engine::SpritePtr> cardSprites;    // [0] line owned, [1] line not owned
  std::vector<engine::SpritePtr> buttonSprites;  // [0] affordable, [1] not affordable
  engine::AudioClipPtr lvClip;
  /// Chance that a purchase offers the free level-up: the slice line, each automatic line.
  float sliceFreeRate = 0.12f;
  float autoFreeRate = 0.4f;

  /// Levels bought on the cards of one scene.
  struct Tally {
    std::int64_t purchases = 0;
  };

  void Bind(Binder& b) override;
  /// Puts the press-and-hold trigger on every card and subscribes the refreshes.
  void OnInit() override;

  // Bus handlers.
  void InitScene(const PlayerDataPtr& playerData);
  void SliceProhitLvChange(const PlayerDataPtr& playerData);
  void AutoProhitLvChange(const PlayerDataPtr& playerData);
  void SetProhitGold(const PlayerDataPtr& playerData);

  /// Buys one level of line `i` in the current scene; false (toast, nothing changed) when the
  /// gold does not cover the price.
  bool ProhitLevelUp(int i);

  /// The price of line `i`'s next level in `scene`.
  static double Price(const PlayerData& scene, int i);
  /// Zero for a scene with no purchase yet.
  Tally TallyOf(std::int32_t sceneID) const;

 private:
  struct Card {
    engine::Ref<engine::Image> face, plate, slider;
    engine::Ref<engine::Text> lvText, valueText, goldText;
    engine::Ref<RepeatPressEventTrigger> hold;
    bool holdStopped = false;  // this hold met a shortage: it buys and toasts no more
  };
  void FillCard(int i, const PlayerData& scene);
  void SetPlate(int i, const PlayerData& scene);
  /// One invocation of card `i`'s trigger: the press of a hold, or one of its repeats.
  void HoldStep(int i);
  /// Closes the shortage toast after kShortageToastSeconds.
  void CloseShortageSoon();
  void OfferFreeLevelUp(int i);

  std::array<Card, kLines> cards_;
  std::map<std::int32_t, Tally> tallies_;
  std::string lvFormat_, sliceValueFormat_, autoValueFormat_;
};

}  // namespace game
