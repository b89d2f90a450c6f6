// ProhitHelper's operations on the live record.

#include "game/economy/prohit_helper.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "game/economy/player_component.h"
#include "game/economy/toast.h"

namespace game {
namespace {

// Only an assert checks the precondition, so callers must make sure the component exists and holds
// user data before any operation below runs.
PlayerComponent& Player() {
  PlayerComponent* player = PlayerComponent::Instance();
  assert(player && player->HasUserData() && "ProhitHelper needs an initialised PlayerComponent");
  return *player;
}

}  // namespace

double ProhitHelper::GetProhitPreSec() {
  const PlayerData& pd = Player().GetUserData().Current();
  return Saturated(pd.autoProhit4 +
                   (pd.autoProhit3 + (pd.autoProhit2 + (pd.autoProhit1 + pd.sliceProhit / 3))));
}

double ProhitHelper::GetGoldProhit(std::int32_t /*boxNumber*/) { return GetProhitPreSec() * 3600; }

double ProhitHelper::GetGoldProhitStage(std::int32_t /*stage*/) { return GetProhitPreSec() * 3600; }

void ProhitHelper::GetGoldProhit(float multi) {
  PlayerComponent& player = Player();
  UserData& ud = player.GetUserData();
  // ChangeGold is handed the new balance, not the difference, so the present gold is added in. At
  // 2 per second, multi 0.5 and 100 gold, it gets 3700.
  player.ChangeGold(ud.currentScene, GetProhitPreSec() * 3600 * multi + ud.Current().goldNumber);
}

void ProhitHelper::GetSliceLvProhit(std::int32_t value) {
  PlayerComponent& player = Player();
  UserData& ud = player.GetUserData();
  // Added in 64 bits so the sum cannot overflow before the clamp: 2147483647 + 1 ends at
  // 2147483647.
  const std::int64_t lv = static_cast<std::int64_t>(value) + ud.Current().sliceProhitLv;
  const std::int64_t clamped = std::clamp<std::int64_t>(lv, INT32_MIN, INT32_MAX);
  player.ChangeSliceProhitLv(ud.currentScene, static_cast<std::int32_t>(clamped));
}

bool ProhitHelper::CheckDiamond(float diamond, bool isConsume) {
  PlayerComponent& player = Player();
  const float have = player.GetUserData().DiamondNumber();
  if (!(have >= diamond)) {  // a NaN balance or price never pays
    Toast("钻石不足");
    return false;
  }
  if (isConsume) player.ChangeDiamond(have - diamond);
  return true;
}

bool ProhitHelper::CheckGold(std::int32_t sceneID, float gold, bool isConsume) {
  PlayerComponent& player = Player();
  // Indexing creates a missing scene, so even a plain check can add a default one with 0 gold.
  const double have = player.GetUserData()[sceneID].goldNumber;
  if (!(have >= static_cast<double>(gold))) {  // a NaN balance or price never pays
    Toast("金币不足");
    return false;
  }
  if (isConsume) player.ChangeGold(sceneID, have - gold);
  return true;
}

}  // namespace game
