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
//    makes the whole store unusable (Problem()): nothing is read, written, moved or replaced;
//  - a file that reads but does not parse (or whose checksum fails) is moved aside as
//    "settings-damaged-<n>.txt", and the backup is used instead;
//  - a file whose contents the caller cannot use is moved aside on request (SetAside).
//
// A store opened for writing locks the data directory (flock on "idlechop.lock") for its
// whole life, so that a second process cannot write the same files; the lock is taken once,
// not per change. A store opened to inspect takes no lock and changes nothing on disk.
//
// All file access goes through FileSystem so that tests can run the store on a simulated disk.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What reading a file gave.
struct FileRead {
  enum class Status { kOk, kMissing, kUnreadable };
  Status status = Status::kMissing;
  std::string data;    // kOk: the contents, at most the limit asked for plus one byte
  std::string reason;  // kUnreadable: why, as a person reads it
};

/// What locking a file gave. kBusy: another process holds it; kUnavailable: no lock could be
/// taken at all (a read-only directory, a file system without locks).
struct FileLockResult {
  enum class Status { kHeld, kBusy, kUnavailable };
  Status status = Status::kUnavailable;
  std::shared_ptr<void> token;  // kHeld: the lock lasts as long as this does
  std::string reason;
};

/// The file operations the store performs, one call per step of a save. Paths are absolute
/// or relative to the working directory. Every operation returns false on failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// The file's contents, read up to `limit` + 1 bytes. A file that is not a regular file is
  /// unreadable (refused at once, never waited on). With `followLinks` false a symbolic link
  /// is unreadable too.
  virtual FileRead Read(const std::filesystem::path& file, std::size_t limit, bool followLinks) = 0;
  /// Whether anything (a dangling link too) has this name.
  virtual bool Exists(const std::filesystem::path& file) = 0;
  /// Creates `file` new (owner read/write only) and writes `data`; does not sync. Fails when
  /// anything already has that name: a link there is never followed.
  virtual bool Create(const std::filesystem::path& file, std::string_view data) = 0;
  /// Flushes the file's contents to the disk.
  virtual bool Sync(const std::filesystem::path& file) = 0;
  /// Atomically replaces `to` with `from`.
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  /// Removes the name (a link itself, not its target); true when nothing has the name after.
  virtual bool Remove(const std::filesystem::path& file) = 0;
  /// Makes the directory's entries (creations and renames) durable.
  virtual bool SyncDir(const std::filesystem::path& dir) = 0;
  virtual bool CreateDirs(const std::filesystem::path& dir) = 0;
  /// An exclusive advisory lock on `file` (created when missing), without waiting.
  virtual FileLockResult Lock(const std::filesystem::path& file) = 0;
};

/// The process's real file system (POSIX calls; locks are flock locks).
FileSystem& RealFileSystem();

/// Why a store cannot be used at all.
struct StoreProblem {
  enum class Kind { kUnreadable, kLocked };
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
  std::filesystem::path FilePath() const { return dir_ / kFileName; }
  std::filesystem::path BackupPath() const;
  std::filesystem::path TempPath() const;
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
  FileSystem& fs_;
  Access access_;
  std::shared_ptr<void> lock_;
  std::optional<StoreProblem> problem_;
  std::vector<Candidate> candidates_;  // in order of preference; the first is loaded
  std::vector<std::filesystem::path> damaged_;
  Entries entries_;
};

}  // namespace engine
