/*
 * Lists the limited scene's missions, lets the player join that scene, and grants a mission's
 * reward when its level is reached. Bind collects the row widgets, OnInit fills what stays fixed
 * (icons, row numbers, required levels), and ShowProgress redraws the bars and percentages on show
 * and on scene events. Rows, missions and reward sprites share one index, so their order must
 * agree. Granting happens only in TransLifeLvChange; the other paths just draw, join or close.
 */
#include "game/ui/panels/ui_slice_match.h"

#include <string>

#include "engine/scene/world.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/math_helper.h"
#include "game/economy/limit_scene.h"
#include "game/economy/player_component.h"
#include "game/play/scene_helper.h"
#include "game/ui/game_context.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"

namespace game {

void UISliceMatch::Bind(Binder& b) {
  closeButton = b.Get<engine::Button>("CloseButton");
  jointButton = b.Get<engine::Button>("JointButton");
  missionList = b.Object("MissionList");
  joinSprite = b.Sprites("joinSprite", 1).front();
  enterSprite = b.Sprites("enterSprite", 1).front();
  diamondSprite_ = b.Sprite("icon_diamond");
  jointLabel_ = b.Get<engine::Text>("JointButton/Label");
  joinText_ = b.Text("sliceMatch.join");
  enterText_ = b.Text("sliceMatch.enter");
  needLvFormat_ = b.Text("sliceMatch.needLv");
  percentFormat_ = b.Text("sliceMatch.percent");
  // Cleared first, so binding again does not append a second set of rows.
  rows_.clear();
  for (std::size_t i = 0; i < LimitSceneHelper::kMissionCount; ++i) {
    // Object names count from 1 while the index counts from 0: i = 0 looks under
    // "MissionList/Row1/".
    const std::string row = "MissionList/Row" + std::to_string(i + 1) + "/";
    // Aggregate initialisation: the order must follow Row's members, and swapping two of the same
    // type would still compile.
    rows_.push_back({b.Get<engine::Image>(row + "RewardIcon"), b.Get<engine::Image>(row + "Slider"),
                     b.Get<engine::Text>(row + "LvText"), b.Get<engine::Text>(row + "NeedLvText"),
                     b.Get<engine::Text>(row + "Text")});
  }
}

void UISliceMatch::OnInit() {
  UIBase::OnInit();
  OnClick(closeButton.Get(), &UISliceMatch::OnClose);
  OnClick(jointButton.Get(), &UISliceMatch::JoinLimit);
  const auto& missions = LimitSceneHelper::Missions();
  // The reward icons: the diamond, or the store's icon of the item won.
  rewardSprites.clear();
  const Catalogue* const catalogue = SceneHelper::CatalogueOf(GetWorld());
  // Pushes exactly one sprite per mission to keep the indices aligned. An item reward falls back
  // to the diamond when there is no catalogue or the item is not found.
  for (const LimitMission& m : missions) {
    const CatalogueItem* item = m.reward == LimitMission::Reward::Item && catalogue
                                    ? catalogue->Find(m.kind, m.id)
                                    : nullptr;
    rewardSprites.push_back(item ? engine::Sprite::FromTexture(item->Icon()) : diamondSprite_);
  }
  // Uses the row index on the missions too, so Missions() must hold at least kMissionCount
  // entries.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    Row& r = rows_[i];
    if (engine::Image* icon = r.rewardIcon.Get(); icon && i < rewardSprites.size())
      icon->sprite = rewardSprites[i];
    if (engine::Text* t = r.lvText.Get()) t->SetText(std::to_string(i + 1));
    if (engine::Text* t = r.needLvText.Get())
      t->SetText(FormatText(needLvFormat_, {std::to_string(missions[i].level)}));
  }
  EventComponent& bus = GameContext::Of(GetWorld()).Bus();
  bus.RegisterEvent(EventID::InitScene, this, &UISliceMatch::InitScene);
  bus.RegisterEvent(EventID::TransLifeLvChange, this, &UISliceMatch::TransLifeLvChange);
  bus.RegisterEvent(EventID::ChangeLimitSceneOpen, this, &UISliceMatch::ChangeLimitSceneOpen);
}

void UISliceMatch::OnShow(const UiArg&) {
  PopIn(false);
  // Decided on every show, because the current scene can change between two openings.
  const bool inLimited =
      GameContext::Of(GetWorld()).Record().currentScene == LimitSceneHelper::kSceneID;
  if (engine::Button* b = jointButton.Get())
    if (auto* img = b->Owner().GetComponent<engine::Image>())
      img->sprite = inLimited ? enterSprite : joinSprite;
  if (engine::Text* t = jointLabel_.Get()) t->SetText(inLimited ? enterText_ : joinText_);
  ShowProgress();
}

void UISliceMatch::OnClose() { DropOut({}, false); }

void UISliceMatch::JoinLimit() {
  UserData& record = GameContext::Of(GetWorld()).Record();
  // Joining needs an open mode: a panel left open past the end joins nothing.
  if (!record.isOpenLitmit && LimitSceneHelper::IsOpen(record, GetWorld().GetClock().Now())) {
    // Set before the scene change, so the record already counts as joined when the limited scene
    // is entered. A record that has joined skips this block, and the press only closes the panel.
    record.isOpenLitmit = true;
    if (UIManager* ui = UIManager::In(GetWorld()))
      if (UIMain* main = ui->Get<UIMain>()) main->ToLimitScene();
  }
  OnClose();
}

void UISliceMatch::InitScene(const PlayerDataPtr&) { ShowProgress(); }

void UISliceMatch::TransLifeLvChange(const PlayerDataPtr& playerData) {
  // The redraw comes before the scene test, so it happens for a change in any scene.
  ShowProgress();
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  // Only a reincarnation of the limited scene completes a mission.
  if (player->GetUserData().GetPlayerDataPtr(LimitSceneHelper::kSceneID) != playerData) return;
  // The new level is passed on, and the helper finds the mission from it. The test above compares
  // pointers, not contents, so equal data of another scene grants nothing.
  LimitSceneHelper::GrantMission(*player, playerData->transLifeLv);
}

void UISliceMatch::ChangeLimitSceneOpen(UserData& userData) {
  // The event alone does not mean the end, so the mode is checked against the clock. A hidden
  // panel is left alone and does not run its closing again.
  if (Owner().ActiveSelf() && !LimitSceneHelper::IsOpen(userData, GetWorld().GetClock().Now()))
    OnClose();
}

void UISliceMatch::ShowProgress() {
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  // The missions count the limited scene's reincarnations, whichever scene is played.
  const std::int32_t level = player->GetUserData()[LimitSceneHelper::kSceneID].transLifeLv;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // Progress is a fraction: 0.5 fills half the bar, and times 100 it reads as 50 percent.
    const float progress = LimitSceneHelper::Progress(level, i);
    if (engine::Image* s = rows_[i].slider.Get()) s->SetFillAmount(progress);
    if (engine::Text* t = rows_[i].text.Get())
      t->SetText(FormatText(percentFormat_, {MathHelper::ToOneDecimalStr(progress * 100.0f)}));
  }
}

}  // namespace game
