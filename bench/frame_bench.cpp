// Frames in a window, drawn by the GL renderer into a hidden window (run under an X server:
// xvfb-run -a -s "-screen 0 1280x1920x24" idlechop_bench --benchmark_filter=Frame).
//
// BM_MainScreenFirstFrame: a start as a player makes it (the art kit painted ahead, the scene
// built, the start screen drawn, the login tapped, the loading bar drawn frame by frame), then
// the time of the first frame after the loading screen closes: the world's frame, Render and
// the GL's work to the end (glFinish). Everything before it runs with the timer paused. The
// GL programs come from a program cache warmed by a first start, as on a player's machine.
//
// BM_WindowFrameOwnCode: a frame of the main screen in play, the game's own code: the game
// thread's CPU time in the world's frame (update_us), in the UI's draw list that ends it
// (draw_list_us: the layout and the triangles, as a window's frame builds them before Render)
// and in the renderer's own passes (render_own_us, RenderWork::ownMs); the whole Render call,
// the GL driver's work on the game thread included, is render_us, and the time it sleeps waiting
// for the GL to draw the scene gl_wait_us (wall time); structure_changed is the share of frames
// that changed the scene's structure (an object made, moved or gone). CPU time rather than wall
// time: on a loaded machine a thread waiting for a core would count other programs' time as
// ours. The GL's work of the frame is waited for outside the time.

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "content/global_scene.h"
#include "engine/platform/log.h"
#include "engine/platform/window.h"
#include "engine/render/paint_ahead.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_driver.h"
#include "game/play/game_scene.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_start.h"
#include "support/login.h"

namespace {

namespace fs = std::filesystem;
using testing_support::kStep;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// A hidden 720 x 1280 window with its GL context, and a program cache for the run.
struct GlWindow {
  std::unique_ptr<engine::Window> window;
  fs::path cache = fs::temp_directory_path() / ("idlechop-bench-gl-" + std::to_string(::getpid()));
  std::string error;
  GlWindow() {
    engine::Window::ConnectDisplay();
    window = engine::Window::Open({.width = 720, .height = 1280, .hidden = true, .offscreen = true},
                                  &error);
  }
  ~GlWindow() { fs::remove_all(cache); }
  std::unique_ptr<engine::Renderer> Renderer() {
    auto r = engine::CreateGlRenderer(&error, {.programCache = cache});
    if (r) r->SetShowsFrames(false);
    return r;
  }
};

GlWindow* Gl(benchmark::State& state) {
  static GlWindow gl;  // one window and context for the program's benchmarks
  if (!gl.window) {
    state.SkipWithError(("no GL window (run under an X server): " + gl.error).c_str());
    return nullptr;
  }
  return &gl;
}

/// A world built as a window run builds it, drawn by `renderer`.
std::unique_ptr<engine::World> StartWorld(engine::Renderer& renderer) {
  renderer.PrepareTargets({720, 1280});
  auto w = std::make_unique<engine::World>(1);
  w->SetScreen({720, 1280});
  w->System<engine::PaintAhead>().StartFirstFrame();
  w->System<engine::UiSystem>().PrepareText();
  content::BuildGlobal(*w);
  w->System<engine::UiSystem>().PrepareGlyphs();
  w->System<engine::UiSystem>().BuildDrawList();
  w->System<engine::RenderSystem>().SetRenderer(&renderer);
  return w;
}

void Render(engine::World& w, engine::Renderer& renderer) {
  renderer.Render(w, w.System<engine::UiSystem>().BuildDrawList());
}

void DrawFrame(engine::World& w, engine::Renderer& renderer) {
  w.Frame(kStep);
  Render(w, renderer);
}

/// Logs in and draws frames until the loading screen has closed in a frame's update; that
/// frame is left for the caller to draw. False when it never closes.
bool RunUpToMainScreen(engine::World& w, engine::Renderer& renderer) {
  w.System<engine::PaintAhead>().Start();
  DrawFrame(w, renderer);  // the start screen
  renderer.Finish();
  engine::UiDriver ui(w, w.Find("Global/UIRoot"));
  ui.Tap("UIStart/LoginButton", kStep);
  Render(w, renderer);
  const engine::SceneObject& start = game::UIStart::Get()->Owner();
  for (int frame = 0; frame < 600; ++frame) {
    renderer.Finish();
    w.Frame(kStep);
    if (!start.ActiveSelf()) return true;
    Render(w, renderer);
  }
  return false;
}

void BM_MainScreenFirstFrame(benchmark::State& state) {
  GlWindow* gl = Gl(state);
  if (!gl) return;
  engine::log::SetStderr(false);
  {  // the first start of the run fills the program cache
    auto renderer = gl->Renderer();
    auto w = StartWorld(*renderer);
    RunUpToMainScreen(*w, *renderer);
    Render(*w, *renderer);
    renderer->Finish();
  }
  engine::RenderWork work;
  for (auto _ : state) {
    state.PauseTiming();
    auto renderer = gl->Renderer();
    auto w = StartWorld(*renderer);
    const bool up = RunUpToMainScreen(*w, *renderer);
    state.ResumeTiming();
    if (!up) {
      state.SkipWithError("the loading screen never closed");
      break;
    }
    Render(*w, *renderer);  // the world's frame of it ran in RunUpToMainScreen
    renderer->Finish();
    state.PauseTiming();
    work = renderer->LastWork();
    w.reset();
    renderer.reset();
    state.ResumeTiming();
  }
  engine::log::SetStderr(true);
  state.counters["textures_painted"] = work.texturesPainted;
  state.counters["textures_uploaded"] = work.texturesUploaded;
}
BENCHMARK(BM_MainScreenFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(8)->UseRealTime();

void BM_WindowFrameOwnCode(benchmark::State& state) {
  GlWindow* gl = Gl(state);
  if (!gl) return;
  engine::log::SetStderr(false);
  auto renderer = gl->Renderer();
  auto w = StartWorld(*renderer);
  if (!RunUpToMainScreen(*w, *renderer)) {
    state.SkipWithError("the loading screen never closed");
    return;
  }
  for (int i = 0; i < 120; ++i) {  // past the first frames of play
    Render(*w, *renderer);
    renderer->Finish();
    w->Frame(kStep);
  }
  double update = 0, drawList = 0, render = 0, renderOwn = 0, wait = 0;
  std::int64_t changed = 0;  // frames whose scene structure changed
  auto& ui = w->System<engine::UiSystem>();
  for (auto _ : state) {
    const std::uint64_t structure = w->StructureVersion();
    const double t0 = ThreadCpuSeconds();
    w->Frame(kStep);
    const double t1 = ThreadCpuSeconds();
    const engine::UiDrawList& list = ui.BuildDrawList();
    const double t2 = ThreadCpuSeconds();
    renderer->Render(*w, list);
    const double t3 = ThreadCpuSeconds();
    const engine::RenderWork work = renderer->LastWork();
    update += t1 - t0;
    drawList += t2 - t1;
    render += t3 - t2;
    renderOwn += work.ownMs * 1e-3;
    wait += work.waitMs * 1e-3;
    changed += w->StructureVersion() != structure ? 1 : 0;
    state.SetIterationTime(t2 - t0 + work.ownMs * 1e-3);
    renderer->Finish();  // the GL's work of the frame, outside the time
  }
  const double n = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
  state.counters["update_us"] = update / n * 1e6;
  state.counters["draw_list_us"] = drawList / n * 1e6;
  state.counters["render_us"] = render / n * 1e6;
  state.counters["render_own_us"] = renderOwn / n * 1e6;
  state.counters["gl_wait_us"] = wait / n * 1e6;
  state.counters["structure_changed"] = static_cast<double>(changed) / n;
  engine::log::SetStderr(true);
}
BENCHMARK(BM_WindowFrameOwnCode)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
