/*
 * Turns prizes into changes of the player's record: each grant reads the current balance or hands
 * a level count on, and GrantSector returns an announcement carrying the same amount it granted.
 * The grants need a live PlayerComponent.
 */
#include "game/play/reward_grant.h"

#include "game/core/math_helper.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"

namespace game {

void RewardGrant::Gold(double amount) {
  PlayerComponent& player = *PlayerComponent::Instance();
  UserData& ud = player.GetUserData();
  // ChangeGold is given the new total, not the difference.
  player.ChangeGold(ud.currentScene, ud.Current().goldNumber + amount);
}

void RewardGrant::Diamond(float amount) {
  PlayerComponent& player = *PlayerComponent::Instance();
  player.ChangeDiamond(player.GetUserData().DiamondNumber() + amount);
}

void RewardGrant::SliceLv(std::int32_t levels) { ProhitHelper::GetSliceLvProhit(levels); }

// Weights keep the order of `sectors`, so the drawn index fits both lists.
int RewardGrant::DrawSector(const std::vector<WheelSector>& sectors) {
  std::vector<float> weights;
  weights.reserve(sectors.size());
  for (const WheelSector& s : sectors) weights.push_back(s.weight);
  return MathHelper::GetRandom(weights);
}

RewardTipArgs RewardGrant::GrantSector(const WheelSector& sector) {
  switch (sector.prize) {
    case RewardType::SliceLv: {
      const auto n = static_cast<std::int32_t>(sector.value);
      SliceLv(n);
      return RewardTipArgs::Announce(RewardType::SliceLv, n);
    }
    case RewardType::Diamond: {
      // Truncated before granting, so a value of 2.9 grants and announces 2.
      const auto n = static_cast<std::int32_t>(sector.value);
      Diamond(static_cast<float>(n));
      return RewardTipArgs::Announce(RewardType::Diamond, n);
    }
    default: {
      const PlayerData& scene = PlayerComponent::Instance()->GetUserData().Current();
      // Here `value` is a divisor and must not be 0: an income of 1200 with a value of 4 gives 300
      // gold.
      const double gold = ProhitHelper::GetGoldProhit(scene.boxNumber) / sector.value;
      Gold(gold);
      return RewardTipArgs::Announce(RewardType::Gold, gold);
    }
  }
}

}  // namespace game
