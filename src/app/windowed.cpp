// The windowed loop on the real clock, and screenshots (a fixed 1/60 s step, then a PNG).
// Both build the game's scene as the headless loop does; a window run keeps its record in the
// data directory, a screenshot starts from a first-run record and saves nothing.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "app/autoplay.h"
#include "app/options.h"
#include "content/data_reader.h"
#include "content/global_scene.h"
#include "engine/audio/audio.h"
#include "engine/platform/log.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"
#include "engine/scene/world.h"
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

int RunWindow(const Options& opt, bool screenshot) {
  if (!screenshot && !PrepareDataDir(opt.dataDir)) return 1;
  std::string error;
  auto window = engine::Window::Open(
      {.width = opt.windowWidth, .height = opt.windowHeight, .hidden = screenshot}, &error);
  if (!window) {
    std::fprintf(stderr, "idlechop: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  auto renderer = engine::CreateGlRenderer(&error);
  if (!renderer) {
    std::fprintf(stderr, "idlechop: cannot draw: %s\n", error.c_str());
    return 1;
  }
  engine::World world(opt.seed);
  world.System<engine::RenderSystem>().SetRenderer(renderer.get());  // outlives the world
  if (!screenshot) {
    if (auto audio = engine::CreateMixerBackend(&error))
      world.System<engine::AudioSystem>().SetBackend(std::move(audio));
    else
      engine::log::Info("no sound: {}", error);
  }
  world.SetScreen(window->DrawableSize());
  const std::shared_ptr<SimHost> host = AttachHost(opt, world, true);
  if (!BuildScene(world)) return 2;
  if (!screenshot)
    game::PlayerComponent::Instance()->SetRecordStore(
        std::make_shared<game::SettingsRecordStore>(opt.dataDir));

  Autoplay autoplay(world);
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
    if (opt.autoplay) autoplay.Frame();
    world.Frame(dt);
    if (host && SimHostQuitRequested(*host)) {  // the host activity closes the app
      world.NotifyQuit();
      break;
    }
    renderer->Render(world);
    if (screenshot && frame + 1 >= opt.frames) {
      const bool ok = WriteScreenshot(*renderer, opt);
      world.NotifyQuit();
      return ok ? 0 : 1;
    }
    window->Present();
    if (!screenshot && !window->HasVsync())  // pace to 60 frames per second
      std::this_thread::sleep_until(now + std::chrono::microseconds(16667));
  }
  engine::log::SetFile({});
  return 0;
}

}  // namespace

int RunWindowed(const Options& options) { return RunWindow(options, false); }

int RunScreenshot(const Options& options) { return RunWindow(options, true); }

}  // namespace app
