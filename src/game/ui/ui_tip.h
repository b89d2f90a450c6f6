#pragma once
// UITip: the message toast ("金币不足", "钻石不足", "支付成功", "支付失败"). Each OnShow plays the
// clip, shows the argument's text form and closes the toast 1.5 s later; the pending close is
// not kept, so a second toast within 1.5 s is hidden early by the first one's close.
//
// While it exists it is its world's toast handler (game/economy/toast.h), so shortages found
// by the economy show here.

#include "engine/audio/audio.h"
#include "game/economy/toast.h"
#include "game/ui/ui_base.h"

namespace game {

class UITip : public UIBase {
 public:
  static constexpr float kShowSeconds = 1.5f;

  engine::AudioClipPtr goldLessClip;
  engine::Ref<engine::Text> text;

  void Bind(Binder& b) override;
  void OnInit() override;
  void OnShow(const UiArg& arg = {}) override;
  void OnClose() override;

 protected:
  void OnDestroy() override;

 private:
  bool handlerInstalled_ = false;
  ToastHandler previous_;
};

}  // namespace game
