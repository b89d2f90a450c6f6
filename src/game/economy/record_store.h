#pragma once
// Where PlayerComponent keeps the record between runs: the settings store of the data
// directory in the game (SettingsRecordStore), something else in tests.

#include <filesystem>
#include <memory>

#include "engine/platform/settings_store.h"
#include "game/economy/user_data.h"

namespace game {

class RecordStore {
 public:
  virtual ~RecordStore() = default;
  /// The stored record, or null when there is none (a first run).
  virtual std::unique_ptr<UserData> Load() = 0;
  /// Replaces the stored record; false (the reason logged) when it could not be written, in
  /// which case the previous stored record stays intact.
  virtual bool Save(const UserData& record) = 0;
};

/// The record under the key "UserData" of the settings store in `dir`, which it locks for its
/// whole life. A stored value that does not decode is kept aside and the backup, else a first
/// run, is used (see LoadUserDataForStart). A run must not start when Problem() is set (an
/// unreadable store, or another copy of the game on the directory): Load then finds nothing and
/// Save refuses, so nothing of the store is touched.
///
/// Opened with Access::kInspect it takes no lock and changes nothing on disk: it loads the
/// stored record whatever game holds the lock, and Save refuses.
class SettingsRecordStore : public RecordStore {
 public:
  explicit SettingsRecordStore(
      std::filesystem::path dir, engine::FileSystem& fs = engine::RealFileSystem(),
      engine::SettingsStore::Access access = engine::SettingsStore::Access::kWrite)
      : settings_(std::move(dir), fs, access) {}
  const std::optional<engine::StoreProblem>& Problem() const { return settings_.Problem(); }
  /// The store file the entries come from (after Load: the one the record came from).
  std::filesystem::path LoadedPath() const { return settings_.LoadedPath(); }
  std::unique_ptr<UserData> Load() override;
  bool Save(const UserData& record) override;

 private:
  engine::SettingsStore settings_;
};

}  // namespace game
