/*
 * Flies an object back and forth along a list of points, one direction per showing. OnEnable picks
 * the sprites and starts a leg, and each leg's completion calls AutoMove again until the path runs
 * out and the object hides itself.
 */
#include "game/play/carrot_fly.h"

#include "engine/scene/world.h"
#include "engine/tween/tween.h"

namespace game {

void CarrotFly::Awake() {
  if (!points.empty()) GetTransform().SetLocalPosition(points.front());
}

void CarrotFly::OnEnable() {
  const int kind = rewardType == RewardType::Gold ? 0 : rewardType == RewardType::Diamond ? 1 : -1;
  if (kind >= 0) {
    const auto k = static_cast<std::size_t>(kind);
    if (carrotImage && k < carrotSprites.size()) carrotImage->sprite = carrotSprites[k];
    for (const engine::Ref<engine::Image>& wing : wingImage1)
      if (wing && k < wingSprites.size()) wing->sprite = wingSprites[k];
  }
  AutoMove();
}

void CarrotFly::AutoMove() {
  const int count = static_cast<int>(points.size());
  const int next = curIndex + (isReverse ? -1 : 1);
  // With three points, going forward from index 2 gives next 3: the index stays 2, the direction
  // flips, and the next showing heads for 1.
  if (next < 0 || next >= count) {
    curIndex = next < 0 ? 0 : count - 1;
    if (count > 0) GetTransform().SetLocalPosition(points[static_cast<std::size_t>(curIndex)]);
    isReverse = !isReverse;
    Owner().SetActive(false);
    return;
  }
  // Already the target while the leg runs, so after a hide in mid-leg the next showing heads for
  // the point beyond it.
  curIndex = next;
  const engine::Ref<CarrotFly> self(this);
  GetWorld()
      .System<engine::TweenSystem>()
      .LocalMove(Owner(), points[static_cast<std::size_t>(curIndex)], kLegSeconds)
      .OnComplete([self] {
        if (CarrotFly* c = self.Get()) c->AutoMove();
      });
}

void CarrotFly::OnDisable() { StopTweens(); }

void CarrotFly::StopTweens() {
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  tweens.StopAll(Owner());
  if (wing1) tweens.StopAll(*wing1);
  if (wing2) tweens.StopAll(*wing2);
}

}  // namespace game
