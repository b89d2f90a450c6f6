#pragma once
// Panels: every screen and dialog is a scene object with one UIBase-derived component. Panels
// exist from start-up and are only shown (activated) and hidden (deactivated).
//
// Registries. UIManager registers the direct children of "UIRoot"; a panel registers its own
// direct children where it chooses to (UIMain does). Both are keyed by the panel's class, so a
// caller reaches a panel by its type (Get<UIStore>(), ShowPanel<UIStore>()); its class name
// ("UIStore") is only what log lines print, since no data file names a registered panel. A
// registry holds at most one panel per class and never drops its panels while the game runs.
//
// Writing a panel (see data/ui/ for the trees):
//   class UISetting : public UIBase {
//    public:
//     void Bind(Binder& b) override { closeButton = b.Get<engine::Button>("CloseButton"); }
//     void OnInit() override { UIBase::OnInit(); OnClick(closeButton, &UISetting::OnClose); }
//     void OnShow(const UiArg& arg) override { PopIn(); … }
//     void OnClose() override { DropOut(); }
//    private:
//     engine::Ref<engine::Button> closeButton;
//   };
// and one line in content's panel table (content/ui/panel_types.cpp).

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"
#include "game/ui/binder.h"
#include "game/ui/type_name.h"
#include "game/ui/ui_arg.h"

namespace game {

class UIBase;

/// Panels by class. `Add` refuses a second panel of a class ("已存在{0}"); `Get` logs
/// "找不到UI:{0}" and returns null for a class it does not hold.
class PanelRegistry {
 public:
  /// Stores `panel`; false (logged, nothing changed) when its class is already there.
  bool Add(UIBase& panel);
  /// The panel of class T, or null (logged).
  template <class T>
  T* Get() const {
    return static_cast<T*>(Find(typeid(T), ShortTypeNameOf<T>()));
  }
  /// The same without the log line (optional panels).
  template <class T>
  T* Peek() const {
    return static_cast<T*>(Peek(typeid(T)));
  }
  template <class T>
  void Remove() {
    panels_.erase(std::type_index(typeid(T)));
  }
  std::size_t Count() const { return panels_.size(); }

 private:
  // A registered panel's class is exactly its key, so the casts above are exact.
  UIBase* Peek(const std::type_info& type) const;
  UIBase* Find(const std::type_info& type, std::string_view className) const;

  std::map<std::type_index, engine::Ref<UIBase>> panels_;
};

class UIBase : public engine::Component {
 public:
  /// Binds the panel's fields to its tree (children by name, layout fields, texts, templates).
  /// Called once by the content loader right after the tree is built, before OnInit.
  virtual void Bind(Binder&) {}

  /// Once, at start-up, by the owner of the panel's registry. Default: deactivate.
  virtual void OnInit();
  /// Opening. Default: activate; the argument is ignored.
  virtual void OnShow(const UiArg& arg = {});
  virtual void OnShowing();
  /// Closing. Default: deactivate.
  virtual void OnClose();
  virtual void OnClosing();

  /// Registers `panel` in this panel's registry and re-parents its object under this one
  /// (local values kept). A second panel of a class is refused with "已存在{0}".
  void Add(UIBase& panel);
  template <class T>
  T* Get() const {
    return uis.Get<T>();
  }
  template <class T>
  void Remove() {
    uis.Remove<T>();
  }
  const PanelRegistry& Registry() const { return uis; }
  /// "UIMain": the registry key and the name in log lines.
  std::string ClassName() const { return ShortTypeName(typeid(*this)); }

 protected:
  // The shared transitions (0.5 s each).
  /// Activate, open sound (unless `withSound` is false), alpha 0 → 1 and scale 1.2 → 1 (of
  /// the card when the dialog has a dim layer, which fades in where it is).
  void PopIn(bool withSound = true);
  /// Close sound (unless `withSound` is false), alpha 1 → 0 and 20 world units down (the card
  /// of a dialog with a dim layer, which fades out where it is); the panel takes no taps from
  /// the start. At the end the position and alpha are restored and the panel is deactivated;
  /// `done` runs then.
  void DropOut(std::function<void()> done = {}, bool withSound = true);
  /// Activate, alpha 0 → 1, 20 world units up into place (a dialog's card; its dim layer
  /// fades in where it is). No sound.
  void SlideIn();
  /// The panel's fade group (added when the layout has none).
  engine::FadeGroup& Group();
  /// What the transitions move and scale: the card ("Card") of a dialog that has a dim layer
  /// ("Dim"), which stays where it is; otherwise the whole panel.
  engine::SceneObject& Sliding();

  /// Wires a click of `button` to a member of this panel (held weakly: a destroyed panel's
  /// listener does nothing). A null button does nothing: Bind has reported it.
  template <class P>
  void OnClick(engine::Button* button, void (P::*method)()) {
    if (!button) return;
    engine::Ref<P> self(static_cast<P*>(this));
    button->onClick.AddListener([self, method] {
      if (P* p = self.Get()) (p->*method)();
    });
  }
  /// Wires a click to `f`, which runs only while this panel exists.
  template <class F>
  void OnClickDo(engine::Button* button, F&& f) {
    if (!button) return;
    engine::Ref<UIBase> self(this);
    button->onClick.AddListener([self, f = std::forward<F>(f)] {
      if (self) f();
    });
  }
  /// Shows the sub-panel of class T with no argument, or logs that it is missing.
  template <class T>
  void ShowPanel() {
    if (T* p = uis.Get<T>()) p->OnShow({});
  }

  PanelRegistry uis;
};

/// `pattern` with "{0}", "{1}" … replaced by the arguments (the texts' placeholders).
std::string FormatText(std::string_view pattern, std::initializer_list<std::string> args);

/// Shows or hides an object; nothing for null.
inline void SetActive(engine::SceneObject* o, bool active) {
  if (o) o->SetActive(active);
}
template <class T>
void SetActive(const engine::Ref<T>& c, bool active) {
  if (T* p = c.Get()) p->Owner().SetActive(active);
}

}  // namespace game
