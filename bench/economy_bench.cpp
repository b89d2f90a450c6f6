// The economy's hot paths: the level sums that panels evaluate on every redraw, and one slice
// credited through the player component (bus, ledger, counters) with no panel listening.

#include <benchmark/benchmark.h>

#include "engine/scene/world.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/task_component.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"

namespace {

void BM_GetSliceProhit(benchmark::State& state) {
  const auto lv = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(game::ProhitHelper::GetSliceProhit(lv));
}
BENCHMARK(BM_GetSliceProhit)->Arg(1000);

void BM_GetAutoProhit(benchmark::State& state) {
  const auto lv = static_cast<std::int32_t>(state.range(0));
  std::int32_t id = 0;
  for (auto _ : state) {
    id = id % 4 + 1;  // one call per iteration, the four lines in turn
    benchmark::DoNotOptimize(game::ProhitHelper::GetAutoProhit(id, lv));
  }
}
BENCHMARK(BM_GetAutoProhit)->Arg(1000);

void BM_SliceCredit(benchmark::State& state) {
  engine::World world;
  engine::SceneObject& global = world.CreateObject("Global");
  auto& bus = global.AddComponent<game::EventComponent>();
  global.AddComponent<game::TaskComponent>();
  auto& player = global.AddComponent<game::PlayerComponent>();
  player.Init();
  player.ChangeSliceProhitLv(0, 20);
  int perfect = 0;
  const engine::vec3 point(360, 640, 0);
  for (auto _ : state) {
    bus.SendEvent(game::EventID::SliceProhit, perfect, point);
    perfect ^= 1;
  }
  benchmark::DoNotOptimize(player.GetUserData()[0].goldNumber);
}
BENCHMARK(BM_SliceCredit);

}  // namespace
