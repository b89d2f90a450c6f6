#pragma once
// A stand-in scene for the window until the game's scene is built by content: a lit fruit on a
// board under a knife, a gold counter in Chinese, a filling progress bar and a button.

namespace engine {
class World;
}

namespace app {

void BuildDemoScene(engine::World& world);

}  // namespace app
