#pragma once
// The game's root object and its build variant.
//
// Game::Global() is the root object "/Global"; Game::Verssion() is the build variant text,
// "CostVersion" until the start-up sequence calls SwitchVerssion once. Both are kept per world
// (in a world system), so every world — a test's or the running game's — starts fresh. The game
// asks its own world (the overloads that take one); the forms without a world, the names of the
// game's design, read the current world and are kept for the simulated player and the tests.

#include <string>
#include <string_view>

#include "engine/scene/world.h"

namespace game {

/// The variant names. Code compares Game::Verssion() with these by plain string equality.
struct VersionDefine {
  static constexpr std::string_view CostVersion = "CostVersion";
  /// `AdsAndCosVersion` (no t): the constant's name in the game's design; its value, the variant
  /// name the summary and the log show, has the t.
  static constexpr std::string_view AdsAndCosVersion = "AdsAndCostVersion";
  static constexpr std::string_view AdsVersion = "AdsVersion";
};

class Game {
 public:
  /// The root object of the current world, looked up by "/Global" on first use and then kept;
  /// null while no such object exists (the look-up is tried again on the next call).
  static engine::SceneObject* Global();
  static engine::SceneObject* Global(engine::World& world);
  /// The current build variant.
  /// `Verssion`: the accessor's name in the game's design.
  static const std::string& Verssion();
  static const std::string& Verssion(engine::World& world);
  /// 0 "CostVersion", 1 "AdsAndCostVersion", 2 "AdsVersion"; any other index changes nothing.
  /// `SwitchVerssion`: the setter's name in the game's design.
  static void SwitchVerssion(int index);
  static void SwitchVerssion(engine::World& world, int index);
};

namespace detail {
// Per-world state behind Game.
class GameState : public engine::WorldSystem {
 public:
  explicit GameState(engine::World& world) : world(world) {}
  engine::World& world;
  engine::Ref<engine::SceneObject> global;
  std::string verssion{VersionDefine::CostVersion};
};
}  // namespace detail

}  // namespace game
