#pragma once
// Strict reading of the scene's JSON data files. Every value is read through a Node that knows
// its file and its path inside the file ("fruits[3].cut.layers[1]"), so a broken data file gives
// one clear DataError naming both, instead of a crash or a silently defaulted value. Objects
// reject members they do not know (a misspelt key is an error, not an ignored one).

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/math.h"
#include "engine/scene/world.h"

namespace content {

class DataError : public std::runtime_error {
 public:
  /// Control characters of `what` (names and values come from the files: a NUL would cut the
  /// line short where it is printed) are written as \u00XX.
  explicit DataError(const std::string& what);
};

class Node {
 public:
  Node(const nlohmann::json& value, std::shared_ptr<const std::string> file, std::string path)
      : value_(&value), file_(std::move(file)), path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  const std::string& File() const { return *file_; }
  const nlohmann::json& Json() const { return *value_; }

  // Objects.
  /// A required member.
  Node operator[](std::string_view key) const;
  bool Has(std::string_view key) const;
  std::optional<Node> Optional(std::string_view key) const;
  /// Fails on any member not in `keys`.
  void AllowOnly(std::initializer_list<std::string_view> keys) const;

  // Arrays.
  std::vector<Node> Items() const;
  std::vector<Node> Items(std::size_t minCount) const;

  // Scalars.
  double Double() const;
  float Float() const;
  /// A float in [min, max].
  float Float(float min, float max) const;
  int Int() const;
  int Int(int min, int max) const;
  bool Bool() const;
  std::string String() const;
  engine::vec2 Vec2() const;
  engine::vec3 Vec3() const;
  /// "#RRGGBB" or "#RRGGBBAA".
  engine::vec4 Color() const;

  /// The enumerator whose name equals the text.
  template <class E>
  E Enum(std::initializer_list<std::pair<std::string_view, E>> names) const {
    const std::string text = String();
    for (const auto& [name, value] : names)
      if (name == text) return value;
    std::string known;
    for (const auto& [name, value] : names)
      known += (known.empty() ? "" : ", ") + std::string(name);
    Fail("unknown value \"" + text + "\" (expected one of: " + known + ")");
  }

  [[noreturn]] void Fail(std::string_view what) const;

 private:
  void Expect(nlohmann::json::value_t type, std::string_view what) const;
  std::vector<float> Floats(std::size_t n) const;

  const nlohmann::json* value_;
  std::shared_ptr<const std::string> file_;
  std::string path_;
};

/// A parsed data file; keeps the JSON alive for the Nodes read from it.
class DataFile {
 public:
  /// Parses `text`; a syntax error is a DataError naming `fileName` and the position.
  DataFile(std::string_view text, std::string fileName);
  /// Reads and parses the file; a missing or unreadable file is a DataError.
  static DataFile Load(const std::filesystem::path& path);

  Node Root() const { return Node(*json_, name_, ""); }

 private:
  std::shared_ptr<const std::string> name_;
  std::shared_ptr<const nlohmann::json> json_;
};

/// Where the program's data lies unless told otherwise: $IDLECHOP_DATA, else next to the
/// program (or the library a Java host loads) — installed, ../share/idlechop from its folder; in
/// the build tree, the copy in data/ beside it.
std::filesystem::path ProgramDataDir();
/// The data directory the current world reads: its own when it was given one, else the
/// program's (ProgramDataDir() unless overridden).
std::filesystem::path DataDir();
/// Points the program's later loads at another directory (packaged builds, the command line).
void SetDataDir(std::filesystem::path dir);
/// Points `world`'s later loads at another directory; other worlds keep theirs (tests).
void SetDataDir(engine::World& world, std::filesystem::path dir);

}  // namespace content
