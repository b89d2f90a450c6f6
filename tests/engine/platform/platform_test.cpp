#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/clock.h"
#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "support/child.h"

using namespace engine;

TEST(DateTimeTest, CivilRoundTripAndTicks) {
  struct Case {
    int y, mo, d, h, mi, s;
    std::int64_t ticks;
  };
  // Ticks count from 0 at the start of year 1: 1970 lies 719162 days later, times 86400 s and 10^7
  // ticks. The 2000 row is a leap day in a century year, which only the divide-by-400 rule allows.
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0},
      {1970, 1, 1, 0, 0, 0, 621355968000000000},
      {2000, 2, 29, 12, 30, 15, 630874242150000000},
      {9999, 12, 31, 23, 59, 59, 3155378975990000000},
  };
  for (const Case& c : cases) {
    const DateTime t = DateTime::FromCivil(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(t.Ticks(), c.ticks) << c.y;
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.mo);
    EXPECT_EQ(t.Day(), c.d);
    EXPECT_EQ(t.Hour(), c.h);
    EXPECT_EQ(t.Minute(), c.mi);
    EXPECT_EQ(t.Second(), c.s);
  }
  // An unset time is tick 0, the same instant as the first row above.
  EXPECT_TRUE(DateTime().IsUnset());
  EXPECT_EQ(DateTime().ToIso(), "0001-01-01T00:00:00.0000000");
}

TEST(DateTimeTest, ArithmeticAndIso) {
  const DateTime t = DateTime::FromCivil(2026, 1, 31, 23, 0, 0, 1234567);
  EXPECT_EQ(t.ToIso(), "2026-01-31T23:00:00.1234567");
  EXPECT_EQ(DateTime::ParseIso(t.ToIso())->Ticks(), t.Ticks());
  // Two days after 31 January at 23:00 crosses the month end, to 2 February.
  const DateTime later = t.AddDays(2);
  EXPECT_EQ(later.Month(), 2);
  EXPECT_EQ(later.Day(), 2);
  EXPECT_DOUBLE_EQ(later.SecondsSince(t), 172800.0);
  // Arithmetic saturates at both ends of the range instead of wrapping or going negative.
  EXPECT_EQ(DateTime::FromCivil(9999, 12, 31).AddDays(10).Ticks(), DateTime::kMaxTicks);
  EXPECT_EQ(DateTime().AddSeconds(-5).Ticks(), 0);
  EXPECT_FALSE(DateTime::ParseIso("2026-13-01T00:00:00").has_value());
}

TEST(ClockTest, FixedClockAdvances) {
  Clock c;
  const DateTime t = DateTime::FromCivil(2026, 12, 23, 8, 0, 0);
  c.SetFixed(t);
  EXPECT_EQ(c.Now(), t);
  c.Advance(3600);
  EXPECT_EQ(c.Now().Hour(), 9);
  c.UseSystem();
  EXPECT_GT(c.Now().Year(), 2000);
}

TEST(ClockTest, FollowingFramesKeepsTheCalendarOnGameTime) {
  Clock c;
  const DateTime start = DateTime::FromCivil(2026, 12, 31, 20, 0, 0);
  c.FollowFrames(start);
  // 48 game hours of headless frames (the frame length as the world passes it, a float).
  const float step = 1.0f / 60.0f;
  // 10,368,000 frames make small errors add up: a frame is about 166666.67 ticks, and cutting each
  // to whole ticks would lose about 0.7 s, far beyond the 0.05 s allowed.
  for (int i = 0; i < 48 * 3600 * 60; ++i) c.OnFrame(step);
  EXPECT_NEAR(c.Now().SecondsSince(start), 172800.0, 0.05);
  EXPECT_EQ(c.Now().Year(), 2027);
  EXPECT_EQ(c.Now().Day(), 2);
  c.Advance(-7200);  // a clock moved back goes on from there
  EXPECT_NEAR(c.Now().SecondsSince(start), 165600.0, 0.05);
  // A fixed clock (a test's) ignores frames.
  c.SetFixed(start);
  c.OnFrame(10.0);
  EXPECT_EQ(c.Now(), start);
  EXPECT_FALSE(c.FollowsFrames());
}

TEST(RandomTest, RepeatableAndInRange) {
  Random a(42), b(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const float v = a.Value();
    EXPECT_EQ(v, b.Value());
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    const int r = a.Range(1, 4);
    // The result is dropped; the call keeps b in step with a, so the next Value() pair can match.
    b.Range(1, 4);
    EXPECT_GE(r, 1);
    EXPECT_LT(r, 4);
    seen.insert(r);
  }
  // The upper bound is excluded, so Range(1, 4) yields just 1, 2 and 3.
  EXPECT_EQ(seen.size(), 3u);
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 2), 5);
  Random c(43);
  EXPECT_NE(Random(42).NextU32(), c.NextU32());
}

namespace {

// A missing file counts as 0 bytes, which would pass an upper limit alone, so the test pairs such
// limits with a lower one.
std::uintmax_t SizeOf(const std::filesystem::path& p) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(p, ec);
  return ec ? 0 : n;
}

}  // namespace

// The log file may carry the player's details: owner-only whatever the umask, kept to two
// files of at most 1 MiB, and lines a full disk refuses are counted.
TEST(LogFileTest, OwnerOnlyRotatedAtOneMebibyteAndDroppedLinesCounted) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("idlechop_log_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "idlechop.log";
  log::SetStderr(false);
  const mode_t oldMask = ::umask(0);
  log::SetFile(file);
  ::umask(oldMask);
  log::Info("first line");
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const std::string line(1000, 'x');
  for (int i = 0; i < 2500; ++i) log::Info(line);  // about 2.5 MiB in all
  log::Info("last line");
  log::SetFile({});
  EXPECT_LE(SizeOf(file), log::kMaxFileBytes);
  EXPECT_GT(SizeOf(file), 0u);
  EXPECT_GT(SizeOf(dir / "idlechop.log.1"), log::kMaxFileBytes - 2000);
  EXPECT_LE(SizeOf(dir / "idlechop.log.1"), log::kMaxFileBytes);
  EXPECT_FALSE(std::filesystem::exists(dir / "idlechop.log.2"));
  ASSERT_EQ(::stat((dir / "idlechop.log.1").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A directory where the rotated file goes: the log is cut instead of growing past its size,
  // and says so.
  std::filesystem::remove(dir / "idlechop.log.1");
  std::filesystem::create_directories(dir / "idlechop.log.1" / "in-the-way");
  log::SetFile(file);
  for (int i = 0; i < 2500; ++i) log::Info(line);
  log::SetFile({});
  EXPECT_LE(SizeOf(file), log::kMaxFileBytes);
  std::FILE* cut = std::fopen(file.c_str(), "r");
  ASSERT_TRUE(cut);
  char first[512] = {};
  ASSERT_TRUE(std::fgets(first, sizeof first, cut));
  std::fclose(cut);
  EXPECT_NE(std::string(first).find("the log was cut instead"), std::string::npos) << first;

  // A FIFO in place of the file is refused at once (a blocking open would wait for a reader).
  std::filesystem::remove(file);
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_TRUE(testing_support::TrueInAChildWithin(5, [&] {
    log::SetFile(file);
    log::Info("not waited on");
    return true;
  })) << "the log waited on a FIFO";

  const std::uint64_t before = log::DroppedFileLines();
  log::SetFile("/dev/full");  // every write fails with "No space left on device"
  for (int i = 0; i < 5; ++i) log::Error("lost");
  log::SetFile({});
  EXPECT_EQ(log::DroppedFileLines() - before, 5u);
  log::SetStderr(true);
  std::filesystem::remove_all(dir);
}
