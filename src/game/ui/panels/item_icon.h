#pragma once
// The store icon of a catalogue item as a sprite (the trial offer, the trial badge).

#include <cstdint>

#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/economy/item_types.h"

namespace game {

/// The icon of item `id` of `kind` in `world`'s catalogue; null when there is no catalogue or
/// no such item.
/// `large`: the picture at a dialog's size (the trial offer), where the catalogue has one.
engine::SpritePtr ItemIcon(engine::World& world, ShopType kind, std::int32_t id,
                           bool large = false);

}  // namespace game
