#pragma once
// The short message toast ("金币不足", "钻石不足" …). Game code calls Toast(text); the panel
// that shows toasts installs itself as the handler when it initialises. Without a handler the
// text goes to the log, so headless runs and tests still see it.

#include <functional>
#include <string_view>

namespace game {

using ToastHandler = std::function<void(std::string_view text)>;

/// Replaces the handler (an empty one restores the log fallback); returns the previous one.
ToastHandler SetToastHandler(ToastHandler handler);
void Toast(std::string_view text);

}  // namespace game
