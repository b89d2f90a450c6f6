#pragma once
// Days with time away: the game played by the autoplay player in sessions, K a day of M minutes
// each, quit between sessions while the engine clock (never the machine's) moves on to the next
// session. Every session is a child process that starts from the record the previous one saved
// in the run's data directory, through the game's own save store, so offline income, its cap,
// the daily offer and the limited scene's two days happen as they would for a player.
//
// A session can be killed (SIGKILL) at chosen moments and started again from what the store
// holds; the run measures what each kill cost: the play since the last save that reached the
// disk, and whether the stored record survived.
//
// The child reports over a pipe, one text line at a time (app/days_session.h); the parent keeps
// the timeline (one row per played game minute), the milestones and the process figures. Same plan
// and seed, same rows: the child's clock and random source depend on nothing else.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/platform/clock.h"

namespace app {

struct DaysPlan {
  int days = 1;
  int sessionsPerDay = 4;
  double sessionMinutes = 30;
  /// Kills every this many played minutes on average, one at a random moment of each such
  /// stretch of play (every other one, by the seed, inside the next save, between two of its
  /// file steps); 0: none.
  double killEveryMinutes = 0;
  /// Game time from a kill to the restart of the session.
  double restartSeconds = 10;
  /// Decodes the store's record after every save of a session (the soak's check).
  bool verifySaves = false;
  /// The engine clock at the start of the first day (midnight); sessions are spread over its
  /// waking hours.
  engine::DateTime firstDay = engine::DateTime::FromCivil(2026, 3, 2);
  /// When set, the clock at the start of session `index` (0-based over the whole run) instead
  /// of the spread over the day; tests move the clock back with it.
  std::function<engine::DateTime(int index)> sessionStart;

  int Sessions() const { return days * sessionsPerDay; }
  /// The clock at the start of session `index` (day index / K, session index % K of that day).
  engine::DateTime StartOf(int index) const;
};

/// One played game minute (the state at its end), or the state a session was left in.
struct TimelineRow {
  double playedSeconds = 0;  // game time played over the whole run
  int day = 0;               // 1-based
  int session = 0;           // 1-based over the whole run
  engine::DateTime clock;    // the engine clock
  int scene = 0;
  double gold = 0;
  double incomePerSecond = 0;
  int sliceLv = 1;
  int autoLv[4] = {0, 0, 0, 0};
  int transLifeLv = 1;
  int multiple = 1;
  double diamonds = 0;
  std::int64_t boxes = 0;  // treasure boxes opened over the run
  int items = 0;           // fruits, knives and boards owned in the main scene
};

struct Milestone {
  double playedSeconds = 0;
  int day = 0;
  int session = 0;
  engine::DateTime clock;
  std::string name;
};

/// The process figures of one played minute (the soak reads them; they vary from run to run).
struct ProcessSample {
  double playedSeconds = 0;
  int session = 0;
  std::int64_t rssKb = 0;
  std::int64_t heapKb = 0;  // allocated and not freed (malloc's count): growth here is a leak
  std::int64_t liveObjects = 0;
};

struct Kill {
  double playedSeconds = 0;  // when the session was killed
  double lostSeconds = 0;    // play since the last save that reached the store
  bool recordKept = false;   // the restart loaded the record of that save (or of the save
                             // the kill cut short, when that one reached the store)
  bool inSave = false;       // the kill landed inside a save, between two of its file steps
};

struct DaysResult {
  std::vector<TimelineRow> timeline;
  std::vector<Milestone> milestones;
  std::vector<ProcessSample> process;
  std::vector<Kill> kills;
  int sessionsRun = 0;      // session processes started (restarts after kills included)
  int savesChecked = 0;     // stored records decoded after a save (verifySaves)
  int savesUnreadable = 0;  // of those, the ones that did not decode
  std::string error;        // set when a session failed in a way no kill explains
  bool Ok() const { return error.empty(); }
};

/// Plays the plan in `options.dataDir` (its record is the start) with `options`' seed, host
/// and autoplay settings. `progress` (may be null) hears about each session as it ends.
DaysResult RunDays(const Options& options, const DaysPlan& plan,
                   const std::function<void(const std::string&)>& progress = {});

}  // namespace app
