// Days with time away: sessions as child processes on the engine clock, each going on from
// the record the last one saved; the same seed plays the same days; a clock moved back grants
// nothing; kills with SIGKILL lose at most the play since the last save and never the record.

#include "app/days.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/simulate.h"
#include "engine/platform/log.h"
#include "engine/platform/settings_store.h"
#include "game/core/player_prefs_serializer.h"
#include "game/economy/user_data_codec.h"

namespace {

namespace fs = std::filesystem;

/// A data directory of its own per test, removed afterwards.
class DaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "idlechop-days-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  app::Options OptionsIn(const std::string& name, std::uint64_t seed = 5) {
    app::Options opt;
    opt.dataDir = root_ / name;
    opt.dataDirGiven = true;
    opt.seed = seed;
    return opt;
  }
  /// The record the run left in `dir`'s store.
  static game::UserData Stored(const fs::path& dir) {
    engine::SettingsStore store(dir, engine::RealFileSystem(),
                                engine::SettingsStore::Access::kInspect);
    auto text = store.Get("UserData");
    EXPECT_TRUE(text.has_value());
    return game::PlayerPrefsSerializer::Decode<game::UserData>(text.value_or(""));
  }
  static void ExpectNothingNegative(const app::DaysResult& r) {
    for (const app::TimelineRow& row : r.timeline) {
      EXPECT_TRUE(row.gold >= 0 && std::isfinite(row.gold)) << row.playedSeconds;
      EXPECT_TRUE(row.incomePerSecond >= 0) << row.playedSeconds;
      EXPECT_GE(row.diamonds, 0) << row.playedSeconds;
      EXPECT_GE(row.sliceLv, 1) << row.playedSeconds;
      EXPECT_GE(row.transLifeLv, 1) << row.playedSeconds;
    }
  }
  fs::path root_;
};

app::DaysPlan Plan(int days, int perDay, double minutes) {
  app::DaysPlan plan;
  plan.days = days;
  plan.sessionsPerDay = perDay;
  plan.sessionMinutes = minutes;
  return plan;
}

TEST_F(DaysTest, SessionsGoOnFromTheSavedRecordAndTheSameSeedWritesTheSameFiles) {
  const app::DaysPlan plan = Plan(2, 1, 1);
  const app::DaysResult a = app::RunDays(OptionsIn("a"), plan);
  const app::DaysResult b = app::RunDays(OptionsIn("b"), plan);
  ASSERT_TRUE(a.Ok()) << a.error;  // every session loaded what the one before saved
  ASSERT_TRUE(b.Ok()) << b.error;
  EXPECT_EQ(a.sessionsRun, 2);
  ASSERT_EQ(a.timeline.size(), 2u);  // one row per played minute
  EXPECT_EQ(a.timeline[0].session, 1);
  EXPECT_EQ(a.timeline[1].day, 2);
  // The second session is on the next day's clock, a minute after it began.
  EXPECT_EQ(a.timeline[1].clock, plan.StartOf(1).AddSeconds(60));
  // Play went on: the second day's slices add to the first day's.
  EXPECT_GT(Stored(root_ / "a").sliceNum, 0);
  EXPECT_EQ(app::TimelineCsv(a), app::TimelineCsv(b));
  EXPECT_EQ(app::MilestonesCsv(a), app::MilestonesCsv(b));
  ExpectNothingNegative(a);
}

TEST_F(DaysTest, AClockMovedBackGrantsNoOfflineIncome) {
  // The second session starts three hours before the first one began; a forward clock would
  // offer the offline cap (two hours of income) at its login.
  app::DaysPlan plan = Plan(1, 2, 1);
  const engine::DateTime first = engine::DateTime::FromCivil(2026, 5, 4, 12, 0, 0);
  plan.sessionStart = [first](int index) {
    return index == 0 ? first : first.AddSeconds(-3 * 3600.0);
  };
  engine::log::Capture log;
  const app::DaysResult r = app::RunDays(OptionsIn("back"), plan);
  ASSERT_TRUE(r.Ok()) << r.error;
  ASSERT_EQ(r.timeline.size(), 2u);
  // The player buys upgrades, so gold alone no longer tells play from offline income: the offer
  // itself is never made (the offline panel logs every opening).
  EXPECT_FALSE(log.Contains("offline offer")) << "no offline income is offered";
  ExpectNothingNegative(r);
  // The record is stamped with the clock as it read, earlier than before, and still loads.
  game::UserData stored = Stored(root_ / "back");
  EXPECT_EQ(stored.offLineTime, first.AddSeconds(-3 * 3600.0 + 60));
  EXPECT_GE(stored[0].goldNumber, 0);
}

TEST_F(DaysTest, KilledSessionsLoseAtMostTheLastSaveIntervalAndNeverTheRecord) {
  app::DaysPlan plan = Plan(1, 1, 3);
  plan.killEveryMinutes = 1;
  plan.verifySaves = true;
  const app::DaysResult r = app::RunDays(OptionsIn("kills"), plan);
  ASSERT_TRUE(r.Ok()) << r.error;
  // One in every played minute; one that waits for a save inside which it lands may take the
  // place of the next.
  ASSERT_GE(r.kills.size(), 2u);
  ASSERT_LE(r.kills.size(), 3u);
  EXPECT_EQ(r.sessionsRun, static_cast<int>(r.kills.size()) + 1);  // the session and restarts
  for (const app::Kill& k : r.kills) {
    EXPECT_TRUE(k.recordKept) << k.playedSeconds;
    EXPECT_GE(k.lostSeconds, 0) << k.playedSeconds;
    EXPECT_LE(k.lostSeconds, 30.0 + 1e-6) << k.playedSeconds;
  }
  EXPECT_EQ(r.timeline.size(), 3u);  // the played minutes go on across the restarts
  EXPECT_GT(r.savesChecked, 0);
  EXPECT_EQ(r.savesUnreadable, 0);
  // Nothing was found damaged and kept aside.
  for (const auto& entry : fs::directory_iterator(root_ / "kills"))
    EXPECT_FALSE(entry.path().filename().string().starts_with("settings-")) << entry.path();
}

// The kill check compares the record as it was written with the one the restart loads: a
// slice in the frame of an autosave, after it, is no lost record, and a kill between two file
// steps of a save keeps the record before it or the one it was writing. A day of kills every
// two minutes with the simulated host, half of them inside saves: no alarm.
TEST_F(DaysTest, NoKillRaisesAFalseAlarm) {
  app::DaysPlan plan;  // a day of four half-hour sessions
  plan.killEveryMinutes = 2;
  app::Options opt = OptionsIn("alarms", 3);
  opt.hostSim = true;
  const app::DaysResult r = app::RunDays(opt, plan);
  ASSERT_TRUE(r.Ok()) << r.error;
  ASSERT_GE(r.kills.size(), 50u);
  int inSaves = 0;
  for (const app::Kill& k : r.kills) {
    EXPECT_TRUE(k.recordKept) << k.playedSeconds << (k.inSave ? " (inside a save)" : "");
    inSaves += k.inSave;
  }
  EXPECT_GE(inSaves, 15);
}

}  // namespace
