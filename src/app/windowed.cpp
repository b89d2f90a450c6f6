// The windowed loop on the real clock, and screenshots (a fixed 1/60 s step, then a PNG).
// Both build the game's scene as the headless loop does; a window run keeps its record in the
// data directory, a screenshot starts from a first-run record (or the stored one of --data-dir)
// and saves nothing.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "app/autoplay.h"
#include "app/frame_stats.h"
#include "app/layout_report.h"
#include "app/options.h"
#include "app/scratch_dir.h"
#include "content/data_reader.h"
#include "content/error_screen.h"
#include "content/global_scene.h"
#include "engine/audio/audio.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/log.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/window.h"
#include "engine/render/paint_ahead.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/economy/player_component.h"
#include "game/economy/record_store.h"

namespace app {
namespace {

bool WriteScreenshot(engine::World& world, engine::Renderer& renderer, const Options& opt) {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  if (!renderer.ReadPixels(rgba, w, h) || !engine::WritePng(opt.screenshotFile, rgba, w, h))
    return false;
  if (!opt.layoutReportFile.empty() &&
      !WriteLayoutReport(world, renderer, w, h, opt.layoutReportFile))
    return false;
  std::fprintf(stderr, "idlechop: wrote %s (%dx%d, %d frames)\n", opt.screenshotFile.c_str(), w, h,
               opt.frames);
  return true;
}

#if defined(__SANITIZE_ADDRESS__)
#define IDLECHOP_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IDLECHOP_LEAK_CHECKED 1
#endif
#endif

/// A screenshot run is over once its PNG is written, and it holds nothing to save or send:
/// taking the scene, the GL context and the window down one by one (25 ms on software GL)
/// would only delay the exit, so the output is flushed and the process ends here. A build
/// under the sanitizers returns instead and tears down as every run does, so that the leak
/// check still covers this path.
void EndScreenshotRun(int code) {
#ifndef IDLECHOP_LEAK_CHECKED
  engine::log::SetFile({});
  std::fflush(nullptr);
  std::_Exit(code);
#else
  (void)code;
#endif
}

/// The stored record, read as `save show` reads it (no lock, nothing on disk changes, whatever
/// game holds the directory) and never written: screenshots show a game without playing it on.
class ReadOnlyRecordStore : public game::RecordStore {
 public:
  explicit ReadOnlyRecordStore(std::filesystem::path dir)
      : store_(std::move(dir), engine::RealFileSystem(),
               game::SettingsRecordStore::Writing::kOnCaller,
               engine::SettingsStore::Access::kInspect) {}
  const std::optional<engine::StoreProblem>& Problem() const { return store_.Problem(); }
  std::unique_ptr<game::UserData> Load() override {
    std::unique_ptr<game::UserData> record = store_.Load();
    if (record)
      std::fprintf(stderr, "idlechop: showing the record of %s\n",
                   store_.LoadedPath().string().c_str());
    return record;
  }
  bool Save(const game::UserData&) override { return true; }

 private:
  game::SettingsRecordStore store_;
};

/// Why a window start stops, in the game's own window, for when the system's message box
/// cannot be shown (SDL's X11 box fails on some servers, and there may be no dialog program):
/// the error panel until the player closes it (its button or the window). Without a window
/// either, the line on stderr is all there is.
void ShowErrorInWindow(const Options& opt, const std::string& line) {
  std::string error;
  engine::Window::ConnectDisplay();
  const std::unique_ptr<engine::Window> window =
      engine::Window::Open({.width = opt.windowWidth, .height = opt.windowHeight}, &error);
  std::unique_ptr<engine::Renderer> renderer;
  if (window) renderer = engine::CreateGlRenderer(&error, {});
  if (!renderer) {
    std::fprintf(stderr, "idlechop: cannot show the error in a window either: %s\n", error.c_str());
    return;
  }
  engine::World world(opt.seed);
  world.SetScreen(window->DrawableSize());
  engine::Ref<game::UIError> panel;
  try {
    panel = engine::Ref<game::UIError>(content::BuildErrorScreen(world, line));
  } catch (const content::DataError& e) {
    std::fprintf(stderr, "idlechop: %s\n", e.what());
    return;
  }
  world.System<engine::RenderSystem>().SetRenderer(renderer.get());
  while (window->PumpEvents(world) && panel && !panel->Closed()) {
    const auto start = std::chrono::steady_clock::now();
    world.Frame(1.0f / 60.0f);
    renderer->Render(world, world.System<engine::UiSystem>().BuildDrawList());
    window->Present();
    std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
  }
}

int RunWindow(const Options& opt, bool screenshot) {
  std::shared_ptr<game::SettingsRecordStore> store;
  // A failed save is told once, after the frame in which it happened (a save may run inside
  // the window's event handling). Until the toast panel exists, a message box says it.
  std::string saveFailure;
  std::string error;
  if (!screenshot && !PrepareDataDir(opt.dataDir)) return 1;
  // The window's saves are written on the store's writer thread: a frame never waits on the
  // disk (a sync takes milliseconds, tens on a busy disk).
  if (!screenshot &&
      !(store = OpenRecordStore(opt.dataDir, &error,
                                game::SettingsRecordStore::Writing::kInBackground))) {
    if (!engine::Window::ShowError("idlechop", error)) ShowErrorInWindow(opt, error);
    return kExitRefused;
  }
  if (!screenshot && opt.dataDirGiven) ClaimScratchDir(opt.dataDir);
  // A screenshot of a stored game reads the store as it is; one it cannot read is refused
  // rather than shown as a first run.
  std::shared_ptr<ReadOnlyRecordStore> shown;
  if (screenshot && opt.dataDirGiven) {
    shown = std::make_shared<ReadOnlyRecordStore>(opt.dataDir);
    if (shown->Problem()) {
      std::fprintf(stderr, "idlechop: %s\n", shown->Problem()->Describe().c_str());
      return kExitRefused;
    }
  }
  // The display is connected to before any other thread starts (see ConnectDisplay). Then
  // the scene is built on a thread of its own while this one opens the window and its GL
  // context (loading the GL driver is most of a tenth of a second); nothing here touches the
  // world until the build is joined. GL stays on this thread. The build sees the requested
  // size as the screen; the window's drawable size replaces it before the first frame.
  engine::Window::ConnectDisplay();        // when it fails, opening the window says why
  std::unique_ptr<engine::Window> window;  // outlives the renderer, which outlives the world
  std::unique_ptr<engine::Renderer> renderer;
  engine::World world(opt.seed);
  std::promise<void> videoReady;  // the audio device opens once SDL's video is up
  // The audio device opens while the first frames are drawn; sounds wait for it silently.
  if (!screenshot)
    world.System<engine::AudioSystem>().SetBackend(engine::OpenMixerBackendInBackground(
        std::make_unique<engine::SilentAudioBackend>(world), videoReady.get_future().share()));
  world.SetScreen({opt.windowWidth, opt.windowHeight});
  engine::InstallSdlClipboard(world);
  const std::shared_ptr<SimHost> host = AttachHost(opt, world, true);
  world.System<engine::PaintAhead>().StartFirstFrame();  // the art kit, while all this goes on
  // The build also lays out the first frame's UI, so that the glyphs its texts show are made
  // here rather than on the way to the first frame.
  std::future<bool> built = std::async(std::launch::async, [&world] {
    world.System<engine::UiSystem>().PrepareText();
    if (!BuildScene(world)) return false;
    world.System<engine::UiSystem>().PrepareGlyphs();  // the later screens' too
    world.System<engine::UiSystem>().BuildDrawList();
    return true;
  });

  window = engine::Window::Open({.width = opt.windowWidth,
                                 .height = opt.windowHeight,
                                 .hidden = screenshot,
                                 .offscreen = screenshot},
                                &error);
  videoReady.set_value();
  const std::filesystem::path cache = DefaultCacheDir();
  if (window && !(renderer = engine::CreateGlRenderer(
                      &error, {.programCache = cache.empty() ? cache : cache / "gl-programs"})))
    error = "cannot draw: " + error;
  else if (!window)
    error = "cannot open a window: " + error;
  // The frame's targets are made and given their memory while the scene is still being built.
  if (renderer)
    renderer->PrepareTargets(screenshot
                                 ? engine::World::ScreenSize{opt.windowWidth, opt.windowHeight}
                                 : window->DrawableSize());
  if (!built.get()) return kExitRefused;
  // Art made "when drawn" that later frames show is painted from now on, off the frames: after
  // the first frame's art, while the first frame is drawn (the second frame already shows
  // pieces of the kit's main atlas, which it would otherwise wait for).
  world.System<engine::PaintAhead>().Start();
  if (!renderer) {
    std::fprintf(stderr, "idlechop: %s\n", error.c_str());
    return 1;
  }
  // A screenshot's window is off screen: its frames are read back at the requested size,
  // never shown.
  if (screenshot) renderer->SetShowsFrames(false);
  world.System<engine::RenderSystem>().SetRenderer(renderer.get());
  if (!screenshot) {
    world.SetScreen(window->DrawableSize());
    game::PlayerComponent* player = game::PlayerComponent::Instance();
    player->SetRecordStore(store);
    player->SetSaveFailureNotice([&saveFailure](std::string_view text) { saveFailure = text; });
  } else if (shown) {  // a screenshot of a stored game, which it leaves as it was
    game::PlayerComponent::Instance()->SetRecordStore(shown);
  }

  std::int64_t failuresTold = 0;  // of the records the writer thread could not write
  Autoplay autoplay(world, opt.tapEvery, opt.autoplay, opt.taps);
  std::optional<FrameTimer> timer;
  if (!opt.frameStatsFile.empty()) timer.emplace(world, *renderer);
  auto writeStats = [&] { return !timer || timer->Stats().Write(opt.frameStatsFile); };
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (int frame = 0;; ++frame) {
    if (!window->PumpEvents(world)) break;  // closed: the quit notification has been sent
    if (!screenshot && window->IsMinimized()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      last = Clock::now();
      continue;
    }
    if (timer) timer->Begin();
    const auto now = Clock::now();
    const float dt = screenshot ? 1.0f / 60.0f
                                : std::min(0.1f, std::chrono::duration<float>(now - last).count());
    last = now;
    world.System<engine::AudioSystem>().Backend().Update();
    if (opt.autoplay || !opt.taps.empty()) autoplay.Frame();
    world.Frame(dt);
    // A record the writer thread could not write is told as one refused at once would be.
    if (const std::int64_t failed = store ? store->FailedInBackground() : 0;
        failed > failuresTold) {
      if (failuresTold == 0) saveFailure = game::PlayerComponent::In(world)->SaveFailedText();
      failuresTold = failed;
    }
    if (!saveFailure.empty()) {
      std::fprintf(stderr, "idlechop: %s\n", saveFailure.c_str());
      engine::Window::ShowError("idlechop", saveFailure, window.get());
      saveFailure.clear();
    }
    if (host && SimHostQuitRequested(*host)) {  // the host activity closes the app
      world.NotifyQuit();
      break;
    }
    const engine::UiDrawList& ui = world.System<engine::UiSystem>().BuildDrawList();
    if (timer) timer->Updated();  // the game's update ends with its UI's draw list
    // A screenshot is of its last frame: the frames before it are stepped, not drawn (nothing
    // the renderer does carries from one frame to the next), unless their times are asked for.
    const bool last = screenshot && frame + 1 >= opt.frames;
    if (screenshot && !last && !timer) continue;
    renderer->Render(world, ui);
    if (timer) {
      timer->Rendered();
      if (screenshot)
        renderer->Finish();
      else
        window->Present();
      timer->End(frame);
    }
    if (screenshot && frame + 1 >= opt.frames) {
      const bool statsWritten = writeStats();
      const int code = WriteScreenshot(world, *renderer, opt) && statsWritten ? 0 : 1;
      world.NotifyQuit();
      EndScreenshotRun(code);
      return code;
    }
    if (!screenshot && !timer) window->Present();
    // Paced to 60 frames per second whether or not the swap waits for the display: after a
    // swap that waited there is nothing left to sleep, and software GL accepts a swap interval
    // it cannot keep.
    if (!screenshot) std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
  }
  if (!saveFailure.empty()) engine::Window::ShowError("idlechop", saveFailure, window.get());
  const bool statsWritten = writeStats();
  // The quit's record is on disk before the run ends (the only wait on the writer thread).
  if (store) store->FinishWrites();
  engine::log::SetFile({});
  const game::PlayerComponent* player = game::PlayerComponent::Instance();
  const std::int64_t failed =
      (player ? player->SavesFailed() : 0) + (store ? store->FailedInBackground() : 0);
  if (failed > 0) {
    std::fprintf(stderr,
                 "idlechop: %lld saves failed; the stored record in %s is older than "
                 "this session\n",
                 static_cast<long long>(failed), opt.dataDir.string().c_str());
    return kExitSavesFailed;
  }
  return statsWritten ? 0 : 1;
}

}  // namespace

int RunWindowed(const Options& options) { return RunWindow(options, false); }

int RunScreenshot(const Options& options) { return RunWindow(options, true); }

}  // namespace app
