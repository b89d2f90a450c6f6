// The long game's cost: a minute of play with the autoplay player driving it (taps, boxes and
// whatever else the player does), the loop a simulated session runs 60 times an hour.

#include <memory>

#include <benchmark/benchmark.h>

#include "app/autoplay.h"
#include "content/global_scene.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"

namespace {

void BM_HeadlessMinutePlayed(benchmark::State& state) {
  engine::log::SetStderr(false);
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>(3);
    content::BuildGlobal(*world);
    app::Autoplay player(*world);
    state.ResumeTiming();
    for (int f = 0; f < 60 * 60; ++f) {
      player.Frame();
      world->Frame(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(world->LiveObjectCount());
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  engine::log::SetStderr(true);
}
BENCHMARK(BM_HeadlessMinutePlayed)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
