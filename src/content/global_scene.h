#pragma once
// The root object "/Global": the game's core components on one object, the panel root
// "UIRoot", and the audio sources. Marked to survive scene loads.

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace content {

/// Builds "/Global" in `world`. Components wake together when the build ends, so every
/// Instance() is set before GameMain starts the game in the first frame. Throws DataError when
/// a data file is missing or broken; the program then stops with that line (exit code 2).
engine::SceneObject& BuildGlobal(engine::World& world);

}  // namespace content
