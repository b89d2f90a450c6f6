#pragma once
// The engine's log: normal and error lines, to stderr and to a file in the data directory.
// Tests capture lines through a sink.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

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

/// Also writes every line to `file` (appending; created readable by its owner only, since
/// lines may carry the player's details); an empty path stops file output. Before a line
/// would take the file past kMaxFileBytes, the file becomes "<file>.1" (replacing the one
/// before) and a new file is begun; when that name cannot be taken (a directory has it) the
/// file is cut to nothing instead, its first line saying why. A FIFO or a socket in place of
/// the file is refused at once (never waited on). Lines the file does not take (a full disk) are
/// counted; the next line that is written is preceded by a line saying how many were lost.
void SetFile(const std::filesystem::path& file);
inline constexpr std::size_t kMaxFileBytes = 1u << 20;
/// Lines that could not be written to the log file since the process started.
std::uint64_t DroppedFileLines();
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
