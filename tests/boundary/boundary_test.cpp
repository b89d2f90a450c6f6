// The layers' include rules, read from the sources themselves: app → content → game → engine →
// libraries. The game, the content and the app see the engine's public headers only — nothing
// under an internal/ folder and no SDL, GL, Bullet or SDL_mixer header — and no layer includes
// one above it. The engine's public headers include none of those libraries either, so nothing
// reaches the game through them.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(IDLECHOP_SOURCE_DIR) / "src";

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

bool IsEngineInternal(const std::string& header) {
  return StartsWith(header, "internal/") || header.find("/internal/") != std::string::npos;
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
      if (bad(h)) out.push_back({fs::relative(p, kSource).string(), h});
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
    bool skipsFile(const fs::path& p) const {
      return p.extension() != ".h" || p.parent_path().filename() == "internal";
    }
    bool operator()(const std::string& h) const { return IsPlatformLibrary(h); }
  };
  const auto found = Scan(kSource / "engine", PublicHeaderRule{});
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
    const auto found = Scan(kSource / l.dir, l.rule);
    EXPECT_TRUE(found.empty()) << Describe(found);
  }
}

}  // namespace
