#include "app/autoplay.h"

#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "game/play/box.h"
#include "game/play/game_scene.h"
#include "game/ui/ui_start.h"

namespace app {

namespace {
constexpr const char* kLoginButton = "UIStart/LoginButton";
}

Autoplay::Autoplay(engine::World& world, double tapEvery)
    : world_(world),
      ui_(world, world.Find("Global/UIRoot")),
      rewards_(world),
      progress_(world, ui_),
      tapEvery_(tapEvery) {}

bool Autoplay::LogIn() {
  engine::SceneObject* button = ui_.Find(kLoginButton);
  if (!button || !button->ActiveInHierarchy()) return false;
  const std::string why = ui_.Press(kLoginButton);
  if (!why.empty()) {
    engine::log::Info("autoplay: cannot log in yet: {}", why);
    return false;
  }
  return true;
}

void Autoplay::Frame() {
  if (!loggedIn_) {
    loggedIn_ = LogIn();
    return;
  }
  if (!script_.empty()) {
    if (++frames_ % 30 != 0 || scripted_ >= script_.size()) return;
    const std::string& path = script_[scripted_];
    if (path == "-") {  // half a second more for what the last tap started
      ++scripted_;
      return;
    }
    // A tap that cannot reach its object yet (the loading screen still covers it) is tried
    // again half a second later.
    const std::string why = ui_.Press(path);
    if (why.empty())
      ++scripted_;
    else
      engine::log::Info("--tap waits: {}", why);
    return;
  }
  if (rewards_.Frame()) return;  // a reward panel or tip has the player's attention
  progress_.Frame();
  game::GameScene* scene = game::GameScene::Instance();
  game::PlayerScene* station = scene ? scene->CurrentScene.Get() : nullptr;
  engine::Camera* cam = engine::Camera::Main(world_);
  if (!station || !cam) return;
  engine::SceneObject* onBoard = station->curFruit.Get();
  if (auto* box = onBoard ? onBoard->GetComponent<game::Box>() : nullptr) {
    if (box->Enabled() && !box->task)
      Tap(cam->WorldToScreenPoint(box->GetTransform().TransformPoint(box->tapBounds.center)));
    return;
  }
  due_ += 1.0 / 60.0;
  if (due_ + 1e-9 < tapEvery_) return;  // sums of 1/60 miss a whole interval by a hair
  due_ -= tapEvery_;
  Tap({world_.Screen().width / 2.0f, world_.Screen().height / 2.0f, 0.0f});
}

void Autoplay::Tap(engine::vec3 screen) {
  auto& input = world_.System<engine::Input>();
  input.PointerDown(0, {screen.x, screen.y});
  input.PointerUp(0, {screen.x, screen.y});
}

}  // namespace app
