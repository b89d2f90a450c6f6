// A frame of the main screen at the phone's size (720x1280) after the login, drawn by the GL
// renderer in a hidden window: argument 0 as the window loop drew it before it went through
// the embedding (the world's frame, then the renderer with the UI's draw list), argument 1
// through the embedding's frame call, as a host activity and the window now drive it. The
// target: 1 costs no more than 0. Needs a display (Xvfb); skipped without one.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "content/global_scene.h"
#include "engine/platform/embed.h"
#include "engine/platform/log.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "support/login.h"

namespace {

using testing_support::kStep;

class BenchGame : public engine::EmbeddedGame {
 public:
  bool Build(engine::World& world, std::string*) override {
    content::BuildGlobal(world);
    return true;
  }
};

void BM_MainScreenFrame(benchmark::State& state) {
  const bool embedded = state.range(0) == 1;
  engine::log::SetStderr(false);
  std::string error;
  auto window = engine::Window::Open({.width = 720, .height = 1280, .hidden = true}, &error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  std::unique_ptr<engine::Embedding> game =
      engine::Embedding::Create(std::make_unique<BenchGame>(), {}, &error);
  if (!game || !game->SurfaceCreated(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  game->SurfaceChanged(720, 1280, 1.0f);
  engine::World& world = game->GetWorld();
  testing_support::LogIn(world, kStep);
  engine::Renderer& renderer = *game->GetRenderer();
  double host = 0;
  for (auto _ : state) {
    if (embedded) {
      game->Frame(host += kStep);
    } else {
      world.Frame(kStep);
      renderer.Render(world, world.System<engine::UiSystem>().BuildDrawList());
    }
  }
  benchmark::DoNotOptimize(world.LiveObjectCount());
  game.reset();
  engine::log::SetStderr(true);
}
BENCHMARK(BM_MainScreenFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
