// `idlechop simulate`: the three files and the summary, a data directory of the run that is
// made afresh, and an output directory it did not make left alone.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/file.h>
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

// The output directory and its data directory are only ever replaced when they are the
// simulation's own: a player's record kept in DIR/data, a directory a game holds, files the
// simulation did not write beside its own, all refuse the run and stay as they were; a link
// planted under an output file's name is replaced, never written through.
TEST(Simulate, NeverDeletesOrWritesThroughWhatItDidNotWrite) {
  const fs::path out =
      fs::temp_directory_path() / ("idlechop-simulate-own-" + std::to_string(::getpid()));
  fs::remove_all(out);
  const std::string args = "simulate --session-minutes 1 --sessions-per-day 1 --out '" +
                           out.string() + "' 2>/dev/null >/dev/null";
  {
    SCOPED_TRACE("a player's record in DIR/data");
    fs::create_directories(out / "data");
    std::ofstream(out / "data" / "settings.kv") << "the player's";
    std::ofstream(out / "data" / "settings.kv.bak") << "the player's backup";
    EXPECT_EQ(test::RunProgram(args).code, 2);
    EXPECT_EQ(Slurp(out / "data" / "settings.kv"), "the player's");
    EXPECT_EQ(Slurp(out / "data" / "settings.kv.bak"), "the player's backup");
    fs::remove_all(out);
  }
  {
    SCOPED_TRACE("an output directory holding someone else's file");
    fs::create_directories(out);
    std::ofstream(out / "report.txt") << "mine";
    EXPECT_EQ(test::RunProgram(args).code, 2);
    EXPECT_EQ(Slurp(out / "report.txt"), "mine");
    fs::remove_all(out);
  }
  ASSERT_EQ(test::RunProgram(args).code, 0);
  {
    SCOPED_TRACE("a game running on the simulation's own data directory");
    const int lock = ::open((out / "data" / "idlechop.lock").c_str(), O_RDWR);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    const std::string stored = Slurp(out / "data" / "settings.kv");
    EXPECT_EQ(test::RunProgram(args).code, 2);
    EXPECT_EQ(Slurp(out / "data" / "settings.kv"), stored);
    ::close(lock);
  }
  {
    SCOPED_TRACE("a link planted under an output's name");
    const fs::path victim = out.string() + "-victim";
    std::ofstream(victim) << "precious";
    fs::remove(out / "timeline.csv");
    fs::create_symlink(victim, out / "timeline.csv");
    ASSERT_EQ(test::RunProgram(args).code, 0);
    EXPECT_EQ(Slurp(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(out / "timeline.csv"));
    EXPECT_TRUE(Slurp(out / "timeline.csv").starts_with("played_s,"));
    fs::remove(victim);
  }
  fs::remove_all(out);
}

}  // namespace
