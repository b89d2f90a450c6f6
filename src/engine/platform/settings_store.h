#pragma once
// The key-value settings store: a persistent map of text keys to text values kept in one file
// in the data directory.
//
// Every change replaces the file atomically: the new contents go to a temporary file, which
// is flushed to disk, the current file becomes the backup, the temporary file is renamed
// over the current one and the directory is synced. A crash or power loss at any moment
// therefore leaves the last complete file or the one before it. Files are readable by their
// owner only. A file that does not parse (or whose checksum fails) is moved aside, logged, and
// the backup is used instead.
//
// All file access goes through FileSystem so that tests can run the store on a simulated disk.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The file operations the store performs, one call per step of a save. Paths are absolute
/// or relative to the working directory. Every operation returns false on failure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// The whole file, or empty when it does not exist or cannot be read.
  virtual std::optional<std::string> Read(const std::filesystem::path& file) = 0;
  virtual bool Exists(const std::filesystem::path& file) = 0;
  /// Creates or truncates `file` (owner read/write only) and writes `data`; does not sync.
  virtual bool Write(const std::filesystem::path& file, std::string_view data) = 0;
  /// Flushes the file's contents to the disk.
  virtual bool Sync(const std::filesystem::path& file) = 0;
  /// Atomically replaces `to` with `from`.
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  /// Makes the directory's entries (creations and renames) durable.
  virtual bool SyncDir(const std::filesystem::path& dir) = 0;
  virtual bool CreateDirs(const std::filesystem::path& dir) = 0;
};

/// The process's real file system (POSIX calls).
FileSystem& RealFileSystem();

class SettingsStore {
 public:
  static constexpr const char* kFileName = "settings.kv";
  /// Larger files are not read (treated as unreadable).
  static constexpr std::size_t kMaxFileBytes = 64u << 20;

  /// Loads the store of `dir` (nothing is created until the first change). `fs` must outlive
  /// the store.
  explicit SettingsStore(std::filesystem::path dir, FileSystem& fs = RealFileSystem());

  std::optional<std::string> Get(std::string_view key) const;
  bool Has(std::string_view key) const { return entries_.count(std::string(key)) != 0; }
  /// Sets the value and persists the store. On a write failure (logged, returns false) the
  /// file on disk is left as it was; the value stays set in memory.
  bool Set(const std::string& key, std::string value);
  bool Remove(const std::string& key);

  /// The value under `key` in the backup file (the store as it was before the last save).
  std::optional<std::string> GetBackup(std::string_view key) const;

  /// Writes `contents` durably to a new file next to the store, "<stem>-<n>.txt" with the
  /// first free n, and returns its path; never overwrites anything.
  std::optional<std::filesystem::path> KeepAside(std::string_view stem, std::string_view contents);

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path FilePath() const { return dir_ / kFileName; }
  std::filesystem::path BackupPath() const;
  std::filesystem::path TempPath() const;

  /// The text form of a file (exposed for tests) and its parser (empty when malformed).
  static std::string Serialize(const std::map<std::string, std::string>& entries);
  static std::optional<std::map<std::string, std::string>> Parse(std::string_view text);

 private:
  bool Persist();
  std::optional<std::map<std::string, std::string>> ReadFile(const std::filesystem::path& file,
                                                             bool keepAsideIfBad);

  std::filesystem::path dir_;
  FileSystem& fs_;
  std::map<std::string, std::string> entries_;
};

}  // namespace engine
