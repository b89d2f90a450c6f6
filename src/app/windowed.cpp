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
#include "app/scene_game.h"
#include "app/scratch_dir.h"
#include "content/data_reader.h"
#include "content/error_screen.h"
#include "content/global_scene.h"
#include "engine/audio/audio.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/embed.h"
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

/// The game in a window: the audio device opening in the background, the desktop clipboard,
/// the art kit painted ahead, the first frame's UI laid out with the scene, the audio updated
/// before each frame.
class WindowGame : public SceneGame {
 public:
  WindowGame(const Options& opt, bool screenshot, std::shared_future<void> videoReady,
             bool& badData)
      : SceneGame(opt, true, badData),
        screenshot_(screenshot),
        videoReady_(std::move(videoReady)) {}

 protected:
  void BeforeScene(engine::World& world) override {
    // The audio device opens while the first frames are drawn; sounds wait for it silently.
    if (!screenshot_)
      world.System<engine::AudioSystem>().SetBackend(engine::OpenMixerBackendInBackground(
          std::make_unique<engine::SilentAudioBackend>(world), videoReady_));
    world.SetScreen({opt_.windowWidth, opt_.windowHeight});
    engine::InstallSdlClipboard(world);
    world.System<engine::PaintAhead>().StartFirstFrame();  // the art kit, while all this goes on
    // The build also lays out the first frame's UI, so that the glyphs its texts show are made
    // here rather than on the way to the first frame.
    world.System<engine::UiSystem>().PrepareText();
  }
  void AfterScene(engine::World& world) override {
    world.System<engine::UiSystem>().BuildDrawList();
    world.System<engine::UiSystem>().PrepareGlyphs();  // the later screens' too
  }
  void EachFrame(engine::World& world) override {
    world.System<engine::AudioSystem>().Backend().Update();
  }

 private:
  bool screenshot_;
  std::shared_future<void> videoReady_;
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
  engine::WorldHostEvents events(world);  // the window's events, applied to this world
  while (window->PumpEvents(events) && panel && !panel->Closed()) {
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
  // the game is created on a thread of its own while this one opens the window and its GL
  // context (loading the GL driver is most of a tenth of a second); nothing here touches the
  // world until the creation is joined. GL stays on this thread, which then owns the game as a
  // phone's GL thread does: the window is the host, its context the surface. The build sees
  // the requested size as the screen; the window's drawable size replaces it before the first
  // frame.
  engine::Window::ConnectDisplay();        // when it fails, opening the window says why
  std::unique_ptr<engine::Window> window;  // outlives the game, whose renderer draws in it
  std::promise<void> videoReady;           // the audio device opens once SDL's video is up
  const std::filesystem::path programCache = DefaultProgramCacheDir();
  std::string buildError;
  bool badData = false;
  std::future<std::unique_ptr<engine::Embedding>> created = std::async(std::launch::async, [&] {
    return engine::Embedding::Create(
        std::make_unique<WindowGame>(opt, screenshot, videoReady.get_future().share(), badData),
        {.dataDir = opt.dataDir,
         .seed = opt.seed,
         .programCache = programCache,
         .fixedStep = screenshot ? 1.0f / 60.0f : 0.0f},
        &buildError);
  });

  window = engine::Window::Open({.width = opt.windowWidth,
                                 .height = opt.windowHeight,
                                 .hidden = screenshot,
                                 .offscreen = screenshot},
                                &error);
  videoReady.set_value();
  std::unique_ptr<engine::Embedding> game = created.get();
  if (!game) {
    if (!badData) std::fprintf(stderr, "idlechop: %s\n", buildError.c_str());
    return kExitRefused;
  }
  if (!window) {
    std::fprintf(stderr, "idlechop: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  if (!game->SurfaceCreated(&error)) {
    std::fprintf(stderr, "idlechop: cannot draw: %s\n", error.c_str());
    return 1;
  }
  engine::Renderer& renderer = *game->GetRenderer();
  // The frame's targets are made and given their memory while the scene is still being built.
  renderer.PrepareTargets(screenshot ? engine::World::ScreenSize{opt.windowWidth, opt.windowHeight}
                                     : window->DrawableSize());
  // Art made "when drawn" that later frames show is painted from now on, off the frames: after
  // the first frame's art, while the first frame is drawn (the second frame already shows
  // pieces of the kit's main atlas, which it would otherwise wait for).
  game->GetWorld().System<engine::PaintAhead>().Start();
  // A screenshot's window is off screen: its frames are read back at the requested size,
  // never shown.
  if (screenshot) renderer.SetShowsFrames(false);
  if (!screenshot) {
    const engine::World::ScreenSize size = window->DrawableSize();
    game->SurfaceChanged(size.width, size.height, 1.0f);
    game::PlayerComponent* player = game::PlayerComponent::Instance();
    player->SetRecordStore(store);
    player->SetSaveFailureNotice([&saveFailure](std::string_view text) { saveFailure = text; });
  } else if (shown) {  // a screenshot of a stored game, which it leaves as it was
    game::PlayerComponent::Instance()->SetRecordStore(shown);
  }

  std::int64_t failuresTold = 0;  // of the records the writer thread could not write
  std::optional<FrameTimer> timer;
  if (!opt.frameStatsFile.empty()) timer.emplace(game->GetWorld(), renderer);
  auto writeStats = [&] { return !timer || timer->Stats().Write(opt.frameStatsFile); };
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  for (int frame = 0;; ++frame) {
    if (!window->PumpEvents(*game)) break;  // closed: the quit notification has been sent
    if (!screenshot && window->IsMinimized()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    const auto now = Clock::now();
    if (timer) timer->Begin();
    const bool running = game->Step(std::chrono::duration<double>(now - start).count());
    // A record the writer thread could not write is told as one refused at once would be.
    if (const std::int64_t failed = store ? store->FailedInBackground() : 0;
        failed > failuresTold) {
      if (failuresTold == 0)
        saveFailure = game::PlayerComponent::In(game->GetWorld())->SaveFailedText();
      failuresTold = failed;
    }
    if (!saveFailure.empty()) {
      std::fprintf(stderr, "idlechop: %s\n", saveFailure.c_str());
      engine::Window::ShowError("idlechop", saveFailure, window.get());
      saveFailure.clear();
    }
    if (!running) break;  // the host activity closed the app
    // A screenshot is of its last frame: the frames before it are stepped and their UI laid
    // out, not drawn (nothing the renderer does carries from one frame to the next), unless
    // their times are asked for.
    if (screenshot && frame + 1 < opt.frames && !timer) {
      game->GetWorld().System<engine::UiSystem>().BuildDrawList();
      continue;
    }
    // The game's update ends with its UI's draw list.
    game->Draw([&] {
      if (timer) timer->Updated();
    });
    if (timer) {
      timer->Rendered();
      if (screenshot)
        renderer.Finish();
      else
        window->Present();
      timer->End(frame);
    }
    if (screenshot && frame + 1 >= opt.frames) {
      const bool statsWritten = writeStats();
      const int code = WriteScreenshot(game->GetWorld(), renderer, opt) && statsWritten ? 0 : 1;
      game->Quit();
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
  timer.reset();  // it reads the world and the renderer, which end with the game
  game->Quit();   // the quit's record is handed to the writer thread
  const game::PlayerComponent* player = game::PlayerComponent::Instance();
  const std::int64_t savesFailed = player ? player->SavesFailed() : 0;
  game.reset();
  // The quit's record is on disk before the run ends (the only wait on the writer thread).
  if (store) store->FinishWrites();
  engine::log::SetFile({});
  const std::int64_t failed = savesFailed + (store ? store->FailedInBackground() : 0);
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
