#pragma once
// The texts of data/texts.json the economy shows itself, per world: the shortage toasts of the
// wallet and the notice of a failed save. Content fills them when it loads that file; until
// then each holds its key, so a run without the data still says which text was meant.

#include <string>

#include "engine/scene/world.h"

namespace game {

struct EconomyTexts : engine::WorldSystem {
  EconomyTexts() = default;
  explicit EconomyTexts(engine::World&) {}

  /// The texts of `world` (the keys until filled).
  static EconomyTexts& Of(engine::World& world) { return world.System<EconomyTexts>(); }

  std::string goldLess = "tip.goldLess";
  std::string diamondLess = "tip.diamondLess";
  std::string saveFailed = "tip.saveFailed";
};

}  // namespace game
