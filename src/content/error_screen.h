#pragma once
// A world that shows only why the game cannot start: the root canvas "UIRoot" with the error
// panel of data/ui/error.json, for a window start whose reason the system's message box cannot
// show. Nothing of the game is built beside it (no record is loaded, nothing is saved).

#include <string>

#include "engine/scene/world.h"
#include "game/ui/panels/ui_error.h"

namespace content {

/// Builds the error screen in `world` and shows `line` on it. A broken data file throws
/// DataError naming the file and the path.
game::UIError& BuildErrorScreen(engine::World& world, const std::string& line);

}  // namespace content
