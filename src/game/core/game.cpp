/*
 * Resolves a world to its GameState and reads or changes the values kept there. The forms without
 * a world only pick World::Current() and delegate, so both forms see the same state for that
 * world.
 */
#include "game/core/game.h"

namespace game {
namespace {
detail::GameState& State(engine::World& world) { return world.System<detail::GameState>(); }
}  // namespace

engine::SceneObject* Game::Global() { return Global(engine::World::Current()); }

engine::SceneObject* Game::Global(engine::World& world) {
  detail::GameState& s = State(world);
  // A kept reference that yields null falls through to a new look-up, so a null result is never
  // final.
  if (engine::SceneObject* g = s.global.Get()) return g;
  s.global = s.world.Find("/Global");
  return s.global.Get();
}

const std::string& Game::Verssion() { return Verssion(engine::World::Current()); }

const std::string& Game::Verssion(engine::World& world) { return State(world).verssion; }

void Game::SwitchVerssion(int index) { SwitchVerssion(engine::World::Current(), index); }

void Game::SwitchVerssion(engine::World& world, int index) {
  static constexpr std::string_view kNames[] = {
      VersionDefine::CostVersion, VersionDefine::AdsAndCosVersion, VersionDefine::AdsVersion};
  if (index < 0 || index >= static_cast<int>(std::size(kNames))) return;
  State(world).verssion = std::string(kNames[index]);
}

}  // namespace game
