#pragma once
// The flying carrot of the main screen: it flies its path one leg of 4 s per pair of points and
// hides at the far end; the next showing flies back the other way. The main screen sets
// `rewardType` (Gold or Diamond) before showing it and handles its tap.

#include <array>
#include <vector>

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui.h"
#include "game/play/reward_types.h"

namespace game {

class CarrotFly : public engine::Component {
 public:
  static constexpr float kLegSeconds = 4.0f;

  engine::Ref<engine::SceneObject> wing1, wing2;
  std::vector<engine::vec3> points;  // local positions, in flight order
  engine::Ref<engine::Image> carrotImage;
  std::array<engine::Ref<engine::Image>, 2> wingImage1;
  std::vector<engine::SpritePtr> carrotSprites, wingSprites;  // [0] gold, [1] diamond
  RewardType rewardType = RewardType::Gold;
  int curIndex = 0;
  bool isReverse = false;

  /// One leg: on to the next point, or at the end of the path turn round and hide.
  void AutoMove();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StopTweens();
};

}  // namespace game
