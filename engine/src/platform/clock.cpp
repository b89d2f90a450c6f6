/*
 * Converts between calendar fields and a 64-bit count of 100 ns ticks from 0001-01-01, and
 * supplies the current time. DateTime stores just the count and its kind, and works out year,
 * month or hour from the count on demand. Additions go through saturating arithmetic, so their
 * results stay between 0 and kMaxTicks. Clock reads the system's local time until it has a base,
 * then returns that base plus the seconds advanced so far.
 */
#include "engine/platform/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

#include <fmt/format.h>

namespace engine {
namespace {

// Days from 0001-01-01 for a proleptic Gregorian date (H. Hinnant's days_from_civil, shifted).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February are months 10 and 11 of the previous
  // year and the leap day falls at the very end. For 1970-01-01, y becomes 1969, era 4, yoe 369,
  // doy 306 and doe 135080, which makes daysFrom1970 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t daysFrom1970 = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
  return daysFrom1970 + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

struct Civil {
  std::int64_t year;
  unsigned month, day;
};

Civil CivilFromDays(std::int64_t daysFrom0001) {
  std::int64_t z = daysFrom0001 - 719162 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days so that dividing by 365 gives the year within the 400-year era. Day
  // 1460, the last of year 3, becomes 1459 and yields 3; a plain division would yield 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {y + (m <= 2), m, d};
}

// The sum is held to 0..kMaxTicks even when the 64-bit addition itself overflows; the sign of b
// then tells which end was passed.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? DateTime::kMaxTicks : 0;
  if (r < 0) return 0;
  if (r > DateTime::kMaxTicks) return DateTime::kMaxTicks;
  return r;
}

std::int64_t TicksFromSeconds(double seconds) {
  const double t = seconds * static_cast<double>(DateTime::kTicksPerSecond);
  // NaN and huge values are settled before llround, whose result is unspecified when it does not
  // fit the integer.
  if (std::isnan(t)) return 0;
  if (t >= static_cast<double>(DateTime::kMaxTicks)) return DateTime::kMaxTicks;
  if (t <= -static_cast<double>(DateTime::kMaxTicks)) return -DateTime::kMaxTicks;
  return static_cast<std::int64_t>(std::llround(t));
}

}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second,
                             std::int64_t fractionTicks, DateTimeKind kind) {
  const std::int64_t days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const std::int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
  return DateTime(secs * kTicksPerSecond + fractionTicks, kind);
}

int DateTime::Year() const { return static_cast<int>(CivilFromDays(ticks_ / kTicksPerDay).year); }
int DateTime::Month() const { return static_cast<int>(CivilFromDays(ticks_ / kTicksPerDay).month); }
int DateTime::Day() const { return static_cast<int>(CivilFromDays(ticks_ / kTicksPerDay).day); }
int DateTime::Hour() const {
  return static_cast<int>(ticks_ % kTicksPerDay / (3600 * kTicksPerSecond));
}
int DateTime::Minute() const { return static_cast<int>(ticks_ / (60 * kTicksPerSecond) % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_); }

DateTime DateTime::AddTicks(std::int64_t ticks) const {
  return DateTime(SaturatingAdd(ticks_, ticks), kind_);
}
DateTime DateTime::AddSeconds(double seconds) const { return AddTicks(TicksFromSeconds(seconds)); }
DateTime DateTime::AddDays(double days) const { return AddSeconds(days * 86400.0); }

double DateTime::SecondsSince(const DateTime& other) const {
  return static_cast<double>(ticks_ - other.ticks_) / static_cast<double>(kTicksPerSecond);
}

std::string DateTime::ToIso() const {
  const Civil c = CivilFromDays(ticks_ / kTicksPerDay);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}", c.year, c.month, c.day, Hour(),
                     Minute(), Second(), ticks_ % kTicksPerSecond);
}

std::optional<DateTime> DateTime::ParseIso(const std::string& text) {
  int y, mo, d, h, mi, s;
  char frac[16] = {0};
  const int n =
      std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%15[0-9]", &y, &mo, &d, &h, &mi, &s, frac);
  if (n < 6 || y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 ||
      s > 59 || h < 0 || mi < 0 || s < 0)
    return std::nullopt;
  std::int64_t fraction = 0;
  if (n == 7) {
    std::string f(frac);
    if (f.size() > 7) return std::nullopt;
    // Pads on the right because the digits are a decimal fraction: ".5" becomes 5000000 ticks,
    // half a second.
    f.resize(7, '0');
    fraction = std::stoll(f);
  }
  return FromCivil(y, mo, d, h, mi, s, fraction);
}

DateTime Clock::SystemNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  const auto sub = duration_cast<nanoseconds>(now.time_since_epoch()) % seconds(1);
  // Before 1970 the remainder is negative; adding one second brings it into range before
  // nanoseconds are turned into ticks.
  const std::int64_t fraction = (sub.count() < 0 ? sub.count() + 1'000'000'000 : sub.count()) / 100;
  return DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec, fraction);
}

// Adding the whole of advanced_ to the base rounds to ticks once, so many small Advance calls do
// not pile up tick rounding.
DateTime Clock::Now() const { return base_ ? base_->AddSeconds(advanced_) : SystemNow(); }
void Clock::SetFixed(DateTime t) {
  base_ = t;
  advanced_ = 0.0;
  followFrames_ = false;
}
void Clock::Advance(double seconds) {
  // Advancing a system clock first pins it to the present moment; real time no longer moves it
  // until UseSystem.
  if (!base_) base_ = SystemNow();
  advanced_ += seconds;
}
void Clock::UseSystem() {
  base_.reset();
  advanced_ = 0.0;
  followFrames_ = false;
}
void Clock::FollowFrames(DateTime start) {
  // SetFixed clears followFrames_, so the flag has to be set after it.
  SetFixed(start);
  followFrames_ = true;
}

}  // namespace engine
