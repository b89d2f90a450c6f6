// `idlechop simulate`: the three files and the summary, a data directory of the run that is
// made afresh, and an output directory it did not make left alone.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/run_program.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Simulate, WritesTheTimelineTheMilestonesAndTheChart) {
  const fs::path out =
      fs::temp_directory_path() / ("idlechop-simulate-test-" + std::to_string(::getpid()));
  fs::remove_all(out);
  const std::string args =
      "simulate --days 2 --sessions-per-day 1 --session-minutes 1 --seed 3 "
      "--host sim --out '" +
      out.string() + "' 2>/dev/null";
  const test::ProgramRun first = test::RunProgram(args);
  ASSERT_EQ(first.code, 0) << first.out;
  const nlohmann::json summary = nlohmann::json::parse(first.out, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << first.out;
  EXPECT_EQ(summary["sessions"], 2);
  EXPECT_EQ(summary["played_minutes"], 2);
  const std::string timeline = Slurp(out / "timeline.csv");
  EXPECT_TRUE(
      timeline.starts_with("played_s,day,session,clock,scene,gold,income_per_s,slice_lv,"
                           "auto1_lv,auto2_lv,auto3_lv,auto4_lv,trans_life_lv,multiple,"
                           "diamonds,boxes,items\n"))
      << timeline;
  EXPECT_TRUE(Slurp(out / "milestones.csv").starts_with("played_s,day,session,clock,milestone\n"));
  EXPECT_TRUE(Slurp(out / "timeline.png").starts_with("\x89PNG\r\n\x1a\n"));

  // A second run starts again from a first-run record: its data directory is made afresh.
  ASSERT_EQ(test::RunProgram(args).code, 0);
  EXPECT_EQ(Slurp(out / "timeline.csv"), timeline);

  // A data directory holding something a simulation did not write is refused and kept.
  std::ofstream(out / "data" / "notes.txt") << "mine";
  EXPECT_EQ(test::RunProgram(args).code, 2);
  EXPECT_EQ(Slurp(out / "data" / "notes.txt"), "mine");
  fs::remove_all(out);
}

}  // namespace
