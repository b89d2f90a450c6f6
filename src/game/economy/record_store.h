#pragma once
// Where PlayerComponent keeps the record between runs: the settings store of the data
// directory in the game (SettingsRecordStore), something else in tests.

#include <filesystem>
#include <memory>

#include "engine/platform/settings_store.h"
#include "engine/platform/settings_writer.h"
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
/// Writing kInBackground (a game in a window): Save encodes the record on the caller's thread,
/// so the record stored is the one of the moment it was asked for, and hands the text to a
/// writer thread (engine::SettingsWriter); it returns true once handed over and never waits on
/// the disk. A record the store then refuses is counted in FailedInBackground. Destroying the
/// store, or FinishWrites, waits until every record handed over is on disk.
///
/// Every Save checks, on the caller's thread, that the next start would load what it stores
/// (EncodeStoredRecord: its size, every value's range); a record that would not load is a failed
/// Save and nothing is handed over.
///
/// Opened with Access::kInspect it takes no lock and changes nothing on disk: it loads the
/// stored record whatever game holds the lock, and Save refuses.
class SettingsRecordStore : public RecordStore {
 public:
  enum class Writing { kOnCaller, kInBackground };

  explicit SettingsRecordStore(
      std::filesystem::path dir, engine::FileSystem& fs = engine::RealFileSystem(),
      Writing writing = Writing::kOnCaller,
      engine::SettingsStore::Access access = engine::SettingsStore::Access::kWrite);
  ~SettingsRecordStore() override;
  const std::optional<engine::StoreProblem>& Problem() const { return settings_.Problem(); }
  /// The store file the entries come from (after Load: the one the record came from). Only
  /// without a writer thread (inspecting, or writing on the caller).
  std::filesystem::path LoadedPath() const { return settings_.LoadedPath(); }
  std::unique_ptr<UserData> Load() override;
  bool Save(const UserData& record) override;

  /// Waits until every record handed over is written or refused (at once when writing on
  /// the caller). Rethrows what ended the writer's thread (a test's simulated kill).
  void FinishWrites();
  /// Records handed over that the store refused so far (0 when writing on the caller, whose
  /// Save returns false instead).
  std::int64_t FailedInBackground() const;

 private:
  engine::SettingsStore settings_;
  std::unique_ptr<engine::SettingsWriter> writer_;  // kInBackground; ends before settings_
};

}  // namespace game
