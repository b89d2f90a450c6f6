#pragma once
// The autoplay player's part in the reward loop: it takes what a thrifty player takes. In the
// diamond variants it takes a reward when it has the diamonds and declines it otherwise, opens
// every card it has keys for and buys the extra keys when it can, takes a boost when one is
// offered and affordable, and taps the carrot. Announcements are tapped away. In the ads-only
// variant it takes what a video pays for when a host activity is attached, and declines
// otherwise (no video completes without one). A take is tapped once per showing: after a
// video that failed it leaves by the exit.
//
// Every tap goes through the UI driver: the object's screen point, the input, the UI ray cast.

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/scene/world.h"
#include "engine/ui/ui_driver.h"

namespace game {
class UIMain;
class UIMainBonus;
class UIReward;
class UIRewardTip;
}  // namespace game

namespace app {

class RewardAutoplay {
 public:
  explicit RewardAutoplay(engine::World& world) : world_(world), driver_(world) {}
  /// One frame's decision; true when the reward loop has the player's attention (a panel or
  /// a tip is up), so the player does not tap the play field meanwhile.
  bool Frame();

 private:
  static constexpr int kReactionFrames = 12;  // a fifth of a second between two taps
  bool Tap(const engine::SceneObject* o);
  void TapScreen(float x, float y);

  engine::World& world_;
  engine::UiDriver driver_;
  // The panels asked for every frame (see Kept in the .cpp).
  engine::Ref<game::UIMain> main_;
  engine::Ref<game::UIReward> reward_;
  engine::Ref<game::UIRewardTip> tip_;
  engine::Ref<game::UIMainBonus> bonus_;
  int wait_ = 0;
  std::int64_t showing_ = 0;       // the reward panel's showing last answered
  std::int64_t videosBefore_ = 0;  // the host bridge's video requests before that showing
};

/// The headless summary's reward figures: "rewards" (the reward panel's showings per kind:
/// trial, gold, wheel, cards), "boosts" (boosts started) and "carrots" (carrot bonuses
/// granted).
void AddRewardFigures(nlohmann::json& summary);

}  // namespace app
