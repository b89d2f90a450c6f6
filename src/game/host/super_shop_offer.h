#pragma once
// The diamond offers of the super shop: packs of diamonds paid with real money through the
// host's payment. An offer's product id is its 1-based position in the list (at most six, so
// the ids keep clear of the night-manager product "7"). The list is scene data (content reads
// it from data/super_shop.json); the super shop shows it and the host bridge delivers paid
// orders from it.

#include <cstddef>
#include <vector>

#include "engine/scene/world.h"

namespace game {

struct DiamondOffer {
  float price = 0;  // the money price shown to the player
  float value = 0;  // diamonds per unit
  int multi = 1;    // units; an offer with multi 1 is the once-a-day limited offer

  bool IsLimited() const { return multi == 1; }
  float Diamonds() const { return value * static_cast<float>(multi); }
};

/// Product ids 1 … kMaxDiamondOffers; "7" is the night-manager offer.
inline constexpr std::size_t kMaxDiamondOffers = 6;

/// What a delivered diamond offer grants when no shop panel handles it: a limited offer is
/// marked bought, the offer's diamonds are added, and the grant is announced (to the log while
/// no reward tip exists). Needs the record of `world`'s player: false, logged, without one (an
/// order the host delivers before the record's step of the start-up).
bool GrantDiamondOffer(engine::World& world, const DiamondOffer& offer);

}  // namespace game
