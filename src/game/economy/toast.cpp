/*
 * Hands a toast text to the world's installed handler, or to the log when there is no handler or,
 * for the free function, no current world.
 */
#include "game/economy/toast.h"

#include <utility>

#include "engine/platform/log.h"

namespace game {

ToastHandler Toasts::SetHandler(ToastHandler handler) {
  return std::exchange(handler_, std::move(handler));
}

void Toasts::Show(std::string_view text) const {
  if (handler_) {
    handler_(text);
    return;
  }
  engine::log::Info("toast: {}", text);
}

void Toast(std::string_view text) {
  if (engine::World::HasCurrent()) {
    Toasts::Of(engine::World::Current()).Show(text);
    return;
  }
  engine::log::Info("toast: {}", text);
}

}  // namespace game
