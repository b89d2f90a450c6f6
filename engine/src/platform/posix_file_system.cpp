// The real file system: the settings store's seam (FileSystem) and the plain functions of
// engine/platform/file_system.h, on POSIX calls. Locks are flock locks.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/file_system.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

std::string Errno() { return std::strerror(errno); }

std::string Failed(const char* what, const std::filesystem::path& p) {
  return fmt::format("cannot {} {}: {}", what, p.string(), Errno());
}

FileRead Unreadable(std::string why, bool notAFile) {
  FileRead r;
  r.status = FileRead::Status::kUnreadable;
  r.reason = std::move(why);
  r.notAFile = notAFile;
  return r;
}

/// Writes all of `data` to `fd`; false with errno set.
bool WriteAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

/// CreateNewFile, flushed to the disk before it is closed when `sync`.
std::string WriteNew(const std::filesystem::path& file, std::string_view data, bool sync) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Failed("create", file);
  ::fchmod(fd, 0600);  // the umask may have taken the owner's bits
  std::string error;
  if (!WriteAll(fd, data))
    error = Failed("write", file);
  else if (sync && ::fsync(fd) != 0)
    error = Failed("flush", file);
  if (::close(fd) != 0 && error.empty()) error = Failed("close", file);
  if (!error.empty()) ::unlink(file.c_str());  // made by this call, so it is ours to remove
  return error;
}

class PosixFileSystem final : public FileSystem {
 public:
  FileRead Read(const std::filesystem::path& file, std::size_t limit, bool followLinks) override {
    return ReadRegularFile(file, limit, followLinks);
  }
  bool Exists(const std::filesystem::path& file) override {
    struct stat st;
    return ::lstat(file.c_str(), &st) == 0;
  }
  bool Create(const std::filesystem::path& file, std::string_view data) override {
    return Ok(CreateNewFile(file, data));
  }
  bool Sync(const std::filesystem::path& file) override {
    return SyncPath(file, O_WRONLY | O_NOFOLLOW);
  }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 || Ok(Failed("rename", from));
  }
  bool Remove(const std::filesystem::path& file) override {
    return ::unlink(file.c_str()) == 0 || errno == ENOENT || Ok(Failed("remove", file));
  }
  bool SyncDir(const std::filesystem::path& dir) override {
    return SyncPath(dir, O_RDONLY | O_DIRECTORY);
  }
  bool CreateDirs(const std::filesystem::path& dir) override { return Ok(CreateOwnerDirs(dir)); }
  FileLockResult Lock(const std::filesystem::path& file) override {
    FileLockResult r;
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS))  // a lock needs no write access
      fd = ::open(file.c_str(), O_RDONLY | kFlags);
    if (fd < 0) {
      r.reason = errno == ELOOP ? "it is a symbolic link" : Errno();
      return r;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      r.reason = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
      ::close(fd);
      return r;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      r.status = errno == EWOULDBLOCK ? FileLockResult::Status::kBusy
                                      : FileLockResult::Status::kUnavailable;
      r.reason = Errno();
      ::close(fd);
      return r;
    }
    r.status = FileLockResult::Status::kHeld;
    r.token = std::shared_ptr<void>(new int(fd), [](void* p) {
      ::close(*static_cast<int*>(p));  // releases the lock
      delete static_cast<int*>(p);
    });
    return r;
  }

 private:
  /// True for an empty error; otherwise logs it and returns false.
  static bool Ok(const std::string& error) {
    if (error.empty()) return true;
    log::Error("settings store: {}", error);
    return false;
  }
  static bool SyncPath(const std::filesystem::path& p, int flags) {
    const int fd = ::open(p.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return Ok(Failed("open", p));
    const bool ok = ::fsync(fd) == 0 || Ok(Failed("flush", p));
    ::close(fd);
    return ok;
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static PosixFileSystem fs;  // stateless: one per process serves every store
  return fs;
}

FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t limit, bool followLinks) {
  FileRead r;
  // Non-blocking, so that a FIFO or a device in place of the file is refused at once.
  const int fd =
      ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return r;
    if (errno == ELOOP) return Unreadable("it is a symbolic link", true);
    return Unreadable(Errno(), false);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const std::string why = S_ISDIR(st.st_mode) ? "it is a directory" : "it is not a regular file";
    ::close(fd);
    return Unreadable(why, true);
  }
  char buf[65536];
  while (r.data.size() <= limit) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string why = Errno();
      ::close(fd);
      return Unreadable(why, false);
    }
    if (n == 0) break;
    r.data.append(buf, std::min(static_cast<std::size_t>(n), limit + 1 - r.data.size()));
  }
  ::close(fd);
  r.status = FileRead::Status::kOk;
  return r;
}

std::string CreateOwnerDirs(const std::filesystem::path& dir) {
  std::filesystem::path made;
  for (const std::filesystem::path& part : dir) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) == 0) {
      ::chmod(made.c_str(), 0700);  // the umask may have taken the owner's bits
      continue;
    }
    const int error = errno;
    struct stat st;
    if (::stat(made.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    errno = error == EEXIST ? ENOTDIR : error;
    return Failed("create the directory", made);
  }
  return {};
}

std::string CreateNewFile(const std::filesystem::path& file, std::string_view data) {
  return WriteNew(file, data, false);
}

std::string ReplaceFile(const std::filesystem::path& file, std::string_view data, bool sync) {
  // Unique in the process and between processes; created exclusively all the same.
  static std::atomic<unsigned> serial{0};
  // A device, a FIFO or a socket under the name is not a file to replace (as root, renaming
  // over /dev/full would take the device away).
  struct stat st;
  if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
    return fmt::format("cannot write {}: it is not a regular file", file.string());
  std::filesystem::path temp = file;
  temp += ".tmp" + std::to_string(::getpid()) + "." + std::to_string(serial++);
  if (std::string error = WriteNew(temp, data, sync); !error.empty()) return error;
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    std::string error = Failed("replace", file);
    ::unlink(temp.c_str());
    return error;
  }
  return {};
}

}  // namespace engine
