/*
 * Keeps one handler for the whole process and passes it each toast text, or logs the text while
 * the handler is empty.
 */
#include "game/economy/toast.h"

#include <utility>

#include "engine/platform/log.h"

namespace game {
namespace {

ToastHandler& Handler() {
  static ToastHandler handler;
  return handler;
}

}  // namespace

ToastHandler SetToastHandler(ToastHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

void Toast(std::string_view text) {
  if (Handler()) {
    Handler()(text);
    return;
  }
  engine::log::Info("toast: {}", text);
}

}  // namespace game
