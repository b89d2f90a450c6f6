// The play field's costs: one cut of a game fruit with its hull colliders, and a minute of play
// without rendering, with the panels open and the autoplay player buying upgrades.

#include <memory>

#include <benchmark/benchmark.h>

#include "app/autoplay.h"
#include "content/global_scene.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "game/core/scene_extensions.h"
#include "game/play/game_scene.h"
#include "game/play/knife_ctrl.h"
#include "game/play/scene_helper.h"
#include "support/login.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

void BM_FruitCut(benchmark::State& state) {
  engine::log::SetStderr(false);
  engine::World world(11);
  content::BuildGlobal(world);
  testing_support::LogIn(world, kStep);
  game::PlayerScene& station = *game::GameScene::Instance()->CurrentScene;
  game::KnifeCtrl& knife = *station.Knife();
  knife.SetEnabled(false);  // the loop stops; the benchmark moves the knife itself
  auto& physics = world.System<engine::PhysicsSystem>();
  const engine::Template& cucumber = game::SceneHelper::GetFruit(2);
  engine::Transform& holder = knife.GetTransform();
  for (auto _ : state) {
    state.PauseTiming();
    engine::SceneObject& fruit = game::SceneExtensions::InstantiateSelf(cucumber, false);
    station.SetFruit(&fruit);
    holder.SetPosition({0.0f, knife.upPoint.y, -0.1f});
    physics.BodyCount();  // the new fruit's body is built outside the timing
    state.ResumeTiming();
    // A cut in the thick of the fruit: the slicer, both hulls and their colliders' bodies.
    knife.SliceObj(&fruit, holder.Position());
    benchmark::DoNotOptimize(physics.BodyCount());
    state.PauseTiming();
    world.Frame(kStep);  // the destroyed pieces go
    state.ResumeTiming();
  }
  engine::log::SetStderr(true);
}
BENCHMARK(BM_FruitCut)->Unit(benchmark::kMillisecond);

void BM_HeadlessMinute(benchmark::State& state) {
  engine::log::SetStderr(false);
  for (auto _ : state) {
    // The scene is built outside the timing: the minute is the game loop alone.
    state.PauseTiming();
    auto world = std::make_unique<engine::World>(3);
    content::BuildGlobal(*world);
    testing_support::LogIn(*world, kStep);
    app::Autoplay player(*world);  // the --autoplay player: it buys on the upgrade bar
    state.ResumeTiming();
    for (int f = 0; f < 60 * 60; ++f) {
      player.Frame();
      world->Frame(kStep);
    }
    benchmark::DoNotOptimize(world->LiveObjectCount());
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  engine::log::SetStderr(true);
}
BENCHMARK(BM_HeadlessMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
