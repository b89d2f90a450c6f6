#pragma once
// Brings a world built by content::BuildGlobal into play the way a player does: the start-up
// frame, a tap on the start screen's login button through the UI driver, and the frames of the
// loading bar, until the main screen is up, the station exists and the loading screen has lifted.

#include <stdexcept>

#include "content/ui/ui_paths.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_driver.h"
#include "game/play/game_scene.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_start.h"

namespace testing_support {

/// One frame at 60 frames a second, the step the tests and benchmarks play at.
inline constexpr float kStep = 1.0f / 60.0f;

/// Returns the frames it ran (the start-up frame, the tap's two, the loading screen's); when
/// `sinceStation` is given, it receives the seconds run after the frame that built the station
/// (the loading screen stays over it a moment).
inline int LogIn(engine::World& world, float step = kStep, float* sinceStation = nullptr) {
  world.Frame(step);  // start-up: the start screen is shown
  engine::UiDriver ui(world, world.Find("Global/UIRoot"));
  ui.Tap(content::ui::paths::LoginButton, step);
  int frames = 3;
  if (sinceStation) *sinceStation = 0;
  game::UIMain* main = game::UIManager::Instance()->Get<game::UIMain>();
  game::UIStart* start = game::UIStart::Get();
  while (!(main && main->Owner().ActiveSelf() && game::GameScene::Instance()->CurrentScene) ||
         (start && start->Owner().ActiveSelf())) {
    if (++frames > 600) throw std::runtime_error("LogIn: the main screen did not open");
    const bool built = main && main->Owner().ActiveSelf();  // shown with the station built
    world.Frame(step);
    if (built && sinceStation) *sinceStation += step;
  }
  return frames;
}

}  // namespace testing_support
