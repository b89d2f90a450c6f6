// `idlechop --headless`: a run with a seed and no data directory plays the same game every time
// and leaves no record behind; with --autoplay boxes are opened and chopping goes on past them.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/run_program.h"

namespace {

nlohmann::json RunHeadless(const std::string& args) {
  const test::ProgramRun run = test::RunProgram("--headless " + args + " 2>/dev/null");
  EXPECT_EQ(run.code, 0) << args;
  nlohmann::json j = nlohmann::json::parse(run.out, nullptr, false);
  // Wall time and memory differ between runs; the game's figures must not.
  if (j.is_object()) {
    j.erase("wall_seconds");
    j.erase("rss_peak_kb");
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
