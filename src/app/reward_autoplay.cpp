#include "app/reward_autoplay.h"

#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "game/core/game.h"
#include "game/economy/player_component.h"
#include "game/host/sdk_manager.h"
#include "game/play/card_box.h"
#include "game/play/card_reward.h"
#include "game/ui/panels/ui_reward.h"
#include "game/ui/panels/ui_reward_tip.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_main_bonus.h"
#include "game/ui/ui_manager.h"

namespace app {

namespace {

bool Shown(const engine::SceneObject* o) { return o && o->ActiveInHierarchy(); }

/// The panel `find` names, kept while it lives: a panel registry holds one panel per class
/// until that panel is gone (none is ever taken out), so a live kept panel is the one `find`
/// would give. Asked every frame, which otherwise looks the type up by name four times.
template <class T, class F>
T* Kept(engine::Ref<T>& kept, F&& find) {
  if (T* p = kept.Get()) return p;
  T* p = find();
  if (p) kept = engine::Ref<T>(p);
  return p;
}
template <class T>
bool Shown(const engine::Ref<T>& c) {
  return c && Shown(&c->Owner());
}

}  // namespace

bool RewardAutoplay::Tap(const engine::SceneObject* o) {
  // An empty answer from Press means the tap went through. A failed tap starts no pause, so the
  // next frame may try again at once.
  if (!o || !driver_.Press(engine::UiDriver::PathOf(*o)).empty()) return false;
  wait_ = kReactionFrames;
  return true;
}

// For taps aimed at a place instead of an object. Press and release are queued together, and the
// pause starts whatever was hit.
void RewardAutoplay::TapScreen(float x, float y) {
  auto& input = world_.System<engine::Input>();
  input.PointerDown(0, {x, y});
  input.PointerUp(0, {x, y});
  wait_ = kReactionFrames;
}

bool RewardAutoplay::Frame() {
  game::UIManager* ui = game::UIManager::Instance();
  game::UIMain* main =
      ui ? Kept(main_,
                [ui]() -> game::UIMain* {
                  return ui->Registry().Peek<game::UIMain>() ? ui->Get<game::UIMain>() : nullptr;
                })
         : nullptr;
  game::PlayerComponent* player = game::PlayerComponent::Instance();
  if (!main || !player || !player->HasUserData() || !main->Owner().ActiveInHierarchy())
    return false;
  game::UIReward* reward = Kept(reward_, [main] { return main->Get<game::UIReward>(); });
  game::UIRewardTip* tip = Kept(tip_, [main] { return main->Get<game::UIRewardTip>(); });
  game::UIMainBonus* bonus = Kept(bonus_, [main] { return main->Get<game::UIMainBonus>(); });
  const bool tipUp = tip && tip->Owner().ActiveSelf();
  const bool rewardUp = reward && reward->IsOpen();
  if (wait_ > 0) {
    --wait_;
    return tipUp || rewardUp;
  }
  const float diamonds = player->GetUserData().DiamondNumber();
  const bool pays = game::Game::Verssion() != game::VersionDefine::AdsVersion;
  // In the ads-only build a take costs a video, which only a host activity can show.
  game::SDKManager* sdk = game::SDKManager::Instance();
  const bool videos = !pays && sdk && sdk->OnAndroid();
  auto affords = [&](std::int32_t price) {
    return pays ? diamonds >= static_cast<float>(price) : videos;
  };

  if (tipUp) {
    if (tip->InPayMode()) {
      // The pay-mode tips come from a boost or a carrot the player chose: pay when it can.
      engine::Button* pay = tip->diamondButton.Get();
      const bool paid = pay && affords(tip->Price()) && Tap(&pay->Owner());
      if (!paid && tip->exitButton) Tap(&tip->exitButton->Owner());
    } else {
      // A tap on the dim, above the dialog, closes an announcement.
      const auto screen = world_.Screen();
      TapScreen(screen.width * 0.5f, screen.height * 0.92f);
    }
    return true;
  }

  if (rewardUp) {
    const game::RewardTables& t = reward->tables;
    // A video is asked for once per showing: one the host did not play to the end leaves the
    // offer to its exit.
    std::int64_t showing = 0;
    for (const auto& [kind, n] : reward->Shown()) showing += n;
    const std::int64_t videosAsked = sdk ? sdk->Count().videosAsked : 0;
    if (showing != showing_) {
      showing_ = showing;
      videosBefore_ = videosAsked;
    }
    const bool asked = videosAsked > videosBefore_;
    auto takeOrLeave = [&](const engine::Ref<engine::Button>& take, std::int32_t price,
                           const engine::Ref<engine::Button>& exit) {
      if (!asked && affords(price) && Shown(take) && Tap(&take->Owner())) return;
      if (Shown(exit)) Tap(&exit->Owner());
    };
    switch (reward->currentReward) {
      case game::UIReward::kTrial:
        takeOrLeave(reward->tryItemAdsButton, t.trialPrice, reward->tryItemExitButton);
        break;
      case game::UIReward::kGold:
        takeOrLeave(reward->goldAdsButton, t.goldPrice, reward->goldExitButton);
        break;
      case game::UIReward::kWheel:
        if (!reward->isTurn)
          takeOrLeave(reward->turnTableAdsButton, t.wheelPrice, reward->turnTalbleExitButton);
        break;
      case game::UIReward::kCards: {
        game::CardBox* box = reward->Cards();
        if (!box) break;
        if (box->KeyNum > 0) {
          for (game::CardReward* card : reward->cardsView->ComponentsInTree<game::CardReward>())
            if (!card->IsOpen() && Tap(&card->Owner())) break;
        } else {
          takeOrLeave(reward->cardAdsButton, t.keysPrice, reward->cardExitButton);
        }
        break;
      }
      default:
        break;
    }
    return true;
  }

  if (bonus) {
    if (engine::Button* offered = bonus->OfferedSkill();
        offered && affords(bonus->tables.boostPrice) && Tap(&offered->Owner()))
      return true;
    if (Shown(main->carrotFlyButton) && Tap(&main->carrotFlyButton->Owner())) return true;
  }
  return false;
}

}  // namespace app

namespace app {

void AddRewardFigures(nlohmann::json& summary) {
  game::UIManager* ui = game::UIManager::Instance();
  game::UIMain* main =
      ui && ui->Registry().Peek<game::UIMain>() ? ui->Get<game::UIMain>() : nullptr;
  if (!main) return;
  nlohmann::json rewards = nlohmann::json::object();
  if (game::UIReward* reward = main->Get<game::UIReward>()) {
    const char* const names[] = {"", "trial", "gold", "wheel", "cards"};
    for (int kind = game::UIReward::kTrial; kind <= game::UIReward::kCards; ++kind) {
      const auto it = reward->Shown().find(kind);
      rewards[names[kind]] = it == reward->Shown().end() ? 0 : it->second;
    }
  }
  summary["rewards"] = std::move(rewards);
  if (game::UIMainBonus* bonus = main->Get<game::UIMainBonus>()) {
    summary["boosts"] = bonus->BoostsUsed();
    summary["carrots"] = bonus->CarrotsTaken();
  }
}

}  // namespace app
