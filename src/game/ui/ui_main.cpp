#include "game/ui/ui_main.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/tween/tween.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/math_helper.h"
#include "game/core/scene_extensions.h"
#include "game/core/task_component.h"
#include "game/economy/limit_scene.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/host/sdk_manager.h"
#include "game/ui/balance_display.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_start.h"

namespace game {
namespace {

bool PaySwitch() {
  SDKManager* sdk = SDKManager::Instance();
  return sdk && sdk->GetPaySwitch();
}

}  // namespace

void UIMain::Bind(Binder& b) {
  goldText = b.Get<engine::Text>("GoldText");
  diamondText = b.Get<engine::Text>("DiamondText");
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
  goldMultiImage1 = b.Get<engine::Image>("GoldMultiImage1");
  goldMultiImage2 = b.Get<engine::Image>("GoldMultiImage2");
  goldMultiImage3 = b.Get<engine::Image>("GoldMultiImage3");
  skillButtons = b.Object("SkillButtons");
  tryItem = b.Object("TryItem");
  skillItem = b.Object("SkillItem");
  for (const char* badge : {"TryItem/Icon", "TryItem/TimeText", "SkillItem/Icon",
                            "SkillItem/TimeText", "Carrot1", "Carrot2"})
    b.Object(badge);
  sliceGoldTip = b.Template("SliceGoldTip");
  clickEffect = b.Template("ClickEffect");
  fingerEffect = b.Template("FingerEffect");
  limitButtonSprites = b.Sprites("limitButtonSprites", 2);
  goldMultiSprites = b.Sprites("goldMultiSprites", 10);
  perfectColor = b.Color("perfectColor");
  limitTimeFormat_ = b.Text("main.limitTime");
  multiDigits_.Bind({goldMultiImage1, goldMultiImage2, goldMultiImage3}, goldMultiSprites);
}

void UIMain::OnInit() {
  RegisterSubPanels();
  SetActive(superShopButton, PaySwitch());
  WireButtons();
  SubscribeEvents();
}

void UIMain::RegisterSubPanels() {
  std::vector<engine::SceneObject*> children;
  for (engine::Transform* c : Owner().GetTransform().Children()) children.push_back(&c->Owner());
  for (engine::SceneObject* child : children) {
    UIBase* panel = child->GetComponent<UIBase>();
    if (!panel) continue;
    Add(*panel);
    panel->OnInit();
    child->SetActive(false);
  }
}

void UIMain::WireButtons() {
  OnClickDo(shopButton.Get(), [this] { ShowPanel("UIStore"); });
  OnClickDo(superShopButton.Get(), [this] { ShowPanel("UISuperShop"); });
  OnClickDo(settingButton.Get(), [this] { ShowPanel("UISetting"); });
  OnClickDo(transLifeButton.Get(), [this] { ShowPanel("UITransLife"); });
  OnClick(limitButton.Get(), &UIMain::ToLimitScene);
  OnClick(limitExitButton.Get(), &UIMain::ExitLimitScene);
}

void UIMain::SubscribeEvents() {
  EventComponent* bus = EventComponent::Instance();
  if (!bus) return;
  bus->RegisterEvent(EventID::InitScene, this, &UIMain::InitScene);
  bus->RegisterEvent(EventID::GoldChange, this, &UIMain::GoldChange);
  bus->RegisterEvent(EventID::DiamondChange, this, &UIMain::DiamondChange);
  bus->RegisterEvent(EventID::TransLifeLvChange, this, &UIMain::TransLifeLvChange);
  bus->RegisterEvent(EventID::GoldMultipleChange, this, &UIMain::GoldMultipleChange);
  bus->RegisterEvent(EventID::BoxNumberChange, this, &UIMain::BoxNumberChange);
  bus->RegisterEvent(EventID::SliceProhit, this, &UIMain::SliceGold);
  bus->RegisterEvent(EventID::PointClick, this, &UIMain::PointClick);
  bus->RegisterEvent(EventID::ChangeLimitSceneOpen, this, &UIMain::ChangeLimitSceneOpen);
}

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
  PlayerComponent* player = PlayerComponent::WithRecord();
  if (!player || !playerData) return;
  UserData& record = player->GetUserData();
  GoldChange(playerData);
  DiamondChange(record);
  TransLifeLvChange(playerData);
  GoldMultipleChange(playerData);
  BoxNumberChange(playerData);
  GoldMultipleChange(playerData);
  ChangeLimitSceneOpen(record);
  if (record.currentScene == 1)
    SetActive(superShopButton, false);
  else if (record.currentScene == 0 && PaySwitch())
    SetActive(superShopButton, true);
}

void UIMain::GoldChange(const PlayerDataPtr& playerData) {
  if (!playerData) return;
  const PlayerData& scene = *playerData;
  if (engine::Text* t = goldText.Get()) t->SetText(MathHelper::ToGoldUnitStr(scene.goldNumber));
  TaskComponent* tasks = TaskComponent::Instance();
  engine::Ref<UIMain> self(this);
  if (scene.goldNumber >= ProhitHelper::GetTransLifeGold(scene.transLifeLv) && !isTransFinger) {
    isTransFinger = true;
    SetTransLifePulse(true);
    if (engine::Button* b = transLifeButton.Get())
      ShowFinger(b->Owner(), b->GetTransform().SiblingIndex() + 1);
    if (tasks)
      tasks->RunDelayTask(kFingerCoolDown, Action([self] {
                            if (UIMain* m = self.Get()) m->isTransFinger = false;
                          }));
  }
  if (scene.goldNumber >= ProhitHelper::GetSliceLvGold(scene.sliceProhitLv) && !isGoldFinger) {
    isGoldFinger = true;
    // The finger points at the slice-income card of the profit upgrade panel.
    if (UIBase* prohit = uis.Peek("UIProhit")) {
      engine::SceneObject* card = SceneExtensions::FindInChild(&prohit->Owner(), "SliceProhit");
      ShowFinger(card ? *card : prohit->Owner(), prohit->GetTransform().SiblingIndex() + 1);
    }
    if (tasks)
      tasks->RunDelayTask(kFingerCoolDown, Action([self] {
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
    if (const engine::SceneObject* t = target.Get())
      GetTransform().SetPosition(t->GetTransform().Position());
  }
};

}  // namespace

void UIMain::ShowFinger(engine::SceneObject& target, int siblingIndex) {
  if (!fingerEffect) return;
  GetWorld().System<engine::UiSystem>().Layout();  // where the target is now
  engine::SceneObject& finger = SceneExtensions::InstantiateSelf(*fingerEffect, false);
  SceneExtensions::SetParent(finger, &Owner(), false);
  finger.GetTransform().SetPosition(target.GetTransform().Position());
  finger.AddComponent<FollowTarget>().target = engine::Ref<engine::SceneObject>(target);
  finger.SetActive(true);
  finger.GetTransform().SetSiblingIndex(siblingIndex);
  engine::Ref<engine::SceneObject> ref(finger);
  if (TaskComponent* tasks = TaskComponent::Instance())
    tasks->RunDelayTask(kFingerSeconds, Action([ref] { SceneExtensions::DestroySelf(ref.Get()); }));
}

void UIMain::SetTransLifePulse(bool on) {
  // The reincarnation button's pulse: an endless yo-yo of its scale while on.
  engine::Button* b = transLifeButton.Get();
  if (!b) return;
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  tweens.StopById(b->Owner(), "TransLifePulse");
  b->GetTransform().SetLocalScale(engine::vec3(1.0f));
  if (on)
    tweens.Scale(b->Owner(), 1.12f, 0.5f)
        .SetLoops(-1, engine::LoopType::kYoyo)
        .SetEase(engine::Ease::kInOutSine)
        .SetId("TransLifePulse");
}

void UIMain::DiamondChange(UserData& userData) {
  if (engine::Text* t = diamondText.Get()) t->SetText(DiamondText(userData.DiamondNumber()));
}

void UIMain::TransLifeLvChange(const PlayerDataPtr&) {
  if (PlayerComponent* player = PlayerComponent::WithRecord()) {
    UserData& record = player->GetUserData();
    if (engine::Text* t = transLifeLvText.Get())
      t->SetText(std::to_string(record[record.currentScene].transLifeLv));
  }
  SetTransLifePulse(false);
}

void UIMain::GoldMultipleChange(const PlayerDataPtr& playerData) {
  if (playerData) multiDigits_.Show(playerData->goldMultiple);
}

void UIMain::BoxNumberChange(const PlayerDataPtr& playerData) {
  if (!playerData) return;
  engine::Image* slider = boxNumberSlider.Get();
  if (!slider) return;
  const std::int32_t b = playerData->boxNumber;
  slider->SetFillAmount(static_cast<float>(b) / 300.0f);
  engine::SceneObject* holder = slider->Owner().Parent();
  engine::SceneObject* c1 = SceneExtensions::FindInChild(holder, "Carrot1");
  engine::SceneObject* c2 = SceneExtensions::FindInChild(holder, "Carrot2");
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

// ---- Floats and ripples -------------------------------------------------------------------------

bool UIMain::LocalPoint(engine::vec2 screen, engine::vec2& local) const {
  const engine::Camera* cam =
      UIManager::Instance() ? UIManager::Instance()->UICamera.Get() : nullptr;
  return SceneExtensions::ScreenPointToLocalPointInRectangle(Owner().GetTransform(), screen, cam,
                                                             local);
}

void UIMain::SliceGold(std::int32_t i, engine::vec3 scrennPosition) {
  PlayerComponent* player = PlayerComponent::WithRecord();
  if (!player || !sliceGoldTip) return;
  engine::vec2 local(0.0f);
  LocalPoint(engine::vec2(scrennPosition), local);
  engine::SceneObject& tip = SceneExtensions::InstantiateSelf(*sliceGoldTip, false);
  const bool perfect = i == 1;
  SetActive(SceneExtensions::FindInChild(&tip, "Perfect"), perfect);
  // The gain shown is exactly what the ledger credits for this slice.
  const double amount = PlayerComponent::SliceGain(player->GetUserData().Current(), i);
  if (auto* text = SceneExtensions::FindInChild<engine::Text>(&tip, "Text")) {
    text->color = perfect ? perfectColor : engine::vec4(1.0f);
    text->SetText(MathHelper::ToGoldUnitStr(amount));
  }
  SceneExtensions::SetParent(tip, &Owner(), false);
  tip.GetTransform().SetLocalPosition(engine::vec3(local, 0.0f));
  tip.SetActive(true);
  tip.GetTransform().SetAsFirstSibling();
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  tweens.MoveY(tip, tip.GetTransform().Position().y + kGainRise, kGainSeconds);
  engine::Ref<engine::SceneObject> ref(tip);
  tweens.Scale(tip, 1.2f, kGainSeconds).OnComplete([ref] {
    engine::SceneObject* o = ref.Get();
    if (!o) return;
    o->GetWorld().System<engine::TweenSystem>().RewindAll(*o);
    SceneExtensions::DestroySelf(o);
  });
}

void UIMain::PointClick(engine::vec2 mousePosition) {
  if (!clickEffect) return;
  engine::vec2 local(0.0f);
  LocalPoint(mousePosition, local);
  engine::SceneObject& ripple = SceneExtensions::InstantiateSelf(*clickEffect, false);
  SceneExtensions::SetParent(ripple, &Owner(), false);
  ripple.GetTransform().SetLocalPosition(engine::vec3(local, 0.0f));
  ripple.GetTransform().SetLocalScale(engine::vec3(0.5f));
  ripple.SetActive(true);
  engine::Ref<engine::SceneObject> ref(ripple);
  GetWorld().System<engine::TweenSystem>().Scale(ripple, 1.2f, kRippleSeconds).OnComplete([ref] {
    if (engine::SceneObject* o = ref.Get()) {
      o->SetActive(false);
      SceneExtensions::DestroySelf(o);
    }
  });
}

// ---- The limited scene --------------------------------------------------------------------------

void UIMain::ChangeLimitSceneOpen(UserData& userData) {
  TaskComponent* tasks = TaskComponent::Instance();
  const engine::DateTime now = GetWorld().GetClock().Now();
  if (userData.limitEndTime > now) {
    SetActive(limitButton, true);
    if (tasks) {
      if (litmitTask) tasks->CancelTask(litmitTask);
      engine::Ref<UIMain> self(this);
      litmitTask = tasks->RunRepeatTask(1.0f, Action([self] {
                                          if (UIMain* m = self.Get()) m->LimitTick();
                                        }));
    }
    return;
  }
  if (tasks && litmitTask) tasks->CancelTask(litmitTask);
  litmitTask.reset();
  SetActive(limitButton, false);
  if (userData.currentScene == 1) ExitLimitScene();
}

void UIMain::LimitTick() {
  PlayerComponent* player = PlayerComponent::WithRecord();
  if (!player) return;
  const engine::DateTime end = player->GetUserData().limitEndTime;
  const engine::DateTime now = GetWorld().GetClock().Now();
  if (now >= end)
    if (EventComponent* bus = EventComponent::Instance()) bus->SendEvent(EventID::CloseLimitScene);
  // Past the end the countdown reads zero (the event above has stopped it).
  const auto left = static_cast<std::int64_t>(std::max(0.0, end.SecondsSince(now)));
  if (engine::Text* t = limitTimeText.Get())
    t->SetText(FormatText(
        limitTimeFormat_,
        {std::to_string(left / 3600), std::to_string(left / 60 % 60), std::to_string(left % 60)}));
}

void UIMain::ToLimitScene() {
  PlayerComponent* player = PlayerComponent::WithRecord();
  if (!player) return;
  UserData& record = player->GetUserData();
  if (!record.isOpenLitmit) {
    ShowPanel("UISliceMatch");
    return;
  }
  if (record.currentScene == 1) ShowPanel("UISliceMatch");
  if (limitExitButton && limitExitButton->Owner().ActiveSelf()) return;
  SwitchScene(1, true);
}

void UIMain::ExitLimitScene() { SwitchScene(0, false); }

void UIMain::SwitchScene(std::int32_t sceneId, bool toLimit) {
  UIStart* start = UIStart::Get();
  if (!start) return;
  start->OnShow({});
  engine::Ref<UIMain> self(this);
  start->Loading(UIStart::kSceneLoadSeconds).OnComplete([self, sceneId, toLimit] {
    UIMain* m = self.Get();
    if (!m) return;
    if (UIStart* s = UIStart::Get()) s->OnClose();
    // The limited scene may have ended while the bar ran: then the player stays in the main
    // scene, which the end has already put back in order.
    PlayerComponent* p = PlayerComponent::WithRecord();
    if (toLimit &&
        (!p || !LimitSceneHelper::IsOpen(p->GetUserData(), m->GetWorld().GetClock().Now())))
      return;
    if (engine::Button* b = m->limitButton.Get())
      if (auto* img = b->Owner().GetComponent<engine::Image>();
          img && m->limitButtonSprites.size() == 2)
        img->sprite = m->limitButtonSprites[toLimit ? 1 : 0];
    SetActive(m->limitExitButton, toLimit);
    SetActive(m->shopButton, !toLimit);
    if (PlayerComponent* player = PlayerComponent::WithRecord()) player->ChangeScene(sceneId);
  });
}

}  // namespace game
