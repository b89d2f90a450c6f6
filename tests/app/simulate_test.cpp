// `idlechop simulate`: the three files and the summary, a data directory of the run that is
// made afresh, and an output directory it did not make left alone.

#include "app/simulate.h"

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

// A range of seeds: each seed is the run `--seed N` would be (the same files, byte for byte),
// and the table gives each milestone's time per seed.
TEST(Simulate, ASeedRangeRunsEachSeedAsItsOwnRunAndTabulatesTheSpread) {
  const fs::path out =
      fs::temp_directory_path() / ("idlechop-simulate-seeds-" + std::to_string(::getpid()));
  fs::remove_all(out);
  const std::string plan = "simulate --days 2 --sessions-per-day 1 --session-minutes 1 ";
  const test::ProgramRun run =
      test::RunProgram(plan + "--seeds 2-3 --out '" + out.string() + "' 2>/dev/null");
  ASSERT_EQ(run.code, 0) << run.out;
  const nlohmann::json summary = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << run.out;
  EXPECT_EQ(summary["seeds"], (nlohmann::json{2, 3}));
  ASSERT_EQ(summary["runs"].size(), 2u);
  EXPECT_EQ(summary["runs"][1]["summary"]["played_minutes"], 2);
  ASSERT_EQ(
      test::RunProgram(plan + "--seed 3 --out '" + (out / "alone").string() + "' 2>/dev/null").code,
      0);
  for (const char* file : {"timeline.csv", "milestones.csv", "timeline.png"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Slurp(out / "seed-3" / file), Slurp(out / "alone" / file));
  }
  const std::string table = Slurp(out / "milestones-by-seed.csv");
  EXPECT_TRUE(table.starts_with("milestone,reached,min_s,median_s,max_s,seed_2,seed_3\n")) << table;
  // Each seed's column holds the time of its own milestones.csv.
  const std::string own = Slurp(out / "seed-3" / "milestones.csv");
  const std::size_t at = own.find(",slice line 10\n");
  ASSERT_NE(at, std::string::npos) << own;
  const std::size_t line = own.rfind('\n', at) + 1;
  const std::string seconds = own.substr(line, own.find(',', line) - line);
  const std::size_t row = table.find("\nslice line 10,");
  ASSERT_NE(row, std::string::npos) << table;
  const std::string cells = table.substr(row + 1, table.find('\n', row + 1) - row - 1);
  EXPECT_TRUE(cells.ends_with("," + seconds)) << cells << " / " << seconds;
  EXPECT_TRUE(Slurp(out / "spread.png").starts_with("\x89PNG\r\n\x1a\n"));

  // Ranges that name no seeds, and a range beside a seed, are refused before anything runs.
  for (const char* bad : {"--seeds 3-1", "--seeds 0-2", "--seeds x", "--seeds 1-2 --seed 4"}) {
    SCOPED_TRACE(bad);
    const fs::path none = out / "refused";
    EXPECT_EQ(test::RunProgram(plan + bad + " --out '" + none.string() + "' 2>/dev/null").code, 2);
    EXPECT_FALSE(fs::exists(none));
  }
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

// The spread's rows: the first time each seed reached a milestone, the median of those that
// did (the middle two's mean for an even count), rows in the order of their medians.
TEST(Simulate, TheSpreadOrdersMilestonesByTheirMedianAcrossSeeds) {
  const auto at = [](double s, const char* name) {
    app::Milestone m;
    m.playedSeconds = s;
    m.name = name;
    return m;
  };
  const app::SeedSpread spread = app::SpreadOf({1, 2, 3}, {{at(10, "a"), at(100, "b")},
                                                           {at(30, "a"), at(40, "a")},
                                                           {at(20, "a"), at(50, "b"), at(5, "c")}});
  ASSERT_EQ(spread.rows.size(), 3u);
  EXPECT_EQ(spread.rows[0].name, "c");
  EXPECT_EQ(spread.rows[1].name, "a");
  EXPECT_EQ(spread.rows[2].name, "b");
  EXPECT_EQ(spread.rows[1].seconds, (std::vector<std::optional<double>>{10, 30, 20}));
  EXPECT_EQ(spread.rows[1].Median(), 20);
  EXPECT_EQ(spread.rows[2].seconds, (std::vector<std::optional<double>>{100, std::nullopt, 50}));
  EXPECT_EQ(spread.rows[2].Median(), 75);
  EXPECT_EQ(app::SpreadCsv(spread),
            "milestone,reached,min_s,median_s,max_s,seed_1,seed_2,seed_3\n"
            "c,1,5,5,5,,,5\n"
            "a,3,10,20,30,10,30,20\n"
            "b,2,50,75,100,100,,50\n");
  for (const auto& [text, want] :
       {std::pair<const char*, std::optional<std::pair<std::uint64_t, std::uint64_t>>>{
            "1-8", std::pair{1, 8}},
        {"4", std::pair{4, 4}},
        {"8-1", std::nullopt},
        {"0-3", std::nullopt},
        {"1-", std::nullopt},
        {"", std::nullopt}}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(app::ParseSeedRange(text), want);
  }
}

}  // namespace
