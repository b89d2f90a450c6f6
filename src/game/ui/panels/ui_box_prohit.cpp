/*
 * Pays on closing: OnClose credits the gold first and then lets the base class close the panel, so
 * the exit button needs no claim step of its own.
 */
#include "game/ui/panels/ui_box_prohit.h"

#include "game/core/math_helper.h"
#include "game/economy/player_component.h"
#include "game/ui/game_context.h"

namespace game {

void UIBoxProhit::Bind(Binder& b) {
  adsButton = b.Get<engine::Button>("AdsButton");
  exitButton = b.Get<engine::Button>("ExitButton");
  goldText = b.Get<engine::Text>("GoldText");
  goldNumber = static_cast<float>(b.Number("goldNumber"));
  goldFormat_ = b.Text("boxProhit.gold");
}

void UIBoxProhit::OnInit() {
  UIBase::OnInit();
  OnClick(exitButton.Get(), &UIBoxProhit::OnClose);
  SetActive(adsButton, false);
  if (engine::Text* t = goldText.Get())
    t->SetText(FormatText(goldFormat_, {MathHelper::ToGoldUnitStr(goldNumber)}));
}

void UIBoxProhit::OnShow(const UiArg&) { PopIn(false); }

void UIBoxProhit::OnClose() {
  if (!Owner().ActiveSelf()) return;
  PlayerComponent& player = GameContext::Of(GetWorld()).Player();
  UserData& record = player.GetUserData();
  const std::int32_t sceneID = record.currentScene;
  // ChangeGold is given the new total, not the gain: 100 gold and a goldNumber of 50 pass 150.
  player.ChangeGold(sceneID, record[sceneID].goldNumber + goldNumber);
  UIBase::OnClose();
}

}  // namespace game
