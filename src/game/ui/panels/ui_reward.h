#pragma once
// UIReward: the pop-up an opened treasure box brings up. It offers one of four rewards, chosen
// by the box: a 60 s trial of a knife not owned (kind 1), an hour of income (2), one spin of
// the prize wheel (3), or the card box opened with keys (4). An offer is taken with diamonds
// or a video depending on the build variant, or declined with its exit button (shown 2 s after
// the offer). While the panel is up the play field's knife stands still.
//
// Every take grants at most once per showing: a second press, a second video success, or a
// success that arrives after the showing ended grants nothing (and a diamond price is only
// asked for while the offer can still be taken). The wheel spins once per showing; its spin
// ends, grants and announces even when the panel was closed meanwhile. The card box's keys,
// winnings and extra keys live in its CardBox; leaving it announces the winnings one tip after
// the other, in the order the reward types were first won.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/ui/ui.h"
#include "game/core/task.h"
#include "game/play/card_box.h"
#include "game/play/reward_tables.h"
#include "game/ui/balance_display.h"
#include "game/ui/panels/reward_video.h"
#include "game/ui/ui_base.h"

namespace game {

class UIRewardTip;

class UIReward : public UIBase {
 public:
  static constexpr float kSlide = 20.0f;  // world units
  static constexpr float kSlideSeconds = 0.5f;
  static constexpr float kExitDelay = 2.0f;
  static constexpr float kSpinStep = 0.1f;
  static constexpr float kSpinSeconds = 2.0f;
  static constexpr float kSpinDegrees = -60.0f;
  static constexpr float kTipDelay = 0.5f;
  static constexpr float kPulseScale = 0.8f;
  static constexpr float kPulseSeconds = 0.5f;
  static constexpr const char* kPulseId = "TurnButton";

  enum Kind : std::int32_t { kTrial = 1, kGold = 2, kWheel = 3, kCards = 4 };

  engine::Ref<engine::SceneObject> stageReward, turnTable, gold, tryItem, cardBox, cardsView,
      cardKey;
  engine::Ref<engine::Button> turnTableAdsButton, turnTalbleExitButton, tryItemAdsButton,
      tryItemExitButton, goldAdsButton, goldExitButton, cardAdsButton, cardExitButton;
  engine::Ref<engine::Image> tryItemIcon;
  engine::Ref<engine::Text> goldText, keyText;
  std::vector<engine::SpritePtr> adsIconSprites;  // [0] diamond price, [1] video
  engine::AudioClipPtr turnClip, getColdClip;
  /// The card box's decorative chest, its cards (one per table entry) and their faces and flip
  /// sound. The scene (content) gives them their play components: the card box's CardBox,
  /// each card's CardReward, the chest's rocking clip.
  engine::Ref<engine::SceneObject> chest;
  std::vector<engine::Ref<engine::SceneObject>> cards;
  std::vector<engine::SpritePtr> cardSprites;
  engine::AudioClipPtr cardClip;

  std::int32_t currentReward = 0;
  std::int32_t tryResult = 0;
  bool isTurn = false;

  /// Prices, wheel sectors and keys (the world's RewardConfig, read at Bind).
  RewardTables tables;
  /// How a video is asked for: the world's host bridge from Bind on (tests put a stand-in of
  /// the host here).
  VideoRequest showVideo;

  void Bind(Binder& b) override;
  void OnInit() override;
  /// `arg`: the kind 1–4 as a number.
  void OnShow(const UiArg& arg = {}) override;
  void OnClose() override;

  /// The card box's keys and winnings.
  CardBox* Cards() const;
  /// After a card spent a key.
  void KeyChange();
  /// The take buttons' labels and icons for a build variant ("VersionChange").
  void VersionChange(const std::string& version);
  /// The take buttons grey while their diamond price cannot be paid (a video always can).
  void DiamondChange(UserData& userData);

  // The offers' grants (the take buttons' success actions).
  void GetItemReward();
  void GetGold();
  void GetTurnTable();
  void GetCardBox();
  void CloseCardBox();

  /// Showings per kind in this run (the headless summary).
  const std::map<std::int32_t, std::int64_t>& Shown() const { return shown_; }
  bool IsOpen() const { return open_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowTryItemReward();
  void ShowGold();
  void ShowTurnTable();
  void ShowCardBox();
  void HideExitFor(engine::Button* exit);
  /// A take button: diamonds or a video by variant; `grant` runs at most once per showing.
  void WireTake(engine::Button* button, std::int32_t price, const char* videoId, int kind,
                void (UIReward::*grant)());
  /// Whether the offer of `kind` can still be taken in this showing.
  bool CanTake(int kind) const;
  UIRewardTip* Tip() const;

  std::int64_t showing_ = 0;  // counts showings; a stale success names an older one
  bool open_ = false;
  bool closing_ = false;
  bool taken_ = false;
  engine::vec3 stageRest_{0.0f};
  std::map<std::int32_t, std::int64_t> shown_;
  std::string keyFormat_;
  std::array<std::string, 4> costLabels_, adsLabels_;  // trial, gold, wheel, keys
  std::array<PayButtonFace, 4> takeFaces_;             // trial, gold, wheel, keys
};

}  // namespace game
