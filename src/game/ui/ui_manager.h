#pragma once
// UIManager: the registry of the top-level panels, the direct children of "UIRoot" (UIMain,
// UIStart, UITip). Init registers them and runs their OnInit in sibling order; it opens none.

#include <string_view>

#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "game/core/component_singleton.h"
#include "game/ui/ui_base.h"

namespace game {

class UIManager : public ComponentSingleton<UIManager> {
 public:
  /// The camera that renders the UI: every top-level canvas's world camera (set in the scene).
  engine::Ref<engine::Camera> UICamera;

  /// The panels' step of the start-up (after the bus, before the play scene): registers every panel
  /// among the direct children of "UIRoot" and calls its OnInit (also for a duplicate that Add
  /// refused). Children without a panel are skipped.
  void Init() override;

  /// Registers `panel`, gives its canvas the UI camera and re-parents it under "UIRoot".
  void Add(UIBase& panel);
  template <class T>
  T* Get() const {
    return uis_.Get<T>();
  }
  template <class T>
  void Remove() {
    uis_.Remove<T>();
  }
  const PanelRegistry& Registry() const { return uis_; }

 private:
  engine::SceneObject* Root() const;
  PanelRegistry uis_;
};

}  // namespace game
