#pragma once
// PlayerComponent: the single owner of the live save record.
//
// The ledger (player_ledger.cpp) is the only way the record changes: each operation writes its
// member(s) and then sends its event, so listeners always read the new values. It validates
// nothing: callers compute the new value (a purchase sets gold − price) and the ledger stores it.
//
// The lifecycle (player_lifecycle.cpp): Init loads or creates the record and registers the
// listeners; every "InitScene" restarts the automatic income; slices, boxes, trial knives and
// the limited scene arrive as events; the record is stamped and saved when the application is
// paused, loses focus or quits, and every 30 s of play.

#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "game/core/component_singleton.h"
#include "game/core/event_id.h"
#include "game/core/task.h"
#include "game/economy/record_store.h"
#include "game/economy/user_data.h"

namespace game {

class EventComponent;
class TaskComponent;

class PlayerComponent : public ComponentSingleton<PlayerComponent> {
 public:
  /// Seconds between two payouts of the automatic income, and between two periodic saves.
  static constexpr float kAutoProhitInterval = 3.0f;
  static constexpr float kSaveInterval = 30.0f;
  /// How long a trial knife lasts.
  static constexpr float kTryItemSeconds = 60.0f;
  /// The first slice level that unlocks the limited scene is above this.
  static constexpr std::int32_t kLimitSceneSliceLv = 50;

  /// Where the record is loaded from and saved to. Set before Init; without a store the game
  /// starts from the first-run record and saves nothing.
  void SetRecordStore(std::shared_ptr<RecordStore> store) { store_ = std::move(store); }

  /// The record's step of the start-up, the first listener registration: InitGameData, then
  /// the listeners in their fixed order.
  void Init() override;
  /// Loads or creates the record and adjusts it for the new run.
  void InitGameData();

  bool HasUserData() const { return userData_ != nullptr; }
  /// The instance once its record exists (from the record's step of the start-up on), else null.
  static PlayerComponent* WithRecord() {
    PlayerComponent* p = Instance();
    return p && p->HasUserData() ? p : nullptr;
  }
  /// The live record; exists from Init on.
  UserData& GetUserData() {
    assert(userData_ && "the record exists only after PlayerComponent::Init");
    return *userData_;
  }

  // --- Ledger: the economy of a scene. Events carry the scene's PlayerDataPtr.
  /// Sets the scene's gold, saturated at ±ProhitHelper::kMaxAmount so that every balance stays
  /// storable; a NaN value (∞ − ∞, 0 × ∞) keeps the balance. Sends "GoldChange" either way.
  void ChangeGold(std::int32_t sceneID, double value);
  /// These two keep levels at most PlayerData::kMaxLevel, and the cached incomes they write
  /// at most ProhitHelper::kMaxAmount.
  void ChangeSliceProhitLv(std::int32_t sceneID, std::int32_t value);
  void ChangeAutoProhitLv(std::int32_t sceneID, std::int32_t id, std::int32_t lv);
  void ChangeGoldMultiple(std::int32_t sceneID, std::int32_t value);
  void ChangeBoxNumber(std::int32_t sceneID, std::int32_t value);
  void ChangePerfectSliceRate(std::int32_t sceneId, float rate);
  void ChangeSliceNumber(std::int32_t sceneID, std::int32_t value);
  void ChangeSliceFruitNumber(std::int32_t sceneID, std::int32_t value);

  // --- Ledger: items of a scene.
  /// Makes `value` the scene's item of `kind` in use; sends the kind's event when it changed.
  void ChangeCur(ShopType kind, std::int32_t sceneID, std::int32_t value);
  /// Adds `id` to the scene's owned items of `kind`; sends the kind's event when it was new.
  void AddItem(ShopType kind, std::int32_t sceneID, std::int32_t id);
  /// The event the ledger sends for a change of the items of `kind` ("FruitsChange" …).
  static const EventID::Scene& ItemsEvent(ShopType kind);
  void ChangeCurFruit(std::int32_t sceneID, std::int32_t value) {
    ChangeCur(ShopType::Fruit, sceneID, value);
  }
  void ChangeCurKnife(std::int32_t sceneID, std::int32_t value) {
    ChangeCur(ShopType::Knife, sceneID, value);
  }
  /// `ChangeCurbBoard` (for ChangeCurBoard): kept as the game's design names this ledger
  /// operation.
  void ChangeCurbBoard(std::int32_t sceneID, std::int32_t value) {
    ChangeCur(ShopType::Board, sceneID, value);
  }
  void AddFruit(std::int32_t sceneID, std::int32_t id) { AddItem(ShopType::Fruit, sceneID, id); }
  void AddKnife(std::int32_t sceneID, std::int32_t id) { AddItem(ShopType::Knife, sceneID, id); }
  void AddBoard(std::int32_t sceneID, std::int32_t id) { AddItem(ShopType::Board, sceneID, id); }

  // --- Ledger: game-wide values. Events carry the UserData.
  /// Saturated at the largest float; a NaN value keeps the count.
  void ChangeDiamond(float value);
  void ChangeSliceNum(std::int32_t value);
  /// `ChangeSliceFoodNum` (it counts fruits): kept as the game's design names this ledger
  /// operation.
  void ChangeSliceFoodNum(std::int32_t value);
  void ChangeSlicePerfectNum(std::int32_t value);
  void ChangeWatchAds(std::int32_t value);
  void WatchItemAds(std::int32_t index, std::int32_t id);
  void ChangeWatchFruitAds(std::int32_t id, std::int32_t value);
  void ChangeWatchKnifeAds(std::int32_t id, std::int32_t value);
  void ChangeWatchBoardAds(std::int32_t id, std::int32_t value);

  /// Reincarnation: a fresh scene state at level `value` that keeps the owned and current
  /// items (and half the gold when `isSuper`). Sends "SceneLeave" with the old state first,
  /// then "InitScene" and "TransLifeLvChange" with the new one.
  void ChangeTransLifeLv(std::int32_t sceneID, std::int32_t value, bool isSuper);

  // --- Lifecycle: listeners (public so that the bus can hold them and tests can call them).
  void InitScene(const PlayerDataPtr& playerData);
  void AutoProhit(const PlayerDataPtr& playerData);
  void SliceProhit(std::int32_t i, engine::vec3 scrennPoint);
  /// The gold one slice credits: the cached slice income (which holds the multiplier of its
  /// last level change), twice for a perfect slice (i == 1). The floating gain shows this.
  static double SliceGain(const PlayerData& scene, std::int32_t i) {
    return i == 1 ? scene.sliceProhit * 2 : scene.sliceProhit;
  }
  void SliceLvChange(const PlayerDataPtr& playerData);
  void OpenLimitScene();
  void CloseLimitScene();
  void OpenBoxEnd();
  void TryItem(std::int32_t i);
  /// Switches between the main scene (0) and the limited scene (1): "SceneLeave" with the
  /// scene left, then "InitScene" with the scene entered.
  void ChangeScene(std::int32_t id);

  /// Stamps offLineTime and writes the record; a failure is logged, told once per run (see
  /// SetSaveFailureNotice) and play goes on; the next save tries again.
  /// Does nothing before the record exists.
  void SaveRecord();
  /// Replaces the live record with `record` (an imported save): the current record is saved
  /// first, so the store's backup holds it; then the new one is adjusted as a loaded record is
  /// for a new run, saved, and its current scene is started ("InitScene") with every display
  /// refreshed. False, with nothing changed, when the current record could not be saved.
  bool ReplaceRecord(UserData record);
  /// Saves that reached the store during this run, and saves that did not.
  std::int64_t SavesWritten() const { return savesWritten_; }
  std::int64_t SavesFailed() const { return savesFailed_; }

  /// Where the first failed save of a run is told to the player. Without one the text goes
  /// to the toast (Toast), so the window layer may show it its own way until the toast panel
  /// exists.
  using SaveFailureNotice = std::function<void(std::string_view text)>;
  void SetSaveFailureNotice(SaveFailureNotice notice) { saveFailureNotice_ = std::move(notice); }
  /// The text of that notice: the world's EconomyTexts::saveFailed (data/texts.json).
  const std::string& SaveFailedText() const;

  // --- Hooks for timed effects (the boosts): what they changed never outlives a scene or
  // reaches the stored record.
  /// Adjusts the copy of the record that a save writes; the live record is left as it is.
  void AddSaveAdjuster(Callback<UserData&> adjuster) {
    saveAdjusters_.push_back(std::move(adjuster));
  }

 protected:
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

 private:
  PlayerData& Scene(std::int32_t sceneID) { return GetUserData()[sceneID]; }
  const PlayerDataPtr& ScenePtr(std::int32_t sceneID) {
    return GetUserData().GetPlayerDataPtr(sceneID);
  }
  engine::DateTime Now() const;
  /// The bus and the scheduler of this component's world, which its Init and the ledger need
  /// (the start-up makes them before the record's step); a missing one throws
  /// std::logic_error naming it.
  EventComponent& Bus() const;
  TaskComponent& Tasks() const;
  void RegisterListeners();
  /// One firing of the automatic income for the state it was started with.
  void PayAutoProhit(const PlayerDataPtr& playerData);

  std::unique_ptr<UserData> userData_;
  std::shared_ptr<RecordStore> store_;
  TaskPtr autoProhitTask;
  TaskPtr saveTask_;
  std::int64_t savesWritten_ = 0;
  std::int64_t savesFailed_ = 0;
  SaveFailureNotice saveFailureNotice_;
  std::vector<Callback<UserData&>> saveAdjusters_;
};

}  // namespace game
