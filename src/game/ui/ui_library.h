#pragma once
// What the scene gives the panels besides their object trees, per world: the texts of
// data/texts.json by key, the art kit's sprites by name, the named UI templates and the sound
// clips. Content fills it at start-up; panels read it through their Binder.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/scene/template.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace game {

class UiLibrary : public engine::WorldSystem {
 public:
  explicit UiLibrary(engine::World&) {}

  /// The library of `world` (created empty on first use).
  static UiLibrary& Of(engine::World& world) { return world.System<UiLibrary>(); }

  void SetText(std::string key, std::string text) { texts_[std::move(key)] = std::move(text); }
  void AddSprite(engine::SpritePtr sprite) {
    if (sprite) sprites_[sprite->name] = std::move(sprite);
  }
  void AddTemplate(engine::TemplatePtr t) {
    if (t) templates_[t->name] = std::move(t);
  }
  void AddSound(std::string name, engine::AudioClipPtr clip) {
    sounds_[std::move(name)] = std::move(clip);
  }

  /// Null when unknown.
  const std::string* FindText(std::string_view key) const { return Find(texts_, key); }
  engine::SpritePtr FindSprite(std::string_view name) const { return Value(sprites_, name); }
  engine::TemplatePtr FindTemplate(std::string_view name) const { return Value(templates_, name); }
  engine::AudioClipPtr FindSound(std::string_view name) const { return Value(sounds_, name); }

  const std::map<std::string, std::string, std::less<>>& Texts() const { return texts_; }
  const std::map<std::string, engine::SpritePtr, std::less<>>& Sprites() const { return sprites_; }
  const std::map<std::string, engine::TemplatePtr, std::less<>>& Templates() const {
    return templates_;
  }

 private:
  template <class M>
  static const typename M::mapped_type* Find(const M& m, std::string_view key) {
    auto it = m.find(key);
    return it == m.end() ? nullptr : &it->second;
  }
  template <class M>
  static typename M::mapped_type Value(const M& m, std::string_view key) {
    auto it = m.find(key);
    return it == m.end() ? typename M::mapped_type{} : it->second;
  }

  std::map<std::string, std::string, std::less<>> texts_;
  std::map<std::string, engine::SpritePtr, std::less<>> sprites_;
  std::map<std::string, engine::TemplatePtr, std::less<>> templates_;
  std::map<std::string, engine::AudioClipPtr, std::less<>> sounds_;
};

}  // namespace game
