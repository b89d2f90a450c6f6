#pragma once
// Binds a panel's fields to the scene: children found by name, the values its layout sets in
// "fields" (sprites, colours, numbers, sounds), and texts and templates of the UI library.
//
// A panel's Bind asks for everything it needs; every name that is missing is recorded, not
// thrown at once, so one run reports all of them together:
//
//   void UIMain::Bind(Binder& b) {
//     goldText = b.Get<engine::Text>("GoldText");
//     shopButton = b.Get<engine::Button>("ShopButton");
//     goldMultiSprites = b.Sprites("goldMultiSprites", 10);
//     perfectColor = b.Color("perfectColor");
//     sliceGoldTip = b.Template("SliceGoldTip");
//   }
//
// The content loader calls Bind once for every panel, right after building its tree, and turns
// Finish()'s list into one error naming the layout file (the game does not start half-built).
// A name with '/' is a path below the panel; a plain name is the first descendant of that name
// (depth first, as SceneExtensions::FindInChild).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/math/math.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "game/ui/type_name.h"
#include "game/ui/ui_library.h"

namespace game {

/// The values a panel's layout sets under "fields", already resolved by the loader.
struct PanelFields {
  std::map<std::string, std::vector<engine::SpritePtr>, std::less<>> sprites;
  std::map<std::string, engine::vec4, std::less<>> colors;
  std::map<std::string, double, std::less<>> numbers;
  std::map<std::string, engine::AudioClipPtr, std::less<>> sounds;
};

class Binder {
 public:
  Binder(engine::SceneObject& panel, const PanelFields& fields, const UiLibrary& library);

  engine::SceneObject& Panel() const { return panel_; }

  /// The descendant `name`; null (recorded as missing) when there is none.
  engine::SceneObject* Object(std::string_view name);
  /// The component T on the descendant `name`; null (recorded) when either is missing.
  template <class T>
  T* Get(std::string_view name) {
    engine::SceneObject* o = Object(name);
    if (!o) return nullptr;
    T* c = o->GetComponent<T>();
    if (!c) Record(std::string(name) + " (has no " + ComponentName<T>() + ")");
    return c;
  }
  /// The component T on the panel's own object.
  template <class T>
  T* Self() {
    T* c = panel_.GetComponent<T>();
    if (!c) Record("(the panel itself has no " + ComponentName<T>() + ")");
    return c;
  }

  /// The UI template `name` (data/ui/templates.json).
  engine::TemplatePtr Template(std::string_view name);
  /// The text `key` of data/texts.json; "" (recorded) when missing.
  const std::string& Text(std::string_view key);
  /// An art-kit sprite by its name (for faces the code switches between).
  engine::SpritePtr Sprite(std::string_view name);

  // Values of the layout's "fields".
  /// Exactly `count` sprites under `field`.
  std::vector<engine::SpritePtr> Sprites(std::string_view field, std::size_t count);
  engine::vec4 Color(std::string_view field);
  double Number(std::string_view field);
  engine::AudioClipPtr Sound(std::string_view field);

  /// Everything missing so far, plus the layout's fields that the panel never asked for.
  std::vector<std::string> Finish() const;

 private:
  template <class T>
  static const std::string& ComponentName() {
    return ShortTypeNameOf<T>();
  }
  void Record(std::string what) { missing_.push_back(std::move(what)); }
  void Used(std::string_view field) { used_.emplace_back(field); }

  engine::SceneObject& panel_;
  const PanelFields& fields_;
  const UiLibrary& library_;
  std::vector<std::string> missing_;
  std::vector<std::string> used_;
};

}  // namespace game
