#pragma once
// The one purchase rule of the game, per world: whether a balance reaches a price, the payment
// through the ledger, and the shortage toast. Every purchase (store cells, upgrade cards,
// reincarnation, the diamond offers) goes through it.
//
// Gold is the double balance of a scene, compared and paid in doubles; diamonds are the
// record's float count, so a diamond price is compared and paid as a float. A price that is not
// finite (a level past the double range, a damaged data file) and a NaN balance never pay.

#include <cstdint>

#include "engine/scene/world.h"

namespace game {

class PlayerComponent;

enum class Currency { Gold, Diamond };

class Wallet : public engine::WorldSystem {
 public:
  /// Gold is paid from the current scene unless a scene is named.
  static constexpr std::int32_t kCurrentScene = -1;

  explicit Wallet(engine::World& world) : world_(world) {}

  /// The wallet of `world` (created on first use).
  static Wallet& Of(engine::World& world) { return world.System<Wallet>(); }

  /// Whether the balance reaches `price`; shows nothing. False before the record exists.
  bool Reaches(Currency currency, double price, std::int32_t sceneID = kCurrentScene) const;
  /// Reaches, with the shortage text ("金币不足" / "钻石不足") toasted when not.
  bool Afford(Currency currency, double price, std::int32_t sceneID = kCurrentScene);
  /// Afford, then the price taken through the ledger (which sends the balance's event).
  bool TryPay(Currency currency, double price, std::int32_t sceneID = kCurrentScene);

 private:
  PlayerComponent* Player() const;

  engine::World& world_;
};

}  // namespace game
