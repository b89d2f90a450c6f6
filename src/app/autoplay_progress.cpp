#include "app/autoplay_progress.h"

#include "content/ui/ui_paths.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_driver.h"
#include "game/core/game.h"
#include "game/economy/limit_scene.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"

namespace paths = content::ui::paths;

namespace app::autoplay {

namespace {
constexpr std::string_view kStartScreen = "UIStart";
constexpr std::int32_t kLastBoxStage = 3;  // a scene's third treasure box (300 slices) reached
}  // namespace

void ProgressPlayer::Watch() {
  game::PlayerComponent* player = game::PlayerComponent::WithRecord();
  if (!player) return;
  game::UserData& record = player->GetUserData();
  const std::int32_t sceneID = record.currentScene;
  if (sceneID < 0 || sceneID >= static_cast<std::int32_t>(boxes_.size())) return;
  const game::PlayerData& scene = record[sceneID];
  Boxes& b = boxes_[static_cast<std::size_t>(sceneID)];
  if (b.level != scene.transLifeLv) b = {scene.transLifeLv, false};  // a new cycle of boxes
  if (scene.curBoxStage >= kLastBoxStage) b.third = true;
}

std::string_view ProgressPlayer::Next(bool upgradeAffordable) {
  game::PlayerComponent* player = game::PlayerComponent::Instance();
  if (!player || !player->HasUserData()) return {};
  game::UserData& record = player->GetUserData();
  const std::int32_t sceneID = record.currentScene;
  const double now = world_.GetTime().time;
  // A new scene state (a reincarnation, a switch) starts its own wait for upgrades.
  if (upgradeAffordable || sceneID != lastScene_ || record[sceneID].transLifeLv != lastLevel_)
    affordableAt_ = now;
  lastScene_ = sceneID;
  lastLevel_ = record[sceneID].transLifeLv;
  ProgressView view;
  view.gold = record[sceneID].goldNumber;
  view.transLifeLv = record[sceneID].transLifeLv;
  view.diamonds = record.DiamondNumber();
  view.verssion = game::Game::Verssion();
  view.secondsWithoutAffordableUpgrade = now - affordableAt_;
  view.limitOpen = game::LimitSceneHelper::IsOpen(record, world_.GetClock().Now());
  view.limitJoined = record.isOpenLitmit;
  view.currentScene = sceneID;
  view.incomePerSecond = game::ProhitHelper::GetProhitPreSec();
  Progress step = DecideProgress(view);
  // A reincarnation starts the scene's count of slices anew, and with it the way to its three
  // treasure boxes (at 100, 200 and 300): in the main scene the player takes them all first.
  // Neither the count (back to 0 at 300) nor the stage (back to 0 when a box is opened) stays
  // there, so Watch remembers it. The limited scene's days run out, and its missions come with
  // its reincarnations.
  if ((step == Progress::kReincarnate || step == Progress::kSuperReincarnate) && sceneID == 0 &&
      !boxes_[0].third)
    step = Progress::kNone;
  return Path(step);
}

bool ProgressPlayer::Shown(std::string_view path) const {
  const engine::SceneObject* o = ui_.Find(path);
  return o && o->ActiveInHierarchy();
}

std::string_view ProgressPlayer::Path(Progress step) const {
  if (Shown(kStartScreen)) return {};  // a loading screen: nothing to tap until it ends
  switch (step) {
    case Progress::kNone:
      // A panel left open (its step taken elsewhere, or no longer wanted) is closed.
      if (Shown(paths::SliceMatch)) return paths::SliceMatchClose;
      if (Shown(paths::TransLife)) return paths::TransLifeClose;
      return {};
    case Progress::kJoinLimit:
    case Progress::kEnterLimit:
      if (Shown(paths::TransLife)) return paths::TransLifeClose;
      return Shown(paths::SliceMatch) ? paths::JoinButton : paths::LimitButton;
    case Progress::kSuperReincarnate:
    case Progress::kReincarnate:
      if (Shown(paths::SliceMatch)) return paths::SliceMatchClose;
      if (!Shown(paths::TransLife)) return paths::TransLifeButton;
      return step == Progress::kSuperReincarnate ? paths::SuperTrans : paths::NormalTrans;
  }
  return {};
}

}  // namespace app::autoplay
