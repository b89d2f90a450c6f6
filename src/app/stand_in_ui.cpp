/*
 * Builds a caption under the UI root: a translucent plate, with the text as its child so that it
 * moves with the plate. Since the plate becomes a child of the root, a second call finds the root
 * occupied and adds nothing.
 */
#include "app/stand_in_ui.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace app {

void AddStandInCaption(engine::World& world) {
  engine::SceneObject* root = world.Find("Global/UIRoot");
  if (!root || root->GetTransform().ChildCount() > 0 || !root->GetComponent<engine::Canvas>())
    return;
  engine::SceneObject& o = world.CreateObject("Caption", &root->GetTransform());
  auto& rt = o.AddComponent<engine::RectTransform>();
  // Anchors and pivot share the top centre, so the -60 offset puts the plate's upper edge 60 units
  // under the root's.
  rt.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  rt.pivot = {0.5f, 1.0f};
  rt.sizeDelta = {680, 120};
  rt.SetAnchoredPosition({0, -60});
  auto& plate = o.AddComponent<engine::Image>();
  plate.color = {0.0f, 0.0f, 0.0f, 0.45f};
  plate.raycastTarget = false;  // taps go through to the play field
  engine::SceneObject& label = world.CreateObject("Text", &o.GetTransform());
  label.AddComponent<engine::RectTransform>().Stretch();
  auto& text = label.AddComponent<engine::Text>();
  text.SetText("点击屏幕切水果\r\n<color=#FFD700>完美切割</color>收益翻倍");
  text.fontSize = 44;
  text.raycastTarget = false;  // taps go through to the play field
}

}  // namespace app
