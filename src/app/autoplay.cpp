#include "app/autoplay.h"

#include <algorithm>

#include "app/autoplay_policy.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "game/core/game.h"
#include "game/economy/player_component.h"
#include "game/play/box.h"
#include "game/play/game_scene.h"
#include "game/ui/panels/ui_offline_prohit.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"

namespace app {

namespace {
constexpr const char* kLoginButton = "UIStart/LoginButton";
constexpr const char* kOffline = "UIMain/UIOfflineProhit";
constexpr const char* kOfflineDiamond = "UIMain/UIOfflineProhit/Card/DiamondButton";
constexpr const char* kOfflineVideo = "UIMain/UIOfflineProhit/Card/AdsButton";
constexpr const char* kOfflineClose = "UIMain/UIOfflineProhit/Card/CloseButton";
constexpr const char* kFreeLevelUp = "UIMain/UIFreeLevelUp";
constexpr const char* kFreeClaim = "UIMain/UIFreeLevelUp/Card/AdsButton";
constexpr const char* kFreeClose = "UIMain/UIFreeLevelUp/Card/ExitButton";
constexpr const char* kCards[] = {
    "UIMain/UIProhit/Row1/SliceProhit", "UIMain/UIProhit/Row1/AutoProhit1",
    "UIMain/UIProhit/Row2/AutoProhit2", "UIMain/UIProhit/Row2/AutoProhit3",
    "UIMain/UIProhit/Row2/AutoProhit4"};
constexpr const char* kReward = "UIMain/UIReward";
constexpr const char* kRewardTip = "UIMain/UIRewardTip";
constexpr int kFinger = 0;
}  // namespace

Autoplay::Autoplay(engine::World& world, double tapEvery)
    : world_(world),
      ui_(world, world.Find("Global/UIRoot")),
      rewards_(world),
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

bool Autoplay::Visible(std::string_view path) const {
  engine::SceneObject* o = ui_.Find(path);
  return o && o->ActiveInHierarchy();
}

bool Autoplay::Press(std::string_view path) {
  if (!ui_.Press(path).empty()) return false;
  quietUntil_ = frames_ + 2;
  return true;
}

bool Autoplay::AnswerDialog() {
  const bool offline = Visible(kOffline);
  const bool offer = Visible(kFreeLevelUp);
  if (!offline && !offer) {
    dialogSince_ = -1;
    return false;
  }
  if (dialogSince_ < 0) dialogSince_ = frames_;
  // A card held behind the offer still stops when its line is no longer the one to buy (or is
  // out of reach), so the hold never runs into a shortage.
  if (holdLine_ >= 0) Buy();
  // The offer is read first; a hold goes on behind the free level-up until it is answered.
  if (frames_ - dialogSince_ < kReadFrames || frames_ % kDialogFrames != 0) return true;
  game::UserData& record = game::PlayerComponent::Instance()->GetUserData();
  const bool videos = game::Game::Verssion() != game::VersionDefine::CostVersion;
  if (offline) {
    Release();
    // The biggest claim the player can pay for; closing is the last resort.
    game::UIMain* main = game::UIManager::Instance()->Get<game::UIMain>();
    auto* panel = main ? main->Get<game::UIOfflineProhit>() : nullptr;
    if (panel && record.DiamondNumber() >= panel->price && Press(kOfflineDiamond)) return true;
    if (videos && Press(kOfflineVideo)) return true;
    Press(kOfflineClose);
    return true;
  }
  const char* answer = videos ? kFreeClaim : kFreeClose;
  if (!ui_.Check(answer).empty()) return true;
  if (holdLine_ >= 0)
    Release();  // the release first, the tap after it
  else
    Press(answer);
  return true;
}

void Autoplay::Release() {
  if (holdLine_ < 0) return;
  world_.System<engine::Input>().PointerUp(kFinger, holdPoint_);
  holdLine_ = -1;
  quietUntil_ = frames_ + 2;
}

void Autoplay::Buy() {
  game::UserData& record = game::PlayerComponent::Instance()->GetUserData();
  const double played = std::max(1.0, world_.GetTime().time);
  const double slicesPerSecond = std::max(0.5, record.sliceNum / played);
  const auto up = autoplay::BestAffordableUpgrade(record.Current(), slicesPerSecond);
  const int line = up ? up->line : -1;
  if (line == holdLine_) return;  // holding the right card, or nothing to buy
  if (holdLine_ >= 0) {
    Release();
    return;
  }
  const char* card = kCards[line];
  if (!ui_.Check(card).empty()) return;
  holdPoint_ = ui_.ScreenPoint(*ui_.Find(card));
  world_.System<engine::Input>().PointerDown(kFinger, holdPoint_);
  holdLine_ = line;
}

bool Autoplay::BoxWaiting(engine::vec3& screen) const {
  game::GameScene* scene = game::GameScene::Instance();
  game::PlayerScene* station = scene ? scene->CurrentScene.Get() : nullptr;
  engine::Camera* cam = engine::Camera::Main(world_);
  engine::SceneObject* onBoard = station ? station->curFruit.Get() : nullptr;
  auto* box = onBoard ? onBoard->GetComponent<game::Box>() : nullptr;
  if (!box || !cam || !box->Enabled() || box->task) return false;
  screen = cam->WorldToScreenPoint(box->GetTransform().TransformPoint(box->tapBounds.center));
  return true;
}

void Autoplay::Frame() {
  if (!loggedIn_) {
    game::UIManager* manager = game::UIManager::Instance();
    game::UIBase* main = manager ? manager->Registry().Peek("UIMain") : nullptr;
    loggedIn_ = main && main->Owner().ActiveSelf();  // somebody else logged in
    if (!loggedIn_) {
      loggedIn_ = LogIn();
      return;
    }
  }
  ++frames_;
  due_ = std::min(due_ + 1.0 / 60.0, tapEvery_ + 1.0);  // a field tap that waits does not pile up
  if (frames_ < quietUntil_) return;
  game::PlayerComponent* player = game::PlayerComponent::Instance();
  if (!player || !player->HasUserData()) return;
  // The reward loop first. A held card is let go before a reward panel or tip is answered: one
  // finger does one thing at a time.
  if (holdLine_ >= 0) {
    if (Visible(kReward) || Visible(kRewardTip)) return Release();
  } else if (rewards_.Frame()) {
    return;  // a reward panel or tip has the player's attention
  }
  if (AnswerDialog()) return;
  engine::vec3 box(0.0f);
  if (BoxWaiting(box)) {
    if (holdLine_ >= 0) return Release();
    Tap(box);
    return;
  }
  Buy();
  if (due_ + 1e-9 < tapEvery_) return;  // sums of 1/60 miss a whole interval by a hair
  if (holdLine_ >= 0) {
    due_ = tapEvery_;  // the finger is on a card: the field tap waits for it
    return;
  }
  due_ -= tapEvery_;
  Tap({world_.Screen().width / 2.0f, world_.Screen().height / 2.0f, 0.0f});
}

void Autoplay::Tap(engine::vec3 screen) {
  auto& input = world_.System<engine::Input>();
  input.PointerDown(kFinger, {screen.x, screen.y});
  input.PointerUp(kFinger, {screen.x, screen.y});
  quietUntil_ = frames_ + 2;
}

}  // namespace app
