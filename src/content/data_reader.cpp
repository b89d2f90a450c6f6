/*
 * Turns JSON text into checked C++ values and decides which directory or reader the text comes
 * from. A DataFile parses the text; from its root, operator[], Optional and Items make child Nodes
 * that carry a longer path, and the typed getters check kind and range before they convert. A
 * failed check ends in Node::Fail, which throws a DataError with file, path and reason. Nodes hold
 * a plain pointer into the parsed JSON, so the DataFile must outlive them. Loading asks the
 * current world first: its own directory and reader, where set, take the place of the program's
 * directory and the disk.
 */
#include "content/data_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <fmt/format.h>

#include "engine/platform/file_system.h"
#include "engine/scene/world.h"

namespace content {

namespace {

const char* TypeName(const nlohmann::json& j) { return j.type_name(); }

// The program's data directory: process-wide like the command line that sets it (main, before
// any world exists); a world given its own directory reads that instead.
std::filesystem::path& DataDirSlot() {
  // Initialised on the first call, even when that call comes from SetDataDir, so ProgramDataDir()
  // runs here once and later changes to the environment have no effect on the slot.
  static std::filesystem::path dir = ProgramDataDir();
  return dir;
}

}  // namespace

namespace {

std::string Printable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
    else
      out += c;
  }
  return out;
}

}  // namespace

DataError::DataError(const std::string& what) : std::runtime_error(Printable(what)) {}

void Node::Fail(std::string_view what) const {
  throw DataError(*file_ + ": " + (path_.empty() ? std::string("(top level)") : path_) + ": " +
                  std::string(what));
}

// Compares the exact JSON type. The library keeps signed, unsigned and floating numbers as
// separate types, so the number getters test with is_number and is_number_integer instead.
void Node::Expect(nlohmann::json::value_t type, std::string_view what) const {
  if (value_->type() != type)
    Fail("expected " + std::string(what) + ", found " + TypeName(*value_));
}

Node Node::operator[](std::string_view key) const {
  Expect(nlohmann::json::value_t::object, "an object");
  auto it = value_->find(key);
  const std::string childPath = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
  // There is no value to point at, so this temporary Node borrows the parent's and exists only to
  // make the message name the absent member, as in "fruits[3].cut: missing".
  if (it == value_->end()) Node(*value_, file_, childPath).Fail("missing");
  return Node(*it, file_, childPath);
}

bool Node::Has(std::string_view key) const {
  Expect(nlohmann::json::value_t::object, "an object");
  return value_->contains(key);
}

// Empty only when the key is absent. A member that is present but null comes back as a Node, and a
// typed getter then refuses it.
std::optional<Node> Node::Optional(std::string_view key) const {
  if (!Has(key)) return std::nullopt;
  return (*this)[key];
}

void Node::AllowOnly(std::initializer_list<std::string_view> keys) const {
  Expect(nlohmann::json::value_t::object, "an object");
  for (const auto& [key, value] : value_->items()) {
    bool known = false;
    for (std::string_view k : keys) known = known || k == key;
    // The key was just met in this object, so the lookup succeeds and the error carries the
    // member's own path.
    if (!known) (*this)[key].Fail("unknown member");
  }
}

std::vector<Node> Node::Items() const {
  Expect(nlohmann::json::value_t::array, "an array");
  std::vector<Node> out;
  out.reserve(value_->size());
  for (std::size_t i = 0; i < value_->size(); ++i)
    out.emplace_back((*value_)[i], file_, path_ + "[" + std::to_string(i) + "]");
  return out;
}

std::vector<Node> Node::Items(std::size_t minCount) const {
  std::vector<Node> out = Items();
  if (out.size() < minCount)
    Fail("expected at least " + std::to_string(minCount) + " entries, found " +
         std::to_string(out.size()));
  return out;
}

double Node::Double() const {
  if (!value_->is_number()) Fail(std::string("expected a number, found ") + TypeName(*value_));
  const double d = value_->get<double>();
  if (!std::isfinite(d)) Fail("expected a finite number");
  return d;
}

float Node::Float() const {
  const double d = Double();
  // The bound lies just under the largest float (about 3.4e38), because converting a double beyond
  // the float range is undefined.
  if (std::fabs(d) > 3.0e38) Fail("number out of range");
  return static_cast<float>(d);
}

float Node::Float(float min, float max) const {
  const float f = Float();
  // Both ends are allowed. The comparison runs after rounding to float, so 0.1 in the file meets a
  // bound of 0.1f exactly.
  if (f < min || f > max) {
    std::ostringstream s;
    s << "expected a number in [" << min << ", " << max << "], found " << f;
    Fail(s.str());
  }
  return f;
}

int Node::Int() const {
  // 3.0 is stored as a floating number and is refused here, while Double() accepts both 3 and 3.0.
  if (!value_->is_number_integer())
    Fail(std::string("expected an integer, found ") + TypeName(*value_));
  // The parser stores non-negative integers as unsigned and negative ones as signed, so each is
  // checked in its own type. The check has to precede get<int>(), which would narrow silently:
  // 2147483648 is one above 0x7fffffff and fails.
  if (value_->is_number_unsigned()) {
    if (value_->get<std::uint64_t>() > 0x7fffffffu) Fail("integer out of range");
  } else {
    const auto v = value_->get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) Fail("integer out of range");
  }
  return value_->get<int>();
}

int Node::Int(int min, int max) const {
  const int v = Int();
  if (v < min || v > max)
    Fail("expected an integer in [" + std::to_string(min) + ", " + std::to_string(max) +
         "], found " + std::to_string(v));
  return v;
}

bool Node::Bool() const {
  Expect(nlohmann::json::value_t::boolean, "true or false");
  return value_->get<bool>();
}

std::string Node::String() const {
  Expect(nlohmann::json::value_t::string, "a text");
  return value_->get<std::string>();
}

std::vector<float> Node::Floats(std::size_t n) const {
  std::vector<Node> items = Items();
  // The exact count is what lets Vec2 and Vec3 index the result without further checks.
  if (items.size() != n) Fail("expected an array of " + std::to_string(n) + " numbers");
  std::vector<float> out;
  for (const Node& item : items) out.push_back(item.Float());
  return out;
}

engine::vec2 Node::Vec2() const {
  const auto f = Floats(2);
  return {f[0], f[1]};
}

engine::vec3 Node::Vec3() const {
  const auto f = Floats(3);
  return {f[0], f[1], f[2]};
}

engine::vec4 Node::Color() const {
  const std::string text = String();
  // The sizes include the '#': 1 + 6 digits or 1 + 8.
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
    Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + text + "\"");
  const std::optional<engine::vec4> c = engine::ParseHexColor(std::string_view(text).substr(1));
  if (!c) Fail("bad hex digit in colour \"" + text + "\"");
  return *c;
}

DataFile::DataFile(std::string_view text, std::string fileName)
    : name_(std::make_shared<const std::string>(std::move(fileName))) {
  // The out_of_range handler must stay first, since the general exception type below would catch
  // it too.
  try {
    json_ = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
  } catch (const nlohmann::json::out_of_range& e) {
    // A number too large for a double (1e400) would be infinite: name the line it is on.
    const std::string what = e.what();
    // The number is cut out of the library's message: "parsing '" is 9 characters long, so the
    // token starts at quote + 9 and runs to the next quote mark. If the wording differs or the
    // token isn't in the text, the library's message is passed on whole.
    const std::size_t quote = what.find("parsing '");
    std::string token;
    if (quote != std::string::npos)
      token = what.substr(quote + 9, what.find('\'', quote + 9) - quote - 9);
    const std::size_t at = token.empty() ? std::string_view::npos : text.find(token);
    if (at == std::string_view::npos) throw DataError(*name_ + ": not valid JSON: " + what);
    const auto line =
        1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    throw DataError(*name_ + ": line " + std::to_string(line) + ": " + token +
                    " is not a finite number");
  } catch (const nlohmann::json::exception& e) {
    throw DataError(*name_ + ": not valid JSON: " + e.what());
  }
}

namespace {

// A world's own data directory, when it was given one, and the reader of its files.
class WorldDataDir : public engine::WorldSystem {
 public:
  explicit WorldDataDir(engine::World&) {}
  std::optional<std::filesystem::path> dir;
  // Takes a name relative to the data directory, with forward slashes; an empty result means there
  // is no such file.
  DataFileReader reader;
};

// Null without a current world as well as for a world that has no such system, so callers test it
// before use.
WorldDataDir* OwnData() {
  return engine::World::HasCurrent() ? engine::World::Current().FindSystem<WorldDataDir>()
                                     : nullptr;
}

/// `path`'s name below the data directory, when the current world reads through a reader.
std::optional<std::string> ReaderName(const std::filesystem::path& path) {
  const WorldDataDir* own = OwnData();
  if (!own || !own->reader) return std::nullopt;
  // Works on the path's text alone, without touching the disk. With data directory "data",
  // "data/x/../a.json" gives "a.json", while "other/a.json" gives "../other/a.json" and is left to
  // the disk.
  const std::filesystem::path name = path.lexically_normal().lexically_relative(DataDir());
  if (name.empty() || *name.begin() == "..") return std::nullopt;
  return name.generic_string();
}

}  // namespace

bool DataFileExists(const std::filesystem::path& path) {
  // The reader's answer is final, with no second look on the disk; Load follows the same rule.
  if (const auto name = ReaderName(path)) return OwnData()->reader(*name).has_value();
  std::error_code ec;
  // With the error code, a failed check counts as absent instead of throwing.
  return std::filesystem::exists(path, ec);
}

DataFile DataFile::Load(const std::filesystem::path& path) {
  if (const auto name = ReaderName(path)) {
    std::optional<std::string> text = OwnData()->reader(*name);
    if (!text) throw DataError(*name + ": cannot be read");
    return DataFile(*text, path.filename().string());
  }
  // A regular file only, opened without blocking: a FIFO in the data directory is refused at
  // once instead of holding the start.
  constexpr std::size_t kMaxBytes = 16u << 20;  // the largest data file is kilobytes
  engine::FileRead file = engine::ReadRegularFile(path, kMaxBytes, true);
  if (file.status == engine::FileRead::Status::kMissing)
    throw DataError(path.string() + ": cannot be read: it does not exist");
  if (file.status == engine::FileRead::Status::kUnreadable)
    throw DataError(path.string() + ": cannot be read: " + file.reason);
  if (file.data.size() > kMaxBytes)
    throw DataError(path.string() + ": larger than " + std::to_string(kMaxBytes) + " bytes");
  return DataFile(std::move(file.data), path.filename().string());
}

std::filesystem::path ProgramDataDir() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("IDLECHOP_DATA"); env && *env) return env;
  // The binary this code is in: the program, or the library a Java host loads.
  Dl_info self{};
  // Looks up the loaded binary that contains this function's address; on failure the result is
  // "data", relative to the working directory.
  if (!::dladdr(reinterpret_cast<void*>(&ProgramDataDir), &self) || !self.dli_fname) return "data";
  std::error_code ec;
  // Resolves symbolic links, so a program started through a link finds the data beside the real
  // binary.
  const std::filesystem::path dir =
      std::filesystem::weakly_canonical(std::filesystem::path(self.dli_fname), ec).parent_path();
  const std::filesystem::path installed = (dir / IDLECHOP_INSTALLED_DATA).lexically_normal();
  if (std::filesystem::is_directory(installed, ec)) return installed;
  return dir / "data";
}

std::filesystem::path DataDir() {
  // A world that was given only a reader has no directory of its own and uses the program's.
  if (const WorldDataDir* own = OwnData(); own && own->dir) return *own->dir;
  return DataDirSlot();
}
void SetDataDir(std::filesystem::path dir) { DataDirSlot() = std::move(dir); }
void SetDataDir(engine::World& world, std::filesystem::path dir) {
  world.System<WorldDataDir>().dir = std::move(dir);
}
void SetDataReader(engine::World& world, DataFileReader reader) {
  // Names are worked out from DataDir() at each load, so a world's directory and reader can be set
  // in either order.
  world.System<WorldDataDir>().reader = std::move(reader);
}

}  // namespace content
