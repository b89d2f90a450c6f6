/*
 * Reads and writes the root object and variant text through the current world's GameState, so
 * switching worlds switches both.
 */
#include "game/core/game.h"

namespace game {
namespace {
detail::GameState& State() { return engine::World::Current().System<detail::GameState>(); }
}  // namespace

engine::SceneObject* Game::Global() {
  detail::GameState& s = State();
  if (engine::SceneObject* g = s.global.Get()) return g;
  s.global = s.world.Find("/Global");
  return s.global.Get();
}

const std::string& Game::Verssion() { return State().verssion; }

void Game::SwitchVerssion(int index) {
  // Order must match GameMain::ChooseVariantIndex: ads on with pay off returns 2, which picks
  // AdsVersion here.
  static constexpr std::string_view kNames[] = {
      VersionDefine::CostVersion, VersionDefine::AdsAndCosVersion, VersionDefine::AdsVersion};
  if (index < 0 || index >= static_cast<int>(std::size(kNames))) return;
  // Assigns in place, so references already returned by Verssion() see the new text.
  State().verssion = std::string(kNames[index]);
}

}  // namespace game
