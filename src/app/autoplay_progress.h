#pragma once
// The simulated player's economy and progression in a headless run (--autoplay): every half
// second of game time it buys the best-paying affordable upgrade and takes the progression
// step that the policy (autoplay_policy.h) chooses: join and enter the limited scene,
// reincarnate there and in the main scene.

#include <cstdint>

#include "app/autoplay_policy.h"

namespace engine {
class World;
}

namespace app::autoplay {

class ProgressPlayer {
 public:
  explicit ProgressPlayer(engine::World& world) : world_(world) {}
  /// Called once per frame before the frame runs.
  void Frame();

  int UpgradesBought() const { return upgrades_; }

 private:
  static constexpr int kDecideFrames = 30;
  void BuyUpgrades(game::PlayerData& scene, std::int32_t sceneID);
  void Take(Progress step);

  engine::World& world_;
  std::int64_t frames_ = 0;
  double stuckSeconds_ = 0.0;
  int upgrades_ = 0;
};

}  // namespace app::autoplay
