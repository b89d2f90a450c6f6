/*
 * Gives access to the save record by item kind, line number or scene id, and compares two records
 * by value. The template OfKind maps an item kind to its member for the owned ids, the id in use
 * and the ad counts alike. Scene states sit behind shared pointers in a map: GetPlayerDataPtr
 * fills an absent one on demand, while AddPlayerData refuses to replace one.
 */
#include "game/economy/user_data.h"

#include <algorithm>

#include "engine/platform/log.h"

namespace game {

std::int32_t PlayerData::AutoProhitLv(int id) const {
  switch (id) {
    case 1:
      return autoProhit1Lv;
    case 2:
      return autoProhit2Lv;
    case 3:
      return autoProhit3Lv;
    case 4:
      return autoProhit4Lv;
    default:
      return 0;
  }
}

double PlayerData::AutoProhit(int id) const {
  switch (id) {
    case 1:
      return autoProhit1;
    case 2:
      return autoProhit2;
    case 3:
      return autoProhit3;
    case 4:
      return autoProhit4;
    default:
      return 0;
  }
}

namespace {

/// The member of `owner` that holds item kind `kind`'s value: one of the three per kind.
template <class Owner, class T>
T& OfKind(Owner& owner, ShopType kind, T Owner::*fruit, T Owner::*knife, T Owner::*board) {
  // A kind other than Knife or Board yields the fruit member, so a new ShopType value would read
  // and write fruit data until it gets a branch here.
  return owner.*(kind == ShopType::Knife ? knife : kind == ShopType::Board ? board : fruit);
}

}  // namespace

std::vector<std::int32_t>& PlayerData::Owned(ShopType kind) {
  return OfKind(*this, kind, &PlayerData::FruitIds, &PlayerData::KnifeIds, &PlayerData::BoardIds);
}

const std::vector<std::int32_t>& PlayerData::Owned(ShopType kind) const {
  // The non-const overload only selects a member, so dropping const writes nothing, and the result
  // is const again on return.
  return const_cast<PlayerData&>(*this).Owned(kind);
}

std::int32_t& PlayerData::Current(ShopType kind) {
  return OfKind(*this, kind, &PlayerData::currentFruit, &PlayerData::currentKnife,
                &PlayerData::currentBoard);
}

std::int32_t PlayerData::Current(ShopType kind) const {
  return const_cast<PlayerData&>(*this).Current(kind);
}

bool PlayerData::Owns(ShopType kind, std::int32_t id) const {
  const std::vector<std::int32_t>& ids = Owned(kind);
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

UserData::UserData() {
  playerDatas[0] = std::make_shared<PlayerData>();
  playerDatas[1] = std::make_shared<PlayerData>();
}

std::map<std::int32_t, std::int32_t>& UserData::AdsNum(ShopType kind) {
  return OfKind(*this, kind, &UserData::FruitAdsNum, &UserData::KnifeAdsNum,
                &UserData::BoardAdsNum);
}

const std::map<std::int32_t, std::int32_t>& UserData::AdsNum(ShopType kind) const {
  return const_cast<UserData&>(*this).AdsNum(kind);
}

const PlayerDataPtr& UserData::GetPlayerDataPtr(int sceneID) {
  // Indexing inserts a null slot for an unknown id, so one null test covers both a missing scene
  // and one held as null.
  auto& slot = playerDatas[sceneID];
  if (!slot) slot = std::make_shared<PlayerData>();
  return slot;
}

void UserData::AddPlayerData(int sceneID, PlayerDataPtr data) {
  // A slot holding null counts as present too: it stays null and `data` is dropped.
  if (playerDatas.count(sceneID)) {
    engine::log::Error("已存在PlayerData:{}", sceneID);
    return;
  }
  playerDatas[sceneID] = std::move(data);
}

bool UserData::Equals(const UserData& o) const {
  if (!(isOpenLitmit == o.isOpenLitmit && isLimitShop == o.isLimitShop &&
        currentScene == o.currentScene && sliceNum == o.sliceNum &&
        sliceFruitNum == o.sliceFruitNum && slicePerfectNum == o.slicePerfectNum &&
        diamondNumber == o.diamondNumber && watchAdsNum == o.watchAdsNum &&
        limitHours == o.limitHours && onLineTime == o.onLineTime && offLineTime == o.offLineTime &&
        litmitTime == o.litmitTime && limitEndTime == o.limitEndTime &&
        adsItemTime == o.adsItemTime && FruitAdsNum == o.FruitAdsNum &&
        KnifeAdsNum == o.KnifeAdsNum && BoardAdsNum == o.BoardAdsNum &&
        playerDatas.size() == o.playerDatas.size()))
    return false;
  // The map sizes are already known to be equal, so finding each id of this record in the other
  // proves the id sets equal.
  for (const auto& [id, pd] : playerDatas) {
    auto it = o.playerDatas.find(id);
    // Compares only whether the pointers are null: one null and one set differ, two nulls count as
    // equal.
    if (it == o.playerDatas.end() || !pd != !it->second) return false;
    if (pd && !(*pd == *it->second)) return false;
  }
  return true;
}

}  // namespace game
