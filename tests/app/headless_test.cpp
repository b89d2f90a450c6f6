// `idlechop --headless`: a run with a seed and no data directory plays the same game every time
// and leaves no record behind; with --autoplay boxes are opened and chopping goes on past them.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/run_program.h"
#include "engine/platform/clock.h"
#include "game/economy/record_store.h"
#include "game/economy/user_data_start.h"

namespace {

nlohmann::json RunHeadless(const std::string& args) {
  const test::ProgramRun run = test::RunProgram("--headless " + args + " 2>/dev/null");
  EXPECT_EQ(run.code, 0) << args;
  nlohmann::json j = nlohmann::json::parse(run.out, nullptr, false);
  // Wall time and memory differ between runs; the game's figures must not.
  if (j.is_object()) {
    j.erase("wall_seconds");
    j.erase("rss_peak_kb");
    // The calendar starts at the machine's clock.
    j.erase("calendar");
    if (j.contains("limited_scene")) {
      j["limited_scene"].erase("unlocked_at");
      j["limited_scene"].erase("ends_at");
    }
  }
  return j;
}

TEST(Headless, SameSeedSameGameWithoutTouchingAnyRecord) {
  const auto home = std::filesystem::temp_directory_path() /
                    ("idlechop-headless-test-home-" + std::to_string(::getpid()));
  std::filesystem::remove_all(home);
  ::setenv("XDG_DATA_HOME", home.c_str(), 1);
  const nlohmann::json a = RunHeadless("--seconds 400 --seed 9 --autoplay");
  const nlohmann::json b = RunHeadless("--seconds 400 --seed 9 --autoplay");
  ASSERT_TRUE(a.is_object());
  EXPECT_EQ(a, b);
  EXPECT_GT(a["boxes"].get<int>(), 0) << "the simulated player opens the box at 100 slices";
  EXPECT_GT(a["slices"].get<int>(), 100);
  EXPECT_FALSE(std::filesystem::exists(home)) << "no data directory was given, none is used";
}

/// A data directory holding a record of a main scene at slice level 50 (the limited scene one
/// level away) or, with `limitEndsIn` > 0, of a player who joined the limited scene that ends
/// that many seconds from now.
std::filesystem::path RecordAtSliceLevel50(const std::string& name, double limitEndsIn) {
  const auto dir =
      std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  game::UserData record = game::InitData();
  game::PlayerData& main = record[0];
  main.sliceProhitLv = 50;
  main.autoProhit1Lv = 20;
  main.goldNumber = 3000;
  if (limitEndsIn > 0) {
    const engine::DateTime now = engine::Clock::SystemNow();
    record.limitEndTime = now.AddSeconds(limitEndsIn);
    record.litmitTime = record.limitEndTime.AddDays(-2);
    record.isOpenLitmit = true;
  }
  EXPECT_TRUE(game::SettingsRecordStore(dir).Save(record));
  return dir;
}

void ExpectTheLimitedScenePlayedAndLeft(const nlohmann::json& run, int reincarnations) {
  SCOPED_TRACE(run.dump());
  const nlohmann::json& limited = run["limited_scene"];
  EXPECT_GE(limited["entered"].get<int>(), 1);
  EXPECT_GE(run["reincarnations"]["1"].get<int>(), reincarnations);
  // Each reincarnation there reached the next mission's level: 2, 3, …
  const auto missions = limited["missions"].get<std::vector<int>>();
  ASSERT_GE(missions.size(), static_cast<std::size_t>(reincarnations));
  for (std::size_t i = 0; i < missions.size(); ++i) EXPECT_EQ(missions[i], static_cast<int>(i) + 2);
  // The end brought the player back; the mode is closed and its rewards stay in the main scene.
  EXPECT_TRUE(limited["closed"].get<bool>());
  EXPECT_FALSE(limited["open"].get<bool>());
  EXPECT_FALSE(limited["joined"].get<bool>());
  EXPECT_GE(limited["returned"].get<int>(), 1);
  EXPECT_EQ(limited["scene_at_end"].get<int>(), 0);
  // Board 21 is the reward of level 3.
  const auto boards = limited["main_scene_boards"].get<std::vector<int>>();
  EXPECT_EQ(std::find(boards.begin(), boards.end(), 21) != boards.end(), missions.size() >= 2);
}

// The last quarter hour of the event, played by the simulated player through the screens: it
// enters, reincarnates there, collects missions and is brought back when the time is up.
TEST(Headless, TheLimitedSceneIsPlayedUntilItsEndAndLeft) {
  const auto dir = RecordAtSliceLevel50("idlechop-headless-limit-end", 15 * 60);
  const nlohmann::json run =
      RunHeadless("--seconds 1200 --seed 4 --autoplay --data-dir '" + dir.string() + "'");
  ASSERT_TRUE(run.is_object());
  ExpectTheLimitedScenePlayedAndLeft(run, 1);
  std::filesystem::remove_all(dir);
}

// Two days of game time from a record at slice level 50: the limited scene opens a few seconds
// in (the first upgrade bought after the login), is played and ends on the game's calendar two
// days later, so the run lasts 48 hours and five minutes. About half an hour here; run it with
// --gtest_also_run_disabled_tests.
TEST(Headless, DISABLED_FortyEightHoursFromSliceLevelFifty) {
  const auto dir = RecordAtSliceLevel50("idlechop-headless-48h", 0);
  const nlohmann::json run =
      RunHeadless("--seconds 173100 --seed 5 --autoplay --data-dir '" + dir.string() + "'");
  ASSERT_TRUE(run.is_object());
  EXPECT_TRUE(run["limited_scene"]["unlocked"].get<bool>());
  ExpectTheLimitedScenePlayedAndLeft(run, 2);
  std::printf("%s\n", run.dump(1).c_str());
  std::filesystem::remove_all(dir);
}

TEST(Headless, TheAutoplayBuysUpgradesByTappingTheCardsTheSameWayEveryRun) {
  // Five minutes of play: the knife's level and at least two automatic lines rise, every level
  // bought is a tap on a card, and gold goes out as well as in.
  const nlohmann::json a = RunHeadless("--seconds 300 --seed 5 --autoplay");
  const nlohmann::json b = RunHeadless("--seconds 300 --seed 5 --autoplay");
  ASSERT_TRUE(a.is_object());
  EXPECT_EQ(a, b);
  const nlohmann::json& scene = a["scenes"]["0"];
  EXPECT_GT(scene["slice_lv"].get<int>(), 10);
  int rising = 0;
  int levels = scene["slice_lv"].get<int>() - 1;
  for (const auto& lv : scene["auto_lv"]) {
    rising += lv.get<int>() > 0;
    levels += lv.get<int>();
  }
  EXPECT_GE(rising, 2);
  EXPECT_EQ(scene["purchases"].get<int>(), levels)
      << "no free level-up is claimed without diamonds";
  const double earned = scene["gold_earned"].get<double>();
  const double spent = scene["gold_spent"].get<double>();
  EXPECT_GT(spent, 0.0);
  EXPECT_LE(spent, earned);
  EXPECT_NEAR(scene["gold"].get<double>(), earned - spent, 1e-9 * earned)
      << "a first run starts at 0 gold";
}

TEST(Headless, AutoplayOpensEveryBoxThroughItsRewardPanelAndCountsTheRewardLoop) {
  // Long enough for five boxes: a reincarnation starts the count of slices to the next box anew.
  const nlohmann::json a = RunHeadless("--seconds 1500 --seed 4 --autoplay");
  ASSERT_TRUE(a.is_object());
  ASSERT_TRUE(a.contains("rewards") && a.contains("boosts") && a.contains("carrots")) << a;
  int shown = 0;
  for (const char* kind : {"trial", "gold", "wheel", "cards"})
    shown += a["rewards"][kind].get<int>();
  EXPECT_GE(a["boxes"].get<int>(), 5);
  EXPECT_EQ(shown, a["boxes"].get<int>()) << "every box brings its reward panel";
  EXPECT_GT(a["rewards"]["cards"].get<int>(), 0) << "every third box is the card box";
  EXPECT_GT(a["boosts"].get<int>(), 0) << "the player takes a boost when it can pay for one";
  EXPECT_EQ(a["carrots"].get<int>(), 0) << "no carrot flies outside the ads-only build";
}

/// A copy of the game's data in a fresh directory, with `from` replaced by `to` in `file`.
std::filesystem::path BrokenData(const std::string& file, const std::string& from,
                                 const std::string& to) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("idlechop-broken-data-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::copy(std::getenv("IDLECHOP_DATA"), dir,
                        std::filesystem::copy_options::recursive);
  const auto path = dir / file;
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::trunc) << text;
  return dir;
}

TEST(Headless, BrokenOrMissingDataStopsTheProgramWithTheFileAndTheField) {
  ASSERT_NE(std::getenv("IDLECHOP_DATA"), nullptr) << "the test runs under ctest";
  const struct {
    const char* what;
    std::string data;
    const char* line;
  } cases[] = {
      {"a layer of nothing",
       BrokenData("station.json", "\"LayerMask\": [\"Fruit\"]", "\"LayerMask\": [\"Fruits\"]")
           .string(),
       "station.json: knife.LayerMask[0]: no layer is named \"Fruits\""},
      {"no data at all", "/nonexistent/idlechop-data", "idlechop: "},
  };
  for (const auto& c : cases) {
    const test::ProgramRun run =
        test::RunProgram("--headless --seconds 1 --data '" + c.data + "' 2>&1 >/dev/null");
    EXPECT_EQ(run.code, 2) << c.what << ": " << run.out;
    EXPECT_NE(run.out.find(c.line), std::string::npos) << c.what << ": " << run.out;
  }
}

}  // namespace

namespace {

namespace fs = std::filesystem;

struct Dir {
  fs::path path;
  explicit Dir(const std::string& name)
      : path(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Dir() { fs::remove_all(path); }
};

// Options that would run nothing, run through an undefined conversion, or run the windowed
// game on the player's own record are refused before anything starts.
TEST(CommandLine, RefusesSecondsAndNamesThatMeanNothing) {
  struct Case {
    const char* args;
    const char* named;  // what the refusal names
  };
  const std::string file =
      fs::temp_directory_path() / ("idlechop-not-a-dir-" + std::to_string(::getpid()));
  std::ofstream(file) << "a file";
  const std::string saveShowFile = "save show --data-dir '" + file + "'";
  const Case cases[] = {
      {"--headless --seconds nan", "--seconds"},
      {"--headless --seconds inf", "--seconds"},
      {"--headless --seconds 1e300", "--seconds"},
      {"--headless --seconds -1", "--seconds"},
      {"--headless --seconds 0", "--seconds"},
      {"--screenshot ''", "--screenshot"},
      {"--headless --data-dir ''", "--data-dir"},
      {"--headless --seconds 1 --seed -1", "--seed"},
      {"--headless --seconds 1 --seed 1e23", "--seed"},
      {"--headless --seconds 1 --seed ''", "--seed"},
      {"--headless --seconds 1 --autoplay --tap-every nan", "--tap-every"},
      {"--headless --seconds 1 --frames 5", "--frames"},
      {"--screenshot x.png --size 720x1280junk", "--size"},
      {"simulate --session-minutes nan --out /nonexistent/never", "--session-minutes"},
      {"simulate --kill-every nan --out /nonexistent/never", "--kill-every"},
      {"simulate --kill-every 1e-9 --out /nonexistent/never", "--kill-every"},
      {"save show extra", "takes no FILE"},
      {saveShowFile.c_str(), "is not a directory"},
  };
  for (const Case& c : cases) {
    const test::ProgramRun run = test::RunProgram(std::string(c.args) + " 2>&1", "timeout 20 ");
    EXPECT_EQ(run.code, 2) << c.args << ": " << run.out;
    EXPECT_NE(run.out.find(c.named), std::string::npos) << c.args << ": " << run.out;
  }
  fs::remove(file);
}

/// Starts the program with `args`, its stdout and stderr into files of `dir`.
pid_t Start(const std::string& args, const fs::path& dir) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string cmd = "exec '" IDLECHOP_PROGRAM "' " + args + " > '" +
                            (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
    ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// SIGTERM ends a headless run as a quit does: the record is saved, the summary printed.
TEST(Headless, SigtermSavesAsAQuitDoes) {
  Dir dir("idlechop-headless-sigterm");
  const fs::path data = dir.path / "data";
  const pid_t pid =
      Start("--headless --seconds 1000000 --data-dir '" + data.string() + "'", dir.path);
  ASSERT_GT(pid, 0);
  // Until the run is playing (it reports progress only every 10 %, so wait for its log).
  for (int i = 0;
       i < 200 && Slurp(data / "idlechop.log").find("headless run:") == std::string::npos; ++i)
    ::usleep(50000);
  ::usleep(300000);
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << Slurp(dir.path / "err");
  const nlohmann::json summary = nlohmann::json::parse(Slurp(dir.path / "out"), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << Slurp(dir.path / "out");
  EXPECT_GE(summary["saves_written"].get<int>(), 1);
  EXPECT_TRUE(fs::exists(data / "settings.kv"));
  EXPECT_FALSE(fs::exists(data / "settings.kv.tmp"));
}

// Saves that cannot be written (here a directory where the temporary file goes) make the run
// say so on stderr and exit 3; the stored record stays as it was.
TEST(Headless, FailedSavesExitThree) {
  Dir dir("idlechop-headless-nosave");
  fs::create_directories(dir.path / "settings.kv.tmp" / "in-the-way");
  const test::ProgramRun run = test::RunProgram(
      "--headless --seconds 65 --data-dir '" + dir.path.string() + "' 2>&1 >/dev/null",
      "timeout 60 ");
  EXPECT_EQ(run.code, 3) << run.out;
  EXPECT_NE(run.out.find("saves failed"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(dir.path / "settings.kv"));
}

// A killed headless run leaves its scratch directory; the next run removes it, but only what
// it can prove a run made (the marker written at its creation, nothing but a run's files) and
// nobody uses (its lock): a player's data directory that only has the name, a scratch
// directory the player put a file of theirs in, and one a run still holds are all kept.
TEST(Headless, OnlyScratchDirectoriesOfKilledRunsAreRemovedAtTheNextStart) {
  Dir tmp("idlechop-headless-tmpdir");
  const fs::path killed = tmp.path / "idlechop-headless-killed";
  const fs::path running = tmp.path / "idlechop-headless-running";
  const fs::path players = tmp.path / "idlechop-headless-mysave";
  const fs::path added = tmp.path / "idlechop-headless-added";
  for (const fs::path& d : {killed, running, players, added}) {
    fs::create_directories(d);
    std::ofstream(d / "idlechop.lock");
    std::ofstream(d / "settings.kv") << "x";
    if (d != players) std::ofstream(d / ".idlechop-scratch");
  }
  std::ofstream(added / "notes.txt") << "mine";
  const int held = ::open((running / "idlechop.lock").c_str(), O_RDWR);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  for (const fs::path& d : {killed, running, players, added}) {
    const timeval old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimes(d.c_str(), old), 0);
  }
  const test::ProgramRun run = test::RunProgram("--headless --seconds 1 2>/dev/null",
                                                "TMPDIR='" + tmp.path.string() + "' timeout 60 ");
  EXPECT_EQ(run.code, 0);
  EXPECT_FALSE(fs::exists(killed));
  for (const fs::path& d : {running, players, added})
    EXPECT_TRUE(fs::exists(d / "settings.kv")) << d;
  EXPECT_TRUE(fs::exists(added / "notes.txt"));
  // The run's own scratch directory went with it.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(tmp.path)) left.push_back(e.path().filename());
  EXPECT_EQ(left.size(), 3u);
  ::close(held);

  // A scratch directory the player names as a data directory becomes theirs for good.
  const fs::path claimed = tmp.path / "idlechop-headless-claimed";
  fs::create_directories(claimed);
  std::ofstream(claimed / ".idlechop-scratch");
  ASSERT_EQ(test::RunProgram("--headless --seconds 1 --data-dir '" + claimed.string() +
                             "' >/dev/null 2>&1")
                .code,
            0);
  EXPECT_FALSE(fs::exists(claimed / ".idlechop-scratch"));
  EXPECT_TRUE(fs::exists(claimed / "settings.kv"));

  // The directories a run makes are the player's alone, whatever the umask.
  const fs::path made = tmp.path / "new" / "data";
  ASSERT_EQ(
      test::RunProgram("--headless --seconds 1 --data-dir '" + made.string() + "' >/dev/null 2>&1",
                       "umask 000; ")
          .code,
      0);
  for (const fs::path& d : {made.parent_path(), made}) {
    struct stat st;
    ASSERT_EQ(::stat(d.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
  }
}

TEST(HeadlessHostSim, TheSwitchesChooseTheVariantAndOwedOrdersAreDelivered) {
  struct Case {
    const char* switches;
    const char* variant;
  };
  const Case cases[] = {{"--ads on --shop off", "AdsVersion"},
                        {"--ads on --shop on", "AdsAndCostVersion"},
                        {"--ads off --shop on", "CostVersion"}};
  for (const Case& c : cases) {
    const nlohmann::json j =
        RunHeadless(std::string("--seconds 60 --autoplay --host sim ") + c.switches);
    ASSERT_TRUE(j.is_object()) << c.switches;
    EXPECT_EQ(j["variant"], c.variant);
    EXPECT_EQ(j["payments"]["orders_delivered"], 0);
    // The buying player takes the free level-up offer for a video where videos are shown.
    if (std::string(c.variant) == "CostVersion")
      EXPECT_EQ(j["videos"]["asked"], 0);
    else
      EXPECT_GT(j["videos"]["asked"].get<int>(), 0) << c.switches;
    EXPECT_EQ(j["videos"]["asked"], j["videos"]["succeeded"]);
  }
  // Owed orders are asked for when play begins: at the login, which the autoplay player taps.
  const nlohmann::json orders =
      RunHeadless("--seconds 3 --autoplay --host sim --host-orders 1,3,9");
  EXPECT_EQ(orders["payments"]["orders_delivered"], 2) << "order 9 names no offer";
  EXPECT_EQ(RunHeadless("--seconds 2")["variant"], "CostVersion") << "no host attached";
}

TEST(HeadlessHostSim, BadHostOptionsAreRefusedWithAClearError) {
  for (const char* bad : {"--host-orders 1,x", "--host-orders 0", "--host-orders 1,",
                          "--host-answer maybe", "--host other"}) {
    const test::ProgramRun run =
        test::RunProgram(std::string("--headless --seconds 1 ") + bad + " 2>&1");
    EXPECT_NE(run.code, 0) << bad;
    EXPECT_NE(run.out.find("--host"), std::string::npos) << bad << ": " << run.out;
  }
}

}  // namespace
