#pragma once
// Connects the game's scene helpers (SceneExtensions' rectangle questions) to the
// engine's UI toolkit for one world.

#include "engine/scene/world.h"

namespace content {

void InstallUiQueries(engine::World& world);

}  // namespace content
