// The layers' include rules: app → content → game → engine → libraries. The game, the content
// and the app see the engine's public headers only (engine/include/engine/<module>/), never its
// private tree (engine/src/: the module sources and their internal/ headers) and no SDL, GL,
// Bullet or SDL_mixer header; no layer includes one above it. The engine's public headers include
// none of those libraries either, so nothing reaches the game through them. Read twice: from the
// sources' include lines, and from the include directories every file is compiled with
// (compile_commands.json), so that a game file cannot name an engine internal by any path.
// Inside the game (and the engine), floors: the tables below say which folder stands on which.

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

/// Calls `visit(file, header)` for every include of the C++ files under `dir` (recursively).
template <class Visit>
void ForEachInclude(const fs::path& dir, Visit visit) {
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const fs::path& p = entry.path();
    if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
    std::ifstream in(p);
    std::ostringstream text;
    text << in.rdbuf();
    for (const std::string& h : IncludesIn(text.str())) visit(p, h);
  }
}

/// Every include of the C++ files under `dir` (recursively) that `bad` flags.
template <class Rule>
std::vector<Violation> Scan(const fs::path& dir, Rule bad) {
  std::vector<Violation> out;
  ForEachInclude(dir, [&](const fs::path& p, const std::string& h) {
    if (!bad.skipsFile(p) && bad(h)) out.push_back({fs::relative(p, kRoot).string(), h});
  });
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

/// Whether `inner` is `outer` or lies below it (both absolute and normal).
bool Within(const fs::path& inner, const fs::path& outer) {
  const fs::path rel = inner.lexically_relative(outer);
  return !rel.empty() && *rel.begin() != "..";
}

// Inside a layer, floors. Every file of the layer stands on one floor and includes only its own
// floor's headers and those of floors below it; two floors on the same level are siblings and see
// nothing of each other. A floor is a folder, or, where one folder holds pieces of two floors,
// the path prefixes of its pieces (the longest matching prefix decides).

struct Floor {
  int level;
  std::string_view name;
  std::vector<std::string_view> prefixes;  // relative to the layer's include root
};

struct FloorTable {
  std::string_view includePrefix;  // how the layer's own headers are named: "game/", "engine/"
  std::vector<Floor> floors;

  /// The floor a path (relative to the include root) stands on; null for none.
  const Floor* Of(std::string_view path) const {
    const Floor* best = nullptr;
    std::size_t bestLength = 0;
    for (const Floor& f : floors)
      for (std::string_view prefix : f.prefixes)
        if (StartsWith(path, prefix) && prefix.size() > bestLength) {
          best = &f;
          bestLength = prefix.size();
        }
    return best;
  }
  /// The floor of an included header: the layer's public name ("engine/ui/ui.h") or, inside
  /// the engine, its private root's ("ui/internal/font.h"). Null for headers of other layers and
  /// libraries.
  const Floor* OfHeader(std::string_view header) const {
    if (StartsWith(header, includePrefix)) header.remove_prefix(includePrefix.size());
    return Of(header);
  }
  /// Why `file` (relative to the include root) may not include `header`; empty when it may.
  std::string Breach(std::string_view file, std::string_view header) const {
    const Floor* from = Of(file);
    if (!from) return "stands on no floor";
    const Floor* to = OfHeader(header);
    if (!to || to == from || to->level < from->level) return {};
    return std::string(from->name) + (to->level == from->level ? " beside " : " below ") +
           std::string(to->name);
  }
};

// core < economy < play, host < ui (the panels included) < the start-up.
const FloorTable kGameFloors = {"game/",
                                {{0, "core", {"core/"}},
                                 {1, "economy", {"economy/"}},
                                 {2, "play", {"play/"}},
                                 {2, "host", {"host/"}},
                                 {3, "ui", {"ui/"}},
                                 {4, "start-up", {"game_main."}}}};

// The engine's modules by what they use. The platform folder holds three floors: the machine's
// services below the scene, the devices that feed a world (window, clipboard, host bridge)
// above it, and the embedding (a host's create / surface / frame / destroy over the world, its
// input, its UI and its renderer) on top of every module.
const FloorTable kEngineFloors = {
    "engine/",
    {{0, "math", {"math/"}},
     {1, "platform", {"platform/"}},
     {1, "time", {"time/"}},
     {1, "draw", {"draw/"}},
     {2, "scene", {"scene/"}},
     {3, "input", {"input/"}},
     {3, "tween", {"tween/"}},
     {3, "mesh", {"mesh/"}},
     {3, "audio", {"audio/"}},
     {4, "physics", {"physics/"}},
     {4, "fx", {"fx/"}},
     {4, "devices", {"platform/window", "platform/clipboard", "platform/host"}},
     {5, "ui", {"ui/"}},
     {5, "render", {"render/"}},
     {6, "embedding", {"platform/embed"}}}};

/// Every include under `dir` that runs against `table`; `root(p)` is `p` relative to the
/// layer's include root.
template <class Root>
std::vector<Violation> ScanFloors(const fs::path& dir, const FloorTable& table, Root root) {
  std::vector<Violation> out;
  ForEachInclude(dir, [&](const fs::path& p, const std::string& h) {
    if (const std::string why = table.Breach(root(p), h); !why.empty())
      out.push_back({fs::relative(p, kRoot).string(), h + " (" + why + ")"});
  });
  return out;
}

TEST(Boundary, TheFloorRulesFlagWhatTheyName) {
  struct Case {
    const FloorTable* table;
    const char* file;
    const char* header;
    bool flagged;
  };
  const Case cases[] = {
      {&kGameFloors, "economy/limit_scene.h", "game/play/item_types.h", true},
      {&kGameFloors, "core/game_main.cpp", "game/ui/ui_manager.h", true},
      {&kGameFloors, "core/game.cpp", "game/game_main.h", true},
      {&kGameFloors, "play/box.cpp", "game/host/sdk_manager.h", true},  // siblings
      {&kGameFloors, "host/sdk_manager.cpp", "game/play/box.h", true},
      {&kGameFloors, "ui/ui_manager.cpp", "game/ui/panels/ui_store.h", false},
      {&kGameFloors, "ui/panels/ui_store.cpp", "game/ui/ui_base.h", false},
      {&kGameFloors, "game_main.cpp", "game/ui/ui_start.h", false},
      {&kGameFloors, "play/catalogue.h", "game/economy/item_types.h", false},
      {&kGameFloors, "play/box.cpp", "engine/ui/ui.h", false},   // another layer's
      {&kGameFloors, "cheats/x.cpp", "game/core/game.h", true},  // a folder on no floor
      {&kEngineFloors, "render/gl_renderer.cpp", "engine/ui/ui.h", true},
      {&kEngineFloors, "ui/ui.h", "engine/render/renderer.h", true},
      {&kEngineFloors, "mesh/mesh.h", "engine/render/renderer.h", true},
      {&kEngineFloors, "scene/world.h", "engine/platform/window.h", true},
      {&kEngineFloors, "platform/clock.cpp", "engine/scene/world.h", true},
      {&kEngineFloors, "platform/host.h", "engine/ui/ui.h", true},
      {&kEngineFloors, "ui/internal/font.h", "render/internal/gl_state.h", true},
      {&kEngineFloors, "render/gl_renderer.cpp", "engine/platform/embed.h", true},
      {&kEngineFloors, "platform/embed.cpp", "engine/render/renderer.h", false},
      {&kEngineFloors, "platform/window_sdl.cpp", "engine/scene/world.h", false},
      {&kEngineFloors, "platform/window_sdl.cpp", "engine/platform/clipboard.h", false},
      {&kEngineFloors, "platform/host_jni.h", "engine/platform/log.h", false},
      {&kEngineFloors, "scene/world.h", "engine/platform/clock.h", false},
      {&kEngineFloors, "render/gl_renderer.cpp", "engine/draw/draw_list.h", false},
      {&kEngineFloors, "fx/particles.cpp", "fx/internal/fx_registry.h", false},
      {&kEngineFloors, "render/png.cpp", "zlib.h", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " includes " + c.header);
    EXPECT_EQ(!c.table->Breach(c.file, c.header).empty(), c.flagged);
  }

  // A synthetic include list that breaks the rule, read as the sources are.
  const std::string source =
      "#include \"game/core/game.h\"\n#include <vector>\n#include \"game/ui/ui_manager.h\"\n";
  std::vector<std::string> breaches;
  for (const std::string& h : IncludesIn(source))
    if (!kGameFloors.Breach("play/box.cpp", h).empty()) breaches.push_back(h);
  EXPECT_EQ(breaches, std::vector<std::string>{"game/ui/ui_manager.h"});
  const std::string engineSource =
      "#include \"engine/scene/world.h\"\n#include <vector>\n#include "
      "\"engine/render/renderer.h\"\n";
  breaches.clear();
  for (const std::string& h : IncludesIn(engineSource))
    if (!kEngineFloors.Breach("ui/widgets.cpp", h).empty()) breaches.push_back(h);
  EXPECT_EQ(breaches, std::vector<std::string>{"engine/render/renderer.h"});
}

TEST(Boundary, EveryIncludeInsideTheGameKeepsToItsFloor) {
  const fs::path game = kSource / "game";
  const auto found = ScanFloors(
      game, kGameFloors, [&](const fs::path& p) { return fs::relative(p, game).generic_string(); });
  EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST(Boundary, EveryIncludeInsideTheEngineKeepsToItsFloor) {
  // A public header's path below include/engine/ and a source's below src/ name the same module.
  const auto found = ScanFloors(kEngine, kEngineFloors, [&](const fs::path& p) -> std::string {
    const fs::path publicRoot = kEnginePublic / "engine";
    return (Within(p, publicRoot) ? fs::relative(p, publicRoot) : fs::relative(p, kEnginePrivate))
        .generic_string();
  });
  EXPECT_TRUE(found.empty()) << Describe(found);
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

/// The sources a generated unity batch (CMake's unity_N_cxx.cxx, a list of #include lines with
/// absolute paths) compiles; none for any other generated file.
std::vector<fs::path> UnitySources(const fs::path& generated) {
  std::vector<fs::path> out;
  if (generated.filename().string().rfind("unity_", 0) != 0) return out;
  std::ifstream in(generated);
  const std::string prefix = "#include \"";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) != 0 || line.back() != '"') continue;
    out.push_back(
        fs::weakly_canonical(line.substr(prefix.size(), line.size() - prefix.size() - 1)));
  }
  return out;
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
    const fs::path compiled = fs::weakly_canonical(cwd / entry.at("file").get<std::string>());
    if (!Within(compiled, root)) continue;
    // A generated file compiles as its target's sources do: a unity batch is checked as the
    // sources it includes; a target's precompiled header is checked through its sources.
    std::vector<fs::path> files = {compiled};
    if (Within(compiled, fs::weakly_canonical(IDLECHOP_BINARY_DIR))) files = UnitySources(compiled);

    std::vector<std::string> words;
    if (entry.contains("arguments")) {
      words = entry.at("arguments").get<std::vector<std::string>>();
    } else {
      words = Words(entry.at("command").get<std::string>());
    }
    const std::vector<fs::path> dirs = IncludeDirs(words, cwd);
    for (const fs::path& file : files) {
      bool engineSide = false;
      for (const fs::path& p : mayReach) engineSide = engineSide || Within(file, p);
      if (engineSide) continue;
      for (int i = 0; i < 3; ++i) filesPerLayer[i] += Within(file, root / "src" / layers[i]);
      for (const fs::path& dir : dirs) {
        sawEnginePublic = sawEnginePublic || dir == enginePublic;
        // A directory at or above the private tree would let "src/physics/internal/…"-like
        // paths through; one inside it would expose its headers directly.
        if (Within(enginePrivate, dir) || Within(dir, enginePrivate))
          found += "\n  " + file.lexically_relative(root).string() + " searches " + dir.string();
      }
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
