// PlayerComponent's lifecycle: start-up, its listeners, the automatic income, the scene
// switch and the saving of the record.

#include <exception>
#include <limits>
#include <stdexcept>

#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "game/core/event_component.h"
#include "game/core/game.h"
#include "game/core/task_component.h"
#include "game/economy/economy_texts.h"
#include "game/economy/player_component.h"
#include "game/economy/player_events.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/toast.h"
#include "game/economy/user_data_start.h"

namespace game {
engine::DateTime PlayerComponent::Now() const { return GetWorld().GetClock().Now(); }

EventComponent& PlayerComponent::Bus() const {
  EventComponent* bus = EventComponent::In(GetWorld());
  if (!bus) throw std::logic_error("the record's owner needs the event bus on /Global");
  return *bus;
}

TaskComponent& PlayerComponent::Tasks() const {
  TaskComponent* tasks = TaskComponent::In(GetWorld());
  if (!tasks) throw std::logic_error("the record's owner needs the scheduler on /Global");
  return *tasks;
}

void PlayerComponent::Init() {
  InitGameData();
  RegisterListeners();
  // Besides pause, focus loss and quit, so that a killed process loses at most 30 s of play.
  saveTask_ =
      Tasks().RunRepeatTask(kSaveInterval, Action(this, &PlayerComponent::SaveRecord), false);
}

void PlayerComponent::InitGameData() {
  std::unique_ptr<UserData> loaded = store_ ? store_->Load() : nullptr;
  userData_ = loaded ? std::move(loaded) : std::make_unique<UserData>(InitData());
  AdjustForNewRun(*userData_, Now(), Game::Verssion(GetWorld()));
}

void PlayerComponent::RegisterListeners() {
  EventComponent& bus = Bus();
  bus.RegisterEvent(EventID::SliceProhit, this, &PlayerComponent::SliceProhit);
  bus.RegisterEvent(EventID::SliceProhitLvChange, this, &PlayerComponent::SliceLvChange);
  bus.RegisterEvent(EventID::OpenBoxEnd, this, &PlayerComponent::OpenBoxEnd);
  bus.RegisterEvent(EventID::OpenLimitScene, this, &PlayerComponent::OpenLimitScene);
  bus.RegisterEvent(EventID::CloseLimitScene, this, &PlayerComponent::CloseLimitScene);
  bus.RegisterEvent(EventID::TryItem, this, &PlayerComponent::TryItem);
  bus.RegisterEvent(EventID::InitScene, this, &PlayerComponent::InitScene);
}

void PlayerComponent::InitScene(const PlayerDataPtr& playerData) {
  AutoProhit(playerData);
  const std::int32_t scene = GetUserData().currentScene;
  // Uses the multiplier stored now; the next line replaces it.
  ChangeSliceProhitLv(scene, playerData->sliceProhitLv);
  ChangeGoldMultiple(scene, ProhitHelper::GetGoldMultiple(playerData->transLifeLv));
}

void PlayerComponent::AutoProhit(const PlayerDataPtr& playerData) {
  TaskComponent& tasks = Tasks();
  tasks.CancelTask(autoProhitTask);
  // The task pays into the state it was started for; a reincarnation's "InitScene" replaces it.
  autoProhitTask = tasks.RunRepeatTask(
      kAutoProhitInterval,
      [self = engine::Ref<PlayerComponent>(this), playerData] {
        if (self) self->PayAutoProhit(playerData);
      },
      false);
}

void PlayerComponent::PayAutoProhit(const PlayerDataPtr& playerData) {
  // Gold is re-read for every line, so the four credits add up.
  for (int line = 1; line <= 4; ++line) {
    const double income = playerData->AutoProhit(line);
    if (income >= 1)
      ChangeGold(GetUserData().currentScene, playerData->goldNumber + income * kAutoProhitInterval);
  }
  SendSceneEvent(Bus(), EventID::AutoProhit, playerData);
}

void PlayerComponent::SliceProhit(std::int32_t i, engine::vec3 /*scrennPoint*/) {
  UserData& ud = GetUserData();
  const std::int32_t s = ud.currentScene;
  const PlayerData& pd = ud[s];
  ChangeGold(s, pd.goldNumber + SliceGain(pd, i));
  ChangeBoxNumber(s, CountUp(ud[s].boxNumber));
  if (ud[s].boxNumber >= 300) ChangeBoxNumber(s, 0);
  ChangeSliceNum(CountUp(ud.sliceNum));
  if (i == 1) ChangeSlicePerfectNum(CountUp(ud.slicePerfectNum));
}

void PlayerComponent::SliceLvChange(const PlayerDataPtr& playerData) {
  if (playerData->sliceProhitLv > kLimitSceneSliceLv && GetUserData().limitEndTime.IsUnset())
    OpenLimitScene();
}

void PlayerComponent::OpenLimitScene() {
  UserData& ud = GetUserData();
  ud.litmitTime = Now();
  ud.limitEndTime = ud.litmitTime.AddDays(2);
  SendUserEvent(Bus(), EventID::ChangeLimitSceneOpen, ud);
}

void PlayerComponent::CloseLimitScene() {
  UserData& ud = GetUserData();
  ud.isOpenLitmit = false;  // limitEndTime stays set: the scene never unlocks again
  SendUserEvent(Bus(), EventID::ChangeLimitSceneOpen, ud);
}

void PlayerComponent::OpenBoxEnd() { GetUserData().Current().curBoxStage = 0; }

void PlayerComponent::TryItem(std::int32_t i) {
  const std::int32_t previous = GetUserData().Current().currentKnife;
  ChangeCurKnife(GetUserData().currentScene, i);
  // Never cancelled: a second trial within the minute restores the first trial knife.
  Tasks().RunDelayTask(
      kTryItemSeconds,
      [self = engine::Ref<PlayerComponent>(this), previous] {
        if (self) self->ChangeCurKnife(self->GetUserData().currentScene, previous);
      },
      false);
}

void PlayerComponent::ChangeScene(std::int32_t id) {
  UserData& ud = GetUserData();
  if (id == ud.currentScene) return;
  SendSceneEvent(Bus(), EventID::SceneLeave, ud.GetPlayerDataPtr(ud.currentScene));
  ud.currentScene = id;
  ud[1].currentKnife = ud[0].currentKnife;  // the limited scene uses the main scene's knife
  SendSceneEvent(Bus(), EventID::InitScene, ud.GetPlayerDataPtr(id));
}

// --- Saving.

void PlayerComponent::SaveRecord() {
  if (!userData_) return;
  userData_->offLineTime = Now();
  if (!store_) return;
  // A failed save keeps the previous stored record; play goes on and the next save retries.
  bool saved = false;
  try {
    if (saveAdjusters_.empty()) {
      saved = store_->Save(*userData_);
    } else {
      // A deep copy, so the adjusters never touch the live scene states.
      UserData copy = *userData_;
      for (auto& [id, scene] : copy.playerDatas) scene = std::make_shared<PlayerData>(*scene);
      for (const Callback<UserData&>& adjust : saveAdjusters_) adjust(copy);
      saved = store_->Save(copy);
    }
  } catch (const std::exception& e) {
    engine::log::Error("saving the record failed: {}", e.what());
  }
  if (saved) {
    ++savesWritten_;
    return;
  }
  engine::log::Error("the record was not saved; the stored one is kept");
  if (savesFailed_++ > 0) return;  // told once per run
  if (saveFailureNotice_)
    saveFailureNotice_(SaveFailedText());
  else
    Toasts::Of(GetWorld()).Show(SaveFailedText());
}

const std::string& PlayerComponent::SaveFailedText() const {
  return EconomyTexts::Of(GetWorld()).saveFailed;
}

bool PlayerComponent::ReplaceRecord(UserData record) {
  if (!userData_) return false;
  // The store's previous file becomes the backup: the record as it is now. When that cannot
  // be written the replacement would lose it, so nothing changes.
  const std::int64_t failed = savesFailed_;
  SaveRecord();
  if (savesFailed_ != failed) return false;
  userData_ = std::make_unique<UserData>(std::move(record));
  AdjustForNewRun(*userData_, Now(), Game::Verssion(GetWorld()));
  SaveRecord();
  EventComponent& bus = Bus();
  UserData& d = *userData_;
  bus.SendEvent(EventID::InitScene, d.GetPlayerDataPtr(d.currentScene));
  bus.SendEvent(EventID::DiamondChange, d);
  bus.SendEvent(EventID::ChangeSliceNum, d);
  bus.SendEvent(EventID::ChangeSliceFruitNum, d);
  bus.SendEvent(EventID::ChangePerfectSliceNum, d);
  return true;
}

void PlayerComponent::OnApplicationPause(bool paused) {
  engine::log::Info("Pause{}", paused ? "True" : "False");
  if (paused) SaveRecord();
}

void PlayerComponent::OnApplicationFocus(bool focused) {
  engine::log::Info("Focus{}", focused ? "True" : "False");
  if (!focused) SaveRecord();
}

void PlayerComponent::OnApplicationQuit() { SaveRecord(); }

}  // namespace game
