/*
 * Finds item templates in the catalogue held by a world and draws random ids from the player's
 * lists. SetCatalogue has to run first: both the look-ups by id and the random instances end in
 * GetItem, which asserts that a catalogue is there. The forms without a world pass
 * World::Current() to those that take one, so the fallback to entry 0 is written once.
 */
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

// Returned by reference so that SetCatalogue can assign through it; the pointer is null until
// then.
std::shared_ptr<const Catalogue>& Slot(engine::World& world) {
  return world.System<CatalogueSlot>().catalogue;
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

void SceneHelper::SetCatalogue(engine::World& world, std::shared_ptr<const Catalogue> catalogue) {
  Slot(world) = std::move(catalogue);
}

const Catalogue* SceneHelper::CatalogueOf(engine::World& world) { return Slot(world).get(); }

const engine::Template& SceneHelper::GetItem(engine::World& world, ShopType kind, int id) {
  const Catalogue* c = CatalogueOf(world);
  assert(c && "SceneHelper::SetCatalogue must run before the catalogue is read");
  const CatalogueItem* item = c->Find(kind, id);
  // An entry without a template falls back just as a missing one does. Entry 0 is the last resort,
  // so each list must have one with a template; the assert below checks this only in builds that
  // keep asserts.
  if (!item || !item->itemTemplate) {
    engine::log::Error("找不到{}:{}，改用{}:0", KindName(kind), id, KindName(kind));
    item = c->Find(kind, 0);
  }
  assert(item && item->itemTemplate && "every catalogue list has a usable entry 0");
  return *item->itemTemplate;
}

void SceneHelper::SetCatalogue(std::shared_ptr<const Catalogue> catalogue) {
  SetCatalogue(engine::World::Current(), std::move(catalogue));
}

bool SceneHelper::HasCatalogue() { return CatalogueOf(engine::World::Current()) != nullptr; }

const Catalogue& SceneHelper::GetCatalogue() {
  const Catalogue* c = CatalogueOf(engine::World::Current());
  assert(c && "SceneHelper::SetCatalogue must run before the catalogue is read");
  return *c;
}

const engine::Template& SceneHelper::GetItem(ShopType kind, int id) {
  return GetItem(engine::World::Current(), kind, id);
}

const engine::Template& SceneHelper::GetFruit(int id) { return GetItem(ShopType::Fruit, id); }
const engine::Template& SceneHelper::GetKnife(int id) { return GetItem(ShopType::Knife, id); }
const engine::Template& SceneHelper::GetBoard(int id) { return GetItem(ShopType::Board, id); }

std::optional<std::int32_t> SceneHelper::DrawOwned(const std::vector<std::int32_t>& ids,
                                                   engine::Random& random) {
  if (ids.size() < 2) return std::nullopt;
  // r indexes ids directly, so this relies on Range excluding its upper bound. For ids {0, 4, 7} r
  // is 1 or 2, and the result 4 or 7.
  const int r = random.Range(1, static_cast<int>(ids.size()));
  return ids[static_cast<std::size_t>(r)];
}

std::vector<std::int32_t> SceneHelper::TrialKnives(engine::World& world, UserData& record) {
  std::vector<std::int32_t> ids;
  const Catalogue* catalogue = CatalogueOf(world);
  if (!catalogue) return ids;
  const std::vector<std::int32_t>& owned = record.OwnedKnives();
  const auto n = static_cast<std::int32_t>(catalogue->List(ShopType::Knife).size());
  // Catalogue positions serve as ids here. With five knives in the catalogue and {0, 2} owned, the
  // result is 1, 3, 4, in ascending order.
  for (std::int32_t id = 1; id < n; ++id)
    if (std::find(owned.begin(), owned.end(), id) == owned.end()) ids.push_back(id);
  return ids;
}

engine::SceneObject* SceneHelper::RandomInstance(engine::World& world, ShopType kind) {
  PlayerComponent* player = PlayerComponent::In(world);
  assert(player && "the random draws read the player's record");
  UserData& record = player->GetUserData();
  PlayerData& scene = record.Current();
  // Knives come from the record's own list, fruits and boards from the current scene; a kind that
  // is neither Fruit nor Knife reads BoardIds.
  const std::vector<std::int32_t>& ids = kind == ShopType::Fruit   ? scene.FruitIds
                                         : kind == ShopType::Knife ? record.OwnedKnives()
                                                                   : scene.BoardIds;
  const auto id = DrawOwned(ids, world.GetRandom());
  if (!id) return nullptr;
  return &world.Instantiate(GetItem(world, kind, *id), false);
}

engine::SceneObject* SceneHelper::GetRandomFruit() {
  return RandomInstance(engine::World::Current(), ShopType::Fruit);
}
engine::SceneObject* SceneHelper::GetRandomKnife() {
  return RandomInstance(engine::World::Current(), ShopType::Knife);
}
engine::SceneObject* SceneHelper::GetRandomBoard() {
  return RandomInstance(engine::World::Current(), ShopType::Board);
}

}  // namespace game
