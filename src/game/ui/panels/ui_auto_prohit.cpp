/*
 * Keeps four figures in step with the levels of the income lines and floats a gain from each
 * visible one. The scene and level events set which figures are active, and the payment event
 * relies on that: it skips inactive figures instead of checking levels again. Each gain is a fresh
 * copy of the template that destroys itself when its tween ends.
 */
#include "game/ui/panels/ui_auto_prohit.h"

#include <string>

#include "engine/tween/tween.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/math_helper.h"
#include "game/core/scene_extensions.h"
#include "game/economy/player_component.h"
#include "game/ui/game_context.h"

namespace game {

void UIAutoProhit::Bind(Binder& b) {
  goldTemplate = b.Template("AutoGoldTip");
  for (int k = 0; k < 4; ++k) autoProhits[k] = b.Object("AutoFigure" + std::to_string(k + 1));
}

void UIAutoProhit::OnInit() {
  UIBase::OnInit();
  EventComponent* bus = &GameContext::Of(GetWorld()).Bus();
  bus->RegisterEvent(EventID::AutoProhitLvChange, this, &UIAutoProhit::AutoProhitLvChange);
  bus->RegisterEvent(EventID::AutoProhit, this, &UIAutoProhit::AutoProhit);
  bus->RegisterEvent(EventID::InitScene, this, &UIAutoProhit::InitScene);
}

void UIAutoProhit::InitScene(const PlayerDataPtr& playerData) { AutoProhitLvChange(playerData); }

void UIAutoProhit::AutoProhitLvChange(const PlayerDataPtr& playerData) {
  for (int k = 0; k < 4; ++k) SetActive(autoProhits[k].Get(), playerData->AutoProhitLv(k + 1) > 0);
}

void UIAutoProhit::AutoProhit(const PlayerDataPtr& playerData) {
  // What one payment of each line brings.
  for (int k = 0; k < 4; ++k) {
    engine::SceneObject* figure = autoProhits[k].Get();
    if (figure && figure->ActiveSelf())
      GoldTip(*figure, PlayerComponent::kAutoProhitInterval * playerData->AutoProhit(k + 1));
  }
}

void UIAutoProhit::GoldTip(engine::SceneObject& autoObj, double value) {
  if (!goldTemplate || !Owner().GetTransform().Parent()) return;
  engine::SceneObject& tip = GetWorld().Instantiate(*goldTemplate, false);
  SceneExtensions::SetParent(tip, &Owner().GetTransform().Parent()->Owner(), false);
  // Placed after parenting, so the tip starts at the figure whatever the parent's own position.
  tip.GetTransform().SetPosition(autoObj.GetTransform().Position());
  tip.GetTransform().SetLocalScale(engine::vec3(kTipScale));
  tip.SetActive(true);
  tip.GetTransform().MoveToFirst();
  if (auto* text = SceneExtensions::FindInChild<engine::Text>(&tip, "Text"))
    text->SetText(MathHelper::ToGoldUnitStr(value));
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  // The tween's end comes later, so the callback holds a Ref and not a reference to a tip that may
  // be gone by then.
  engine::Ref<engine::SceneObject> ref(tip);
  tweens.MoveY(tip, tip.GetTransform().Position().y + kTipRise, kTipSeconds).OnComplete([ref] {
    SceneExtensions::DestroySelf(ref.Get());
  });
}

}  // namespace game
