#pragma once
// Local wall-clock date-times and the clock service.
//
// A DateTime counts ticks of 100 ns since 0001-01-01T00:00:00 with a kind (the layout of the
// standard .NET date-time, which the save record stores). The all-zero value is "unset".

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

enum class DateTimeKind : std::uint8_t { kUnspecified = 0, kUtc = 1, kLocal = 2 };

class DateTime {
 public:
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
  /// Ticks of 9999-12-31T23:59:59.9999999, the largest representable value.
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

  constexpr DateTime() = default;
  constexpr DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {}

  /// A civil date and time; `fractionTicks` adds sub-second ticks (0 … 9'999'999).
  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0, std::int64_t fractionTicks = 0,
                            DateTimeKind kind = DateTimeKind::kLocal);

  std::int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  bool IsUnset() const { return ticks_ == 0; }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  /// Midnight of the same calendar day, same kind.
  DateTime Date() const;

  /// Saturates at the representable range instead of overflowing.
  DateTime AddTicks(std::int64_t ticks) const;
  DateTime AddSeconds(double seconds) const;
  DateTime AddDays(double days) const;
  /// (*this − other) in seconds.
  double SecondsSince(const DateTime& other) const;

  /// "YYYY-MM-DDTHH:MM:SS.fffffff" (seven fraction digits, no zone).
  std::string ToIso() const;
  /// Parses the form ToIso writes (fraction optional); kind is local.
  static std::optional<DateTime> ParseIso(const std::string& text);

  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

 private:
  std::int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::kUnspecified;
};

/// The local clock. Reads the system's local time unless a test has fixed it, or a run has made
/// it follow its frames.
class Clock {
 public:
  DateTime Now() const;
  /// From now on Now() returns `t` (plus whatever Advance adds); stops following frames.
  void SetFixed(DateTime t);
  /// Moves the clock by `seconds` (negative: back); a system clock becomes fixed at now first.
  void Advance(double seconds);
  /// Back to the system clock.
  void UseSystem();
  bool IsFixed() const { return base_.has_value(); }

  /// The game's calendar on game time: from now on the clock reads `start` and moves forward by
  /// every frame's unscaled time (World::Frame calls OnFrame), so a run without a window lives
  /// through its game hours as a player would through wall-clock hours.
  void FollowFrames(DateTime start);
  bool FollowsFrames() const { return followFrames_; }
  /// One frame of `seconds`; moves the clock only while it follows frames.
  void OnFrame(double seconds) {
    if (followFrames_) advanced_ += seconds;
  }

  static DateTime SystemNow();

 private:
  std::optional<DateTime> base_;
  // Seconds added to base_, kept apart and applied when read: millions of 1/60 s steps summed
  // as doubles stay exact to far below a tick, where rounding each step to ticks would drift.
  double advanced_ = 0.0;
  bool followFrames_ = false;
};

}  // namespace engine
