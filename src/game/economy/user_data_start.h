#pragma once
// The record at the start of a run: the first-run record, loading the stored one (with the
// recovery from an unreadable value), the adjustments every new run makes, and saving.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/clock.h"
#include "engine/platform/settings_store.h"
#include "game/economy/user_data.h"

namespace game {

/// The settings key of the record.
inline constexpr const char* kUserDataKey = "UserData";

/// The first-run record (PlayerComponent.InitData): scene 0 owns fruits 0, 1, knives 0, 1 and
/// board 0; scene 1 owns fruits 31 … 36 and board 21, with fruit 31 and board 21 in use.
UserData InitData();

struct StartRecord {
  enum class Source { kStored, kBackup, kFirstRun };
  UserData data;
  Source source = Source::kFirstRun;
  /// The store file the record came from (empty for a first run), and one line per store file
  /// that was set aside on the way ("<file>: <why>").
  std::filesystem::path file;
  std::vector<std::string> setAside;
};

/// The stored record, or the first-run record when none is stored. A store file without the
/// key, or whose value does not decode or holds a value the game cannot reach, is set aside
/// (SettingsStore::SetAside: kept under a new name, logged) and the backup's value is tried
/// the same way; when nothing is usable, the first-run record.
StartRecord LoadUserDataForStart(engine::SettingsStore& store);

/// The adjustments of a new run: box counters of both scenes to 0, the main scene current,
/// onLineTime = now, the stamps of a record saved after now moved back together so that it
/// was saved now, a joined limited scene whose end time has passed closed, the daily
/// limited offer cleared when now is on a later calendar date
/// than offLineTime, and limitHours defaulted from the variant (6 for "AdsVersion", else 2)
/// when still 0.
void AdjustForNewRun(UserData& data, engine::DateTime now, std::string_view verssion);

/// Load (or create) and adjust: PlayerComponent.InitGameData.
UserData InitGameData(engine::SettingsStore& store, engine::DateTime now,
                      std::string_view verssion);

/// The text a store keeps for the record (EncodeStoredRecord); empty, logged, when the next
/// start would refuse it.
std::optional<std::string> StoredText(const UserData& data);

/// Stores the record under kUserDataKey; false (logged) when the store could not write it, or
/// when the next start would refuse it (StoredText): the stored record is then kept.
bool StoreRecord(engine::SettingsStore& store, const UserData& data);

/// Stamps offLineTime = now and stores the record (StoreRecord).
bool SaveUserData(engine::SettingsStore& store, UserData& data, engine::DateTime now);

}  // namespace game
