#pragma once
// The root object "/Global": the game's core components on one object, the panel root
// "UIRoot", and the audio sources. Marked to survive scene loads.

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace content {

/// Builds "/Global" in `world`: the core components, the panels of data/ui under "UIRoot" and
/// the station. Components wake together when the build ends, so every Instance() is set
/// before GameMain starts the game in the first frame. A broken data file throws DataError
/// (content/data_reader.h) naming the file and the path; nothing has been saved then.
engine::SceneObject& BuildGlobal(engine::World& world);

}  // namespace content
