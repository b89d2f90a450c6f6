/*
 * Draws an entry's pictures on demand into mutable caches, which lets const lookups fill them, and
 * resolves ids as bounds-checked list positions.
 */
#include "game/play/catalogue.h"

namespace game {

const std::shared_ptr<engine::Texture>& CatalogueItem::Icon() const {
  if (!icon_ && drawIcon) icon_ = drawIcon();
  return icon_;
}

const std::shared_ptr<engine::Texture>& CatalogueItem::LargeIcon() const {
  // Entries without a large drawer share the small icon's texture.
  if (!drawLargeIcon) return Icon();
  if (!largeIcon_) largeIcon_ = drawLargeIcon();
  return largeIcon_;
}

const CatalogueItem* Catalogue::Find(ShopType kind, int id) const {
  const auto& list = List(kind);
  if (id < 0 || static_cast<std::size_t>(id) >= list.size()) return nullptr;
  return &list[static_cast<std::size_t>(id)];
}

}  // namespace game
