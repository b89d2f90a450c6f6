#pragma once
// UIStart: the splash, the login button and the loading bar; later the loading screen of every
// scene switch, which has its own look: the dimmed play field, a coin and the bar (the splash
// and its title are the start's only). While it is shown the play field's touch input is off,
// and its full-screen backdrop takes every tap, so no touch reaches the field.

#include "engine/tween/tween.h"
#include "game/ui/ui_base.h"

namespace game {

class UIStart : public UIBase {
 public:
  static constexpr float kSplashSeconds = 3.0f;
  static constexpr float kLoginLoadSeconds = 1.2f;
  static constexpr float kSceneLoadSeconds = 1.5f;

  engine::Ref<engine::SceneObject> progress;
  engine::Ref<engine::Image> progressBar;
  engine::Ref<engine::Image> startImage;
  engine::Ref<engine::Button> loginButton;
  engine::Ref<engine::SceneObject> splash;       // the start's picture and title
  engine::Ref<engine::SceneObject> loadingIcon;  // the loading screen's coin

  /// The start screen of the panel manager, or null before it is registered.
  static UIStart* Get();

  void Bind(Binder& b) override;
  /// Bar hidden, splash shown for 3 s, login wired. The default is not called.
  void OnInit() override;
  void OnShow(const UiArg& arg = {}) override;
  void OnClose() override;
  /// Shows the bar and fills it from 0 to 1 over `time` seconds; attach the completion.
  engine::Tween Loading(float time);
  /// Starts play: "InitScene" for the current scene, then the main screen, the profit upgrade
  /// panel and the automatic income panel, then the host settles pending payments.
  void InitGame();

  /// The login button's action.
  void Login();

 private:
  void FinishLogin();
};

}  // namespace game
