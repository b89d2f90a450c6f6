#pragma once
// The progression choices of the simulated player (--autoplay): which screen to tap next to
// join and enter the limited scene, and to reincarnate there and in the main scene, as the
// policy (autoplay_policy.h) chooses. It only chooses; the player (autoplay.h) taps, with the
// same finger that holds the upgrade cards, and it buys nothing (the player's card holding
// does). One tap per decision, so each step waits for the panel it opened.

#include <array>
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
  /// Frames between two decisions (half a second).
  static constexpr int kDecideFrames = 30;

  ProgressPlayer(engine::World& world, engine::UiDriver& ui) : world_(world), ui_(ui) {}
  /// Watches the treasure boxes; every frame. A box stage lasts only until its box is opened,
  /// and the boxes are opened while no decision is taken.
  void Watch();
  /// The UI path to tap for the next progression step, empty when there is none.
  /// `upgradeAffordable`: whether the player could buy an upgrade now (its wait for one).
  std::string_view Next(bool upgradeAffordable);

 private:
  std::string_view Path(Progress step) const;
  /// Whether the UI object at `path` is shown.
  bool Shown(std::string_view path) const;

  engine::World& world_;
  engine::UiDriver& ui_;
  double affordableAt_ = 0.0;  // game time an upgrade was last affordable (or the scene new)
  std::int32_t lastScene_ = -1;
  std::int32_t lastLevel_ = -1;
  /// Per scene: the reincarnation level watched and whether its third box was reached since.
  struct Boxes {
    std::int32_t level = -1;
    bool third = false;
  };
  std::array<Boxes, 2> boxes_{};
};

}  // namespace app::autoplay
