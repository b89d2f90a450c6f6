// `idlechop --headless`: a run with a seed and no data directory plays the same game every time
// and leaves no record behind; with --autoplay boxes are opened and chopping goes on past them.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
  const auto home = std::filesystem::temp_directory_path() / "idlechop-headless-test-home";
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
  const auto dir = std::filesystem::temp_directory_path() / name;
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
  const nlohmann::json& limited = run["limited_scene"];
  EXPECT_GE(limited["entered"].get<int>(), 1);
  EXPECT_GE(run["reincarnations"]["1"].get<int>(), reincarnations);
  const auto missions = limited["missions"].get<std::vector<int>>();
  ASSERT_GE(missions.size(), 2u);
  EXPECT_EQ(missions[0], 2);
  EXPECT_EQ(missions[1], 3);
  // The end brought the player back; the mode is closed and its rewards stay in the main scene.
  EXPECT_TRUE(limited["closed"].get<bool>());
  EXPECT_FALSE(limited["open"].get<bool>());
  EXPECT_FALSE(limited["joined"].get<bool>());
  EXPECT_GE(limited["returned"].get<int>(), 1);
  EXPECT_EQ(limited["scene_at_end"].get<int>(), 0);
  const auto boards = limited["main_scene_boards"].get<std::vector<int>>();
  EXPECT_NE(std::find(boards.begin(), boards.end(), 21), boards.end());
}

// The last quarter hour of the event, played by the simulated player through the screens: it
// enters, reincarnates there, collects missions and is brought back when the time is up.
TEST(Headless, TheLimitedSceneIsPlayedUntilItsEndAndLeft) {
  const auto dir = RecordAtSliceLevel50("idlechop-headless-limit-end", 15 * 60);
  const nlohmann::json run =
      RunHeadless("--seconds 1200 --seed 4 --autoplay --data-dir '" + dir.string() + "'");
  ASSERT_TRUE(run.is_object());
  ExpectTheLimitedScenePlayedAndLeft(run, 2);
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

}  // namespace

namespace {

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
    EXPECT_EQ(j["videos"]["asked"], 0);
  }
  // Owed orders are asked for once play begins, at the login through the start screen.
  const nlohmann::json orders =
      RunHeadless("--seconds 6 --autoplay --host sim --host-orders 1,3,9");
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
