// The layers' include rules: app → content → game → engine → libraries. The game, the content
// and the app see the engine's public headers only (engine/include/engine/<module>/), never its
// private tree (engine/src/: the module sources and their internal/ headers) and no SDL, GL,
// Bullet or SDL_mixer header; no layer includes one above it. The engine's public headers include
// none of those libraries either, so nothing reaches the game through them. Read twice: from the
// sources' include lines, and from the include directories every file is compiled with
// (compile_commands.json), so that a game file cannot name an engine internal by any path.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(IDLECHOP_SOURCE_DIR);
const fs::path kSource = kRoot / "src";  // game/, content/, app/
const fs::path kEngine = kRoot / "engine";
const fs::path kEnginePublic = kEngine / "include";
const fs::path kEnginePrivate = kEngine / "src";

/// The header named by a line `#include <h>` or `# include "h"`; empty for any other line.
std::string_view IncludedBy(std::string_view line) {
  auto skipSpace = [&] {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  };
  skipSpace();
  if (line.empty() || line.front() != '#') return {};
  line.remove_prefix(1);
  skipSpace();
  if (line.substr(0, 7) != "include") return {};
  line.remove_prefix(7);
  skipSpace();
  if (line.empty() || (line.front() != '<' && line.front() != '"')) return {};
  const char close = line.front() == '<' ? '>' : '"';
  line.remove_prefix(1);
  const auto end = line.find(close);
  return end == std::string_view::npos ? std::string_view{} : line.substr(0, end);
}

std::vector<std::string> IncludesIn(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (const std::string_view h = IncludedBy(line); !h.empty()) out.emplace_back(h);
  return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

/// SDL (SDL2_mixer and SDL2_ttf included), OpenGL (through libepoxy or directly), Bullet.
bool IsPlatformLibrary(const std::string& header) {
  for (std::string_view p : {"SDL", "GL/", "GLES", "KHR/", "epoxy/", "BulletCollision/",
                             "BulletDynamics/", "BulletSoftBody/", "LinearMath/", "bullet/"})
    if (StartsWith(header, p)) return true;
  // Bullet's own top-level headers: btBulletDynamicsCommon.h, btBulletCollisionCommon.h …
  return StartsWith(header, "bt") && header.ends_with(".h");
}

/// An internal header by name, or any path that climbs out of the include directories (the one
/// way a file could still reach the engine's private tree).
bool IsEngineInternal(const std::string& header) {
  return StartsWith(header, "internal/") || header.find("/internal/") != std::string::npos ||
         StartsWith(header, "../") || header.find("/../") != std::string::npos;
}

struct Violation {
  std::string file;
  std::string header;
};

/// Every include of the C++ files under `dir` (recursively) that `bad` flags.
template <class Rule>
std::vector<Violation> Scan(const fs::path& dir, Rule bad) {
  std::vector<Violation> out;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const fs::path& p = entry.path();
    if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
    if (bad.skipsFile(p)) continue;
    std::ifstream in(p);
    std::ostringstream text;
    text << in.rdbuf();
    for (const std::string& h : IncludesIn(text.str()))
      if (bad(h)) out.push_back({fs::relative(p, kRoot).string(), h});
  }
  return out;
}

std::string Describe(const std::vector<Violation>& vs) {
  std::string out;
  for (const Violation& v : vs) out += "\n  " + v.file + " includes " + v.header;
  return out;
}

struct AboveTheEngine {
  bool skipsFile(const fs::path&) const { return false; }
  bool operator()(const std::string& h) const {
    return IsEngineInternal(h) || IsPlatformLibrary(h);
  }
};

TEST(Boundary, TheRulesFlagWhatTheyName) {
  struct Case {
    const char* line;
    bool flagged;
  };
  const Case cases[] = {
      {"#include <SDL.h>", true},
      {"#  include <SDL2/SDL_mixer.h>", true},
      {"#include <SDL_ttf.h>", true},
      {"#include <epoxy/gl.h>", true},
      {"#include <GL/gl.h>", true},
      {"#include <GLES3/gl3.h>", true},
      {"#include <btBulletDynamicsCommon.h>", true},
      {"#include <LinearMath/btVector3.h>", true},
      {"#include <BulletCollision/CollisionShapes/btBoxShape.h>", true},
      {"#include \"engine/physics/internal/bullet_world.h\"", true},
      {"#include \"engine/ui/internal/font_cache.h\"", true},
      {"#include \"internal/tween_state.h\"", true},
      {"#include \"../../../engine/src/physics/physics_system.cpp\"", true},
      {"#include \"engine/../../engine/src/tween/tween_step.cpp\"", true},
      {"#include \"engine/physics/physics.h\"", false},
      {"#include \"engine/tween/tween.h\"", false},
      {"#include <cairo.h>", false},
      {"#include <string>", false},
      {"// #include <SDL.h>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<std::string> found = IncludesIn(c.line);
    const bool flagged = !found.empty() && AboveTheEngine{}(found.front());
    EXPECT_EQ(flagged, c.flagged);
  }
}

TEST(Boundary, GameContentAndAppSeeOnlyTheEnginesPublicHeaders) {
  for (const char* layer : {"game", "content", "app"}) {
    SCOPED_TRACE(layer);
    const auto found = Scan(kSource / layer, AboveTheEngine{});
    EXPECT_TRUE(found.empty()) << Describe(found);
  }
}

TEST(Boundary, PublicEngineHeadersIncludeNoPlatformLibrary) {
  struct PublicHeaderRule {
    bool skipsFile(const fs::path& p) const { return p.extension() != ".h"; }
    bool operator()(const std::string& h) const { return IsPlatformLibrary(h); }
  };
  const auto found = Scan(kEnginePublic, PublicHeaderRule{});
  EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST(Boundary, NoLayerIncludesOneAboveIt) {
  struct Rule {
    std::vector<std::string> above;
    bool skipsFile(const fs::path&) const { return false; }
    bool operator()(const std::string& h) const {
      for (const std::string& a : above)
        if (StartsWith(h, a)) return true;
      return false;
    }
  };
  struct Layer {
    const char* dir;
    Rule rule;
  };
  const Layer layers[] = {{"engine", {{"game/", "content/", "app/"}}},
                          {"game", {{"content/", "app/"}}},
                          {"content", {{"app/"}}}};
  for (const Layer& l : layers) {
    SCOPED_TRACE(l.dir);
    const auto found =
        Scan(l.dir == std::string_view("engine") ? kEngine : kSource / l.dir, l.rule);
    EXPECT_TRUE(found.empty()) << Describe(found);
  }
}

/// A compile command's words, as a POSIX shell splits them (quotes and backslashes).
std::vector<std::string> Words(const std::string& command) {
  std::vector<std::string> out;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else if (c == '\\' && quote == '"' && i + 1 < command.size()) {
        word += command[++i];
      } else {
        word += c;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      inWord = true;
    } else if (c == '\\' && i + 1 < command.size()) {
      word += command[++i];
      inWord = true;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) out.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) out.push_back(word);
  return out;
}

/// The directories a compile command searches for headers (-I, -isystem, -iquote, -idirafter),
/// made absolute against the command's working directory.
std::vector<fs::path> IncludeDirs(const std::vector<std::string>& words, const fs::path& cwd) {
  std::vector<fs::path> out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    for (std::string_view flag : {"-I", "-isystem", "-iquote", "-idirafter"}) {
      if (!StartsWith(words[i], flag)) continue;
      std::string dir = words[i].substr(flag.size());
      if (dir.empty() && i + 1 < words.size()) dir = words[++i];
      if (!dir.empty()) out.push_back(fs::weakly_canonical(cwd / dir));
      break;
    }
  }
  return out;
}

/// Whether `inner` is `outer` or lies below it (both absolute and normal).
bool Within(const fs::path& inner, const fs::path& outer) {
  const fs::path rel = inner.lexically_relative(outer);
  return !rel.empty() && *rel.begin() != "..";
}

TEST(Boundary, IncludeDirectoriesOfGameContentAndAppReachNoEnginePrivateHeader) {
  const fs::path database = fs::path(IDLECHOP_BINARY_DIR) / "compile_commands.json";
  std::ifstream in(database);
  ASSERT_TRUE(in) << database << " is missing (CMAKE_EXPORT_COMPILE_COMMANDS)";
  const nlohmann::json commands = nlohmann::json::parse(in);

  const fs::path root = fs::weakly_canonical(kRoot);
  const fs::path enginePrivate = fs::weakly_canonical(kEnginePrivate);
  const fs::path enginePublic = fs::weakly_canonical(kEnginePublic);
  // Only the engine's own files, and its white-box tests, compile with the private tree.
  const fs::path mayReach[] = {root / "engine", root / "tests" / "engine"};
  const char* layers[] = {"game", "content", "app"};
  int filesPerLayer[3] = {};
  bool sawEnginePublic = false;
  std::string found;
  for (const nlohmann::json& entry : commands) {
    const fs::path cwd = entry.at("directory").get<std::string>();
    const fs::path file = fs::weakly_canonical(cwd / entry.at("file").get<std::string>());
    if (!Within(file, root)) continue;
    // Generated files (a target's precompiled header) compile as their target's sources do,
    // which are checked themselves.
    if (Within(file, fs::weakly_canonical(IDLECHOP_BINARY_DIR))) continue;
    bool engineSide = false;
    for (const fs::path& p : mayReach) engineSide = engineSide || Within(file, p);
    if (engineSide) continue;
    for (int i = 0; i < 3; ++i) filesPerLayer[i] += Within(file, root / "src" / layers[i]);

    std::vector<std::string> words;
    if (entry.contains("arguments")) {
      words = entry.at("arguments").get<std::vector<std::string>>();
    } else {
      words = Words(entry.at("command").get<std::string>());
    }
    for (const fs::path& dir : IncludeDirs(words, cwd)) {
      sawEnginePublic = sawEnginePublic || dir == enginePublic;
      // A directory at or above the private tree would let "src/physics/internal/…"-like paths
      // through; one inside it would expose its headers directly.
      if (Within(enginePrivate, dir) || Within(dir, enginePrivate))
        found += "\n  " + file.lexically_relative(root).string() + " searches " + dir.string();
    }
  }
  for (int i = 0; i < 3; ++i) EXPECT_GT(filesPerLayer[i], 0) << "no compiled file of " << layers[i];
  EXPECT_TRUE(sawEnginePublic) << "no file outside the engine searches " << enginePublic;
  EXPECT_TRUE(found.empty()) << found;
}

TEST(Boundary, TheIncludeDirectoryCheckReadsCompileCommands) {
  const auto words = Words(R"(/usr/bin/c++ -DX=\"a b\" -I/p/src -I "/p/with space" -isystem /usr/x)"
                           R"( -iquote rel -o o.o -c f.cpp)");
  const std::vector<fs::path> dirs = IncludeDirs(words, "/build");
  const std::vector<fs::path> want = {"/p/src", "/p/with space", "/usr/x", "/build/rel"};
  EXPECT_EQ(dirs, want);
  EXPECT_TRUE(Within("/p/engine/src", "/p"));
  EXPECT_TRUE(Within("/p/engine/src", "/p/engine/src"));
  EXPECT_FALSE(Within("/p/engine/src", "/p/engine/include"));
  EXPECT_FALSE(Within("/p/engine/srcx", "/p/engine/src"));
}

}  // namespace
