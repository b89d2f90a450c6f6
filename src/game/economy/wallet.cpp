/*
 * Checks a price against a gold or diamond balance, shows a toast on a shortage, and takes the
 * payment. The steps nest: TryPay calls Afford, which calls Reaches, so no payment skips the
 * check. They share no cached player; each looks it up again through Player().
 */
#include "game/economy/wallet.h"

#include <cmath>

#include "game/economy/economy_texts.h"
#include "game/economy/player_component.h"
#include "game/economy/toast.h"

namespace game {

PlayerComponent* Wallet::Player() const {
  PlayerComponent* player = PlayerComponent::In(world_);
  return player && player->HasUserData() ? player : nullptr;
}

bool Wallet::Reaches(Currency currency, double price, std::int32_t sceneID) const {
  PlayerComponent* player = Player();
  if (!player) return false;
  UserData& record = player->GetUserData();
  if (currency == Currency::Diamond) {
    const float cost = static_cast<float>(price);
    // The check runs on the narrowed float, the same value TryPay later subtracts.
    return std::isfinite(cost) && record.DiamondNumber() >= cost;  // NaN never reaches
  }
  const PlayerData& scene = sceneID == kCurrentScene ? record.Current() : record[sceneID];
  return std::isfinite(price) && scene.goldNumber >= price;
}

bool Wallet::Afford(Currency currency, double price, std::int32_t sceneID) {
  if (Reaches(currency, price, sceneID)) return true;
  const EconomyTexts& texts = EconomyTexts::Of(world_);
  Toasts::Of(world_).Show(currency == Currency::Gold ? texts.goldLess : texts.diamondLess);
  return false;
}

bool Wallet::TryPay(Currency currency, double price, std::int32_t sceneID) {
  if (!Afford(currency, price, sceneID)) return false;
  // Afford returned true, so Player() was not null and the dereference holds.
  PlayerComponent& player = *Player();
  UserData& record = player.GetUserData();
  if (currency == Currency::Diamond) {
    player.ChangeDiamond(record.DiamondNumber() - static_cast<float>(price));
    return true;
  }
  // The sentinel -1 is turned into a real scene id here, because the balance lookup and ChangeGold
  // below both take one.
  const std::int32_t scene = sceneID == kCurrentScene ? record.currentScene : sceneID;
  player.ChangeGold(scene, record[scene].goldNumber - price);
  return true;
}

}  // namespace game
