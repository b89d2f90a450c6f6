/*
 * Carries one game scene from build to end; frames may follow only a successful Build, since that
 * is what fills the autoplay_ that BeforeFrame dereferences.
 */
#include "app/scene_game.h"

namespace app {

bool SceneGame::Build(engine::World& world, std::string* error) {
  BeforeScene(world);
  host_ = AttachHost(opt_, world, interactive_);
  if (opt_.prepareWorld) opt_.prepareWorld(world);
  if (!BuildScene(world)) {
    badData_ = true;
    *error = "bad data";
    return false;
  }
  AfterScene(world);
  autoplay_.emplace(world, opt_.tapEvery, opt_.autoplay, opt_.taps);
  return true;
}

void SceneGame::BeforeFrame(engine::World& world) {
  EachFrame(world);
  if (opt_.autoplay || !opt_.taps.empty()) autoplay_->Frame();
}

// With no host attached the answer is false, so the game never quits this way.
bool SceneGame::QuitRequested(engine::World&) { return host_ && SimHostQuitRequested(*host_); }

void SceneGame::Ending(engine::World&) {
  autoplay_.reset();  // both hold on to the world, which ends next
  host_.reset();
}

}  // namespace app
