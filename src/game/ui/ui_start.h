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
  /// How long the loading screen stays, its bar full, over the station built at the end of the
  /// login's loading: a drawing renderer makes the station's meshes and art ready behind it
  /// meanwhile, so that the first frame of the main screen only draws what it holds.
  static constexpr float kLoginCoverSeconds = 0.1f;

  engine::Ref<engine::SceneObject> progress;
  engine::Ref<engine::Image> progressBar;
  engine::Ref<engine::Image> startImage;
  engine::Ref<engine::Button> loginButton;
  engine::Ref<engine::SceneObject> splash;       // the start's picture and title
  engine::Ref<engine::SceneObject> loadingIcon;  // the loading screen's coin

  /// The start screen of `world`'s panel manager, or null before it is registered.
  static UIStart* Of(engine::World& world);
  /// The same in the current world (the tests').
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

  /// The login button's action: the loading bar, then play starts (InitGame) and the loading
  /// screen lifts kLoginCoverSeconds later.
  void Login();

 private:
  void FinishLogin();
  /// The loading screen lifts off the main screen, and stays the loading screen from then on.
  void Lift();
  void OfferOfflineIncome();
};

}  // namespace game
