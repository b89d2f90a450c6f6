#pragma once
// The super shop's diamond offers from data/super_shop.json. Each entry names its product id,
// which must be its 1-based position (the id the host's payment and order delivery use), its
// money price, its diamonds per unit and its units (1 marks the once-a-day limited offer).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/host/super_shop_offer.h"
#include "game/ui/panels/ui_super_shop.h"

namespace content {

/// Parses and validates (ids 1, 2, … in order, at most six offers, positive amounts); any fault
/// is a DataError naming the file and the field.
std::vector<game::DiamondOffer> ParseDiamondOffers(std::string_view text,
                                                   const std::string& fileName);
std::vector<game::DiamondOffer> LoadDiamondOffers(const std::filesystem::path& path);

/// The whole super shop: the diamond offers as above, the gold offers for diamonds (at most
/// three; "price" in diamonds, "hours" of income) and the night manager's money price.
struct SuperShopScene {
  std::vector<game::DiamondOffer> diamondOffers;
  std::vector<game::GoldOffer> goldOffers;
  float nightPrice = 0;
};
SuperShopScene ParseSuperShop(std::string_view text, const std::string& fileName);
SuperShopScene LoadSuperShop(const std::filesystem::path& path);

}  // namespace content
