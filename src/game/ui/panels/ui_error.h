#pragma once
// UIError: the screen a window start shows when the game cannot start and the system's message
// box cannot be shown either: the reason as one line (the same line the program writes to
// stderr) on a plain card, and a close button that ends the program. It lives in a world of its
// own (content/error_screen.h); nothing of the game is built beside it.

#include <string>

#include "game/ui/ui_base.h"

namespace game {

class UIError : public UIBase {
 public:
  engine::Ref<engine::Text> message;
  engine::Ref<engine::Button> closeButton;

  void Bind(Binder& b) override;
  void OnInit() override;
  /// Shows the panel with `line` as its message.
  void ShowLine(const std::string& line);
  /// Hides the panel; Closed() is true from then on.
  void OnClose() override;
  bool Closed() const { return closed_; }

 private:
  bool closed_ = false;
};

}  // namespace game
