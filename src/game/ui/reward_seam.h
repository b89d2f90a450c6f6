#pragma once
// Purchases announce what they granted through the reward tip (UIRewardTip, a sub-panel of the
// main screen), with its four-element argument: [0] what was granted (the RewardType value),
// [1] a heading, [2] an icon, [3] an amount or a text. The panel is reached by its class name,
// so the shops work before it is part of the build: without it the look-up logs
// "找不到UI:UIRewardTip" and the grant stands.

#include <cstdint>

#include "game/ui/ui_arg.h"

namespace game::reward {

// RewardType values (what a reward grants).
inline constexpr std::int32_t kGold = 0;
inline constexpr std::int32_t kDiamond = 1;
inline constexpr std::int32_t kGetItem = 5;

/// Shows the reward tip with `args`, or logs that it is missing.
void Announce(UiArgs args);

}  // namespace game::reward
