#pragma once
// Linked GL programs kept on disk between runs. A program read back with glProgramBinary skips
// the GLSL compiler, which a software GL driver starts up in about ten milliseconds and six
// megabytes in every process. Each program is one file named by a hash of the driver's name
// and the program's shader text; a file is only read back when its header, its key and the
// checksum of its bytes are intact, and the driver may still refuse it (the caller then builds
// the program from source and keeps the new binary). Files are replaced whole (written beside
// and renamed), so runs side by side never read half a file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ProgramBinary {
  std::uint32_t format = 0;  // the driver's binary format, as glGetProgramBinary gave it
  std::vector<std::uint8_t> bytes;
};

class ProgramCache {
 public:
  /// `dir` is made when first written to. `driver` names the GL implementation (vendor,
  /// renderer and version strings): binaries kept under one driver are not offered to another.
  ProgramCache(std::filesystem::path dir, std::string driver);

  /// The binary kept for the program built from `source`, when an intact one is there.
  std::optional<ProgramBinary> Find(std::string_view source) const;
  /// Keeps `binary` for `source` in place of what was kept; false (logged) when it cannot be
  /// written.
  bool Keep(std::string_view source, const ProgramBinary& binary) const;

  std::filesystem::path PathFor(std::string_view source) const;

 private:
  std::uint64_t Key(std::string_view source) const;

  std::filesystem::path dir_;
  std::string driver_;
};

}  // namespace engine
