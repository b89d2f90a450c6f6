#pragma once
// The play field of the scene: the station with its knife holder, board, fruits and box, the
// catalogue behind them, the main camera and the light, all from data/station.json and
// data/catalogue.json.

#include "content/sounds.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace content {

/// Builds the play field and points the GameScene on `global` at the station. A broken data
/// file is logged with its file and field and leaves the game without a play field (false).
bool BuildPlayField(engine::World& world, engine::SceneObject& global, const Sounds& sounds);

}  // namespace content
