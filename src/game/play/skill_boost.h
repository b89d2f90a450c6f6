#pragma once
// The timed boosts of the main screen: 0 every slice perfect (90 s), 1 the knife twice as fast
// (90 s), 2 the gold multiple doubled (120 s).
//
// A boost never leaves a lasting change. Its start effect remembers what it changed and where
// (the scene state, the knife holder); its end effect puts back exactly those values there,
// and only where the boosted value is still in place. Boosts never stack: a new one ends the
// running one first. A scene switch or a reincarnation ends the boost before the scene is
// left, and a record saved while a boost runs holds the values without it.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/core/task.h"
#include "game/economy/user_data.h"
#include "game/play/reward_tables.h"

namespace game {

class KnifeCtrl;

class SkillBoost : public engine::Component {
 public:
  static constexpr int kPerfect = 0, kSpeed = 1, kGold = 2, kCount = 3;
  static constexpr float kPerfectRate = 1.0f;

  /// Durations and offer weights of the three boosts.
  std::array<BoostKind, kCount> boosts{{{90, 0.35f}, {90, 0.35f}, {120, 0.30f}}};

  // What the main screen shows: a boost started, a countdown tick (seconds left), the end.
  std::function<void(int index)> onStart;
  std::function<void(float secondsLeft)> onTick;
  std::function<void()> onEnd;

  /// The boost to offer after a box, by the offer weights.
  int DrawOffer() const;
  /// Ends the running boost, then starts boost `i` (0–2; others do nothing).
  void UseSkill(int i);
  /// Ends the running boost, if any.
  void CancelSkill();
  /// "SceneLeave": the scene the boost went to is being left or replaced.
  void SceneLeave(const PlayerDataPtr& scene);

  /// The running boost, or none.
  std::optional<int> ActiveSkill() const { return active_; }
  /// Seconds left of the running boost, as its countdown shows them.
  float SkillTime() const { return skillTime_; }

 protected:
  void OnDestroy() override;

 private:
  /// What the start effect changed, to be put back exactly.
  struct Applied {
    std::int32_t sceneId = 0;
    PlayerDataPtr scene;  // the state the effect went to
    std::int32_t multipleBefore = 0, multipleBoosted = 0;
    float rateBefore = 0, rateBoosted = 0;
    engine::Ref<KnifeCtrl> knife;
    float maxStep = 0, moveSpeed = 0, sliceSpeed = 0;  // before
    float maxStepBoosted = 0, moveSpeedBoosted = 0, sliceSpeedBoosted = 0;
  };

  void Hook();
  /// The end timer: the countdown reaches 0, then the boost ends.
  void EndSkill();
  void Apply(int i);
  void Undo();
  /// The live scene state the effect went to, or null when it was replaced since.
  PlayerData* LiveScene() const;
  void WithoutBoost(UserData& copy) const;

  std::optional<int> active_;
  Applied applied_;
  float skillTime_ = 0;
  TaskPtr skillTimeTask;
  TaskPtr skillCancelTask;
  bool hooked_ = false;
};

}  // namespace game
