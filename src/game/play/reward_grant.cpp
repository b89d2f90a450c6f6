/*
 * Pays out prizes through the player component and ProhitHelper rather than writing to the record
 * itself. DrawSector picks a wheel sector by weight; GrantSector pays its prize and builds the
 * announcement from the same amount it granted.
 */
#include "game/play/reward_grant.h"

#include "game/core/math_helper.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"

namespace game {

void RewardGrant::Gold(PlayerComponent& player, double amount) {
  UserData& ud = player.GetUserData();
  // ChangeGold is given the new total, not the gain: a balance of 100 and an amount of 50 pass
  // 150.
  player.ChangeGold(ud.currentScene, ud.Current().goldNumber + amount);
}

void RewardGrant::Diamond(PlayerComponent& player, float amount) {
  player.ChangeDiamond(player.GetUserData().DiamondNumber() + amount);
}

void RewardGrant::SliceLv(PlayerComponent& player, std::int32_t levels) {
  ProhitHelper::GetSliceLvProhit(player, levels);
}

int RewardGrant::DrawSector(engine::Random& random, const std::vector<WheelSector>& sectors) {
  std::vector<float> weights;
  weights.reserve(sectors.size());
  for (const WheelSector& s : sectors) weights.push_back(s.weight);
  return MathHelper::GetRandom(random, weights);
}

RewardTipArgs RewardGrant::GrantSector(PlayerComponent& player, const WheelSector& sector) {
  switch (sector.prize) {
    case RewardType::SliceLv: {
      const auto n = static_cast<std::int32_t>(sector.value);
      SliceLv(player, n);
      return RewardTipArgs::Announce(RewardType::SliceLv, n);
    }
    case RewardType::Diamond: {
      const auto n = static_cast<std::int32_t>(sector.value);
      Diamond(player, static_cast<float>(n));
      return RewardTipArgs::Announce(RewardType::Diamond, n);
    }
    default: {
      // Other prize kinds land here too. An hour's income of 6000 and a value of 2 pay 3000; value
      // is the divisor, so it must not be zero.
      const double gold = ProhitHelper::HourOfProhit(player.GetUserData()) / sector.value;
      Gold(player, gold);
      return RewardTipArgs::Announce(RewardType::Gold, gold);
    }
  }
}

}  // namespace game
