/*
 * Shows one line of text with a close button; closing sets a flag that a later ShowLine does not
 * clear, and Closed() reports it.
 */
#include "game/ui/panels/ui_error.h"

#include "game/ui/binder.h"

namespace game {

void UIError::Bind(Binder& b) {
  message = b.Get<engine::Text>("Message");
  closeButton = b.Get<engine::Button>("CloseButton");
}

void UIError::OnInit() {
  UIBase::OnInit();
  OnClick(closeButton.Get(), &UIError::OnClose);
}

void UIError::ShowLine(const std::string& line) {
  if (engine::Text* t = message.Get()) t->SetText(line);
  OnShow();
}

void UIError::OnClose() {
  closed_ = true;
  UIBase::OnClose();
}

}  // namespace game
