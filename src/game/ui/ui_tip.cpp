/*
 * Shows a message with a sound and hides it after a delay, whether called directly or through the
 * world's toast handler, which it holds from OnInit to OnDestroy.
 */
#include "game/ui/ui_tip.h"

#include "game/core/audio_component.h"
#include "game/core/task_component.h"
#include "game/economy/toast.h"
#include "game/ui/game_context.h"

namespace game {

void UITip::Bind(Binder& b) {
  text = b.Get<engine::Text>("Text");
  goldLessClip = b.Sound("goldLessClip");
}

void UITip::OnInit() {
  UIBase::OnInit();
  engine::Ref<UITip> self(this);
  previous_ = Toasts::Of(GetWorld()).SetHandler([self](std::string_view message) {
    if (UITip* tip = self.Get()) tip->OnShow(UiArg(std::string(message)));
  });
  handlerInstalled_ = true;
}

void UITip::OnDestroy() {
  // Without the flag, a tip destroyed before its OnInit ran would replace the current handler with
  // the empty previous_.
  if (handlerInstalled_) Toasts::Of(GetWorld()).SetHandler(std::move(previous_));
  handlerInstalled_ = false;
}

void UITip::OnShow(const UiArg& arg) {
  const GameContext& game = GameContext::Of(GetWorld());
  if (AudioComponent* audio = game.Audio()) audio->PlaySound(goldLessClip);
  Owner().SetActive(true);
  if (engine::Text* t = text.Get()) t->SetText(arg.ToString());
  game.Tasks().RunDelayTask(kShowSeconds, Action(this, &UITip::OnClose));
}

void UITip::OnClose() { Owner().SetActive(false); }

}  // namespace game
