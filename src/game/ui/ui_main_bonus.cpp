/*
 * Turns finished boxes and trial knives into timed offers on objects that belong to the parent
 * UIMain. OnInit attaches a SkillBoost to this panel's own object and a CarrotFly to the carrot
 * button, then subscribes to the bus; without a UIMain parent it does none of this, so the later
 * lookups give null and the handlers fall through. The end of a box puts up one boost button and,
 * in the ads build, perhaps a carrot. A press withdraws the offer first and then asks for payment
 * or a video, whose callback starts the boost or grants the reward. These callbacks hold a Ref to
 * the panel and do nothing once it is gone.
 */
#include "game/ui/ui_main_bonus.h"

#include <cmath>

#include "engine/tween/tween.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/game.h"
#include "game/core/math_helper.h"
#include "game/core/scene_extensions.h"
#include "game/core/task_component.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/host/video_id.h"
#include "game/play/carrot_fly.h"
#include "game/play/effects.h"
#include "game/play/reward_grant.h"
#include "game/play/skill_boost.h"
#include "game/ui/game_context.h"
#include "game/ui/panels/item_icon.h"
#include "game/ui/panels/ui_reward_tip.h"
#include "game/ui/ui_main.h"

namespace game {

namespace {

bool IsAdsVersion(engine::World& world) {
  return Game::Verssion(world) == VersionDefine::AdsVersion;
}

/// A success action that runs `f` at most once, however often the host reports success.
template <class F>
Action Once(F f) {
  // The flag lives on the heap because copies of an Action must share it: a flag captured by value
  // would let every copy run `f` once. Each call of Once makes a new flag, so separate video
  // requests don't block each other.
  auto spent = std::make_shared<bool>(false);
  return Action([spent, f] {
    if (*spent) return;
    *spent = true;
    // Runs after the flag is set, so a success reported again from inside `f` is already ignored.
    f();
  });
}

}  // namespace

void UIMainBonus::Bind(Binder& b) {
  showVideo = RewardVideoOf(GetWorld());
  tables = RewardConfig::Of(GetWorld()).tables;
  // The order is the boost index: ShowSkillTip reads entry i for the boost that UseSkill(i)
  // starts.
  skillTips = {b.Text("boost.perfect"), b.Text("boost.speed"), b.Text("boost.gold")};
  secondsFormat_ = b.Text("boost.seconds");
  for (const char* name : {"reward_carrot_gold", "reward_carrot_diamond"})
    carrotSprites_.push_back(b.Sprite(name));
  for (const char* name : {"reward_wing_gold", "reward_wing_diamond"})
    wingSprites_.push_back(b.Sprite(name));
}

void UIMainBonus::OnInit() {
  UIBase::OnInit();
  engine::SceneObject* parent = Owner().Parent();
  UIMain* main = parent ? parent->GetComponent<UIMain>() : nullptr;
  main_ = engine::Ref<UIMain>(main);
  if (!main) return;
  // Must sit on this panel's own object, since Boost() looks for it there.
  SkillBoost& boost = Owner().AddComponent<SkillBoost>();
  // The count comes from SkillBoost, so the table needs at least as many entries.
  for (std::size_t i = 0; i < boost.boosts.size(); ++i) boost.boosts[i] = tables.boosts[i];
  const engine::Ref<UIMainBonus> self(this);
  boost.onStart = [self](int i) {
    UIMainBonus* b = self.Get();
    if (!b || !b->main_) return;
    b->SetBadge(b->main_->skillItem.Get(), b->SkillSprite(i), -1);
  };
  boost.onTick = [self](float left) {
    UIMainBonus* b = self.Get();
    // The null icon keeps the picture that onStart put on the badge; only the time changes.
    if (b && b->main_) b->SetBadge(b->main_->skillItem.Get(), nullptr, left);
  };
  boost.onEnd = [self] {
    UIMainBonus* b = self.Get();
    if (b && b->main_) SetActive(b->main_->skillItem.Get(), false);
  };

  // Child i of skillButtons is the button of boost i. All start hidden; GetSKill shows the one on
  // offer.
  for (int i = 0; i < SkillBoost::kCount; ++i) {
    engine::SceneObject* button = SkillButton(i);
    if (!button) continue;
    button->SetActive(false);
    OnClickDo(button->GetComponent<engine::Button>(), [this, i] { ClickSkills(i); });
  }
  SetActive(main->skillItem.Get(), false);
  SetActive(main->tryItem.Get(), false);
  if (engine::Button* button = main->carrotFlyButton.Get()) {
    engine::SceneObject& o = button->Owner();
    o.SetActive(false);
    OnClick(button, &UIMainBonus::ClickCarrotReward);
    CarrotFly& carrot = o.AddComponent<CarrotFly>();
    carrot.points = tables.carrotPath;
    carrot.carrotImage = engine::Ref<engine::Image>(o.GetComponent<engine::Image>());
    carrot.carrotSprites = carrotSprites_;
    carrot.wingSprites = wingSprites_;
    const char* const wings[] = {"Wing1", "Wing2"};
    // A wing that isn't found leaves its slots empty and the other wing still works.
    for (std::size_t w = 0; w < 2; ++w) {
      engine::SceneObject* wing = SceneExtensions::FindInChild(&o, wings[w]);
      if (!wing) continue;
      (w == 0 ? carrot.wing1 : carrot.wing2) = engine::Ref<engine::SceneObject>(wing);
      carrot.wingImage1[w] = engine::Ref<engine::Image>(wing->GetComponent<engine::Image>());
      // The wings beat while the carrot is shown.
      ScaleEffect& beat = wing->AddComponent<ScaleEffect>();
      beat.scale = {1.0f, 0.55f, 1.0f};
      beat.time = 0.15f;
    }
  }
  EventComponent& bus = GameContext::Of(GetWorld()).Bus();
  bus.RegisterEvent(EventID::OpenBoxEnd, this, &UIMainBonus::OpenBoxEnd);
  bus.RegisterEvent(EventID::TryItem, this, &UIMainBonus::TryItem);
}

SkillBoost* UIMainBonus::Boost() const { return Owner().GetComponent<SkillBoost>(); }

CarrotFly* UIMainBonus::Carrot() const {
  engine::Button* b = main_ ? main_->carrotFlyButton.Get() : nullptr;
  return b ? b->Owner().GetComponent<CarrotFly>() : nullptr;
}

engine::SceneObject* UIMainBonus::SkillButton(int i) const {
  engine::SceneObject* holder = main_ ? main_->skillButtons.Get() : nullptr;
  return holder ? SceneExtensions::GetChild(*holder, i) : nullptr;
}

engine::SpritePtr UIMainBonus::SkillSprite(int i) const {
  // The boost's picture is the button's icon (the button itself is the coloured disc).
  engine::SceneObject* button = SkillButton(i);
  engine::Image* icon =
      button ? SceneExtensions::FindInChild<engine::Image>(button, "Icon") : nullptr;
  if (!icon && button) icon = button->GetComponent<engine::Image>();
  return icon ? icon->sprite : nullptr;
}

UIRewardTip* UIMainBonus::Tip() const { return main_ ? main_->Get<UIRewardTip>() : nullptr; }

// Shows the badge and fills in its parts. A null icon leaves the present picture, and negative
// seconds blank the time. The fraction is cut off, not rounded: 29.6 is written as 29.
void UIMainBonus::SetBadge(engine::SceneObject* badge, engine::SpritePtr icon, float seconds) {
  if (!badge) return;
  badge->SetActive(true);
  if (icon)
    if (auto* image = SceneExtensions::FindInChild<engine::Image>(badge, "Icon"))
      image->sprite = std::move(icon);
  auto* text = SceneExtensions::FindInChild<engine::Text>(badge, "TimeText");
  if (!text) return;
  if (seconds < 0) {
    text->SetText("");  // the first tick writes it
    return;
  }
  text->SetText(FormatText(secondsFormat_, {std::to_string(static_cast<long long>(seconds))}));
}

// ---- Boosts --------------------------------------------------------------------------------

void UIMainBonus::OpenBoxEnd() {
  // An offer that wasn't taken ends with the next box, so at most one boost button is up.
  if (engine::Button* offered = curUseSkillBtn.Get()) offered->Owner().SetActive(false);
  curUseSkillBtn = {};
  if (SkillBoost* boost = Boost()) GetSKill(boost->DrawOffer());
  // The build is tested first, so other builds draw no random number for the carrot.
  if (IsAdsVersion(GetWorld()) &&
      MathHelper::GetRandom(GetWorld().GetRandom(), tables.carrotChance)) {
    if (CarrotFly* carrot = Carrot()) {
      carrot->rewardType = MathHelper::GetRandom(GetWorld().GetRandom(), tables.carrotGoldChance)
                               ? RewardType::Gold
                               : RewardType::Diamond;
      carrot->Owner().SetActive(true);
    }
  }
}

void UIMainBonus::GetSKill(int i) {
  engine::SceneObject* button = SkillButton(i);
  if (!button) return;
  curUseSkillBtn = engine::Ref<engine::Button>(button->GetComponent<engine::Button>());
  button->SetActive(true);
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  // The pulse loops without end, so an earlier one on this button must stop before a new one
  // starts. It may have stopped mid-swing, hence the reset to scale 1: starting from 1.1, the new
  // pulse would swing only between 1.1 and 1.2.
  tweens.StopAll(*button);
  button->GetTransform().SetLocalScale(engine::vec3(1.0f));
  tweens.Scale(*button, kPulseScale, kPulseSeconds).SetLoops(-1, engine::LoopType::kYoyo);
}

void UIMainBonus::ClickSkills(int i) {
  engine::Button* offered = curUseSkillBtn.Get();
  // Only the offered button is shown; a press on another (a stale one) does nothing.
  if (!offered || &offered->Owner() != SkillButton(i)) return;
  // Withdrawn before the tip or video opens, so a second press fails the test above. Nothing here
  // brings the offer back if the player doesn't pay or finish the video.
  offered->Owner().SetActive(false);
  curUseSkillBtn = {};
  if (!IsAdsVersion(GetWorld())) {
    ShowSkillTip(i, true);
    return;
  }
  const engine::Ref<UIMainBonus> self(this);
  showVideo(VideoID::BonusBoost, Once([self, i] {
              if (UIMainBonus* b = self.Get()) {
                b->ShowSkillTip(i, false);
                b->UseSkill(i);
              }
            }));
}

// With `isCost` the tip carries a price and the boost starts only from onPaid. Without it the tip
// merely announces, and the caller starts the boost itself. The range check protects the index
// into skillTips.
void UIMainBonus::ShowSkillTip(int i, bool isCost) {
  UIRewardTip* tip = Tip();
  if (!tip || i < 0 || i >= SkillBoost::kCount) return;
  RewardTipArgs a;
  a.kind = RewardType::UseSkill;
  a.icon = SkillSprite(i);
  a.value = skillTips[static_cast<std::size_t>(i)];
  if (isCost) {
    a.price = tables.boostPrice;
    const engine::Ref<UIMainBonus> self(this);
    a.onPaid = Action([self, i] {
      if (UIMainBonus* b = self.Get()) b->UseSkill(i);
    });
  }
  tip->Show(a);
}

void UIMainBonus::UseSkill(int i) {
  if (SkillBoost* boost = Boost()) {
    boost->UseSkill(i);
    ++boostsUsed_;
  }
}

void UIMainBonus::CancelSkill() {
  if (SkillBoost* boost = Boost()) boost->CancelSkill();
}

// ---- The carrot ----------------------------------------------------------------------------

void UIMainBonus::ClickCarrotReward() {
  CarrotFly* carrot = Carrot();
  if (!carrot || !carrot->Owner().ActiveSelf()) return;
  const bool gold = carrot->rewardType == RewardType::Gold;
  const engine::Ref<UIMainBonus> self(this);
  // In this build gold is offered at a price through the tip, while diamonds are granted at once.
  // Otherwise either kind is granted only when its video succeeds.
  if (Game::Verssion(GetWorld()) == VersionDefine::CostVersion) {
    gold ? ShowCarrotGold(true) : GetCarrotDiamond();
  } else if (gold) {
    showVideo(VideoID::BonusIncome, Once([self] {
                if (UIMainBonus* b = self.Get()) {
                  b->GetCarrotGold();
                  b->ShowCarrotGold(false);
                }
              }));
  } else {
    showVideo(VideoID::BonusDiamonds, Once([self] {
                if (UIMainBonus* b = self.Get()) b->GetCarrotDiamond();
              }));
  }
  // Hidden as soon as the request is made, whatever its outcome, so another press stops at the
  // ActiveSelf test.
  carrot->Owner().SetActive(false);
}

void UIMainBonus::GetCarrotGold() {
  const GameContext& game = GameContext::Of(GetWorld());
  // Pays the current income rate times a fixed span: at 2 gold a second and a span of 1800
  // seconds, 3600 gold.
  RewardGrant::Gold(game.Player(),
                    ProhitHelper::GetProhitPreSec(game.Record()) * tables.carrotGoldSeconds);
  ++carrotsTaken_;
}

// `isDiamond` means the gold is still to be bought: the tip gets a price, and GetCarrotGold runs
// on payment. With false the gold has already been granted and the tip only reports the amount.
void UIMainBonus::ShowCarrotGold(bool isDiamond) {
  UIRewardTip* tip = Tip();
  CarrotFly* carrot = Carrot();
  if (!tip) return;
  RewardTipArgs a =
      RewardTipArgs::Announce(carrot ? carrot->rewardType : RewardType::Gold,
                              ProhitHelper::GetProhitPreSec(GameContext::Of(GetWorld()).Record()) *
                                  tables.carrotGoldSeconds);
  if (isDiamond) {
    a.price = tables.carrotGoldPrice;
    const engine::Ref<UIMainBonus> self(this);
    a.onPaid = Action([self] {
      if (UIMainBonus* b = self.Get()) b->GetCarrotGold();
    });
  }
  tip->Show(a);
}

void UIMainBonus::GetCarrotDiamond() {
  // Drawn once, so the amount granted and the amount announced are the same.
  const int n =
      GetWorld().GetRandom().Range(tables.carrotDiamondsMin, tables.carrotDiamondsMax + 1);
  RewardGrant::Diamond(GameContext::Of(GetWorld()).Player(), static_cast<float>(n));
  ++carrotsTaken_;
  CarrotFly* carrot = Carrot();
  if (UIRewardTip* tip = Tip())
    tip->Show(RewardTipArgs::Announce(carrot ? carrot->rewardType : RewardType::Diamond,
                                      static_cast<float>(n)));
}

// ---- The trial badge -----------------------------------------------------------------------

void UIMainBonus::TryItem(std::int32_t id) {
  engine::SceneObject* badge = main_ ? main_->tryItem.Get() : nullptr;
  if (!badge) return;
  // The time stays blank for the first second; the first tick then writes 59.
  SetBadge(badge, ItemIcon(GetWorld(), ShopType::Knife, id), -1);
  tryTime_ = kTrySeconds;
  TaskComponent& tasks = GameContext::Of(GetWorld()).Tasks();
  // A new trial restarts the count. If the old task kept running, both would subtract from
  // tryTime_ and the badge would run down twice as fast.
  tasks.CancelTask(timeTask);
  const engine::Ref<UIMainBonus> self(this);
  timeTask = tasks.RunRepeatTask(1.0f, [self] {
    UIMainBonus* b = self.Get();
    engine::SceneObject* tryBadge = b && b->main_ ? b->main_->tryItem.Get() : nullptr;
    if (!tryBadge) return;
    b->tryTime_ -= 1;
    // Reached on the 60th tick: the badge goes and the task cancels itself, since a repeating task
    // would otherwise go on ticking.
    if (b->tryTime_ <= 0) {
      tryBadge->SetActive(false);
      GameContext::Of(b->GetWorld()).Tasks().CancelTask(b->timeTask);
      b->timeTask.reset();
      b->tryTime_ = 0;
    }
    if (auto* text = SceneExtensions::FindInChild<engine::Text>(tryBadge, "TimeText"))
      text->SetText(
          FormatText(b->secondsFormat_, {std::to_string(static_cast<long long>(b->tryTime_))}));
  });
}

}  // namespace game
