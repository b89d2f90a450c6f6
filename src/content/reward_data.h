#pragma once
// The reward loop's numbers from data/rewards.json: the wheel (weights, pointer angles, prizes,
// sector colours), the cards, the boosts, the prices, the keys and the carrot.

#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "game/play/reward_tables.h"

namespace content {

struct RewardData {
  game::RewardTables tables;
  std::vector<engine::vec4> wheelColors;  // one per sector
};

/// Parses the text of a rewards file; a DataError names `fileName` and the member at fault.
RewardData ParseRewardData(std::string_view text, std::string fileName);
/// data/rewards.json of the data directory.
RewardData LoadRewardData();

}  // namespace content
