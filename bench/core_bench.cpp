// The event bus, the scheduler pass and the gold text: the three paths that run every frame or
// every slice.

#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/scene/world.h"
#include "game/core/event_component.h"
#include "game/core/math_helper.h"
#include "game/core/task_component.h"

namespace {

class Listener : public engine::Component {
 public:
  int calls = 0;
  void OnGold(const int& amount) { calls += amount; }
};

const game::Event<int> kGold{"GoldChange"};

/// One send of `key` (a typed key or a name) to N member-function listeners.
template <class Key>
void SendToListeners(benchmark::State& state, const Key& key) {
  engine::World world;
  auto& bus = world.CreateObject("Global").AddComponent<game::EventComponent>();
  std::vector<Listener*> listeners;
  for (int i = 0; i < state.range(0); ++i) {
    auto& l = world.CreateObject("listener").AddComponent<Listener>();
    bus.RegisterEvent(key, &l, &Listener::OnGold);
    listeners.push_back(&l);
  }
  int amount = 1;
  for (auto _ : state) bus.SendEvent(key, amount);
  benchmark::DoNotOptimize(listeners.front()->calls);
}

// The way the game sends: a typed key.
void BM_SendEvent(benchmark::State& state) { SendToListeners(state, kGold); }
BENCHMARK(BM_SendEvent)->Arg(1)->Arg(10)->Arg(100);

// The same send by name, as callers whose names come from data send.
void BM_SendEventByName(benchmark::State& state) {
  SendToListeners(state, std::string_view("GoldChange"));
}
BENCHMARK(BM_SendEventByName)->Arg(10);

// One scheduler pass over N timed tasks that do not fire.
void BM_TaskPass(benchmark::State& state) {
  engine::World world;
  auto& tasks = world.CreateObject("Global").AddComponent<game::TaskComponent>();
  world.Frame(1.0f / 60.0f);  // the frame step the pass subtracts
  for (int i = 0; i < state.range(0); ++i) tasks.RunDelayTask(1e30f, [] {});
  for (auto _ : state) tasks.Pass();
  benchmark::DoNotOptimize(tasks.Tasks().size());
}
BENCHMARK(BM_TaskPass)->Arg(10)->Arg(1000);

// Gold texts across the range the game shows, from plain digits to "az".
void BM_ToGoldUnitStr(benchmark::State& state) {
  const double amounts[] = {0, 999, 1234, 12345.6, 9.87e8, 3.2e20, 1.5e45, 7.77e77, 1.5e93, -5000};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::MathHelper::ToGoldUnitStr(amounts[i]));
    i = (i + 1) % std::size(amounts);
  }
}
BENCHMARK(BM_ToGoldUnitStr);

}  // namespace
