#pragma once
// The play field of the scene: the station with its knife holder, board, fruits and box, the
// catalogue behind them, the main camera and the light, all from data/station.json and
// data/catalogue.json.

#include "content/sounds.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace content {

/// Builds the play field and points the GameScene on `global` at the station. A broken or
/// missing data file throws its DataError (naming the file and the field) before anything of
/// the play field is made: a game without its play field does not start.
void BuildPlayField(engine::World& world, engine::SceneObject& global, const Sounds& sounds);

}  // namespace content
