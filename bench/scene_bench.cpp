// Component lookups: the per-frame question of every panel and of the layout pass.

#include <utility>

#include <benchmark/benchmark.h>

#include "engine/scene/world.h"

namespace {

using namespace engine;

template <int N>
class Filler : public Component {};
class Wanted : public Component {};

template <int... N>
void AddFillers(SceneObject& o, std::integer_sequence<int, N...>) {
  (o.AddComponent<Filler<N>>(), ...);
}

// GetComponent for the last of eight components and for one that is not there, asked as a
// panel asks every frame (nothing changes between the questions).
void BM_GetComponent(benchmark::State& state) {
  World w;
  SceneObject& o = w.CreateObject("o");
  AddFillers(o, std::make_integer_sequence<int, 7>());
  o.AddComponent<Wanted>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(o.GetComponent<Wanted>());
    benchmark::DoNotOptimize(o.GetComponent<Filler<99>>());
  }
}
BENCHMARK(BM_GetComponent);

}  // namespace
