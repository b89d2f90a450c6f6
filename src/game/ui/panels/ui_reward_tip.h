#pragma once
// UIRewardTip: the pop-up that announces a reward (a heading, an icon, a value line such as
// "+25"), or in pay mode offers one for diamonds with a pay button and an exit button.
//
// Announcement mode: a tap anywhere closes it. Pay mode (a price in the argument): only the
// exit button closes it without paying; the pay button takes the price (or shows "钻石不足" and
// stays), runs the paid action once and closes. Every close runs `closeEvent`, which lets a
// caller chain several announcements; callers clear it themselves.
//
// OnShow takes the argument array of the game's other panels (UiArgs of length 4 or 6:
// [0] RewardType or a free heading text, [1] heading or icon, [2] icon or value text,
// [3] value, [4] price, [5] paid action); Show takes the same as a RewardTipArgs.

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/ui/ui.h"
#include "game/economy/user_data.h"
#include "game/play/reward_types.h"
#include "game/ui/balance_display.h"
#include "game/ui/ui_base.h"

namespace game {

/// Actions run together, in the order added. Running works on a copy, so an action may add,
/// clear or show again while it runs.
class CloseEvent {
 public:
  void Add(Action action) { actions_.push_back(std::move(action)); }
  void Clear() { actions_.clear(); }
  bool Empty() const { return actions_.empty(); }
  void operator()() const;

 private:
  std::vector<Action> actions_;
};

class UIRewardTip : public UIBase {
 public:
  static constexpr float kFadeSeconds = 0.5f;

  engine::Ref<engine::Text> headText;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> valueText;
  engine::Ref<engine::FadeGroup> canvasGroup;
  std::vector<engine::SpritePtr> rewardTipIcon;  // Gold, Diamond, SliceLv
  std::vector<std::string> rewardTipHead;        // Gold, Diamond, SliceLv
  engine::AudioClipPtr getItemClip;
  engine::AudioClipPtr getRewardClip;
  CloseEvent closeEvent;
  engine::Ref<engine::Button> diamondButton;
  engine::Ref<engine::Button> exitButton;
  engine::Ref<engine::Button> rootButton;  // covers the pop-up

  void Bind(Binder& b) override;
  void OnInit() override;
  /// The argument array (see above); anything else shows nothing new.
  void OnShow(const UiArg& arg = {}) override;
  void Show(const RewardTipArgs& args);
  void OnClose() override;

  bool InPayMode() const { return payMode_; }
  /// The diamond price asked for in pay mode.
  std::int32_t Price() const { return price_; }
  /// The argument array's typed form.
  static RewardTipArgs Parse(const UiArg& arg);
  /// The pay button greys while its price cannot be paid.
  void DiamondChange(UserData& userData);

 private:
  void Fill(const RewardTipArgs& args);
  void Pay();

  bool payMode_ = false;
  bool paid_ = false;
  std::int32_t price_ = 0;
  Action onPaid_;
  std::string payFormat_;  // "钻石{0}"
  PayButtonFace payFace_;
};

}  // namespace game
