#pragma once
// A caption for the panel root while the scene has no panels yet, so a window shows its UI
// layer drawing over the play field. Adds nothing once "UIRoot" has children.

namespace engine {
class World;
}

namespace app {

void AddStandInCaption(engine::World& world);

}  // namespace app
