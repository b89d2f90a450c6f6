#pragma once
// The reward loop's numbers, set by the scene from data/rewards.json: the wheel's sectors, the
// cards of the card box, the prices of the offers, the boosts and the carrot.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/world.h"
#include "game/play/reward_types.h"

namespace game {

/// One sector of the prize wheel. SliceLv and Diamond prizes grant `value` (whole levels,
/// diamonds); a Gold prize grants one hour of income divided by `value`.
struct WheelSector {
  float weight = 0;
  float angle = 0;  // the pointer's angle about the screen axis, degrees
  RewardType prize = RewardType::Gold;
  float value = 1;
};

/// A card of the card box: diamonds, slice levels (truncated), or a factor of the box gold.
struct CardValue {
  RewardType type = RewardType::Gold;
  float value = 1;
};

/// A timed boost: how long it lasts and its weight when one is offered after a box.
struct BoostKind {
  float seconds = 90;
  float weight = 0;
};

struct RewardTables {
  std::vector<WheelSector> wheel;
  std::vector<CardValue> cards;
  std::array<BoostKind, 3> boosts{};

  // Diamond prices of the offers (the diamond variants).
  std::int32_t trialPrice = 5, goldPrice = 5, wheelPrice = 5, keysPrice = 10;
  std::int32_t boostPrice = 10, carrotGoldPrice = 5;

  std::int32_t cardKeys = 3;   // keys at every card-box showing
  std::int32_t extraKeys = 3;  // keys bought once per showing
  float carrotChance = 0.8f;   // a carrot is sent after a box (ads-only variant)
  float carrotGoldChance = 0.5f;
  float carrotGoldSeconds = 1800;  // seconds of income a gold carrot brings
  std::int32_t carrotDiamondsMin = 5, carrotDiamondsMax = 19;  // inclusive
  std::vector<engine::vec3> carrotPath;  // the carrot's flight, local to the main screen
};

/// The tables of a world, filled by the scene before the panels bind.
class RewardConfig : public engine::WorldSystem {
 public:
  explicit RewardConfig(engine::World&) {}
  static RewardConfig& Of(engine::World& world) { return world.System<RewardConfig>(); }
  RewardTables tables;
};

}  // namespace game
