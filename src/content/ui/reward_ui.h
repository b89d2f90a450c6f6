#pragma once
// The reward loop's part of the scene: data/rewards.json into the world's RewardConfig (the
// panels read it when they bind), and the reward pictures into the UI library under the names
// the layouts use: reward_wheel (its sectors labelled with the texts "reward.sectorAmount{i}"
// and "reward.sectorKind{i}"), reward_pointer, reward_card_back, reward_card_face,
// reward_level, reward_rays, reward_carrot_gold, reward_carrot_diamond, reward_wing_gold,
// reward_wing_diamond. Call it after the texts are loaded, before the layouts are read.

#include "engine/scene/world.h"
#include "game/ui/ui_library.h"

namespace content::ui {

void AddRewards(engine::World& world, game::UiLibrary& library);

}  // namespace content::ui
