#pragma once
// UIMain: the main screen during play. Shows the current scene's gold, diamonds, reincarnation
// level, gold multiple (digit images) and box progress; floats the gain of every slice and a
// ripple at every touch; shows the finger hints; opens the shops, settings and reincarnation;
// switches between the main scene (0) and the limited scene (1) behind the loading screen and
// counts the limited time down. It owns the sub-panel registry of the game: every panel among
// its direct children.
//
// The boosts, the flying carrot and the trial badge (skillButtons, skillItem, tryItem,
// carrotFlyButton) are bound here; their behaviour is added with their own panels.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "game/core/task.h"
#include "game/economy/user_data.h"
#include "game/ui/balance_display.h"
#include "game/ui/ui_base.h"

namespace game {

class UIMain : public UIBase {
 public:
  static constexpr float kFingerSeconds = 2.0f;
  static constexpr float kFingerCoolDown = 7.0f;
  static constexpr float kGainSeconds = 0.5f;
  static constexpr float kGainRise = 0.5f;  // world units: 50 reference pixels
  static constexpr float kRippleSeconds = 0.1f;
  static constexpr float kPerfectPopFrom = 0.4f;
  static constexpr float kPerfectPopSeconds = 0.25f;
  /// A gain of more than this many slices' worth (and a twentieth of the balance) is a grant:
  /// the gold counter counts up to it and coins fly to the counter.
  static constexpr double kGrantSlices = 10.0;
  static constexpr float kCountSeconds = 0.6f;
  static constexpr int kBurstCoins = 8;
  static constexpr float kCoinSeconds = 0.55f;
  static constexpr float kCoinStagger = 0.04f;

  BalanceBar balance;
  engine::Ref<engine::Text> transLifeLvText;
  engine::Ref<engine::Text> limitTimeText;
  engine::Ref<engine::Button> shopButton;
  engine::Ref<engine::Button> superShopButton;
  engine::Ref<engine::Button> transLifeButton;
  engine::Ref<engine::Button> limitButton;
  engine::Ref<engine::Button> limitExitButton;
  engine::Ref<engine::Button> settingButton;
  engine::Ref<engine::Button> carrotFlyButton;
  engine::Ref<engine::Image> boxNumberSlider;
  engine::Ref<engine::SceneObject> skillButtons;
  engine::TemplatePtr sliceGoldTip;
  engine::TemplatePtr clickEffect;
  engine::TemplatePtr fingerEffect;
  engine::TemplatePtr flyCoin;  // one coin of a grant's burst
  engine::Ref<engine::SceneObject> tryItem;
  engine::Ref<engine::SceneObject> skillItem;
  std::vector<engine::SpritePtr> limitButtonSprites;  // [0] main scene, [1] limited scene
  engine::vec4 perfectColor{1.0f};
  bool isGoldFinger = false;
  bool isTransFinger = false;
  TaskPtr litmitTask;

  void Bind(Binder& b) override;
  /// Registers and initialises the sub-panels, then wires the buttons and the events.
  void OnInit() override;
  void OnClose() override;

  // Bus handlers.
  void InitScene(const PlayerDataPtr& playerData);
  void GoldChange(const PlayerDataPtr& playerData);
  void TransLifeLvChange(const PlayerDataPtr& playerData);
  void BoxNumberChange(const PlayerDataPtr& playerData);
  void SliceGold(std::int32_t i, engine::vec3 scrennPosition);
  void PointClick(engine::vec2 mousePosition);
  void ChangeLimitSceneOpen(UserData& userData);

  // Buttons.
  void ToLimitScene();
  void ExitLimitScene();

  /// The digit images in use, most significant first (three, more for multiples ≥ 1000).
  const std::vector<engine::Ref<engine::Image>>& GoldMultiImages() const {
    return balance.Digits().Images();
  }

 private:
  void RegisterSubPanels();
  void WireButtons();
  void SubscribeEvents();
  /// A finger pointing at `target` for 2 s, drawn just above sibling `siblingIndex`. It is
  /// placed from a fresh layout (a hint that comes up with the gold of the login, or right
  /// after a scene switch or a turned window moved the buttons, would otherwise read where
  /// they were) and follows the target while it shows.
  void ShowFinger(engine::SceneObject& target, int siblingIndex);
  void SetTransLifePulse(bool on);
  /// The buttons that differ by scene: the limit button's face, "返回", the store and the
  /// super shop.
  void ShowSceneButtons(std::int32_t sceneId);
  /// The gold counter shows `gold`: at once, or counting up from what it shows for a grant.
  void ShowGoldCount(const PlayerDataPtr& scene);
  /// Coins from the middle of the screen to the gold counter's icon.
  void BurstCoins();
  /// Shows the loading screen for a scene switch; `done` runs when the bar completes.
  void SwitchScene(std::int32_t sceneId, bool toLimit);
  bool LocalPoint(engine::vec2 screen, engine::vec2& local) const;
  /// One second of the limit countdown.
  void LimitTick();

  /// A slice gain still on screen and the amount it shows.
  struct GainFloat {
    engine::Ref<engine::SceneObject> tip;
    double amount = 0.0;
  };
  /// The newest live float that a float placed at `local` would overlap, or null.
  GainFloat* FloatOver(engine::vec2 local);
  /// The float's rise and growth from where it stands; it goes when they end.
  void StartGainTweens(engine::SceneObject& tip);

  std::vector<GainFloat> gains_;                           // oldest first
  std::vector<engine::Ref<engine::SceneObject>> ripples_;  // drawn under the floats
  double shownGold_ = 0.0;  // what the gold counter shows (mid-count: the value reached)
  std::weak_ptr<const PlayerData> shownScene_;  // whose gold: another scene never counts
  bool counting_ = false;
  double countTo_ = 0.0;         // where the running count ends
  std::string limitTimeFormat_;  // "{0}时:{1}分:{2}秒"
};

}  // namespace game
