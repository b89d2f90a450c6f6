#pragma once
// The short message toast ("金币不足", "钻石不足" …), one per world. Game code calls
// Toasts::Of(world).Show(text); the panel that shows toasts installs itself as its world's
// handler when it initialises.
// Without a handler the text goes to the log, so headless runs and tests still see it.

#include <functional>
#include <string_view>

#include "engine/scene/world.h"

namespace game {

using ToastHandler = std::function<void(std::string_view text)>;

class Toasts : public engine::WorldSystem {
 public:
  explicit Toasts(engine::World&) {}

  /// The toasts of `world` (created without a handler on first use).
  static Toasts& Of(engine::World& world) { return world.System<Toasts>(); }

  /// Replaces the handler (an empty one restores the log fallback); returns the previous one.
  ToastHandler SetHandler(ToastHandler handler);
  void Show(std::string_view text) const;

 private:
  ToastHandler handler_;
};

/// Shows `text` through the toasts of the world whose code is running (the log when none is).
/// The game's code shows its toasts on its own world's Toasts; this form, the name of the
/// game's design, is kept for the tests.
void Toast(std::string_view text);

}  // namespace game
