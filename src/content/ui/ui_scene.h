#pragma once
// The panels from data: the UI library (texts of data/texts.json, the art kit's sprites, the
// sounds, the templates of data/ui/templates.json) and the panel trees of data/ui/root.json and
// the files it includes, built under "UIRoot", every panel bound. Any fault is a DataError
// naming the file and the path: the game does not start half-built.

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/art/ui_kit.h"
#include "content/sounds.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_library.h"

namespace content::ui {

struct UiBuildReport {
  std::set<std::string> files;      // every data/ui file read
  std::vector<std::string> panels;  // every panel built and bound, by class
};

/// The art kit, placed on first use and shared by every world of the run.
const art::UiKitAtlases& UiKit();

/// texts.json: an object of key → text; anything else is a DataError.
void LoadTexts(game::UiLibrary& library, const std::filesystem::path& file);

/// Fills the world's UI library: the art kit's sprites, the sounds, the texts of texts.json,
/// the reward cards.
void LoadUiLibrary(engine::World& world, const Sounds& sounds,
                   const std::filesystem::path& dataDir);

/// Fills the world's UI library, builds the panels under `uiRoot` and binds them.
UiBuildReport BuildUi(engine::World& world, engine::SceneObject& uiRoot, const Sounds& sounds,
                      const std::filesystem::path& dataDir);

/// One panel tree from JSON text (tests, tools), read as a file named `fileName` with the
/// world's UI library and the templates of data/ui/templates.json, built under `parent` and
/// bound. `addPanel` adds the panel component a "panel" names (null: the game's panel table).
/// A DataError names `fileName` and the path for any fault, missing names included.
game::UIBase& BuildPanel(
    engine::World& world, engine::SceneObject& parent, std::string_view json, std::string fileName,
    const std::filesystem::path& dataDir,
    const std::function<game::UIBase*(std::string_view, engine::SceneObject&)>& addPanel = nullptr);

/// The panel tree of data/ui/`file`.json (a panel of the game's panel table at its top), built
/// under `parent` and bound, with the world's UI library (LoadUiLibrary first).
game::UIBase& BuildPanelFile(engine::World& world, engine::SceneObject& parent,
                             std::string_view file, const std::filesystem::path& dataDir);

}  // namespace content::ui
