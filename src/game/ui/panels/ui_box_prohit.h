#pragma once
// UIBoxProhit: a small reward dialog that credits `goldNumber` gold to the current scene when it
// is closed. Nothing in play offers it; its text shows the amount it credits and its video
// button stays hidden.

#include "engine/ui/ui.h"
#include "game/ui/ui_base.h"

namespace game {

class UIBoxProhit : public UIBase {
 public:
  engine::Ref<engine::Button> adsButton;
  engine::Ref<engine::Button> exitButton;
  engine::Ref<engine::Text> goldText;
  float goldNumber = 0;

  void Bind(Binder& b) override;
  void OnInit() override;
  /// Pops in without a sound; the argument is ignored.
  void OnShow(const UiArg& arg = {}) override;
  /// Credits `goldNumber`, then hides the panel. A close of a hidden panel credits nothing.
  void OnClose() override;

 private:
  std::string goldFormat_;
};

}  // namespace game
