#include "game/ui/ui_start.h"

#include <algorithm>

#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/task_component.h"
#include "game/economy/player_component.h"
#include "game/host/sdk_manager.h"
#include "game/play/player_input.h"
#include "game/ui/game_context.h"
#include "game/ui/panels/ui_auto_prohit.h"
#include "game/ui/panels/ui_offline_prohit.h"
#include "game/ui/panels/ui_prohit.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"

namespace game {

UIStart* UIStart::Of(engine::World& world) {
  UIManager* manager = UIManager::In(world);
  return manager ? manager->Get<UIStart>() : nullptr;
}

UIStart* UIStart::Get() { return Of(engine::World::Current()); }

void UIStart::Bind(Binder& b) {
  progress = b.Object("Progress");
  progressBar = b.Get<engine::Image>("ProgressBar");
  startImage = b.Get<engine::Image>("StartImage");
  loginButton = b.Get<engine::Button>("LoginButton");
  splash = b.Object("Splash");
  loadingIcon = b.Object("LoadingIcon");
}

void UIStart::OnInit() {
  SetActive(progress.Get(), false);
  SetActive(startImage, true);
  engine::Ref<engine::Image> splash = startImage;
  GameContext::Of(GetWorld()).Tasks().RunDelayTask(kSplashSeconds, Action([splash] {
                                                     SetActive(splash, false);
                                                   }));
  OnClick(loginButton.Get(), &UIStart::Login);
}

void UIStart::OnShow(const UiArg&) {
  Owner().SetActive(true);
  if (PlayerInput* input = PlayerInput::In(GetWorld())) input->SetEnabled(false);
}

void UIStart::OnClose() {
  Owner().SetActive(false);
  if (PlayerInput* input = PlayerInput::In(GetWorld())) input->SetEnabled(true);
}

engine::Tween UIStart::Loading(float time) {
  SetActive(progress.Get(), true);
  engine::Image* bar = progressBar.Get();
  if (!bar) return {};
  // An earlier load leaves the bar full, so it is emptied before the new tween starts.
  bar->SetFillAmount(0.0f);
  return engine::FillTo(*bar, 1.0f, time);
}

void UIStart::Login() {
  if (AudioComponent* audio = GameContext::Of(GetWorld()).Audio()) audio->OpenUISound();
  SetActive(loginButton, false);
  engine::Ref<UIStart> self(this);
  Loading(kLoginLoadSeconds).SetEase(engine::Ease::kLinear).OnComplete([self] {
    if (UIStart* s = self.Get()) s->FinishLogin();
  });
}

void UIStart::FinishLogin() {
  // Login always starts play; the loading screen lifts a moment later.
  InitGame();
  OfferOfflineIncome();
  engine::Ref<UIStart> self(this);
  GameContext::Of(GetWorld()).Tasks().RunDelayTask(kLoginCoverSeconds, Action([self] {
                                                     if (UIStart* s = self.Get()) s->Lift();
                                                   }));
}

void UIStart::Lift() {
  OnClose();
  // From here on the panel is the loading screen.
  SetActive(splash.Get(), false);
  SetActive(loadingIcon.Get(), true);
}

void UIStart::OfferOfflineIncome() {
  // A clock that reads earlier than the last stamp gives no offline income (seconds clamped to
  // 0 … limitHours hours).
  PlayerComponent* const player = &GameContext::Of(GetWorld()).Player();
  UserData& record = player->GetUserData();
  if (record.offLineTime.IsUnset() || record.currentScene == 1) return;
  // A record saved ahead of this clock had its calendar moved to end at this start
  // (onLineTime): it was never away, whatever time the start screen and the loading take. A
  // record saved in an earlier run is always stamped before this start.
  if (record.offLineTime == record.onLineTime) return;
  // One reading of the clock: the offer shows and pays this count of seconds.
  const double away = std::max(0.0, GetWorld().GetClock().Now().SecondsSince(record.offLineTime));
  if (away <= 0.0 || record.limitHours <= 0) return;  // nothing earned: no offer
  UIManager* manager = UIManager::In(GetWorld());
  UIMain* main = manager ? manager->Get<UIMain>() : nullptr;
  if (UIBase* offline = main ? main->Get<UIOfflineProhit>() : nullptr) offline->OnShow(UiArg(away));
}

void UIStart::InitGame() {
  const GameContext& game = GameContext::Of(GetWorld());
  UserData& record = game.Record();
  PlayerDataPtr scene = record.GetPlayerDataPtr(record.currentScene);
  game.Bus().SendEvent(EventID::InitScene, scene);
  UIManager* manager = UIManager::In(GetWorld());
  if (UIMain* main = manager ? manager->Get<UIMain>() : nullptr) {
    main->OnShow({});
    if (UIBase* p = main->Get<UIProhit>()) p->OnShow({});
    if (UIBase* p = main->Get<UIAutoProhit>()) p->OnShow({});
  }
  if (SDKManager* sdk = game.Sdk()) sdk->PayOrderAttachStart();
}

}  // namespace game
