#include "engine/platform/log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::log {
namespace {

/// The log file: appended with plain POSIX writes so that its mode, its size and every
/// failed write are ours to see.
class LogFile {
 public:
  ~LogFile() { Close(); }
  bool Open(const std::filesystem::path& path) {
    Close();
    path_ = path;
    // Without blocking: a FIFO in place of the file would otherwise hold the start until
    // something reads it. Only a regular file or a character device (/dev/null) is taken.
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                 0600);
    if (fd_ < 0) return false;
    struct stat st;
    if (::fstat(fd_, &st) != 0) st = {};
    if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode)) {
      Close();
      errno = EINVAL;  // "not a regular file", said by the caller's line
      return false;
    }
    // An older file, or one made under a wide umask; a device (/dev/null) is left alone.
    if (S_ISREG(st.st_mode)) ::fchmod(fd_, 0600);
    regular_ = S_ISREG(st.st_mode);
    size_ = regular_ ? static_cast<std::size_t>(st.st_size) : 0;
    return true;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool IsOpen() const { return fd_ >= 0; }
  void Line(std::string_view level, std::string_view line) {
    if (pending_ > 0 &&
        Append(Stamp("error", fmt::format("{} earlier log lines could not be written", pending_))))
      pending_ = 0;
    if (!Append(Stamp(level, line))) {
      ++pending_;
      ++dropped_;
    }
  }
  std::uint64_t Dropped() const { return dropped_; }
  const std::filesystem::path& Path() const { return path_; }

 private:
  static std::string Stamp(std::string_view level, std::string_view line) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
    return fmt::format("{}.{:03d} [{}] {}\n", when, static_cast<int>(ms.count()), level, line);
  }
  bool Append(const std::string& text) {
    if (regular_ && size_ > 0 && size_ + text.size() > kMaxFileBytes) Rotate();
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    size_ += done;
    return done == text.size();
  }
  void Rotate() {
    std::filesystem::path previous = path_;
    previous += ".1";
    if (::rename(path_.c_str(), previous.c_str()) == 0) {
      Close();
      Open(std::filesystem::path(path_));
      return;
    }
    // The file cannot become "<file>.1" (a directory or a file that cannot be replaced has
    // that name): the log is cut instead, so that it stays within its size, and the cut file
    // begins by saying why.
    const std::string why = std::strerror(errno);
    if (::ftruncate(fd_, 0) != 0) {
      Close();  // neither rotated nor cut: no more lines rather than an unbounded file
      return;
    }
    size_ = 0;
    Append(Stamp("error", fmt::format("{} cannot be made ({}); the log was cut instead",
                                      previous.string(), why)));
  }

  std::filesystem::path path_;
  int fd_ = -1;
  bool regular_ = false;  // only a regular file is rotated
  std::size_t size_ = 0;
  std::uint64_t pending_ = 0;  // dropped since the last line that was written
  std::uint64_t dropped_ = 0;
};

struct State {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> stderrLogger;
  LogFile file;
  bool toStderr = true;
  // Ordered by id, so sinks are called in the order they were added.
  std::map<int, Sink> sinks;
  int nextId = 1;
};

// The log is the process's (one stderr, one file in the data directory), so its state is
// process-wide; sinks are added and removed under its mutex.
State& GetState() {
  static State* state = [] {
    auto* s = new State;  // lives for the process; log lines may come from static destructors
    s->stderrLogger = std::make_shared<spdlog::logger>(
        "idlechop", std::make_shared<spdlog::sinks::stderr_sink_mt>());
    s->stderrLogger->set_pattern("[%l] %v");
    return s;
  }();
  return *state;
}

}  // namespace

void Write(Level level, std::string_view line) {
  State& s = GetState();
  std::map<int, Sink> sinks;
  {
    std::lock_guard lock(s.mutex);
    const auto lvl = level == Level::kError ? spdlog::level::err : spdlog::level::info;
    if (s.toStderr) s.stderrLogger->log(lvl, "{}", line);
    if (s.file.IsOpen()) s.file.Line(level == Level::kError ? "error" : "info", line);
    // Sinks run from a copy, outside the lock, so a sink may itself log or add and remove sinks;
    // doing that under this non-recursive mutex would deadlock.
    sinks = s.sinks;
  }
  for (auto& [id, sink] : sinks) sink(level, line);
}

void SetFile(const std::filesystem::path& file) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.file.Close();
  if (file.empty()) return;
  if (!s.file.Open(file))
    s.stderrLogger->error(
        "cannot open log file {}: {}", file.string(),
        errno == EINVAL || errno == ENXIO ? "not a regular file" : std::strerror(errno));
}

std::uint64_t DroppedFileLines() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  return s.file.Dropped();
}

void SetStderr(bool on) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

int AddSink(Sink sink) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  const int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void RemoveSink(int id) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(id);
}

// The sink holds a pointer to this object, which is why the destructor has to unregister it. Error
// lines go into both lists, so Contains, which searches lines_, finds them too.
Capture::Capture()
    : id_(AddSink([this](Level level, std::string_view line) {
        lines_.emplace_back(line);
        if (level == Level::kError) errors_.emplace_back(line);
      })) {}

Capture::~Capture() { RemoveSink(id_); }

bool Capture::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine::log
