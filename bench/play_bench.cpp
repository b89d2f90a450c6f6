// The play field's costs: one cut of a game fruit with its hull colliders, and a minute of play
// without rendering, with the panels open and the autoplay player buying upgrades.

#include <memory>
#include <optional>

#include <benchmark/benchmark.h>

#include "app/autoplay.h"
#include "content/global_scene.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "game/core/scene_extensions.h"
#include "game/economy/player_component.h"
#include "game/play/game_scene.h"
#include "game/play/knife_ctrl.h"
#include "game/play/scene_helper.h"
#include "support/login.h"

namespace {

using testing_support::kStep;

/// The game's scene with the knife's loop stopped, and a cucumber put on the board at will with
/// the knife raised over its thick part.
class CutBench {
 public:
  CutBench() {
    engine::log::SetStderr(false);
    content::BuildGlobal(world_);
    testing_support::LogIn(world_, kStep);
    station_ = GameScene().CurrentScene.Get();
    knife_ = station_->Knife();
    knife_->SetEnabled(false);  // the loop stops; the benchmark moves the knife itself
  }
  ~CutBench() { engine::log::SetStderr(true); }
  CutBench(const CutBench&) = delete;
  CutBench& operator=(const CutBench&) = delete;

  /// A fresh fruit on the board, its body built.
  engine::SceneObject& NewFruit() {
    engine::SceneObject& fruit =
        game::SceneExtensions::InstantiateSelf(game::SceneHelper::GetFruit(2), false);
    station_->SetFruit(&fruit);
    knife_->GetTransform().SetPosition({0.0f, knife_->upPoint.y, -0.1f});
    Physics().BodyCount();
    return fruit;
  }
  /// The cut through the knife: the slicer, both hulls and their colliders.
  void Cut(engine::SceneObject& fruit) {
    knife_->SliceObj(&fruit, knife_->GetTransform().Position());
  }
  engine::World& World() { return world_; }
  game::KnifeCtrl& Knife() { return *knife_; }
  engine::PhysicsSystem& Physics() { return world_.System<engine::PhysicsSystem>(); }

 private:
  static game::GameScene& GameScene() { return *game::GameScene::Instance(); }
  engine::World world_{11};
  game::PlayerScene* station_ = nullptr;
  game::KnifeCtrl* knife_ = nullptr;
};

void BM_FruitCut(benchmark::State& state) {
  CutBench bench;
  for (auto _ : state) {
    state.PauseTiming();
    engine::SceneObject& fruit = bench.NewFruit();
    state.ResumeTiming();
    bench.Cut(fruit);
    benchmark::DoNotOptimize(bench.Physics().BodyCount());  // the hulls' bodies
    state.PauseTiming();
    bench.World().Frame(kStep);  // the destroyed pieces go
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FruitCut)->Unit(benchmark::kMillisecond);

void BM_FreshSliceStep(benchmark::State& state) {
  // One physics step right after a cut: the slice, dynamic, lies against the rest of its fruit
  // along the whole cut face and stands on the board. Everything else goes in one pause: a pause
  // and resume of the timer cost more than a microsecond here, and the step is a few.
  CutBench bench;
  for (auto _ : state) {
    state.PauseTiming();
    bench.World().Frame(kStep);  // the pieces of the last iteration go
    engine::SceneObject& fruit = bench.NewFruit();
    bench.Cut(fruit);
    bench.Physics().BodyCount();  // the hulls' bodies are built outside the timing
    state.ResumeTiming();
    bench.Physics().Step(kStep);
  }
}
BENCHMARK(BM_FreshSliceStep)->Unit(benchmark::kMicrosecond);

// The knife's slice check before a stroke: its box swept down onto the fruit's triangles, once
// over a whole fruit and once over the rest of a fruit just cut (the slice beside it).
void BM_SliceCheck(benchmark::State& state) {
  CutBench bench;
  engine::SceneObject& fruit = bench.NewFruit();
  if (state.range(0) == 1) {
    bench.Cut(fruit);
    bench.World().Frame(kStep);
  }
  const game::KnifeCtrl& knife = bench.Knife();
  for (auto _ : state) benchmark::DoNotOptimize(knife.CheckSliceObj());
}
BENCHMARK(BM_SliceCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A minute of play after the login. Argument 1: with the reward loop running — a box comes
// within seconds and the autoplay player opens it through its reward panel, takes the reward
// and the boost offered after it.
void BM_HeadlessMinute(benchmark::State& state) {
  const bool rewards = state.range(0) == 1;
  engine::log::SetStderr(false);
  for (auto _ : state) {
    // The scene is built outside the timing: the minute is the game loop alone.
    state.PauseTiming();
    auto world = std::make_unique<engine::World>(3);
    content::BuildGlobal(*world);
    testing_support::LogIn(*world, kStep);
    std::optional<app::Autoplay> player;
    if (rewards) {
      game::PlayerComponent::Instance()->ChangeDiamond(200);
      game::PlayerComponent::Instance()->ChangeBoxNumber(0, 96);
      player.emplace(*world);
    }
    state.ResumeTiming();
    for (int f = 0; f < 60 * 60; ++f) {
      if (player) player->Frame();
      world->Frame(kStep);
    }
    benchmark::DoNotOptimize(world->LiveObjectCount());
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  engine::log::SetStderr(true);
}
BENCHMARK(BM_HeadlessMinute)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
