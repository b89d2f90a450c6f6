#include "game/play/scene_helper.h"

#include <algorithm>
#include <cassert>

#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "game/core/scene_extensions.h"
#include "game/economy/player_component.h"

namespace game {

namespace {

// The catalogue of one world.
class CatalogueSlot : public engine::WorldSystem {
 public:
  explicit CatalogueSlot(engine::World&) {}
  std::shared_ptr<const Catalogue> catalogue;
};

std::shared_ptr<const Catalogue>& Slot() {
  return engine::World::Current().System<CatalogueSlot>().catalogue;
}

const char* KindName(ShopType kind) {
  switch (kind) {
    case ShopType::Fruit:
      return "水果";
    case ShopType::Knife:
      return "刀";
    case ShopType::Board:
      return "砧板";
  }
  return "?";
}

}  // namespace

void SceneHelper::SetCatalogue(std::shared_ptr<const Catalogue> catalogue) {
  Slot() = std::move(catalogue);
}

bool SceneHelper::HasCatalogue() { return Slot() != nullptr; }

const Catalogue& SceneHelper::GetCatalogue() {
  assert(Slot() && "SceneHelper::SetCatalogue must run before the catalogue is read");
  return *Slot();
}

const engine::Template& SceneHelper::GetItem(ShopType kind, int id) {
  const Catalogue& c = GetCatalogue();
  const CatalogueItem* item = c.Find(kind, id);
  if (!item || !item->itemTemplate) {
    engine::log::Error("找不到{}:{}，改用{}:0", KindName(kind), id, KindName(kind));
    item = c.Find(kind, 0);
  }
  assert(item && item->itemTemplate && "every catalogue list has a usable entry 0");
  return *item->itemTemplate;
}

const engine::Template& SceneHelper::GetFruit(int id) { return GetItem(ShopType::Fruit, id); }
const engine::Template& SceneHelper::GetKnife(int id) { return GetItem(ShopType::Knife, id); }
const engine::Template& SceneHelper::GetBoard(int id) { return GetItem(ShopType::Board, id); }

std::optional<std::int32_t> SceneHelper::DrawOwned(const std::vector<std::int32_t>& ids,
                                                   engine::Random& random) {
  if (ids.size() < 2) return std::nullopt;
  const int r = random.Range(1, static_cast<int>(ids.size()));
  return ids[static_cast<std::size_t>(r)];
}

std::vector<std::int32_t> SceneHelper::TrialKnives(UserData& record) {
  std::vector<std::int32_t> ids;
  if (!HasCatalogue()) return ids;
  const std::vector<std::int32_t>& owned = record.OwnedKnives();
  const auto n = static_cast<std::int32_t>(GetCatalogue().List(ShopType::Knife).size());
  for (std::int32_t id = 1; id < n; ++id)
    if (std::find(owned.begin(), owned.end(), id) == owned.end()) ids.push_back(id);
  return ids;
}

engine::SceneObject* SceneHelper::RandomInstance(ShopType kind) {
  PlayerComponent* player = PlayerComponent::Instance();
  assert(player && "the random draws read the player's record");
  UserData& record = player->GetUserData();
  PlayerData& scene = record.Current();
  const std::vector<std::int32_t>& ids = kind == ShopType::Fruit   ? scene.FruitIds
                                         : kind == ShopType::Knife ? record.OwnedKnives()
                                                                   : scene.BoardIds;
  const auto id = DrawOwned(ids, engine::World::Current().GetRandom());
  if (!id) return nullptr;
  return &SceneExtensions::InstantiateSelf(GetItem(kind, *id), false);
}

engine::SceneObject* SceneHelper::GetRandomFruit() { return RandomInstance(ShopType::Fruit); }
engine::SceneObject* SceneHelper::GetRandomKnife() { return RandomInstance(ShopType::Knife); }
engine::SceneObject* SceneHelper::GetRandomBoard() { return RandomInstance(ShopType::Board); }

}  // namespace game
