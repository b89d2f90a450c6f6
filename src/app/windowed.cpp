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
#include <system_error>
#include <thread>

#include "app/autoplay.h"
#include "app/options.h"
#include "content/data_reader.h"
#include "content/global_scene.h"
#include "engine/audio/audio.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/log.h"
#include "engine/platform/window.h"
#include "engine/render/paint_ahead.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/economy/player_component.h"
#include "game/economy/record_store.h"

namespace app {
namespace {

bool WriteScreenshot(engine::Renderer& renderer, const Options& opt) {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  if (!renderer.ReadPixels(rgba, w, h) || !engine::WritePng(opt.screenshotFile, rgba, w, h))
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

/// The stored record, never written: screenshots show a game without playing it on.
class ReadOnlyRecordStore : public game::RecordStore {
 public:
  explicit ReadOnlyRecordStore(std::filesystem::path dir) : store_(std::move(dir)) {}
  std::unique_ptr<game::UserData> Load() override { return store_.Load(); }
  bool Save(const game::UserData&) override { return true; }

 private:
  game::SettingsRecordStore store_;
};

int RunWindow(const Options& opt, bool screenshot) {
  std::shared_ptr<game::SettingsRecordStore> store;
  // A failed save is told once, after the frame in which it happened (a save may run inside
  // the window's event handling). Until the toast panel exists, a message box says it.
  std::string saveFailure;
  std::string error;
  if (!screenshot && !PrepareDataDir(opt.dataDir)) return 1;
  if (!screenshot && !(store = OpenRecordStore(opt.dataDir, &error))) {
    engine::Window::ShowError("idlechop", error);
    return kExitRefused;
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
  if (!built.get()) return kExitRefused;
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
  } else if (opt.dataDirGiven) {  // a screenshot of a stored game, which it leaves as it was
    game::PlayerComponent::Instance()->SetRecordStore(
        std::make_shared<ReadOnlyRecordStore>(opt.dataDir));
  }

  Autoplay autoplay(world, opt.tapEvery, opt.autoplay, opt.taps);
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (int frame = 0;; ++frame) {
    if (!window->PumpEvents(world)) break;  // closed: the quit notification has been sent
    if (!screenshot && window->IsMinimized()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      last = Clock::now();
      continue;
    }
    const auto now = Clock::now();
    const float dt = screenshot ? 1.0f / 60.0f
                                : std::min(0.1f, std::chrono::duration<float>(now - last).count());
    last = now;
    world.System<engine::AudioSystem>().Backend().Update();
    if (opt.autoplay || !opt.taps.empty()) autoplay.Frame();
    world.Frame(dt);
    if (!saveFailure.empty()) {
      std::fprintf(stderr, "idlechop: %s\n", saveFailure.c_str());
      engine::Window::ShowError("idlechop", saveFailure, window.get());
      saveFailure.clear();
    }
    if (host && SimHostQuitRequested(*host)) {  // the host activity closes the app
      world.NotifyQuit();
      break;
    }
    renderer->Render(world, world.System<engine::UiSystem>().BuildDrawList());
    if (screenshot && frame + 1 >= opt.frames) {
      const int code = WriteScreenshot(*renderer, opt) ? 0 : 1;
      world.NotifyQuit();
      EndScreenshotRun(code);
      return code;
    }
    if (!screenshot) window->Present();
    // Art made "when drawn" that later frames show is painted from now on, off the frames.
    if (frame == 0) world.System<engine::PaintAhead>().Start();
    // Paced to 60 frames per second whether or not the swap waits for the display: after a
    // swap that waited there is nothing left to sleep, and software GL accepts a swap interval
    // it cannot keep.
    if (!screenshot) std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
  }
  if (!saveFailure.empty()) engine::Window::ShowError("idlechop", saveFailure, window.get());
  engine::log::SetFile({});
  const game::PlayerComponent* player = game::PlayerComponent::Instance();
  if (player && player->SavesFailed() > 0) {
    std::fprintf(stderr,
                 "idlechop: %lld saves failed; the stored record in %s is older than "
                 "this session\n",
                 static_cast<long long>(player->SavesFailed()), opt.dataDir.string().c_str());
    return kExitSavesFailed;
  }
  return 0;
}

}  // namespace

int RunWindowed(const Options& options) { return RunWindow(options, false); }

int RunScreenshot(const Options& options) { return RunWindow(options, true); }

}  // namespace app
