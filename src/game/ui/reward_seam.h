#pragma once
// Purchases announce what they granted through the reward tip (UIRewardTip, a sub-panel of the
// main screen), with its four-element argument: [0] what was granted, [1] a heading, [2] an
// icon, [3] an amount or a text.

#include <cstdint>

#include "engine/scene/world.h"
#include "game/play/reward_types.h"
#include "game/ui/ui_arg.h"

namespace game {
class UIRewardTip;
}  // namespace game

namespace game::reward {

/// [0] of the announcement: the RewardType as the tip reads it.
inline UiArg Kind(RewardType type) { return UiArg(static_cast<std::int32_t>(type)); }

/// `world`'s reward tip (a sub-panel of its main screen), or null before the panels are built.
UIRewardTip* TipOf(engine::World& world);

/// Shows `world`'s reward tip with `args` (nothing without one: the grant stands).
void Announce(engine::World& world, UiArgs args);

}  // namespace game::reward
