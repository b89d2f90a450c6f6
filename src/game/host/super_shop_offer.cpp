/*
 * Adds an offer's diamonds to the player's balance and marks a limited offer as bought, refusing
 * while there is no record.
 */
#include "game/host/super_shop_offer.h"

#include "engine/platform/log.h"
#include "game/economy/player_component.h"

namespace game {

bool GrantDiamondOffer(engine::World& world, const DiamondOffer& offer) {
  PlayerComponent* player = PlayerComponent::In(world);
  if (!player || !player->HasUserData()) {
    engine::log::Error("a diamond offer cannot be granted before the record exists");
    return false;
  }
  UserData& record = player->GetUserData();
  if (offer.IsLimited()) record.isLimitShop = true;
  // ChangeDiamond takes the new total: holding 50, an offer of 60 × 2 passes 170.
  player->ChangeDiamond(record.DiamondNumber() + offer.Diamonds());
  engine::log::Info("reward: diamonds +{}", static_cast<int>(offer.Diamonds()));
  return true;
}

}  // namespace game
