/*
 * Sends each line to stderr, an optional file and the registered sinks, all held in one
 * process-wide State guarded by its mutex. Write logs under the lock but calls a copy of the sinks
 * after releasing it, so a sink can add or remove sinks without deadlock. Capture is a sink tied
 * to the life of an object.
 */
#include "engine/platform/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <map>
#include <memory>
#include <mutex>

namespace engine::log {
namespace {

struct State {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> stderrLogger;
  std::shared_ptr<spdlog::logger> fileLogger;
  bool toStderr = true;
  std::map<int, Sink> sinks;
  int nextId = 1;
};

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
    // The line goes in as an argument, not as the format, so braces in it are printed as they are.
    if (s.toStderr) s.stderrLogger->log(lvl, "{}", line);
    if (s.fileLogger) {
      s.fileLogger->log(lvl, "{}", line);
      s.fileLogger->flush();
    }
    sinks = s.sinks;
  }
  for (auto& [id, sink] : sinks) sink(level, line);
}

void SetFile(const std::filesystem::path& file) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  // Dropped first, so an empty path or a failed open leaves file output off.
  s.fileLogger.reset();
  if (file.empty()) return;
  try {
    s.fileLogger = std::make_shared<spdlog::logger>(
        "idlechop-file", std::make_shared<spdlog::sinks::basic_file_sink_mt>(file.string()));
    s.fileLogger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
  } catch (const std::exception& e) {
    // Uses the logger directly: Write would lock the mutex already held here. It prints even when
    // stderr output is off.
    s.stderrLogger->error("cannot open log file {}: {}", file.string(), e.what());
  }
}

void SetStderr(bool on) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

int AddSink(Sink sink) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  // Ids are not reused, so removing an old id cannot hit a newer sink.
  const int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void RemoveSink(int id) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(id);
}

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
