// ProhitHelper's operations on the live record.

#include "game/economy/prohit_helper.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "game/economy/player_component.h"
#include "game/economy/wallet.h"

namespace game {
namespace {

// The forwards' record owner: the current world's.
PlayerComponent& Player() {
  PlayerComponent* player = PlayerComponent::Instance();
  // The assert disappears under NDEBUG, so every forward below relies on its caller running only
  // after PlayerComponent::Init has created the record.
  assert(player && player->HasUserData() && "ProhitHelper needs an initialised PlayerComponent");
  return *player;
}

}  // namespace

double ProhitHelper::GetProhitPreSec(UserData& record) {
  const PlayerData& pd = record.Current();
  return Saturated(pd.autoProhit4 +
                   (pd.autoProhit3 + (pd.autoProhit2 + (pd.autoProhit1 + pd.sliceProhit / 3))));
}

void ProhitHelper::GetGoldProhit(PlayerComponent& player, float multi) {
  UserData& ud = player.GetUserData();
  // ChangeGold takes the new balance, not a difference, hence the added goldNumber: 15 per second
  // with multi 2 credits 108000.
  player.ChangeGold(ud.currentScene, GetProhitPreSec(ud) * 3600 * multi + ud.Current().goldNumber);
}

void ProhitHelper::GetSliceLvProhit(PlayerComponent& player, std::int32_t value) {
  UserData& ud = player.GetUserData();
  // Added in 64 bits because two int32 values can overflow. The clamp keeps the cast from wrapping
  // to a negative level; ChangeSliceProhitLv then applies PlayerData::kMaxLevel.
  const std::int64_t lv = static_cast<std::int64_t>(value) + ud.Current().sliceProhitLv;
  const std::int64_t clamped = std::clamp<std::int64_t>(lv, INT32_MIN, INT32_MAX);
  player.ChangeSliceProhitLv(ud.currentScene, static_cast<std::int32_t>(clamped));
}

double ProhitHelper::GetProhitPreSec() { return GetProhitPreSec(Player().GetUserData()); }

// Only reports the amount. The argument's type picks the overload: GetGoldProhit(2) reads,
// GetGoldProhit(2.0f) pays.
double ProhitHelper::GetGoldProhit(std::int32_t /*boxNumber*/) {
  return HourOfProhit(Player().GetUserData());
}

double ProhitHelper::GetGoldProhitStage(std::int32_t /*stage*/) {
  return HourOfProhit(Player().GetUserData());
}

void ProhitHelper::GetGoldProhit(float multi) { GetGoldProhit(Player(), multi); }

void ProhitHelper::GetSliceLvProhit(std::int32_t value) { GetSliceLvProhit(Player(), value); }

bool ProhitHelper::CheckDiamond(float diamond, bool isConsume) {
  Wallet& wallet = Wallet::Of(Player().GetWorld());
  return isConsume ? wallet.TryPay(Currency::Diamond, diamond)
                   : wallet.Afford(Currency::Diamond, diamond);
}

bool ProhitHelper::CheckGold(std::int32_t sceneID, float gold, bool isConsume) {
  Wallet& wallet = Wallet::Of(Player().GetWorld());
  // Gold belongs to a scene, so the id goes along; diamonds are game-wide.
  return isConsume ? wallet.TryPay(Currency::Gold, gold, sceneID)
                   : wallet.Afford(Currency::Gold, gold, sceneID);
}

}  // namespace game
