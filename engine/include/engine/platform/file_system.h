#pragma once
// The file operations of everything the program keeps on disk: the settings store's steps
// behind a seam (FileSystem, so that tests run the store on a simulated disk), and the same
// POSIX calls as plain functions for the files the program writes elsewhere (the GL program
// cache, screenshots, the simulation's output).
//
// The rules they share: a file is read only when it is a regular file, opened without
// blocking (a FIFO or a device in its place is refused at once, never waited on); a file is
// written only by creating it new, owner read/write only, with O_EXCL and O_NOFOLLOW (a link
// planted under its name is never written through), then renamed into place; directories are
// made owner-only (0700).

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// What reading a file gave.
struct FileRead {
  enum class Status { kOk, kMissing, kUnreadable };
  Status status = Status::kMissing;
  std::string data;    // kOk: the contents, at most the limit asked for plus one byte
  std::string reason;  // kUnreadable: why, as a person reads it
  /// kUnreadable because the name is no regular file (a link not followed, a FIFO, a
  /// directory, a device), rather than because a regular file could not be read.
  bool notAFile = false;
};

/// What locking a file gave. kBusy: another process holds it; kUnavailable: no lock could be
/// taken at all (a read-only directory, a file system without locks, a directory or a link in
/// place of the lock file).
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
  /// Creates the directory and its missing parents, each new one owner-only.
  virtual bool CreateDirs(const std::filesystem::path& dir) = 0;
  /// An exclusive advisory lock on `file` (created when missing), without waiting. The lock
  /// file must be a regular file: a link or a directory in its place is kUnavailable.
  virtual FileLockResult Lock(const std::filesystem::path& file) = 0;
};

/// The process's real file system (POSIX calls; locks are flock locks). Failures are logged.
FileSystem& RealFileSystem();

// The same calls for files outside the store; each returns an empty string on success, else
// why it failed (as a person reads it, naming the file). Nothing is logged.

/// Read as FileSystem::Read does.
FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t limit, bool followLinks);
/// Creates `dir` and its missing parents, each new one owner-only (0700).
std::string CreateOwnerDirs(const std::filesystem::path& dir);
/// Creates `file` new, owner read/write only, and writes `data` (O_EXCL | O_NOFOLLOW).
std::string CreateNewFile(const std::filesystem::path& file, std::string_view data);
/// Replaces `file` with `data`: written to a new file beside it ("<name>.tmp<pid>.<n>",
/// created as CreateNewFile does), flushed when `sync`, then renamed over `file`, which may be
/// a link (the link is replaced, its target is never written); a device, a FIFO or a directory
/// under the name is refused. On failure `file` is as it was and the temporary file is gone.
std::string ReplaceFile(const std::filesystem::path& file, std::string_view data,
                        bool sync = false);

}  // namespace engine
