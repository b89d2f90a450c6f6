/*
 * Reads the shop's file into offers and prices, refusing entries that are out of range or out of
 * order. Read handles the diamond offers alone and serves both the diamond-only functions and
 * ReadScene, which adds the gold offers and the night manager's price.
 */
#include "content/super_shop_data.h"

#include <limits>

#include "content/data_reader.h"

namespace content {
namespace {

std::vector<game::DiamondOffer> Read(const DataFile& file) {
  const Node root = file.Root();
  // Names all three sections although only one is read here, since both kinds of caller pass the
  // same file layout.
  root.AllowOnly({"diamond_offers", "gold_offers", "night_manager"});
  const std::vector<Node> items = root["diamond_offers"].Items(1);
  if (items.size() > game::kMaxDiamondOffers)
    root["diamond_offers"].Fail("at most " + std::to_string(game::kMaxDiamondOffers) +
                                " offers (product id 7 is the night manager's)");
  std::vector<game::DiamondOffer> offers;
  constexpr float kMax = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Node& item = items[i];
    item.AllowOnly({"id", "price", "value", "multi"});
    const int id = item["id"].Int();
    // The third entry must have id 3, so a gap, a duplicate or a swap fails at the first entry out
    // of place.
    if (id != static_cast<int>(i) + 1)
      item["id"].Fail("expected " + std::to_string(i + 1) + ", the offer's position");
    game::DiamondOffer offer;
    offer.price = item["price"].Float(0.0f, kMax);
    // An offer gives at least 1 per unit, while a price may be 0.
    offer.value = item["value"].Float(1.0f, kMax);
    offer.multi = item["multi"].Int(1, 1000);
    offers.push_back(offer);
  }
  return offers;
}

SuperShopScene ReadScene(const DataFile& file) {
  SuperShopScene out;
  // Also checks the root's keys, so that is not repeated below.
  out.diamondOffers = Read(file);
  const Node root = file.Root();
  constexpr float kMax = std::numeric_limits<float>::max();
  for (const Node& item : root["gold_offers"].Items(1)) {
    item.AllowOnly({"price", "hours"});
    game::GoldOffer offer;
    offer.price = item["price"].Float(0.0f, kMax);
    // The offer's value holds hours of income here, not an amount of gold.
    offer.value = item["hours"].Float(0.0f, 1.0e6f);
    out.goldOffers.push_back(offer);
  }
  // Counted after the entries are read, so a faulty entry is reported before an excess of them.
  if (out.goldOffers.size() > 3) root["gold_offers"].Fail("at most 3 offers");
  const Node night = root["night_manager"];
  night.AllowOnly({"price"});
  out.nightPrice = night["price"].Float(0.0f, kMax);
  return out;
}

}  // namespace

SuperShopScene ParseSuperShop(std::string_view text, const std::string& fileName) {
  return ReadScene(DataFile(text, fileName));
}

SuperShopScene LoadSuperShop(const std::filesystem::path& path) {
  return ReadScene(DataFile::Load(path));
}

std::vector<game::DiamondOffer> ParseDiamondOffers(std::string_view text,
                                                   const std::string& fileName) {
  // The other two sections may be present but their contents are not checked on this path.
  return Read(DataFile(text, fileName));
}

std::vector<game::DiamondOffer> LoadDiamondOffers(const std::filesystem::path& path) {
  return Read(DataFile::Load(path));
}

}  // namespace content
