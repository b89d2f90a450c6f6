#pragma once
// UIMainBonus: the main screen's boosts, flying carrot and trial badge, as a sub-panel of
// UIMain. It has no picture of its own: it drives the objects UIMain binds (skillButtons,
// skillItem, tryItem, carrotFlyButton).
//
// After every box a boost is offered as a pulsing button; taking it costs diamonds through the
// reward tip's pay mode, or video "6" in the ads-only build. The running boost shows its
// countdown badge; the boost logic itself (start and end effects that never last) is
// SkillBoost. In the ads-only build a carrot may fly across the screen after a box; tapping it
// brings half an hour of income (video "5") or 5–19 diamonds (video "4"). A trial knife shows
// a 60 s badge.
//
// Each offer is spent once: a video success that arrives twice, or for an offer already
// replaced, grants nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ui.h"
#include "game/core/task.h"
#include "game/play/reward_tables.h"
#include "game/play/reward_types.h"
#include "game/ui/panels/reward_video.h"
#include "game/ui/ui_base.h"

namespace game {

class CarrotFly;
class SkillBoost;
class UIMain;
class UIRewardTip;

class UIMainBonus : public UIBase {
 public:
  static constexpr float kTrySeconds = 60.0f;
  static constexpr float kPulseScale = 1.2f;
  static constexpr float kPulseSeconds = 0.5f;

  RewardTables tables;  // the world's RewardConfig, read at Bind
  /// How a video is asked for: the world's host bridge from Bind on (tests put a stand-in of
  /// the host here).
  VideoRequest showVideo;
  std::vector<std::string> skillTips;  // the three boosts' descriptions

  void Bind(Binder& b) override;
  /// Finds UIMain (the parent panel), wires the boost and carrot buttons, subscribes.
  void OnInit() override;

  void OpenBoxEnd();
  void GetSKill(int i);
  void ClickSkills(int i);
  void ShowSkillTip(int i, bool isCost);
  void UseSkill(int i);
  void CancelSkill();
  void ClickCarrotReward();
  void ShowCarrotGold(bool isDiamond);
  void GetCarrotGold();
  void GetCarrotDiamond();
  void TryItem(std::int32_t id);

  SkillBoost* Boost() const;
  CarrotFly* Carrot() const;
  /// The offered boost button, or null.
  engine::Button* OfferedSkill() const { return curUseSkillBtn.Get(); }
  float TryTimeLeft() const { return tryTime_; }

  // Counts for the headless summary.
  std::int64_t BoostsUsed() const { return boostsUsed_; }
  std::int64_t CarrotsTaken() const { return carrotsTaken_; }

 private:
  engine::SceneObject* SkillButton(int i) const;
  engine::SpritePtr SkillSprite(int i) const;
  UIRewardTip* Tip() const;
  void SetBadge(engine::SceneObject* badge, engine::SpritePtr icon, float seconds);

  engine::Ref<UIMain> main_;
  engine::Ref<engine::Button> curUseSkillBtn;
  TaskPtr timeTask;
  float tryTime_ = 0;
  std::string secondsFormat_;                                   // "{0}s"
  std::vector<engine::SpritePtr> carrotSprites_, wingSprites_;  // [0] gold, [1] diamond
  std::int64_t boostsUsed_ = 0, carrotsTaken_ = 0;
};

}  // namespace game
