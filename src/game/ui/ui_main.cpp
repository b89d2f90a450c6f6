/*
 * Runs the main screen: binds its widgets, registers its child panels, wires the buttons and
 * listens to the event bus. InitScene feeds a whole record through the same handlers that single
 * changes use. The gold figure is drawn through the balance bar's showGold hook, while GoldChange
 * places the finger hints. Delayed tasks and tween callbacks hold weak references and do nothing
 * once their panel or object is gone. A scene switch runs behind the start screen's loading bar
 * and ends in the player component.
 */
#include "game/ui/ui_main.h"

#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "engine/tween/tween.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/math_helper.h"
#include "game/core/object_pool.h"
#include "game/core/scene_extensions.h"
#include "game/core/task_component.h"
#include "game/economy/limit_scene.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/host/sdk_manager.h"
#include "game/ui/balance_display.h"
#include "game/ui/game_context.h"
#include "game/ui/panels/ui_prohit.h"
#include "game/ui/panels/ui_setting.h"
#include "game/ui/panels/ui_slice_match.h"
#include "game/ui/panels/ui_store.h"
#include "game/ui/panels/ui_super_shop.h"
#include "game/ui/panels/ui_trans_life.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_start.h"

namespace game {

namespace {
/// A ripple still on the screen (a gone one is back in the pool, inactive, or destroyed).
bool ShowingRipple(const engine::Ref<engine::SceneObject>& r) { return r && r->ActiveSelf(); }

// Having no SDK manager counts as switched off, which keeps the super shop button hidden.
bool PaySwitch(engine::World& world) {
  SDKManager* sdk = GameContext::Of(world).Sdk();
  return sdk && sdk->GetPaySwitch();
}

}  // namespace

void UIMain::Bind(Binder& b) {
  balance.Bind(b);
  transLifeLvText = b.Get<engine::Text>("TransLifeLvText");
  limitTimeText = b.Get<engine::Text>("LimitTimeText");
  shopButton = b.Get<engine::Button>("ShopButton");
  superShopButton = b.Get<engine::Button>("SuperShopButton");
  transLifeButton = b.Get<engine::Button>("TransLifeButton");
  limitButton = b.Get<engine::Button>("LimitButton");
  limitExitButton = b.Get<engine::Button>("LimitExitButton");
  settingButton = b.Get<engine::Button>("SettingButton");
  carrotFlyButton = b.Get<engine::Button>("CarrotFlyButton");
  boxNumberSlider = b.Get<engine::Image>("BoxNumberSlider");
  skillButtons = b.Object("SkillButtons");
  tryItem = b.Object("TryItem");
  skillItem = b.Object("SkillItem");
  // No field keeps these objects; they are asked for only for the sake of the lookup.
  // BoxNumberChange finds Carrot1 and Carrot2 again by name.
  for (const char* badge : {"TryItem/Icon", "TryItem/TimeText", "SkillItem/Icon",
                            "SkillItem/TimeText", "Carrot1", "Carrot2"})
    b.Object(badge);
  sliceGoldTip = b.Template("SliceGoldTip");
  clickEffect = b.Template("ClickEffect");
  fingerEffect = b.Template("FingerEffect");
  flyCoin = b.Template("FlyCoin");
  // Index 0 is the limit button's picture outside the limited scene, index 1 the one inside it.
  // ShowSceneButtons leaves the picture alone unless there are exactly two.
  limitButtonSprites = b.Sprites("limitButtonSprites", 2);
  perfectColor = b.Color("perfectColor");
  limitTimeFormat_ = b.Text("main.limitTime");
}

// UIBase::OnInit is not called, so this screen is not deactivated here as a panel is by default.
void UIMain::OnInit() {
  RegisterSubPanels();
  SetActive(superShopButton, PaySwitch(GetWorld()));
  WireButtons();
  SubscribeEvents();
}

void UIMain::RegisterSubPanels() {
  // The children are copied first because Add re-parents each one and a panel's OnInit may change
  // the tree, either of which could disturb a walk over the live list.
  std::vector<engine::SceneObject*> children;
  for (engine::Transform* c : Owner().GetTransform().Children()) children.push_back(&c->Owner());
  for (engine::SceneObject* child : children) {
    UIBase* panel = child->GetComponent<UIBase>();
    if (!panel) continue;
    Add(*panel);
    panel->OnInit();
    // A panel that overrides OnInit need not call the base version, so it is hidden here in any
    // case.
    child->SetActive(false);
  }
}

// The lambdas may capture a plain this because OnClickDo runs them only while this panel exists.
void UIMain::WireButtons() {
  OnClickDo(shopButton.Get(), [this] { ShowPanel<UIStore>(); });
  OnClickDo(superShopButton.Get(), [this] { ShowPanel<UISuperShop>(); });
  OnClickDo(settingButton.Get(), [this] { ShowPanel<UISetting>(); });
  OnClickDo(transLifeButton.Get(), [this] { ShowPanel<UITransLife>(); });
  OnClick(limitButton.Get(), &UIMain::ToLimitScene);
  OnClick(limitExitButton.Get(), &UIMain::ExitLimitScene);
}

void UIMain::SubscribeEvents() {
  EventComponent* bus = &GameContext::Of(GetWorld()).Bus();
  // The bar's listeners come first, as the balances did in this panel's own: the gold count
  // starts before the fingers are placed.
  balance.showGold = [this](const PlayerDataPtr& scene) { ShowGoldCount(scene); };
  balance.Subscribe(*this);
  bus->RegisterEvent(EventID::InitScene, this, &UIMain::InitScene);
  bus->RegisterEvent(EventID::GoldChange, this, &UIMain::GoldChange);
  bus->RegisterEvent(EventID::TransLifeLvChange, this, &UIMain::TransLifeLvChange);
  bus->RegisterEvent(EventID::BoxNumberChange, this, &UIMain::BoxNumberChange);
  bus->RegisterEvent(EventID::SliceProhit, this, &UIMain::SliceGold);
  bus->RegisterEvent(EventID::PointClick, this, &UIMain::PointClick);
  bus->RegisterEvent(EventID::ChangeLimitSceneOpen, this, &UIMain::ChangeLimitSceneOpen);
}

// Returns the skill buttons to full size and stops their tweens, so a scale animation cut short by
// closing does not show when the screen opens again.
void UIMain::OnClose() {
  UIBase::OnClose();
  engine::SceneObject* holder = skillButtons.Get();
  if (!holder) return;
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  for (engine::Transform* c : holder->GetTransform().Children()) {
    c->SetLocalScale(engine::vec3(1.0f));
    tweens.StopAll(c->Owner());
  }
}

// ---- Refreshes ----------------------------------------------------------------------------------

void UIMain::InitScene(const PlayerDataPtr& playerData) {
  if (!playerData) return;
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  UserData& record = player->GetUserData();
  GoldChange(playerData);  // the balance bar shows the balances (the gold through ShowGoldCount)
  TransLifeLvChange(playerData);
  BoxNumberChange(playerData);
  // A record still in scene 1 after its time has run out starts the way back to scene 0 from here.
  // The buttons are nevertheless set for the scene the record names now, and set again once the
  // switch is made.
  ChangeLimitSceneOpen(record);
  ShowSceneButtons(record.currentScene);
}

// In scene 1 the exit button shows and both shop buttons hide. Elsewhere the super shop comes back
// only with the pay switch on; with it off the button is left as it is.
void UIMain::ShowSceneButtons(std::int32_t sceneId) {
  // Every "InitScene" (a start, a switch, a replaced record) sets them from the scene shown.
  const bool limited = sceneId == 1;
  if (engine::Button* b = limitButton.Get())
    if (auto* img = b->Owner().GetComponent<engine::Image>(); img && limitButtonSprites.size() == 2)
      img->sprite = limitButtonSprites[limited ? 1 : 0];
  SetActive(limitExitButton, limited);
  SetActive(shopButton, !limited);
  if (limited)
    SetActive(superShopButton, false);
  else if (PaySwitch(GetWorld()))
    SetActive(superShopButton, true);
}

void UIMain::GoldChange(const PlayerDataPtr& playerData) {
  if (!playerData) return;
  const PlayerData& scene = *playerData;
  TaskComponent& tasks = GameContext::Of(GetWorld()).Tasks();
  engine::Ref<UIMain> self(this);
  // The flag stays up for kFingerCoolDown, so a balance that goes from 120 to 130 against a price
  // of 100 gets one finger, not one for each change.
  if (scene.goldNumber >= ProhitHelper::GetTransLifeGold(scene.transLifeLv) && !isTransFinger) {
    isTransFinger = true;
    SetTransLifePulse(true);
    if (engine::Button* b = transLifeButton.Get())
      ShowFinger(b->Owner(), b->GetTransform().ChildIndex() + 1);
    tasks.RunDelayTask(kFingerCoolDown, Action([self] {
                         if (UIMain* m = self.Get()) m->isTransFinger = false;
                       }));
  }
  if (scene.goldNumber >= ProhitHelper::GetSliceLvGold(scene.sliceProhitLv) && !isGoldFinger) {
    isGoldFinger = true;
    // The finger points at the slice-income card of the profit upgrade panel.
    if (UIBase* prohit = uis.Peek<UIProhit>()) {
      // A panel without that card gets the finger on itself. The index is taken from the panel,
      // not the card, because the finger becomes a child of this screen.
      engine::SceneObject* card = SceneExtensions::FindInChild(&prohit->Owner(), "SliceProhit");
      ShowFinger(card ? *card : prohit->Owner(), prohit->GetTransform().ChildIndex() + 1);
    }
    // The cool-down runs even when the profit panel is not registered and no finger was placed.
    tasks.RunDelayTask(kFingerCoolDown, Action([self] {
                         if (UIMain* m = self.Get()) m->isGoldFinger = false;
                       }));
  }
}

namespace {

/// Keeps a finger hint on its target's pivot (the target may move with its layout group).
class FollowTarget : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> target;
  void Update() override {
    // With its target gone the finger stays where it last was until its own delayed removal.
    if (const engine::SceneObject* t = target.Get())
      GetTransform().SetPosition(t->GetTransform().Position());
  }
};

}  // namespace

void UIMain::ShowFinger(engine::SceneObject& target, int siblingIndex) {
  if (!fingerEffect) return;
  GetWorld().System<engine::UiSystem>().Layout();  // where the target is now
  engine::SceneObject& finger = GetWorld().Instantiate(*fingerEffect, false);
  SceneExtensions::SetParent(finger, &Owner(), false);
  finger.GetTransform().SetPosition(target.GetTransform().Position());
  finger.AddComponent<FollowTarget>().target = engine::Ref<engine::SceneObject>(target);
  finger.SetActive(true);
  // Callers pass the child index of the button or panel plus one: for a child of this screen at 3
  // the finger goes to 4, drawn over it but under the siblings that follow.
  finger.GetTransform().SetChildIndex(siblingIndex);
  engine::Ref<engine::SceneObject> ref(finger);
  GameContext::Of(GetWorld()).Tasks().RunDelayTask(kFingerSeconds, Action([ref] {
                                                     SceneExtensions::DestroySelf(ref.Get());
                                                   }));
}

void UIMain::SetTransLifePulse(bool on) {
  // The reincarnation button's pulse: an endless yo-yo of its scale while on.
  engine::Button* b = transLifeButton.Get();
  if (!b) return;
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  // Stops by id, so other tweens on the button keep running. The scale goes back to 1 before a new
  // pulse, which would otherwise swing between a leftover such as 1.08 and 1.12.
  tweens.StopById(b->Owner(), "TransLifePulse");
  b->GetTransform().SetLocalScale(engine::vec3(1.0f));
  if (on)
    tweens.Scale(b->Owner(), 1.12f, 0.5f)
        .SetLoops(-1, engine::LoopType::kYoyo)
        .SetEase(engine::Ease::kInOutSine)
        .SetId("TransLifePulse");
}

void UIMain::TransLifeLvChange(const PlayerDataPtr&) {
  {
    // The event's argument is ignored: the level comes from whichever scene the record has as
    // current.
    UserData& record = GameContext::Of(GetWorld()).Record();
    if (engine::Text* t = transLifeLvText.Get())
      t->SetText(std::to_string(record[record.currentScene].transLifeLv));
  }
  // The pulse stays off until GoldChange next finds enough gold with isTransFinger down.
  SetTransLifePulse(false);
}

void UIMain::BoxNumberChange(const PlayerDataPtr& playerData) {
  if (!playerData) return;
  engine::Image* slider = boxNumberSlider.Get();
  if (!slider) return;
  const std::int32_t b = playerData->boxNumber;
  // The bar is full at 300, so 150 fills half of it.
  slider->SetFillAmount(static_cast<float>(b) / 300.0f);
  engine::SceneObject* holder = slider->Owner().Parent();
  engine::SceneObject* c1 = SceneExtensions::FindInChild(holder, "Carrot1");
  engine::SceneObject* c2 = SceneExtensions::FindInChild(holder, "Carrot2");
  // The marks change only at exactly 300, 200 and 100. Any other number keeps their last state:
  // going from 300 to 250 leaves both showing.
  if (b == 300) {
    SetActive(c1, true);
    SetActive(c2, true);
  } else if (b == 200) {
    SetActive(c1, false);
    SetActive(c2, false);
  } else if (b == 100) {
    SetActive(c1, false);
  }
}

// ---- The gold counter ---------------------------------------------------------------------------

void UIMain::ShowGoldCount(const PlayerDataPtr& playerData) {
  // playerData must not be null here, unlike in the event handlers above.
  const PlayerData& scene = *playerData;
  engine::Text* text = balance.goldText.Get();
  if (!text) return;
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  // Two counts would write the same text in turn. A count stopped midway leaves counting_ true and
  // countTo_ at its goal, which the lines below rely on.
  tweens.StopAll(*text);
  const double to = scene.goldNumber;
  const double from = shownGold_;
  const double slice = std::abs(scene.sliceProhit * scene.goldMultiple);
  // Counting needs the same scene's data as last time, finite numbers, a rise and a visible
  // screen. Anything else, such as spending from 500 down to 200 or a scene switch, sets the text
  // at once.
  const bool counts = shownScene_.lock() == playerData && std::isfinite(from) &&
                      std::isfinite(to) && to > from && Owner().ActiveInHierarchy();
  // Measured from the running count's goal, not from the figure on show. With 400 showing on the
  // way to 1000, a change to 1010 is a gain of 10, not 610, and so is not taken for a grant.
  const double gain = to - (counting_ ? countTo_ : from);  // what this change adds
  // Both limits must be passed: a gain of 200 that makes the total 5000 is no grant, since 5
  // percent of it is 250.
  const bool grant = counts && gain > kGrantSlices * slice && gain > 0.05 * to;
  // A slice that lands during a count joins it rather than cutting it short.
  const bool joins = counts && counting_;
  // Updated on both paths, so the next change is compared with this one. The weak reference does
  // not keep a replaced scene's data alive.
  shownScene_ = playerData;
  counting_ = grant || joins;
  countTo_ = to;
  if (!counting_) {
    shownGold_ = to;
    text->SetText(MathHelper::ToGoldUnitStr(to));
    return;
  }
  // Counts from what it shows; a further change restarts the count from there.
  engine::Ref<UIMain> self(this);
  // The tween belongs to the text, which is how StopAll on the text finds it at the next change.
  tweens
      .Value(
          text, [] { return 0.0f; },
          [self, from, to](float p) {
            UIMain* m = self.Get();
            engine::Text* t = m ? m->balance.goldText.Get() : nullptr;
            if (!t) return;
            // The last step takes the goal itself, since the computed sum could be off by a
            // rounding error. Halfway from 400 to 1000 it shows 700.
            m->shownGold_ = p >= 1.0f ? to : from + (to - from) * static_cast<double>(p);
            m->counting_ = p < 1.0f;
            t->SetText(MathHelper::ToGoldUnitStr(m->shownGold_));
          },
          1.0f, kCountSeconds)
      .SetEase(engine::Ease::kOutCubic);
  if (grant) BurstCoins();
}

void UIMain::BurstCoins() {
  // The coins fly to the "Icon" beside the gold text. Without that icon or the coin template there
  // is no burst, but the count still runs.
  engine::SceneObject* target = balance.goldText ? balance.goldText->Owner().Parent() : nullptr;
  engine::Transform* icon = target ? target->GetTransform().Find("Icon") : nullptr;
  if (!flyCoin || !icon) return;
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  const engine::vec3 to = icon->Position();
  const engine::vec3 centre = Owner().GetTransform().Position();
  for (int k = 0; k < kBurstCoins; ++k) {
    engine::SceneObject& coin = GetWorld().Instantiate(*flyCoin, false);
    SceneExtensions::SetParent(coin, &Owner(), false);  // last sibling: over the dialogs
    // A ring around the middle, each coin leaving a little after the one before.
    const float a = static_cast<float>(k) * (6.2831853f / kBurstCoins);
    // The ring is flattened: coin 0 starts 0.9 units right of the middle, and a coin a quarter
    // turn on would start 0.6 above it.
    coin.GetTransform().SetPosition(centre +
                                    engine::vec3(std::cos(a) * 0.9f, std::sin(a) * 0.6f, 0.0f));
    coin.SetActive(true);
    engine::Ref<engine::SceneObject> ref(coin);
    // Coin 0 leaves at once and coin 3 after three staggers; each is destroyed on arrival.
    tweens.Move(coin, to, kCoinSeconds)
        .SetDelay(kCoinStagger * static_cast<float>(k))
        .SetEase(engine::Ease::kInCubic)
        .OnComplete([ref] { SceneExtensions::DestroySelf(ref.Get()); });
  }
}

// ---- Floats and ripples -------------------------------------------------------------------------

bool UIMain::LocalPoint(engine::vec2 screen, engine::vec2& local) const {
  // Gives the point in this screen's own space, where floats and ripples are placed as its
  // children.
  const UIManager* manager = UIManager::In(GetWorld());
  const engine::Camera* cam = manager ? manager->UICamera.Get() : nullptr;
  return SceneExtensions::ScreenPointToLocalPointInRectangle(Owner().GetTransform(), screen, cam,
                                                             local);
}

// Finds the newest live float that a new one at this point would overlap, or null. The result
// points into gains_, so it must be used before that list changes again.
UIMain::GainFloat* UIMain::FloatOver(engine::vec2 local) {
  std::erase_if(gains_, [](const GainFloat& g) { return !g.tip; });
  // Every float is a copy of one template: a live one's size is the new one's.
  for (auto it = gains_.rbegin(); it != gains_.rend(); ++it) {
    const engine::Transform& t = it->tip->GetTransform();
    const auto* rect = it->tip->GetComponent<engine::UiRect>();
    const engine::vec2 size = rect ? rect->sizeDelta : engine::vec2(0.0f);
    const engine::vec2 at(t.LocalPosition());
    // Half the live float at its present scale plus half a new one at scale 1. For a width of 200
    // at scale 1.2 that is 100 * 2.2 = 220: a cut 210 away joins, one 230 away does not.
    const engine::vec2 reach = size * 0.5f * (1.0f + engine::vec2(t.LocalScale()));
    if (std::abs(at.x - local.x) < reach.x && std::abs(at.y - local.y) < reach.y) return &*it;
  }
  return nullptr;
}

void UIMain::StartGainTweens(engine::SceneObject& tip) {
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  // The rise is measured from where the tip stands now, so it must be placed, and its older tweens
  // stopped, before this call.
  tweens.MoveY(tip, tip.GetTransform().Position().y + kGainRise, kGainSeconds);
  engine::Ref<engine::SceneObject> ref(tip);
  // Both tweens last equally long, so the end of the scaling also ends the rise and removes the
  // float.
  tweens.Scale(tip, 1.2f, kGainSeconds).OnComplete([ref] {
    engine::SceneObject* o = ref.Get();
    if (!o) return;
    o->GetWorld().System<engine::TweenSystem>().RewindAll(*o);
    SceneExtensions::DestroySelf(o);
  });
}

void UIMain::SliceGold(std::int32_t i, engine::vec3 scrennPosition) {
  if (!sliceGoldTip) return;
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  engine::vec2 local(0.0f);
  LocalPoint(engine::vec2(scrennPosition), local);
  const bool perfect = i == 1;
  // The gain shown is exactly what the ledger credits for this slice. A gain that would land on
  // a float still rising joins it instead: the float starts again from the new cut and shows
  // the sum its slices credited, so quick slices never print over each other.
  const double amount = PlayerComponent::SliceGain(player->GetUserData().Current(), i);
  GainFloat* gain = FloatOver(local);
  if (gain) {
    GetWorld().System<engine::TweenSystem>().StopAll(*gain->tip.Get());
    gain->tip->GetTransform().SetLocalScale(engine::vec3(1.0f));
  } else {
    engine::SceneObject& tip = GetWorld().Instantiate(*sliceGoldTip, false);
    SceneExtensions::SetParent(tip, &Owner(), false);
    // Starting at 0 lets the addition below serve both cases: a first slice of 30 shows 30, and a
    // second of 45 that joins it shows 75.
    gains_.push_back({engine::Ref<engine::SceneObject>(tip), 0.0});
    // Taken after the push, because adding an element may move the others.
    gain = &gains_.back();
  }
  engine::SceneObject& tip = *gain->tip.Get();
  gain->amount += amount;
  engine::SceneObject* mark = SceneExtensions::FindInChild(&tip, "Perfect");
  // Set both ways, since a float that is joined may still carry the mark of an earlier perfect
  // slice.
  SetActive(mark, perfect);
  if (mark && perfect) {  // a perfect slice's mark pops in
    auto& tweens = GetWorld().System<engine::TweenSystem>();
    tweens.StopAll(*mark);
    mark->GetTransform().SetLocalScale(engine::vec3(kPerfectPopFrom));
    tweens.Scale(*mark, 1.0f, kPerfectPopSeconds).SetEase(engine::Ease::kOutBack);
  }
  if (auto* text = SceneExtensions::FindInChild<engine::Text>(&tip, "Text")) {
    text->color = perfect ? perfectColor : engine::vec4(1.0f);
    text->SetText(MathHelper::ToGoldUnitStr(gain->amount));
  }
  tip.GetTransform().SetLocalPosition(engine::vec3(local, 0.0f));
  tip.SetActive(true);
  tip.GetTransform().MoveToFirst();
  // Ripples stay under the floats.
  std::erase_if(ripples_,
                [](const engine::Ref<engine::SceneObject>& r) { return !ShowingRipple(r); });
  // The tip has just become the first child; moving the ripples ahead of it puts them beneath it
  // again. The erase before this leaves only live ones to follow.
  for (auto& r : ripples_) r->GetTransform().MoveToFirst();
  StartGainTweens(tip);
}

// Each ripple grows from 0.5 to 1.2, then goes back to the pool, or is destroyed when the world
// has none.
void UIMain::PointClick(engine::vec2 mousePosition) {
  if (!clickEffect) return;
  engine::vec2 local(0.0f);
  LocalPoint(mousePosition, local);
  // Every tap makes a ripple: a gone one is taken from the pool (parked at the root, inactive)
  // rather than built anew. The gone ones leave the list first: the one taken shows again.
  std::erase_if(ripples_,
                [](const engine::Ref<engine::SceneObject>& r) { return !ShowingRipple(r); });
  ObjectPool* pool = ObjectPool::In(GetWorld());
  engine::SceneObject& ripple =
      pool ? pool->Allocate(*clickEffect) : GetWorld().Instantiate(*clickEffect, false);
  SceneExtensions::SetParent(ripple, &Owner(), false);
  ripple.GetTransform().SetLocalPosition(engine::vec3(local, 0.0f));
  // A pooled ripple may return with the scale its last run ended on, so the start size is set each
  // time.
  ripple.GetTransform().SetLocalScale(engine::vec3(0.5f));
  ripple.SetActive(true);
  ripple.GetTransform().MoveToFirst();  // under the gains floating at the cut
  engine::Ref<engine::SceneObject> ref(ripple);
  ripples_.push_back(ref);
  GetWorld().System<engine::TweenSystem>().Scale(ripple, 1.2f, kRippleSeconds).OnComplete([ref] {
    engine::SceneObject* o = ref.Get();
    if (!o) return;
    // Being inactive is what ShowingRipple takes as gone, so the next tap drops this entry from
    // ripples_ before the pool can hand the object out again.
    o->SetActive(false);
    if (ObjectPool* pool = ObjectPool::In(o->GetWorld())) {
      SceneExtensions::SetParent(*o, nullptr, false);
      pool->Recycle(*o);
    } else {
      SceneExtensions::DestroySelf(o);
    }
  });
}

// ---- The limited scene --------------------------------------------------------------------------

void UIMain::ChangeLimitSceneOpen(UserData& userData) {
  TaskComponent& tasks = GameContext::Of(GetWorld()).Tasks();
  const engine::DateTime now = GetWorld().GetClock().Now();
  // Time is left only while the end lies strictly after now; an end equal to now counts as over,
  // as it does in LimitTick.
  if (userData.limitEndTime > now) {
    SetActive(limitButton, true);
    // InitScene comes through here too, so without the cancel each call would leave one more task
    // ticking every second.
    if (litmitTask) tasks.CancelTask(litmitTask);
    engine::Ref<UIMain> self(this);
    litmitTask = tasks.RunRepeatTask(1.0f, Action([self] {
                                       if (UIMain* m = self.Get()) m->LimitTick();
                                     }));
    return;
  }
  if (litmitTask) tasks.CancelTask(litmitTask);
  litmitTask.reset();
  SetActive(limitButton, false);
  // A player still in the limited scene when its time is over is sent back to the main one.
  if (userData.currentScene == 1) ExitLimitScene();
}

void UIMain::LimitTick() {
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  const engine::DateTime end = player->GetUserData().limitEndTime;
  const engine::DateTime now = GetWorld().GetClock().Now();
  if (now >= end) GameContext::Of(GetWorld()).Bus().SendEvent(EventID::CloseLimitScene);
  // Past the end the countdown reads zero (the event above has stopped it).
  const LimitSceneHelper::Clock left =
      LimitSceneHelper::Split(LimitSceneHelper::RemainingSeconds(player->GetUserData(), now));
  // The numbers are not padded: five seconds print as "5", not "05".
  if (engine::Text* t = limitTimeText.Get())
    t->SetText(FormatText(
        limitTimeFormat_,
        {std::to_string(left.hours), std::to_string(left.minutes), std::to_string(left.seconds)}));
}

void UIMain::ToLimitScene() {
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  UserData& record = player->GetUserData();
  // Until the record has the limited scene opened, the button leads to the match panel instead of
  // a switch.
  if (!record.isOpenLitmit) {
    ShowPanel<UISliceMatch>();
    return;
  }
  if (record.currentScene == 1) ShowPanel<UISliceMatch>();
  // ShowSceneButtons shows the exit button only in scene 1, so an active one means the player is
  // already there.
  if (limitExitButton && limitExitButton->Owner().ActiveSelf()) return;
  SwitchScene(1, true);
}

void UIMain::ExitLimitScene() { SwitchScene(0, false); }

// Shows the start screen, runs its loading bar, and changes the scene only when the bar completes.
// Without a start screen nothing is switched.
void UIMain::SwitchScene(std::int32_t sceneId, bool toLimit) {
  UIStart* start = UIStart::Of(GetWorld());
  if (!start) return;
  start->OnShow({});
  engine::Ref<UIMain> self(this);
  start->Loading(UIStart::kSceneLoadSeconds).OnComplete([self, sceneId, toLimit] {
    UIMain* m = self.Get();
    if (!m) return;
    // The start screen closes before the check below, so it goes away even when the switch is
    // dropped.
    if (UIStart* s = UIStart::Of(m->GetWorld())) s->OnClose();
    // The limited scene may have ended while the bar ran: then the player stays in the main
    // scene, which the end has already put back in order.
    PlayerComponent& player = GameContext::Of(m->GetWorld()).Player();
    // Only the way in is checked; the way out must work after the time has ended, since that is
    // when ChangeLimitSceneOpen asks for it.
    if (toLimit && !LimitSceneHelper::IsOpen(player.GetUserData(), m->GetWorld().GetClock().Now()))
      return;
    // The switch's "InitScene" sets the scene's buttons.
    player.ChangeScene(sceneId);
  });
}

}  // namespace game
