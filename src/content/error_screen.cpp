/*
 * Sets up a root canvas and the UI library, builds the error panel under it, then initialises the
 * panel and gives it the line to show.
 */
#include "content/error_screen.h"

#include "content/data_reader.h"
#include "content/sounds.h"
#include "content/ui/ui_scene.h"
#include "content/ui_queries.h"
#include "engine/render/paint_ahead.h"
#include "engine/ui/ui.h"

namespace content {

game::UIError& BuildErrorScreen(engine::World& world, const std::string& line) {
  engine::World::CurrentScope current(world);
  game::UIError* panel = nullptr;
  {
    // Components wake when this scope closes, so the block ends before OnInit and ShowLine run on
    // the panel.
    engine::World::BuildScope scope(world);
    engine::SceneObject& uiRoot = world.CreateObject("UIRoot");
    uiRoot.AddComponent<engine::UiRect>();
    uiRoot.AddComponent<engine::Canvas>();
    InstallUiQueries(world);
    ui::LoadUiLibrary(world, MakeSounds(), DataDir());
    // The card's sprites are in both atlases; the first frame waits for them.
    world.System<engine::PaintAhead>().AddForFirstFrame(ui::UiKit().start.texture);
    world.System<engine::PaintAhead>().AddForFirstFrame(ui::UiKit().main.texture);
    // The reference cast throws std::bad_cast on another panel type, so `panel` is never null
    // below.
    panel = &dynamic_cast<game::UIError&>(ui::BuildPanelFile(world, uiRoot, "error", DataDir()));
  }
  panel->OnInit();
  panel->ShowLine(line);
  return *panel;
}

}  // namespace content
