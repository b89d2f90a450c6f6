#pragma once
// The key-value settings store: a persistent map of text keys to text values kept in one file
// in the data directory.
//
// Every change replaces the file atomically: the new contents go to a freshly created
// temporary file (never through a link), which is flushed to disk; then the current file
// becomes the backup, the temporary file is renamed over the current one and the directory is
// synced. A kill between the two renames leaves the newest complete contents in the temporary
// file; the next store opened for writing finds it (its checksum proves it complete) and
// finishes the rename. A crash or power loss at any moment therefore leaves the last complete
// file or the one before it. Files are readable by their owner only.
//
// Files the store cannot use are never overwritten:
//  - a file that exists but cannot be read (permissions, an I/O error, not a regular file)
//    makes the whole store unusable (Problem()): nothing is read, written, moved or replaced.
//    The temporary file too, when it is a regular file that cannot be read (it may hold the
//    newest save); a link, a FIFO or a directory in its place is no save of the store's and is
//    logged and removed (the link itself) by the next save;
//  - a file that reads but does not parse (or whose checksum fails) is moved aside as
//    "settings-damaged-<n>.txt", and the backup is used instead;
//  - a file whose contents the caller cannot use is moved aside on request (SetAside).
//
// A store opened for writing locks the data directory (flock on "idlechop.lock") for its
// whole life, so that a second process cannot write the same files; the lock is taken once,
// not per change. A store that cannot take the lock (busy, or no lock can be had at all) is
// unusable: no lock, no write. A store opened to inspect takes no lock and changes nothing on
// disk; it reads the files whatever process holds the lock.
//
// All file access goes through FileSystem (engine/platform/file_system.h) so that tests can run
// the store on a simulated disk.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/file_system.h"

namespace engine {

/// Why a store cannot be used at all.
struct StoreProblem {
  /// kUnreadable: a store file exists but cannot be read; kLocked: another process holds the
  /// directory's lock; kUnlockable: no lock can be taken (a directory, a link or a file that
  /// cannot be opened in place of the lock file), and without the lock nothing is written.
  enum class Kind { kUnreadable, kLocked, kUnlockable };
  Kind kind = Kind::kUnreadable;
  std::filesystem::path file;
  std::string reason;
  /// One line naming the file and the reason.
  std::string Describe() const;
};

class SettingsStore {
 public:
  static constexpr const char* kFileName = "settings.kv";
  static constexpr const char* kLockName = "idlechop.lock";
  /// Larger files are not parsed (treated as damaged).
  static constexpr std::size_t kMaxFileBytes = 64u << 20;

  enum class Access {
    kWrite,    // lock the directory, finish an interrupted save, move damaged files aside
    kInspect,  // read only: no lock, nothing on disk changes, Set and Remove refuse
  };
  /// Which file the entries come from.
  enum class Source { kNone, kMain, kInterrupted, kBackup };

  /// Loads the store of `dir`. `fs` must outlive the store.
  explicit SettingsStore(std::filesystem::path dir, FileSystem& fs = RealFileSystem(),
                         Access access = Access::kWrite);

  /// Set when the store cannot be used: then Get finds nothing and every change refuses.
  const std::optional<StoreProblem>& Problem() const { return problem_; }

  std::optional<std::string> Get(std::string_view key) const;
  /// The value in place (null when absent): valid until the store next changes (Set, Remove,
  /// SetAside). A start reads the record through it without copying it first.
  const std::string* Find(std::string_view key) const;
  bool Has(std::string_view key) const { return entries_.count(std::string(key)) != 0; }
  /// Sets the value and persists the store. On a write failure (logged, returns false) the
  /// file on disk is left as it was and no temporary file stays behind; the value stays set
  /// in memory.
  bool Set(const std::string& key, std::string value);
  bool Remove(const std::string& key);

  Source LoadedFrom() const;
  /// The file the entries come from (empty for kNone).
  std::filesystem::path LoadedPath() const;
  /// Files found damaged while loading (moved aside unless inspecting).
  const std::vector<std::filesystem::path>& Damaged() const { return damaged_; }

  /// The caller cannot use the contents of the file the entries come from (`why` is logged):
  /// the file is moved aside as "settings-unusable-<n>.txt" (inspecting: left where it is)
  /// and the entries of the next file in line (the backup) are loaded. False when there is no
  /// further file; the entries are then empty.
  bool SetAside(std::string_view why);

  const std::filesystem::path& Dir() const { return dir_; }
  const std::filesystem::path& FilePath() const { return file_; }
  const std::filesystem::path& BackupPath() const { return backup_; }
  const std::filesystem::path& TempPath() const { return temp_; }
  std::filesystem::path LockPath() const { return dir_ / kLockName; }

  /// The text form of a file (exposed for tests) and its parser (empty when malformed).
  static std::string Serialize(const std::map<std::string, std::string>& entries);
  static std::optional<std::map<std::string, std::string>> Parse(std::string_view text);

 private:
  struct Candidate {
    Source source;
    std::filesystem::path path;
    std::map<std::string, std::string> entries;
  };
  using Entries = std::map<std::string, std::string>;
  enum class Found { kMissing, kGood, kDamaged, kUnreadable };

  Found ReadStoreFile(const std::filesystem::path& file, bool followLinks, Entries* out);
  void Open();
  void FinishInterruptedSave(Found main, Found backup);
  std::optional<std::filesystem::path> FreeName(std::string_view stem);
  bool MoveAside(const std::filesystem::path& file, std::string_view stem);
  bool Persist();
  bool Writable(const char* what) const;

  std::filesystem::path dir_;
  std::filesystem::path file_, backup_, temp_;  // put together once: every save names them
  FileSystem& fs_;
  Access access_;
  std::shared_ptr<void> lock_;
  std::optional<StoreProblem> problem_;
  std::vector<Candidate> candidates_;  // in order of preference; the first is loaded
  std::vector<std::filesystem::path> damaged_;
  Entries entries_;
};

}  // namespace engine
