#pragma once
// The catalogue look-up: an item id to the template of its entry, and the random draws from
// the current scene's owned lists. Each world has its own catalogue; the game looks it up in
// its own world (the forms that take one), and the forms without a world, the names of the
// game's design, read the current world's for the tests and the simulated player.
//
// The record and the store only hold ids that name entries, but a record may come from an
// edited or foreign save: an id that names no entry falls back to the first entry of its kind
// (entry 0, which every list has) with an error line, instead of failing.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/platform/random.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/scene/world.h"
#include "game/economy/user_data.h"
#include "game/play/catalogue.h"

namespace game {

class SceneHelper {
 public:
  /// Installs the catalogue the look-ups of `world` read (the content layer does this before
  /// start-up).
  static void SetCatalogue(engine::World& world, std::shared_ptr<const Catalogue> catalogue);
  /// The catalogue of `world`, null before SetCatalogue.
  static const Catalogue* CatalogueOf(engine::World& world);
  /// The entry's template, or entry 0's with an error line when `id` names no entry.
  static const engine::Template& GetItem(engine::World& world, ShopType kind, int id);
  /// A new instance in `world` of an id drawn from its current scene's owned list (positions
  /// 1 … count − 1); null when the list has fewer than two entries.
  static engine::SceneObject* RandomInstance(engine::World& world, ShopType kind);

  // The same for the current world.
  static void SetCatalogue(std::shared_ptr<const Catalogue> catalogue);
  static bool HasCatalogue();
  static const Catalogue& GetCatalogue();
  static const engine::Template& GetFruit(int id);
  static const engine::Template& GetKnife(int id);
  static const engine::Template& GetBoard(int id);
  static const engine::Template& GetItem(ShopType kind, int id);
  static engine::SceneObject* GetRandomFruit();
  static engine::SceneObject* GetRandomKnife();
  static engine::SceneObject* GetRandomBoard();

  /// An id drawn uniformly from positions 1 … count − 1 of `ids`: the first entry is never
  /// drawn. Nothing when there are fewer than two entries to draw from.
  static std::optional<std::int32_t> DrawOwned(const std::vector<std::int32_t>& ids,
                                               engine::Random& random);
  /// The knives a trial can offer: `world`'s catalogue's knives 1 … n − 1 that the player does
  /// not own (`UserData::OwnedKnives`, so the same list in both scenes); empty without a
  /// catalogue.
  static std::vector<std::int32_t> TrialKnives(engine::World& world, UserData& record);
};

}  // namespace game
