#pragma once
// The super shop's diamond offers from data/super_shop.json. Each entry names its product id,
// which must be its 1-based position (the id the host's payment and order delivery use), its
// money price, its diamonds per unit and its units (1 marks the once-a-day limited offer).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/host/super_shop_offer.h"

namespace content {

/// Parses and validates (ids 1, 2, … in order, at most six offers, positive amounts); any fault
/// is a DataError naming the file and the field.
std::vector<game::DiamondOffer> ParseDiamondOffers(std::string_view text,
                                                   const std::string& fileName);
std::vector<game::DiamondOffer> LoadDiamondOffers(const std::filesystem::path& path);

}  // namespace content
