#pragma once
// The item catalogue: one ordered list per item kind; an item's id is its position in its list.
// The play field copies `itemTemplate` into the station, the store shows the same entries with
// their prices and icons. Filled by the content layer from data; read-only afterwards.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/texture.h"
#include "engine/scene/template.h"
#include "game/economy/item_types.h"

namespace game {

struct CatalogueItem {
  std::string name;
  double price = 0;
  ShopType shopType = ShopType::Fruit;
  PriceType priceType = PriceType::Gold;
  engine::TemplatePtr itemTemplate;
  /// Draws the icon; called once, on the first Icon().
  std::function<std::shared_ptr<engine::Texture>()> drawIcon;
  /// Draws the same picture at a prize's size (a dialog's big picture); none: Icon() serves.
  std::function<std::shared_ptr<engine::Texture>()> drawLargeIcon;

  /// The entry's icon (`iconSprite`), drawn on first use and shared afterwards.
  const std::shared_ptr<engine::Texture>& Icon() const;
  /// The large icon, drawn on first use and shared afterwards; the icon when there is none.
  const std::shared_ptr<engine::Texture>& LargeIcon() const;

 private:
  mutable std::shared_ptr<engine::Texture> icon_, largeIcon_;
};

class Catalogue {
 public:
  std::vector<CatalogueItem>& List(ShopType kind) { return lists_[static_cast<int>(kind)]; }
  const std::vector<CatalogueItem>& List(ShopType kind) const {
    return lists_[static_cast<int>(kind)];
  }
  /// The entry at `id`, or null when no entry has that id.
  const CatalogueItem* Find(ShopType kind, int id) const;
  bool Contains(ShopType kind, int id) const { return Find(kind, id) != nullptr; }

 private:
  std::vector<CatalogueItem> lists_[3];
};

}  // namespace game
