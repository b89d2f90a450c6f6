#pragma once
// The save record: one UserData with game-wide values and one PlayerData per play scene
// (0 the main scene, 1 the limited scene). Members are declared in the order the stored format
// writes them. PlayerComponent owns the one live record; scene states are shared_ptr because a
// reincarnation replaces a scene's state while a running task or a panel may still hold the old
// one.

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "engine/platform/clock.h"
#include "game/economy/item_types.h"

namespace game {

/// A counter of the record plus one, staying at the int32 maximum: a stored record may hold any
/// count, and a count stuck at its maximum is still one the game can save and load again.
inline std::int32_t CountUp(std::int32_t v) {
  return v == std::numeric_limits<std::int32_t>::max() ? v : v + 1;
}

using engine::DateTime;

class PlayerData {
 public:
  /// The highest level of the slice line and of each automatic line. Rewards add levels beyond
  /// the last one for sale (the slice line gains some 500 an hour of play at the top), so the
  /// ledger stops there: the record store refuses anything higher as damage.
  static constexpr std::int32_t kMaxLevel = 100000;

  double goldNumber = 0;
  std::int32_t goldMultiple = 1;
  /// `Prohit` (profit) in the member names: the stored member names, by which a saved record is
  /// read.
  std::int32_t sliceProhitLv = 1;
  std::int32_t autoProhit1Lv = 0;
  std::int32_t autoProhit2Lv = 0;
  std::int32_t autoProhit3Lv = 0;
  std::int32_t autoProhit4Lv = 0;
  double sliceProhit = 0;
  double autoProhit1 = 0;
  double autoProhit2 = 0;
  double autoProhit3 = 0;
  double autoProhit4 = 0;
  std::int32_t sliceNumber = 0;
  std::int32_t sliceFruitNumber = 0;
  std::int32_t transLifeLv = 1;
  std::int32_t boxNumber = 0;
  std::int32_t currentFruit = 1;
  std::int32_t currentKnife = 1;
  std::int32_t currentBoard = 0;
  double perfectSliceRate = static_cast<double>(0.4f);
  std::int32_t curBoxStage = 0;
  std::vector<std::int32_t> FruitIds;
  std::vector<std::int32_t> KnifeIds;
  std::vector<std::int32_t> BoardIds;

  /// Read and written through a 32-bit float.
  float PerfectSliceRate() const { return static_cast<float>(perfectSliceRate); }
  void SetPerfectSliceRate(float rate) { perfectSliceRate = static_cast<double>(rate); }

  /// The owned ids and the id in use of an item kind.
  std::vector<std::int32_t>& Owned(ShopType kind);
  const std::vector<std::int32_t>& Owned(ShopType kind) const;
  std::int32_t& Current(ShopType kind);
  std::int32_t Current(ShopType kind) const;
  /// Whether `id` is among the owned ids of `kind`.
  bool Owns(ShopType kind, std::int32_t id) const;

  /// Line 1 … 4 level and cached income; any other id reads 0.
  std::int32_t AutoProhitLv(int id) const;
  double AutoProhit(int id) const;

  friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

using PlayerDataPtr = std::shared_ptr<PlayerData>;

class UserData {
 public:
  /// `isOpenLitmit`: the stored member name, by which a saved record is read.
  bool isOpenLitmit = false;
  bool isLimitShop = false;
  std::int32_t currentScene = 0;
  std::int32_t sliceNum = 0;
  std::int32_t sliceFruitNum = 0;
  std::int32_t slicePerfectNum = 0;
  double diamondNumber = 0;
  std::int32_t watchAdsNum = 0;
  std::int32_t limitHours = 0;
  DateTime onLineTime;
  DateTime offLineTime;
  DateTime litmitTime;
  DateTime limitEndTime;
  std::map<std::int32_t, std::int32_t> adsItemTime;
  std::map<std::int32_t, PlayerDataPtr> playerDatas;
  std::map<std::int32_t, std::int32_t> FruitAdsNum;
  std::map<std::int32_t, std::int32_t> KnifeAdsNum;
  std::map<std::int32_t, std::int32_t> BoardAdsNum;
  /// The videos watched per entry of an item kind's store list.
  std::map<std::int32_t, std::int32_t>& AdsNum(ShopType kind);
  const std::map<std::int32_t, std::int32_t>& AdsNum(ShopType kind) const;

  /// A new record: both scenes hold a default PlayerData.
  UserData();

  /// Read and written through a 32-bit float.
  float DiamondNumber() const { return static_cast<float>(diamondNumber); }
  void SetDiamondNumber(float value) { diamondNumber = static_cast<double>(value); }

  /// The scene's state; a missing scene is created with defaults and added.
  PlayerData& operator[](int sceneID) { return *GetPlayerDataPtr(sceneID); }
  PlayerData& GetPlayerData(int sceneID) { return *GetPlayerDataPtr(sceneID); }
  const PlayerDataPtr& GetPlayerDataPtr(int sceneID);
  void SetPlayerData(int sceneID, PlayerDataPtr data) { playerDatas[sceneID] = std::move(data); }
  /// Adds only when the scene is absent; otherwise logs "已存在PlayerData:{id}".
  void AddPlayerData(int sceneID, PlayerDataPtr data);
  PlayerData& Current() { return GetPlayerData(currentScene); }
  /// The knives the player owns: the main scene's, also while the limited scene (which owns
  /// none of its own) is played.
  const std::vector<std::int32_t>& OwnedKnives() { return GetPlayerData(0).KnifeIds; }

  /// Deep equality (scene states compared by value).
  bool Equals(const UserData& other) const;
};

}  // namespace game
