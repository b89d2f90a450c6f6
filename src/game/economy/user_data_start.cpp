#include "game/economy/user_data_start.h"

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "game/economy/user_data_codec.h"

namespace game {

UserData InitData() {
  UserData d;
  // Both slots need their PlayerData before d[0] and d[1] are taken as references below.
  d.SetPlayerData(0, std::make_shared<PlayerData>());
  d.SetPlayerData(1, std::make_shared<PlayerData>());
  PlayerData& main = d[0];
  main.goldNumber = 0;
  d.SetDiamondNumber(0);
  main.FruitIds = {0, 1};
  main.KnifeIds = {0, 1};
  main.BoardIds = {0};
  PlayerData& limited = d[1];
  limited.FruitIds = {31, 32, 33, 34, 35, 36};
  limited.BoardIds = {21};
  limited.currentFruit = 31;
  limited.currentBoard = 21;
  limited.sliceProhitLv = 1;
  return d;
}

StartRecord LoadUserDataForStart(engine::SettingsStore& store) {
  using engine::SettingsStore;
  StartRecord start;
  while (store.LoadedFrom() != SettingsStore::Source::kNone) {
    const SettingsStore::Source from = store.LoadedFrom();
    std::string why = "it holds no \"UserData\"";
    if (const std::string* text = store.Find(kUserDataKey)) {
      try {
        start.data = DecodeStoredRecord(*text);
        start.source = from == SettingsStore::Source::kBackup ? StartRecord::Source::kBackup
                                                              : StartRecord::Source::kStored;
        start.file = store.LoadedPath();
        return start;
      } catch (const nrbf::FormatError& e) {
        why = fmt::format("the stored record does not decode ({})", e.what());
      }
    }
    // The file is kept where nothing overwrites it; the next one in line (the backup) is tried.
    start.setAside.push_back(fmt::format("{}: {}", store.LoadedPath().string(), why));
    if (!store.SetAside(why)) break;
  }
  if (!start.setAside.empty()) engine::log::Error("starting from a first-run record");
  start.data = InitData();
  return start;
}

void AdjustForNewRun(UserData& d, engine::DateTime now, std::string_view verssion) {
  d[0].boxNumber = 0;
  d[1].boxNumber = 0;
  d.currentScene = 0;
  d.onLineTime = now;
  // Saved "later" than now: the record comes from a calendar ahead of this clock (a headless
  // run's follows game time) or the clock was moved back. Its calendar is moved back as a
  // whole to end now, so the start is the same whenever before those stamps it happens: no
  // time away, and the limited scene keeps the time it had left.
  if (!d.offLineTime.IsUnset() && d.offLineTime > now) {
    const std::int64_t ahead = d.offLineTime.Ticks() - now.Ticks();
    for (engine::DateTime* t : {&d.offLineTime, &d.litmitTime, &d.limitEndTime})
      if (!t->IsUnset()) *t = t->AddTicks(-ahead);
  }
  // A mode whose two days ended while the game was closed is closed, as its countdown would
  // have done; what its missions granted is already in the main scene.
  if (d.isOpenLitmit && !d.limitEndTime.IsUnset() && now >= d.limitEndTime) d.isOpenLitmit = false;
  if (!d.offLineTime.IsUnset() && now.Date() > d.offLineTime.Date()) d.isLimitShop = false;
  if (d.limitHours == 0) d.limitHours = verssion == "AdsVersion" ? 6 : 2;
}

UserData InitGameData(engine::SettingsStore& store, engine::DateTime now,
                      std::string_view verssion) {
  // Only the record is kept here; the source, file and setAside list are dropped.
  UserData d = LoadUserDataForStart(store).data;
  AdjustForNewRun(d, now, verssion);
  return d;
}

bool SaveUserData(engine::SettingsStore& store, UserData& data, engine::DateTime now) {
  data.offLineTime = now;
  return StoreRecord(store, data);
}

std::optional<std::string> StoredText(const UserData& data) {
  try {
    return EncodeStoredRecord(data);
  } catch (const nrbf::FormatError& e) {
    engine::log::Error("the record is not saved: the next start could not load it ({})", e.what());
    return std::nullopt;
  }
}

bool StoreRecord(engine::SettingsStore& store, const UserData& data) {
  std::optional<std::string> text = StoredText(data);
  return text && store.Set(kUserDataKey, std::move(*text));
}

}  // namespace game
