/*
 * Answers the game's questions about screen points and rectangles by passing them on to the
 * engine's UI functions, through an object that InstallUiQueries registers for one world.
 */
#include "content/ui_queries.h"

#include <memory>

#include "engine/ui/ui.h"
#include "game/core/scene_extensions.h"

namespace content {
namespace {

class EngineUiQueries final : public game::UiQueries {
 public:
  bool ScreenPointToLocalPointInRectangle(const engine::Transform& rect, engine::vec2 screenPoint,
                                          const engine::Camera* cam,
                                          engine::vec2& localPoint) const override {
    // The engine:: prefix is essential: without it the name would find this method itself, and the
    // call would recurse without end.
    return engine::ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, localPoint);
  }
  bool ScreenPointToWorldPointInRectangle(const engine::Transform& rect, engine::vec2 screenPoint,
                                          const engine::Camera* cam,
                                          engine::vec3& worldPoint) const override {
    return engine::ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, worldPoint);
  }
};

}  // namespace

void InstallUiQueries(engine::World& world) {
  game::SceneExtensions::SetUiQueries(world, std::make_shared<EngineUiQueries>());
}

}  // namespace content
