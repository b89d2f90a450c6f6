#include "game/ui/ui_manager.h"

#include "game/core/scene_extensions.h"
#include "game/ui/game_context.h"

namespace game {

engine::SceneObject* UIManager::Root() const {
  return SceneExtensions::FindInChild(&Owner(), "UIRoot");
}

void UIManager::Init() {
  engine::SceneObject* root = Root();
  if (!root) return;
  GameContext::Of(GetWorld()).Check();  // what every panel's OnInit on relies on
  // A copy: Add re-parents, which must not disturb the walk.
  std::vector<engine::SceneObject*> children;
  for (engine::Transform* c : root->GetTransform().Children()) children.push_back(&c->Owner());
  for (engine::SceneObject* child : children) {
    UIBase* panel = child->GetComponent<UIBase>();
    if (!panel) continue;
    Add(*panel);
    panel->OnInit();
  }
}

void UIManager::Add(UIBase& panel) {
  // A refused panel leaves here with its canvas camera and its parent untouched.
  if (!uis_.Add(panel)) return;
  if (auto* canvas = panel.Owner().GetComponent<engine::Canvas>()) canvas->worldCamera = UICamera;
  if (engine::SceneObject* root = Root()) SceneExtensions::SetParent(panel.Owner(), root, false);
}

}  // namespace game
