#include "app/autoplay_progress.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "game/core/game.h"
#include "game/economy/limit_scene.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"

namespace app::autoplay {

void ProgressPlayer::Frame() {
  if (++frames_ % kDecideFrames != 0) return;
  game::PlayerComponent* player = game::PlayerComponent::Instance();
  if (!player || !player->HasUserData()) return;
  game::UserData& record = player->GetUserData();
  const std::int32_t sceneID = record.currentScene;
  BuyUpgrades(record[sceneID], sceneID);
  ProgressView view;
  view.gold = record[sceneID].goldNumber;
  view.transLifeLv = record[sceneID].transLifeLv;
  view.diamonds = record.DiamondNumber();
  view.verssion = game::Game::Verssion();
  view.secondsWithoutAffordableUpgrade = stuckSeconds_;
  view.limitOpen = game::LimitSceneHelper::IsOpen(record, world_.GetClock().Now());
  view.limitJoined = record.isOpenLitmit;
  view.currentScene = sceneID;
  Take(DecideProgress(view));
}

void ProgressPlayer::BuyUpgrades(game::PlayerData& scene, std::int32_t sceneID) {
  game::PlayerComponent& player = *game::PlayerComponent::Instance();
  const double played = std::max(1.0, world_.GetTime().time);
  const double slicesPerSecond = std::max(0.5, player.GetUserData().sliceNum / played);
  bool bought = false;
  // A few at a time, as a player tapping the cards would.
  for (int i = 0; i < 8; ++i) {
    const auto up = BestAffordableUpgrade(scene, slicesPerSecond);
    if (!up) break;
    player.ChangeGold(sceneID, scene.goldNumber - up->price);
    if (up->line == 0)
      player.ChangeSliceProhitLv(sceneID, scene.sliceProhitLv + 1);
    else
      player.ChangeAutoProhitLv(sceneID, up->line, scene.AutoProhitLv(up->line) + 1);
    ++upgrades_;
    bought = true;
  }
  stuckSeconds_ = bought ? 0.0 : stuckSeconds_ + kDecideFrames / 60.0;
}

void ProgressPlayer::Take(Progress step) {
  game::PlayerComponent& player = *game::PlayerComponent::Instance();
  game::UserData& record = player.GetUserData();
  const std::int32_t sceneID = record.currentScene;
  switch (step) {
    case Progress::kNone:
      break;
    case Progress::kJoinLimit:
      record.isOpenLitmit = true;
      [[fallthrough]];
    case Progress::kEnterLimit:
      player.ChangeScene(game::LimitSceneHelper::kSceneID);
      break;
    case Progress::kSuperReincarnate:
      if (!game::ProhitHelper::CheckDiamond(kSuperTransDiamonds, true)) break;
      player.ChangeTransLifeLv(sceneID, record[sceneID].transLifeLv + 1, true);
      stuckSeconds_ = 0.0;
      break;
    case Progress::kReincarnate:
      player.ChangeTransLifeLv(sceneID, record[sceneID].transLifeLv + 1, false);
      stuckSeconds_ = 0.0;
      break;
  }
}

}  // namespace app::autoplay
