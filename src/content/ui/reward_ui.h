#pragma once
// The reward loop's part of the scene: data/rewards.json into the world's RewardConfig (the
// panels read it when they bind), and the reward pictures into the UI library under the names
// the layouts use: reward_wheel (its sectors labelled with the texts "reward.sectorAmount{i}"
// and "reward.sectorKind{i}"), reward_pointer, reward_card_back, reward_card_face,
// reward_level, reward_rays, reward_carrot_gold, reward_carrot_diamond, reward_wing_gold,
// reward_wing_diamond. Call it after the texts are loaded, before the layouts are read.

#include "engine/scene/world.h"
#include "game/ui/panels/ui_reward.h"
#include "game/ui/ui_library.h"

namespace content::ui {

void AddRewards(engine::World& world, game::UiLibrary& library);

/// The reward panel's play pieces on the objects it bound, which a layout file cannot say: the
/// card box's CardBox, each card's CardReward (its type and value from the panel's tables, the
/// panel's card faces and flip sound) and the decorative chest's rocking clip. Call it after
/// the panel's Bind, before its OnInit.
void AddRewardPlay(game::UIReward& panel);

}  // namespace content::ui
