// PlayerComponent's ledger: write, then announce. Every operation that takes a scene id reads
// the scene through UserData[sceneID], which creates a missing scene with defaults.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/platform/log.h"
#include "game/core/event_component.h"
#include "game/economy/player_component.h"
#include "game/economy/player_events.h"
#include "game/economy/prohit_helper.h"

namespace game {
namespace {

/// Appends `id` unless owned already; the duplicate is logged. Returns whether it appended.
bool AppendOwned(std::vector<std::int32_t>& ids, std::int32_t id) {
  if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
    engine::log::Error("已存在:{}", id);
    return false;
  }
  ids.push_back(id);
  return true;
}

}  // namespace

// --- The economy of a scene.

void PlayerComponent::ChangeGold(std::int32_t sceneID, double value) {
  PlayerData& pd = Scene(sceneID);
  // A sum past the double range keeps the largest amount: the record store refuses a
  // non-finite balance, so an infinite one would cost the player the whole record at the next
  // start. NaN only comes from arithmetic on an infinite amount handed in from outside
  // (∞ − ∞, 0 × ∞); the balance is kept rather than turned into a value that compares false
  // with every price.
  if (!std::isnan(value)) pd.goldNumber = ProhitHelper::Saturated(value);
  SendSceneEvent(Bus(), EventID::GoldChange, ScenePtr(sceneID));
}

void PlayerComponent::ChangeSliceProhitLv(std::int32_t sceneID, std::int32_t value) {
  PlayerData& pd = Scene(sceneID);
  pd.sliceProhitLv = std::min(value, PlayerData::kMaxLevel);
  pd.sliceProhit =
      ProhitHelper::Saturated(ProhitHelper::GetSliceProhit(pd.sliceProhitLv) * pd.goldMultiple);
  SendSceneEvent(Bus(), EventID::SliceProhitLvChange, ScenePtr(sceneID));
}

void PlayerComponent::ChangeAutoProhitLv(std::int32_t sceneID, std::int32_t id, std::int32_t lv) {
  PlayerData& pd = Scene(sceneID);
  std::int32_t* level = nullptr;
  double* income = nullptr;
  switch (id) {
    case 1:
      level = &pd.autoProhit1Lv, income = &pd.autoProhit1;
      break;
    case 2:
      level = &pd.autoProhit2Lv, income = &pd.autoProhit2;
      break;
    case 3:
      level = &pd.autoProhit3Lv, income = &pd.autoProhit3;
      break;
    case 4:
      level = &pd.autoProhit4Lv, income = &pd.autoProhit4;
      break;
    default:
      break;  // another line id writes nothing but is still announced
  }
  if (level) {
    *level = std::min(lv, PlayerData::kMaxLevel);
    *income = ProhitHelper::Saturated(ProhitHelper::GetAutoProhit(id, *level) * pd.goldMultiple);
  }
  SendSceneEvent(Bus(), EventID::AutoProhitLvChange, ScenePtr(sceneID));
}

void PlayerComponent::ChangeGoldMultiple(std::int32_t sceneID, std::int32_t value) {
  // The cached incomes keep the multiplier of their last level change.
  Scene(sceneID).goldMultiple = value;
  SendSceneEvent(Bus(), EventID::GoldMultipleChange, ScenePtr(sceneID));
}

void PlayerComponent::ChangeBoxNumber(std::int32_t sceneID, std::int32_t value) {
  PlayerData& pd = Scene(sceneID);
  pd.boxNumber = value;
  if (value == 100 || value == 200 || value == 300) pd.curBoxStage = value / 100;
  SendSceneEvent(Bus(), EventID::BoxNumberChange, ScenePtr(sceneID));
}

void PlayerComponent::ChangePerfectSliceRate(std::int32_t sceneId, float rate) {
  Scene(sceneId).SetPerfectSliceRate(rate);
}

void PlayerComponent::ChangeSliceNumber(std::int32_t sceneID, std::int32_t value) {
  Scene(sceneID).sliceNumber = value;
  SendSceneEvent(Bus(), EventID::ChangeSliceNumForScene, ScenePtr(sceneID));
}

void PlayerComponent::ChangeSliceFruitNumber(std::int32_t sceneID, std::int32_t value) {
  Scene(sceneID).sliceFruitNumber = value;
  SendSceneEvent(Bus(), EventID::ChangeSliceFruitNumForScene, ScenePtr(sceneID));
}

// --- Items of a scene.

const EventID::Scene& PlayerComponent::ItemsEvent(ShopType kind) {
  switch (kind) {
    case ShopType::Knife:
      return EventID::KnifesChange;
    case ShopType::Board:
      return EventID::BoardsChange;
    case ShopType::Fruit:
      break;
  }
  return EventID::FruitsChange;
}

void PlayerComponent::ChangeCur(ShopType kind, std::int32_t sceneID, std::int32_t value) {
  std::int32_t& current = Scene(sceneID).Current(kind);
  if (current == value) return;
  current = value;
  SendSceneEvent(Bus(), ItemsEvent(kind), ScenePtr(sceneID));
}

void PlayerComponent::AddItem(ShopType kind, std::int32_t sceneID, std::int32_t id) {
  if (AppendOwned(Scene(sceneID).Owned(kind), id))
    SendSceneEvent(Bus(), ItemsEvent(kind), ScenePtr(sceneID));
}

// --- Game-wide values.

void PlayerComponent::ChangeDiamond(float value) {
  // Diamonds are a 32-bit float: a sum past its range keeps the largest one (see ChangeGold).
  constexpr float kMax = std::numeric_limits<float>::max();
  if (!std::isnan(value)) GetUserData().SetDiamondNumber(std::clamp(value, -kMax, kMax));
  SendUserEvent(Bus(), EventID::DiamondChange, GetUserData());
}

void PlayerComponent::ChangeSliceNum(std::int32_t value) {
  GetUserData().sliceNum = value;
  SendUserEvent(Bus(), EventID::ChangeSliceNum, GetUserData());
}

void PlayerComponent::ChangeSliceFoodNum(std::int32_t value) {
  GetUserData().sliceFruitNum = value;
  SendUserEvent(Bus(), EventID::ChangeSliceFruitNum, GetUserData());
}

void PlayerComponent::ChangeSlicePerfectNum(std::int32_t value) {
  GetUserData().slicePerfectNum = value;
  SendUserEvent(Bus(), EventID::ChangePerfectSliceNum, GetUserData());
}

void PlayerComponent::ChangeWatchAds(std::int32_t value) { GetUserData().watchAdsNum = value; }

void PlayerComponent::WatchItemAds(std::int32_t index, std::int32_t id) {
  if (index < 0 || index > 2) return;  // the integer of a ShopType
  // A missing entry starts from 0.
  std::int32_t& count = GetUserData().AdsNum(static_cast<ShopType>(index))[id];
  count = CountUp(count);
}

void PlayerComponent::ChangeWatchFruitAds(std::int32_t id, std::int32_t value) {
  GetUserData().FruitAdsNum[id] = value;
  SendUserEvent(Bus(), EventID::FruitsChangeForUser, GetUserData());
}

void PlayerComponent::ChangeWatchKnifeAds(std::int32_t id, std::int32_t value) {
  GetUserData().KnifeAdsNum[id] = value;
  SendUserEvent(Bus(), EventID::KnifesChangeForUser, GetUserData());
}

void PlayerComponent::ChangeWatchBoardAds(std::int32_t id, std::int32_t value) {
  GetUserData().BoardAdsNum[id] = value;
  SendUserEvent(Bus(), EventID::BoardsChangeForUser, GetUserData());
}

// --- Reincarnation.

void PlayerComponent::ChangeTransLifeLv(std::int32_t sceneID, std::int32_t value, bool isSuper) {
  if (ScenePtr(sceneID)->transLifeLv == value) return;
  SendSceneEvent(Bus(), EventID::SceneLeave, ScenePtr(sceneID));
  // Read after the leave: a boost ending there restores the values it had raised.
  const PlayerDataPtr old = ScenePtr(sceneID);
  auto fresh = std::make_shared<PlayerData>();
  fresh->transLifeLv = value;
  // Copies, so that holders of the old state (a running income task, a panel) keep a whole
  // state until the next "InitScene" hands out the new one.
  for (ShopType kind : kShopTypes) {
    fresh->Owned(kind) = old->Owned(kind);
    fresh->Current(kind) = old->Current(kind);
  }
  fresh->goldNumber = isSuper ? old->goldNumber * 0.5 : 0.0;
  GetUserData().SetPlayerData(sceneID, fresh);
  // "InitScene" rebuilds what is played: the field, the income task and the panels follow the
  // current scene. A scene not being played takes its new state at the next switch to it.
  if (sceneID == GetUserData().currentScene) SendSceneEvent(Bus(), EventID::InitScene, fresh);
  SendSceneEvent(Bus(), EventID::TransLifeLvChange, fresh);
}

}  // namespace game
