#include "game/ui/panels/item_icon.h"

#include "game/play/scene_helper.h"

namespace game {

engine::SpritePtr ItemIcon(engine::World& world, ShopType kind, std::int32_t id, bool large) {
  const Catalogue* catalogue = SceneHelper::CatalogueOf(world);
  if (!catalogue || id < 0) return nullptr;
  const auto& list = catalogue->List(kind);
  if (static_cast<std::size_t>(id) >= list.size()) return nullptr;
  // The catalogue draws the texture once and keeps it; the sprite only points at it.
  const CatalogueItem& item = list[static_cast<std::size_t>(id)];
  const auto& texture = large ? item.LargeIcon() : item.Icon();
  return texture ? engine::Sprite::FromTexture(texture) : nullptr;
}

}  // namespace game
