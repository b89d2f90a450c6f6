// Progression's costs: one reincarnation from its effect to the rebuilt field and the refreshed
// panels.

#include <benchmark/benchmark.h>

#include "content/global_scene.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "game/economy/player_component.h"
#include "support/login.h"

namespace {

using testing_support::kStep;

void BM_Reincarnate(benchmark::State& state) {
  engine::log::SetStderr(false);
  engine::World world(5);
  content::BuildGlobal(world);
  testing_support::LogIn(world, kStep);              // the start screen's login: play begins
  for (int f = 0; f < 120; ++f) world.Frame(kStep);  // chopping
  game::PlayerComponent& player = *game::PlayerComponent::Instance();
  int level = 2;
  for (auto _ : state) {
    // What the loading screen's end runs: the new state, "InitScene" to the player, the
    // panels and the play field, and the old field's objects removed.
    player.ChangeTransLifeLv(0, level, false);
    world.FlushDestroyed();
    level = level == 2 ? 3 : 2;
    state.PauseTiming();
    world.Frame(kStep);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(world.LiveObjectCount());
  engine::log::SetStderr(true);
}
BENCHMARK(BM_Reincarnate)->Unit(benchmark::kMillisecond);

}  // namespace
