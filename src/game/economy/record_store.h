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
class SettingsRecordStore : public RecordStore {
 public:
  explicit SettingsRecordStore(std::filesystem::path dir,
                               engine::FileSystem& fs = engine::RealFileSystem())
      : settings_(std::move(dir), fs) {}
  const std::optional<engine::StoreProblem>& Problem() const { return settings_.Problem(); }
  std::unique_ptr<UserData> Load() override;
  bool Save(const UserData& record) override;

 private:
  engine::SettingsStore settings_;
};

}  // namespace game
