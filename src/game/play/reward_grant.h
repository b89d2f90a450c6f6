#pragma once
// Grants of rewards to the live record through the ledger of the record's owner `player`: gold
// and slice levels to the current scene, diamonds to the player. Shared by the wheel, the cards,
// the carrot and the reward panel.

#include <cstdint>

#include "engine/platform/random.h"
#include "game/play/reward_tables.h"

namespace game {

class PlayerComponent;

class RewardGrant {
 public:
  RewardGrant() = delete;
  /// Adds `amount` gold to the current scene.
  static void Gold(PlayerComponent& player, double amount);
  /// Adds `amount` diamonds.
  static void Diamond(PlayerComponent& player, float amount);
  /// Raises the current scene's slice level by `levels` (saturating at the int32 range).
  static void SliceLv(PlayerComponent& player, std::int32_t levels);

  /// The wheel's weighted draw: an index into `sectors` (0 when no weight matches).
  static int DrawSector(engine::Random& random, const std::vector<WheelSector>& sectors);
  /// Grants the prize of `sector` and returns its announcement (Gold: the gold gained).
  static RewardTipArgs GrantSector(PlayerComponent& player, const WheelSector& sector);
};

}  // namespace game
