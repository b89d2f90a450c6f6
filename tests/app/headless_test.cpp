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
