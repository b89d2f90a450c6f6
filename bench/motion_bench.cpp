// Motion: tween and particle update costs per element.
#include <benchmark/benchmark.h>

#include "engine/fx/particles.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"

namespace {

using namespace engine;

// Time per element of one update, shown next to the time per update.
void PerElement(benchmark::State& state, std::int64_t elements) {
  state.SetItemsProcessed(state.iterations() * elements);
  state.counters["per_element"] = benchmark::Counter(
      static_cast<double>(elements),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Running move tweens, one per root object, advanced by one frame per iteration.
void BM_TweenUpdate(benchmark::State& state) {
  const auto n = state.range(0);
  World world;
  auto& tw = world.System<TweenSystem>();
  for (std::int64_t i = 0; i < n; ++i) {
    SceneObject& o = world.CreateObject("o");
    tw.Move(o, vec3(1.0f, 2.0f, static_cast<float>(i)), 1.0f).SetLoops(-1, LoopType::kYoyo);
  }
  for (auto _ : state) tw.Update(1.0f / 60.0f);
  PerElement(state, n);
}
BENCHMARK(BM_TweenUpdate)->Arg(1000)->Arg(10000);

// One burst of particles in flight above a tilted collision plane they do not reach.
void BM_ParticleUpdate(benchmark::State& state) {
  const auto n = state.range(0);
  World world;
  SceneObject& board = world.CreateObject("board");
  board.GetTransform().SetPosition(vec3(0.0f, -1.0e6f, 0.0f));
  board.GetTransform().SetEulerAngles(vec3(0.0f, 0.0f, 10.0f));
  auto& ps = world.CreateObject("fx").AddComponent<ParticleSystem>();
  ps.settings.burstCount = static_cast<int>(n);
  ps.settings.lifetimeMin = ps.settings.lifetimeMax = 1.0e9f;
  ps.settings.spreadDegrees = 60.0f;
  ps.SetCollisionPlane(0, &board.GetTransform());
  ps.Simulate(0.0f);
  for (auto _ : state) ps.Simulate(1.0f / 60.0f);
  if (ps.LiveCount() != static_cast<std::size_t>(n)) state.SkipWithError("particles died");
  PerElement(state, n);
}
BENCHMARK(BM_ParticleUpdate)->Arg(1000);

}  // namespace
