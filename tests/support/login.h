#pragma once
// Brings a world built by content::BuildGlobal into play the way a player does: the start-up
// frame, a tap on the start screen's login button through the UI driver, and the frames of the
// loading bar, until the main screen is up and the station exists.

#include <stdexcept>

#include "content/ui/ui_paths.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_driver.h"
#include "game/play/game_scene.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"

namespace paths = content::ui::paths;

namespace testing_support {

/// Returns the frames it ran (the start-up frame, the tap's two, the loading bar's).
inline int LogIn(engine::World& world, float step = 1.0f / 60.0f) {
  world.Frame(step);  // start-up: the start screen is shown
  engine::UiDriver ui(world, world.Find("Global/UIRoot"));
  ui.Tap(paths::LoginButton, step);
  int frames = 3;
  game::UIMain* main = game::UIManager::Instance()->Get<game::UIMain>();
  while (!(main && main->Owner().ActiveSelf() && game::GameScene::Instance()->CurrentScene)) {
    if (++frames > 600) throw std::runtime_error("LogIn: the main screen did not open");
    world.Frame(step);
  }
  return frames;
}

}  // namespace testing_support
