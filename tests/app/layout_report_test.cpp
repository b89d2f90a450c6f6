// Every screen a player meets, drawn by the program at the three window sizes it is made for and
// checked from its layout report (--layout-report): no two texts overlap, no text leaves its box
// or the screen, no text is under 20 px, no button under 88 × 88 px, every text reads against
// what is behind it (contrast 4.5 : 1, or a dark outline that gives it), no picture is cut by
// the screen's edge or drawn over a text other than its own. Only what the player
// can see on top counts: what lies under a dim layer or a full-screen picture is not checked.
// The pictures and reports stay in the test's directory (kept with IDLECHOP_SHOT_DIR).

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/run_program.h"
#include "engine/platform/clock.h"
#include "engine/render/xvfb.h"
#include "game/core/nrbf/base64.h"
#include "game/core/nrbf/nrbf.h"
#include "game/economy/user_data.h"
#include "game/economy/user_data_codec.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// The records some screens start from, made once per test program.
enum class Record { kNone, kTenMinutes, kRich, kLimitedOpen, kLimitedJoined, kEveryButton };

struct Screen {
  const char* name;
  std::string args;
  Record record = Record::kNone;
};

std::vector<Screen> Screens() {
  return {
      {"splash", "--frames 30"},
      {"main", "--tap - --frames 200"},
      {"ten-minutes", "--tap - --frames 200", Record::kTenMinutes},
      {"store-fruits", "--tap UIMain/RightColumn/ShopButton --frames 260"},
      {"store-knives",
       "--tap UIMain/RightColumn/ShopButton --tap UIMain/UIStore/Card/Tabs/KnifeButton --frames "
       "300"},
      {"store-boards",
       "--tap UIMain/RightColumn/ShopButton --tap UIMain/UIStore/Card/Tabs/BoardButton --frames "
       "300"},
      {"super-shop", "--host sim --tap UIMain/RightColumn/SuperShopButton --frames 260"},
      {"settings", "--tap UIMain/RightColumn/SettingButton --frames 260"},
      {"reincarnation", "--tap UIMain/RightColumn/TransLifeButton --frames 420"},
      {"reward-trial", "--tap +UIReward:1 --frames 300"},
      {"reward-gold", "--tap +UIReward:2 --frames 300"},
      {"reward-wheel", "--tap +UIReward:3 --frames 300"},
      {"reward-cards", "--tap +UIReward:4 --frames 300"},
      // The flying carrot's gold, offered for diamonds.
      {"reward-tip", "--tap +CarrotFly --tap - --tap UIMain/CarrotFlyButton --frames 260",
       Record::kRich},
      {"offline", "--tap +UIOfflineProhit:123456 --frames 260"},
      {"free-level-up", "--tap +UIFreeLevelUp:0 --frames 300"},
      {"limited-scene", "--tap UIMain/RightColumn/LimitButton --frames 400",
       Record::kLimitedJoined},
      {"missions", "--tap UIMain/RightColumn/LimitButton --frames 300", Record::kLimitedOpen},
      {"quick-taps", "--autoplay --tap-every 0.04 --frames 540"},
      // Five round buttons (the host sells, the limited scene is open) and three automatic
      // lines owned: the right column at its longest over the upper row of cards.
      {"every-button", "--host sim --tap - --frames 200", Record::kEveryButton},
  };
}

/// What a rule lets through, and why: elements this check flags that another piece of work
/// owns. A path matches by prefix; an empty screen matches every screen.
struct Allowed {
  const char* rule;
  const char* screen;
  const char* path;
  const char* why;
};
const std::vector<Allowed> kAllowed = {
    // A perfect slice's mark pops in from 0.4 of its size over a quarter second (its outline
    // with it); quick taps keep one popping in most frames.
    {"text-size", "quick-taps", "UIRoot/UIMain/SliceGoldTip/Perfect", "mid-pop"},
    {"contrast", "quick-taps", "UIRoot/UIMain/SliceGoldTip/Perfect", "mid-pop, its outline too"},
};

bool IsAllowed(const std::string& rule, const std::string& screen, const std::string& path) {
  return std::any_of(kAllowed.begin(), kAllowed.end(), [&](const Allowed& a) {
    return rule == a.rule && (!*a.screen || screen == a.screen) && path.rfind(a.path, 0) == 0;
  });
}

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  static Box Of(const json& j) { return {j[0], j[1], j[2], j[3]}; }
  double Right() const { return x + w; }
  double Bottom() const { return y + h; }
  double Overlap(const Box& o) const {
    const double ox = std::min(Right(), o.Right()) - std::max(x, o.x);
    const double oy = std::min(Bottom(), o.Bottom()) - std::max(y, o.y);
    return ox > 0 && oy > 0 ? ox * oy : 0;
  }
};

double Channel(int v) {
  const double c = v / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
struct Rgb {
  double r = 0, g = 0, b = 0;
  static Rgb Of(const std::string& hex) {
    const long v = std::strtol(hex.c_str() + 1, nullptr, 16);
    return {double((v >> 16) & 255), double((v >> 8) & 255), double(v & 255)};
  }
  Rgb Over(const Rgb& under, double alpha) const {
    return {r * alpha + under.r * (1 - alpha), g * alpha + under.g * (1 - alpha),
            b * alpha + under.b * (1 - alpha)};
  }
  double Luminance() const {
    const auto c = [](double v) { return Channel(static_cast<int>(std::lround(v))); };
    return 0.2126 * c(r) + 0.7152 * c(g) + 0.0722 * c(b);
  }
};
double Contrast(const Rgb& a, const Rgb& b) {
  const double la = a.Luminance(), lb = b.Luminance();
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The faults of one report, one line each ("rule path: what").
std::vector<std::string> Check(const std::string& screen, const json& report) {
  const double width = report["size"][0], height = report["size"][1];
  const json& all = report["elements"];
  // Elements drawn before the last picture that covers the screen (a dim layer, the splash)
  // are under it.
  std::size_t top = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const json& e = all[i];
    const Box b = Box::Of(e["rect"]);
    if (e["kind"] == "image" && e.value("alpha", 0.0) >= 0.3 &&
        b.Overlap({0, 0, width, height}) >= 0.95 * width * height)
      top = i;
  }
  std::vector<std::string> faults;
  auto fault = [&](const std::string& rule, const std::string& path, const std::string& what) {
    if (!IsAllowed(rule, screen, path)) faults.push_back(rule + " " + path + ": " + what);
  };
  std::vector<const json*> texts;
  for (std::size_t i = top; i < all.size(); ++i) {
    const json& e = all[i];
    const std::string path = e["path"];
    const Box r = Box::Of(e["rect"]);
    if (e["kind"] == "image" && !e.value("clipped", false) && e.value("alpha", 0.0) >= 0.05) {
      // A picture cut by the screen's edge (a button, a badge, a picture stretched past it).
      if (r.x < -2 || r.y < -2 || r.Right() > width + 2 || r.Bottom() > height + 2)
        fault("image-leaves-screen", path, "rect " + e["rect"].dump());
      // A picture drawn over a text that is not its own (a badge, an icon beside a label).
      for (const json* t : texts) {
        const std::string textPath = (*t)["path"];
        if (textPath.rfind(path + "/", 0) == 0) continue;
        const Box ink = Box::Of((*t)["ink"]);
        const double ox = std::min(r.Right(), ink.Right()) - std::max(r.x, ink.x);
        const double oy = std::min(r.Bottom(), ink.Bottom()) - std::max(r.y, ink.y);
        if (ox > 2 && oy > 2) fault("covers-text", path, "covers " + textPath);
      }
    }
    // A button a scroll list's mask cuts is scrolled partly out of view: its size shows once
    // it is scrolled in.
    if (e["kind"] == "button" && !e.value("clipped", false) && (r.w < 87.5 || r.h < 87.5))
      fault("button-size", path,
            std::to_string(std::lround(r.w)) + "x" + std::to_string(std::lround(r.h)) + " px");
    if (e["kind"] != "text") continue;
    texts.push_back(&e);
    const Box ink = Box::Of(e["ink"]);
    const double px = e["px"];
    if (px < 19.95) fault("text-size", path, std::to_string(px) + " px");
    if (ink.x < r.x - 2 || ink.y < r.y - 2 || ink.Right() > r.Right() + 2 ||
        ink.Bottom() > r.Bottom() + 2)
      fault("leaves-box", path, "ink " + e["ink"].dump() + " box " + e["rect"].dump());
    if (ink.x < 0 || ink.y < 0 || ink.Right() > width || ink.Bottom() > height)
      fault("leaves-screen", path, "ink " + e["ink"].dump());
    if (e.contains("bg")) {
      const Rgb bg = Rgb::Of(e["bg"]);
      const Rgb fg = Rgb::Of(e["fg"]).Over(bg, e.value("alpha", 1.0));
      double c = Contrast(fg, bg);
      // A dark outline of a couple of pixels is what the text is read against.
      if (e.contains("outline") && e["outlineWidth"].get<double>() >= 1.5)
        c = std::max(c, Contrast(fg, Rgb::Of(e["outline"])));
      if (c < 4.5)
        fault("contrast", path,
              std::string(e["fg"]) + " on " + std::string(e["bg"]) + ": " + std::to_string(c));
    }
  }
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t k = i + 1; k < texts.size(); ++k) {
      const Box a = Box::Of((*texts[i])["ink"]), b = Box::Of((*texts[k])["ink"]);
      if (a.Overlap(b) > 4.0)
        fault("overlap", (*texts[i])["path"], "covers " + std::string((*texts[k])["path"]));
    }
  return faults;
}

class LayoutReport : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    xvfb_ = new testing_support::Xvfb();
    dir_ =
        new fs::path(fs::temp_directory_path() / ("idlechop-layout-" + std::to_string(getpid())));
    fs::create_directories(*dir_);
  }
  static void TearDownTestSuite() {
    delete xvfb_;
    xvfb_ = nullptr;
    if (!std::getenv("IDLECHOP_SHOT_DIR")) fs::remove_all(*dir_);
    delete dir_;
  }

  /// The record's directory, made at its first use.
  static std::string RecordDir(Record r) {
    const fs::path dir = *dir_ / ("record-" + std::to_string(static_cast<int>(r)));
    if (r == Record::kNone || fs::exists(dir)) return dir.string();
    if (r == Record::kTenMinutes) {
      const test::ProgramRun run = test::RunProgram(
          "--headless --seconds 600 --autoplay --data-dir '" + dir.string() + "' 2>/dev/null");
      EXPECT_EQ(run.code, 0) << "the ten minutes of play";
      return dir.string();
    }
    const engine::DateTime now = engine::Clock::SystemNow();
    game::UserData d;
    // Stamped ahead of the runs that read it: no time away, no offline offer over the screen.
    d.onLineTime = d.offLineTime = now.AddDays(1);
    if (r == Record::kRich) {
      d.SetDiamondNumber(500.0f);
      d[0].goldNumber = 1.0e9;
    } else {
      // The limited scene opened an hour ago, for two days.
      d[0].sliceProhitLv = 60;
      if (r == Record::kEveryButton)
        d[0].autoProhit1Lv = d[0].autoProhit2Lv = d[0].autoProhit3Lv = 1;
      d.litmitTime = now.AddSeconds(-3600.0);
      d.limitEndTime = d.litmitTime.AddDays(2);
      d.isOpenLitmit = r == Record::kLimitedJoined;
    }
    // Stored the way a player's export comes back: through the program's own import (a store
    // opened here would hold the directory's lock for the rest of this process).
    const fs::path text = dir.string() + ".txt";
    std::ofstream(text) << game::nrbf::Base64Encode(game::nrbf::Write(game::ToNrbf(d)));
    const test::ProgramRun run = test::RunProgram("save import '" + text.string() +
                                                  "' --data-dir '" + dir.string() + "' 2>&1");
    EXPECT_EQ(run.code, 0) << run.out;
    return dir.string();
  }

  static testing_support::Xvfb* xvfb_;
  static fs::path* dir_;
};
testing_support::Xvfb* LayoutReport::xvfb_ = nullptr;
fs::path* LayoutReport::dir_ = nullptr;

TEST_P(LayoutReport, EveryScreenReadsAtThisSize) {
  if (xvfb_->Display().empty()) GTEST_SKIP() << "NO X SERVER: the layout reports did not run";
  const std::string size = GetParam();
  const fs::path out =
      std::getenv("IDLECHOP_SHOT_DIR") ? fs::path(std::getenv("IDLECHOP_SHOT_DIR")) : *dir_;
  fs::create_directories(out);
  const std::vector<Screen> screens = Screens();
  // The records first (one program at a time may hold a directory), then the screenshots, a
  // few at a time: each run's software GL uses several threads already.
  for (const Screen& s : screens) RecordDir(s.record);
  auto shoot = [&](const Screen& s) {
    const std::string base = (out / (std::string(s.name) + "-" + size)).string();
    std::string args = "--screenshot '" + base + ".png' --layout-report '" + base +
                       ".json' --size " + size + " " + s.args;
    if (s.record != Record::kNone) args += " --data-dir '" + RecordDir(s.record) + "'";
    // A window loads the GL driver and D-Bus, which keep allocations for the life of the
    // process beyond any suppression: the sanitizer build checks these programs' memory
    // accesses, not their leaks (as the frame statistics test does).
    return test::RunProgram(args + " 2>&1", "ASAN_OPTIONS=detect_leaks=0 timeout 120 ");
  };
  constexpr std::size_t kAtOnce = 3;
  for (std::size_t first = 0; first < screens.size(); first += kAtOnce) {
    std::vector<std::future<test::ProgramRun>> runs;
    for (std::size_t i = first; i < std::min(screens.size(), first + kAtOnce); ++i)
      runs.push_back(std::async(std::launch::async, shoot, std::cref(screens[i])));
    for (std::size_t i = first; i < std::min(screens.size(), first + kAtOnce); ++i) {
      const Screen& s = screens[i];
      SCOPED_TRACE(std::string(s.name) + " at " + size);
      const test::ProgramRun run = runs[i - first].get();
      ASSERT_EQ(run.code, 0) << run.out;
      std::ifstream f(out / (std::string(s.name) + "-" + size + ".json"));
      const json report = json::parse(f);
      for (const std::string& fault : Check(s.name, report)) ADD_FAILURE() << fault;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutReport,
                         ::testing::Values("720x1280", "1080x1920", "1280x720"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
