#include "app/autoplay_progress.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_driver.h"
#include "game/core/game.h"
#include "game/economy/limit_scene.h"
#include "game/economy/player_component.h"

namespace app::autoplay {

void ProgressPlayer::Frame() {
  if (++frames_ % kDecideFrames != 0) return;
  game::PlayerComponent* player = game::PlayerComponent::Instance();
  if (!player || !player->HasUserData()) return;
  game::UserData& record = player->GetUserData();
  const std::int32_t sceneID = record.currentScene;
  // A new scene state (a reincarnation, a switch) starts its own wait for upgrades.
  if (sceneID != lastScene_ || record[sceneID].transLifeLv != lastLevel_) stuckSeconds_ = 0.0;
  lastScene_ = sceneID;
  lastLevel_ = record[sceneID].transLifeLv;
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

namespace {
constexpr std::string_view kStartScreen = "UIStart";
constexpr std::string_view kTransLifeButton = "UIMain/RightColumn/TransLifeButton";
constexpr std::string_view kLimitButton = "UIMain/RightColumn/LimitButton";
constexpr std::string_view kTransLife = "UIMain/UITransLife";
constexpr std::string_view kNormalTrans = "UIMain/UITransLife/Card/NormalTrans";
constexpr std::string_view kSuperTrans = "UIMain/UITransLife/Card/SuperTrans";
constexpr std::string_view kTransLifeClose = "UIMain/UITransLife/Card/CloseButton";
constexpr std::string_view kSliceMatch = "UIMain/UISliceMatch";
constexpr std::string_view kJoin = "UIMain/UISliceMatch/Card/JointButton";
constexpr std::string_view kSliceMatchClose = "UIMain/UISliceMatch/Card/CloseButton";
}  // namespace

bool ProgressPlayer::Shown(std::string_view path) const {
  const engine::SceneObject* o = ui_.Find(path);
  return o && o->ActiveInHierarchy();
}

void ProgressPlayer::Press(std::string_view path) {
  const std::string why = ui_.Press(path);
  if (!why.empty()) engine::log::Info("autoplay: {}", why);
}

void ProgressPlayer::Take(Progress step) {
  if (Shown(kStartScreen)) return;  // a loading screen: nothing to tap until it ends
  switch (step) {
    case Progress::kNone:
      // A panel left open (its step taken elsewhere, or no longer wanted) is closed.
      if (Shown(kSliceMatch))
        Press(kSliceMatchClose);
      else if (Shown(kTransLife))
        Press(kTransLifeClose);
      break;
    case Progress::kJoinLimit:
    case Progress::kEnterLimit:
      if (Shown(kTransLife))
        Press(kTransLifeClose);
      else
        Press(Shown(kSliceMatch) ? kJoin : kLimitButton);
      break;
    case Progress::kSuperReincarnate:
    case Progress::kReincarnate:
      if (Shown(kSliceMatch))
        Press(kSliceMatchClose);
      else if (!Shown(kTransLife))
        Press(kTransLifeButton);
      else
        Press(step == Progress::kSuperReincarnate ? kSuperTrans : kNormalTrans);
      break;
  }
}

}  // namespace app::autoplay
