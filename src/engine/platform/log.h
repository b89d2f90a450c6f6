#pragma once
// The engine's log: normal and error lines, to stderr and to a file in the data directory.
// Tests capture lines through a sink.

#include <fmt/format.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { kInfo, kError };

void Write(Level level, std::string_view line);
inline void Info(std::string_view line) { Write(Level::kInfo, line); }
inline void Error(std::string_view line) { Write(Level::kError, line); }

template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
  Write(Level::kInfo, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
  Write(Level::kError, fmt::format(f, std::forward<A>(a)...));
}

/// Also writes every line to `file` (appending); an empty path stops file output.
void SetFile(const std::filesystem::path& file);
/// Whether lines go to stderr (on by default; quiet tests and tools turn it off).
void SetStderr(bool on);

using Sink = std::function<void(Level, std::string_view)>;
/// Adds a sink that sees every line; returns its id for RemoveSink.
int AddSink(Sink sink);
void RemoveSink(int id);

/// Collects lines while alive (for tests).
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  const std::vector<std::string>& Lines() const { return lines_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  bool Contains(std::string_view text) const;

 private:
  int id_;
  std::vector<std::string> lines_;
  std::vector<std::string> errors_;
};

}  // namespace engine::log
