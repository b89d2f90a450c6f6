#pragma once
// The simulated player's economy and progression in a headless run (--autoplay): every half
// second of game time it buys the best-paying affordable upgrade and takes the progression
// step that the policy (autoplay_policy.h) chooses: join and enter the limited scene,
// reincarnate there and in the main scene. Progression goes through the screens as a player's
// taps do (the UI driver): the reincarnation button, then the panel's button; the limited
// scene's button, then the join button. One tap per decision, so each step waits for the
// panel it opened. Upgrades are bought through the ledger as the profit panel's cards would.

#include <cstdint>
#include <string_view>

#include "app/autoplay_policy.h"

namespace engine {
class World;
class UiDriver;
}  // namespace engine

namespace app::autoplay {

class ProgressPlayer {
 public:
  ProgressPlayer(engine::World& world, engine::UiDriver& ui) : world_(world), ui_(ui) {}
  /// Called once per frame before the frame runs.
  void Frame();

  int UpgradesBought() const { return upgrades_; }

 private:
  static constexpr int kDecideFrames = 30;
  void BuyUpgrades(game::PlayerData& scene, std::int32_t sceneID);
  void Take(Progress step);
  /// Whether the UI object at `path` is shown.
  bool Shown(std::string_view path) const;
  /// Queues a tap on `path`; logs why when it could not reach it.
  void Press(std::string_view path);

  engine::World& world_;
  engine::UiDriver& ui_;
  std::int64_t frames_ = 0;
  double stuckSeconds_ = 0.0;
  std::int32_t lastScene_ = 0;
  std::int32_t lastLevel_ = 1;
  int upgrades_ = 0;
};

}  // namespace app::autoplay
