/*
 * Answers a panel's lookups by name and collects what could not be found. A failed lookup adds a
 * line to missing_ and returns a default (null, empty text, white or zero), so a panel's Bind can
 * run to its end. Lookups of layout fields also note the name in used_. Finish belongs after them
 * all, since it compares used_ with the fields that are set.
 */
#include "game/ui/binder.h"

#include <algorithm>

#include "game/core/scene_extensions.h"
#include "game/ui/ui_base.h"

namespace game {

// All three arguments are kept as references and must outlive the binder.
Binder::Binder(engine::SceneObject& panel, const PanelFields& fields, const UiLibrary& library)
    : panel_(panel), fields_(fields), library_(library) {}

namespace {

/// FindInChild's search (direct children first, then each child's subtree in order) that does
/// not enter another panel: a panel's plain names are its own, not those of its sub-panels.
engine::SceneObject* FindOwn(const engine::SceneObject& parent, std::string_view name) {
  const engine::Transform& t = parent.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) {
    engine::SceneObject& c = t.GetChild(i)->Owner();
    if (c.Name() == name) return &c;
  }
  for (int i = 0; i < t.ChildCount(); ++i) {
    engine::SceneObject& c = t.GetChild(i)->Owner();
    // The child's own name was compared in the loop above, so a sub-panel can itself be found;
    // only its contents are skipped.
    if (c.GetComponent<UIBase>()) continue;
    if (engine::SceneObject* hit = FindOwn(c, name)) return hit;
  }
  return nullptr;
}

}  // namespace

engine::SceneObject* Binder::Object(std::string_view name) {
  // "AdsButton/Icon" goes to FindInChild as a path, while "IconImage" goes to FindOwn.
  engine::SceneObject* o = name.find('/') == std::string_view::npos
                               ? FindOwn(panel_, name)
                               : SceneExtensions::FindInChild(&panel_, name);
  if (!o) Record(std::string(name));
  return o;
}

engine::TemplatePtr Binder::Template(std::string_view name) {
  engine::TemplatePtr t = library_.FindTemplate(name);
  if (!t) Record("template " + std::string(name));
  return t;
}

const std::string& Binder::Text(std::string_view key) {
  // Static because the function returns a reference, which must stay valid after the call.
  static const std::string kEmpty;
  const std::string* t = library_.FindText(key);
  if (!t) Record("text " + std::string(key));
  return t ? *t : kEmpty;
}

engine::SpritePtr Binder::Sprite(std::string_view name) {
  engine::SpritePtr s = library_.FindSprite(name);
  if (!s) Record("sprite " + std::string(name));
  return s;
}

std::vector<engine::SpritePtr> Binder::Sprites(std::string_view field, std::size_t count) {
  // Noted whatever the outcome, so a list of the wrong length is reported once, for its length,
  // and not again as a field nobody asked for.
  Used(field);
  auto it = fields_.sprites.find(field);
  if (it == fields_.sprites.end()) {
    Record("fields." + std::string(field) + " (" + std::to_string(count) + " sprites)");
    // The promised length holds even on failure, because callers index the result unchecked, as
    // PriceFace::Bind does with [0] and [1].
    return std::vector<engine::SpritePtr>(count);
  }
  if (it->second.size() != count) {
    Record("fields." + std::string(field) + " (" + std::to_string(count) + " sprites, found " +
           std::to_string(it->second.size()) + ")");
    std::vector<engine::SpritePtr> out = it->second;
    // If five are asked for, two found sprites are followed by three nulls, and seven lose their
    // last two.
    out.resize(count);
    return out;
  }
  return it->second;
}

engine::vec4 Binder::Color(std::string_view field) {
  Used(field);
  auto it = fields_.colors.find(field);
  if (it == fields_.colors.end()) {
    Record("fields." + std::string(field) + " (a colour)");
    return engine::vec4(1.0f);
  }
  return it->second;
}

double Binder::Number(std::string_view field) {
  Used(field);
  auto it = fields_.numbers.find(field);
  if (it == fields_.numbers.end()) {
    Record("fields." + std::string(field) + " (a number)");
    return 0;
  }
  return it->second;
}

engine::AudioClipPtr Binder::Sound(std::string_view field) {
  Used(field);
  auto it = fields_.sounds.find(field);
  if (it == fields_.sounds.end()) {
    Record("fields." + std::string(field) + " (a sound)");
    return nullptr;
  }
  return it->second;
}

std::vector<std::string> Binder::Finish() const {
  std::vector<std::string> out = missing_;
  // used_ holds names without their kind. A number asked for as a colour is therefore listed as a
  // missing colour, but not also as an unused number.
  auto unused = [&](const auto& map) {
    for (const auto& [name, value] : map)
      if (std::find(used_.begin(), used_.end(), name) == used_.end())
        out.push_back("fields." + name + " is set but the panel has no such field");
  };
  unused(fields_.sprites);
  unused(fields_.colors);
  unused(fields_.numbers);
  unused(fields_.sounds);
  return out;
}

}  // namespace game
