/*
 * Runs one timed boost at a time: it changes a live value, counts the seconds down and then
 * restores what it changed. UseSkill ends the running boost, lets Apply record the old and boosted
 * values in applied_, and starts two tasks, a one-second countdown and a single end timer. The end
 * timer, a scene leave, a new boost and destruction all meet in CancelSkill, where Undo reads
 * applied_ and active_ before they are cleared. WithoutBoost uses the same applied_ values to take
 * the boost out of a record copy while play goes on boosted.
 */
#include "game/play/skill_boost.h"

#include <limits>
#include <vector>

#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/math_helper.h"
#include "game/core/task_component.h"
#include "game/economy/player_component.h"
#include "game/play/game_scene.h"
#include "game/play/knife_ctrl.h"
#include "game/play/player_scene.h"

namespace game {

namespace {

// Doubles with saturation, since signed overflow is undefined. 1073741823 gives 2147483646, while
// 1073741824 is above kMax / 2 and gives kMax. On the negative side kMin / 2 still doubles exactly
// to kMin.
std::int32_t Doubled(std::int32_t m) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  if (m > kMax / 2) return kMax;
  if (m < kMin / 2) return kMin;
  return m * 2;
}

}  // namespace

int SkillBoost::DrawOffer() const {
  std::vector<float> weights;
  // The weights keep the order of boosts, so a drawn position is also a boost index.
  for (const BoostKind& b : boosts) weights.push_back(b.weight);
  return MathHelper::GetRandom(GetWorld().GetRandom(), weights);
}

void SkillBoost::Hook() {
  // Registration waits for the first boost and happens once. Without the flag each UseSkill would
  // add another listener and another save adjuster.
  if (hooked_) return;
  hooked_ = true;
  EventComponent::In(GetWorld())->RegisterEvent(EventID::SceneLeave, this, &SkillBoost::SceneLeave);
  PlayerComponent::In(GetWorld())
      ->AddSaveAdjuster(Callback<UserData&>(this, &SkillBoost::WithoutBoost));
}

void SkillBoost::UseSkill(int i) {
  // Checked before CancelSkill, so an index out of range leaves a running boost untouched.
  if (i < 0 || i >= kCount) return;
  Hook();
  // Must come before Apply, which takes the present values as the ones to restore. With a multiple
  // of 5 already boosted to 10, applying first would record 10 as the old value and leave it there
  // for good.
  CancelSkill();
  Apply(i);
  active_ = i;
  skillTime_ = boosts[static_cast<std::size_t>(i)].seconds;
  if (onStart) onStart(i);
  TaskComponent& tasks = *TaskComponent::In(GetWorld());
  // The repeating task holds a Ref and looks it up on each tick, so a tick after this component is
  // destroyed does nothing.
  const engine::Ref<SkillBoost> self(this);
  skillTimeTask = tasks.RunRepeatTask(
      1.0f,
      [self] {
        SkillBoost* b = self.Get();
        if (!b) return;
        b->skillTime_ = std::max(0.0f, b->skillTime_ - 1.0f);
        if (b->onTick) b->onTick(b->skillTime_);
      },
      false);
  // Started with the full duration, before a tick has lowered skillTime_. This timer ends the
  // boost; the countdown only feeds the display.
  skillCancelTask = tasks.RunDelayTask(skillTime_, Action(this, &SkillBoost::EndSkill), false);
}

void SkillBoost::SceneLeave(const PlayerDataPtr& /*scene*/) { CancelSkill(); }

void SkillBoost::EndSkill() {
  // The countdown's ticks count whole frames and may trail the end timer by a frame: the
  // badge reads 0s when it goes.
  if (active_ && skillTime_ > 0) {
    skillTime_ = 0;
    if (onTick) onTick(0);
  }
  CancelSkill();
}

void SkillBoost::CancelSkill() {
  // Makes repeated calls harmless: onEnd runs once per boost, however many of the ending paths
  // arrive.
  if (!active_) return;
  // Undo reads *active_, so it has to run before the reset.
  Undo();
  active_.reset();
  if (TaskComponent* tasks = TaskComponent::In(GetWorld())) {
    tasks->CancelTask(skillTimeTask);
    tasks->CancelTask(skillCancelTask);
  }
  skillTimeTask.reset();
  skillCancelTask.reset();
  // Called last, so the listener finds no active boost and both task handles cleared.
  if (onEnd) onEnd();
}

void SkillBoost::Apply(int i) {
  PlayerComponent& player = *PlayerComponent::In(GetWorld());
  UserData& ud = player.GetUserData();
  applied_ = Applied{};
  applied_.sceneId = ud.currentScene;
  // Keeps the state object as well as its id, because LiveScene needs both to notice a replaced
  // scene.
  applied_.scene = ud.GetPlayerDataPtr(ud.currentScene);
  PlayerData& scene = *applied_.scene;
  switch (i) {
    case kPerfect:
      applied_.rateBefore = scene.PerfectSliceRate();
      player.ChangePerfectSliceRate(applied_.sceneId, kPerfectRate);
      // Read back rather than taken from kPerfectRate, so the equality test in Undo compares with
      // the value really stored.
      applied_.rateBoosted = scene.PerfectSliceRate();
      break;
    case kSpeed: {
      GameScene* play = GameScene::In(GetWorld());
      PlayerScene* station = play ? play->CurrentScene.Get() : nullptr;
      KnifeCtrl* knife = station ? station->Knife() : nullptr;
      // Without a knife the boost still runs its time, but applied_.knife stays empty and Undo has
      // nothing to restore.
      if (!knife) break;
      applied_.knife = engine::Ref<KnifeCtrl>(knife);
      applied_.maxStep = knife->maxStep;
      applied_.moveSpeed = knife->moveSpeed;
      applied_.sliceSpeed = knife->sliceSpeed;
      knife->maxStep *= 2;
      knife->moveSpeed *= 2;
      knife->sliceSpeed *= 2;
      applied_.maxStepBoosted = knife->maxStep;
      applied_.moveSpeedBoosted = knife->moveSpeed;
      applied_.sliceSpeedBoosted = knife->sliceSpeed;
      break;
    }
    case kGold:
      applied_.multipleBefore = scene.goldMultiple;
      applied_.multipleBoosted = Doubled(scene.goldMultiple);
      player.ChangeGoldMultiple(applied_.sceneId, applied_.multipleBoosted);
      break;
    default:
      break;
  }
}

PlayerData* SkillBoost::LiveScene() const {
  PlayerComponent* player = PlayerComponent::In(GetWorld());
  if (!player || !player->HasUserData() || !applied_.scene) return nullptr;
  UserData& ud = player->GetUserData();
  const auto it = ud.playerDatas.find(applied_.sceneId);
  // Finding the id is not enough: a scene that was replaced may have a new state under the same
  // id, and old values must not be written into that one.
  return it != ud.playerDatas.end() && it->second == applied_.scene ? it->second.get() : nullptr;
}

void SkillBoost::Undo() {
  PlayerComponent* player = PlayerComponent::In(GetWorld());
  PlayerData* scene = LiveScene();
  switch (*active_) {
    case kPerfect:
      // A non-null scene implies a non-null player, since LiveScene returns null without one. If
      // the rate was changed during the boost, the test fails and the newer value stays.
      if (scene && scene->PerfectSliceRate() == applied_.rateBoosted)
        player->ChangePerfectSliceRate(applied_.sceneId, applied_.rateBefore);
      break;
    case kSpeed:
      if (KnifeCtrl* knife = applied_.knife.Get()) {
        // Each field only where the boost's value is still in place.
        if (knife->maxStep == applied_.maxStepBoosted) knife->maxStep = applied_.maxStep;
        if (knife->moveSpeed == applied_.moveSpeedBoosted) knife->moveSpeed = applied_.moveSpeed;
        if (knife->sliceSpeed == applied_.sliceSpeedBoosted)
          knife->sliceSpeed = applied_.sliceSpeed;
      }
      break;
    case kGold:
      if (scene && scene->goldMultiple == applied_.multipleBoosted)
        player->ChangeGoldMultiple(applied_.sceneId, applied_.multipleBefore);
      break;
    default:
      break;
  }
  // Drops the references to the scene state and the knife along with the remembered numbers.
  applied_ = Applied{};
}

// Edits only the copy it is given. A multiple of 5 boosted to 10 becomes 5 in the copy, while the
// live scene keeps 10 until Undo. The speed boost needs no case here, as it changes fields of the
// knife and not of the record.
void SkillBoost::WithoutBoost(UserData& copy) const {
  if (!active_ || !LiveScene()) return;
  const auto it = copy.playerDatas.find(applied_.sceneId);
  if (it == copy.playerDatas.end() || !it->second) return;
  PlayerData& scene = *it->second;
  if (*active_ == kPerfect && scene.PerfectSliceRate() == applied_.rateBoosted)
    scene.SetPerfectSliceRate(applied_.rateBefore);
  if (*active_ == kGold && scene.goldMultiple == applied_.multipleBoosted)
    scene.goldMultiple = applied_.multipleBefore;
}

void SkillBoost::OnDestroy() {
  // The effect must not outlive its owner; the screens that showed it may be gone already.
  onStart = nullptr;
  onTick = nullptr;
  onEnd = nullptr;
  // With the callbacks already cleared, this restores the values and cancels the tasks without
  // calling out to a screen.
  CancelSkill();
}

}  // namespace game
