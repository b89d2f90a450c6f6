#pragma once
// Taps UI objects the way a finger does, for tests and the autoplay player.
//
// A tap goes the real way: the object's screen point (the centre of its rectangle on the
// screen) is queued into Input as a press and a release, and the world's input phase ray casts
// it to the handlers under that point. Before queuing, the driver checks what a player would
// meet there and refuses with a message naming the path when the tap could not reach the
// object: not found, hidden (an inactive object on the way), off the screen, covered by
// another object, or not interactable. So a test that taps a button that a dialog covers fails
// with "covered by …" instead of passing by calling the handler directly.
//
//   engine::UiDriver ui(world, uiRoot);             // paths below "UIRoot"
//   ui.Tap("UIMain/ShopButton");                    // press, release, two frames; throws
//   std::string why = ui.Check("UIMain/ShopButton"); // empty when a tap would reach it

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/math/math.h"
#include "engine/scene/world.h"

namespace engine {

class UiDriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class UiDriver {
 public:
  /// Paths are looked up below `root` (its children by name, '/' between levels), or from the
  /// world's roots ("Global/UIRoot/…") without one.
  explicit UiDriver(World& world, const SceneObject* root = nullptr);

  /// The object at `path`, or null.
  SceneObject* Find(std::string_view path) const;
  /// Why a tap on `path` would not reach it; empty when it would. Lays the UI out first.
  std::string Check(std::string_view path);
  /// Queues a tap (press and release at the object's screen point) when Check passes; returns
  /// Check's message otherwise, and queues nothing.
  std::string Press(std::string_view path);
  /// Press, then the two frames of `frameSeconds` in which the press and the release are
  /// dispatched (the click happens in the second). Throws UiDriverError when Press fails.
  void Tap(std::string_view path, float frameSeconds = 1.0f / 60.0f);
  /// A touch at a screen point (pixels, origin bottom-left), with the same two frames; for
  /// taps on the play field.
  void TapScreen(vec2 screenPoint, float frameSeconds = 1.0f / 60.0f);

  /// The screen point a tap on `o` uses.
  vec2 ScreenPoint(const SceneObject& o) const;
  /// "UIRoot/UIMain/ShopButton": the names from the world's root down.
  static std::string PathOf(const SceneObject& o);

 private:
  World* world_;
  Ref<SceneObject> root_;
  bool rooted_;
};

}  // namespace engine
