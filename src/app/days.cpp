// The parent's side of a days run: it plans the sessions and their kills, starts each session
// process (app/days_session.cpp), reads its report and keeps the figures.

#include "app/days.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/days_session.h"
#include "engine/platform/log.h"

namespace app {

namespace {

/// Waking hours: the sessions of a day are spread from 08:00 over 16 hours.
constexpr double kDayBeginsHours = 8;
constexpr double kWakingHours = 16;

std::vector<std::string_view> Words(std::string_view line, std::size_t keepRestFrom) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    if (words.size() == keepRestFrom) {
      words.push_back(line);
      break;
    }
    const std::size_t space = line.find(' ');
    words.push_back(line.substr(0, space));
    if (space == std::string_view::npos) break;
    line.remove_prefix(space + 1);
  }
  return words;
}

double Number(std::string_view word) {
  return std::strtod(std::string(word).c_str(), nullptr);  // reads "inf" and "nan" too
}
std::int64_t Integer(std::string_view word) {
  std::int64_t v = 0;
  std::from_chars(word.data(), word.data() + word.size(), v);
  return v;
}

/// One planned kill: after frame `frame` of the run, or inside the first save after it
/// before its step `inSave` (-1: at the frame's end).
struct KillMoment {
  std::int64_t frame = 0;
  int inSave = -1;
};

/// The kill moments over the whole run: one uniformly in every stretch of `killEveryMinutes` of
/// play; every other one (by the seed) lands inside a save, at one of its file steps.
std::vector<KillMoment> KillMoments(const DaysPlan& plan, std::uint64_t seed) {
  std::vector<KillMoment> moments;
  if (plan.killEveryMinutes <= 0) return moments;
  const std::int64_t every =
      std::max<std::int64_t>(2, std::llround(plan.killEveryMinutes * 3600.0));
  const std::int64_t total = std::llround(plan.Sessions() * plan.sessionMinutes * 3600.0);
  std::mt19937_64 random(seed * 0x9E3779B97F4A7C15ull + 1);
  constexpr int kSaveSteps = 6;  // remove a stale temporary file, create, sync, two renames, sync
  for (std::int64_t begin = 0; begin < total; begin += every) {
    KillMoment m;
    m.frame =
        begin + 1 + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(every - 1));
    if (random() % 2) m.inSave = static_cast<int>(random() % kSaveSteps);
    moments.push_back(m);
  }
  return moments;
}

/// What one session process said and how it ended.
struct ProcessOutcome {
  bool stoppedForKill = false;
  std::int64_t framesRun = 0;  // stopped for its kill: the frames it completed
  bool finished = false;       // reported its end after the quit
  std::string loaded;          // the record's fingerprint after the first frame
  std::string failure;         // why the game could not be played
  int exitCode = -1;
};

class DaysRun {
 public:
  DaysRun(const Options& opt, const DaysPlan& plan) : opt_(opt), plan_(plan) {}

  DaysResult Run(const std::function<void(const std::string&)>& progress) {
    progress_ = progress;
    const std::vector<KillMoment> kills = KillMoments(plan_, opt_.seed);
    auto nextKill = kills.begin();
    std::int64_t played = 0;  // frames over the run
    std::optional<engine::DateTime> lastEnd;
    for (int index = 0; index < plan_.Sessions() && result_.Ok(); ++index) {
      day_ = index / plan_.sessionsPerDay + 1;
      session_ = index + 1;
      engine::DateTime clock = plan_.StartOf(index);
      // Sessions longer than the gap between them begin a minute after the last one ended.
      if (!plan_.sessionStart && lastEnd && clock < *lastEnd) clock = lastEnd->AddSeconds(60);
      std::int64_t remaining = std::llround(plan_.sessionMinutes * 60.0 * 60.0);
      int restarts = 0;
      while (remaining > 0 && result_.Ok()) {
        while (nextKill != kills.end() && nextKill->frame <= played) ++nextKill;
        SessionSpec spec{.index = index,
                         .seed = opt_.seed * 1'000'003ull +
                                 static_cast<std::uint64_t>(index) * 101 +
                                 static_cast<std::uint64_t>(restarts),
                         .clockStart = clock,
                         .playedBase = played,
                         .frames = remaining,
                         .stopAt = -1,
                         .verifySaves = plan_.verifySaves};
        if (nextKill != kills.end() && nextKill->frame < played + remaining) {
          spec.stopAt = nextKill->frame - played;
          spec.stopInSave = nextKill->inSave;
        }
        const bool restart = restarts > 0;
        // A kill inside a save leaves the store with the record before it or the one it was
        // writing: either is kept, nothing else is.
        const std::string expected = lastSaved_, inFlight = pendingSave_;
        pendingSave_.clear();
        ProcessOutcome outcome = RunProcess(spec);
        if (!result_.Ok()) break;
        const bool resumed = (expected.empty() && !restart) || outcome.loaded == expected ||
                             (!inFlight.empty() && outcome.loaded == inFlight);
        // The save cut short reached the store: it is the record to find from now on, unless
        // this process saved after it.
        if (resumed && lastSaved_ == expected) lastSaved_ = outcome.loaded;
        if (restart)
          result_.kills.back().recordKept = resumed;
        else if (!resumed)
          result_.error =
              fmt::format("session {} did not start from the record saved before it", session_);
        const std::int64_t ran = outcome.stoppedForKill ? outcome.framesRun : remaining;
        played += ran;
        remaining -= ran;
        clock = clock.AddSeconds(static_cast<double>(ran) / 60.0);
        if (outcome.stoppedForKill) {
          const double at = static_cast<double>(played) / 60.0;
          result_.kills.push_back({.playedSeconds = at,
                                   .lostSeconds = at - lastSavePlayed_,
                                   .inSave = spec.stopInSave >= 0});
          clock = clock.AddSeconds(plan_.restartSeconds);
          ++restarts;
          ++nextKill;
        }
        // The next process goes on from the store: what was played since its last save is
        // gone, so nothing more of it can be lost.
        lastSavePlayed_ = static_cast<double>(played) / 60.0;
      }
      lastEnd = clock;
      boxesBase_ += boxesSession_;
      boxesSession_ = 0;
      if (progress)
        progress(fmt::format("session {}/{} (day {}) ended at {:.0f} played minutes", session_,
                             plan_.Sessions(), day_, static_cast<double>(played) / 3600.0));
    }
    return std::move(result_);
  }

 private:
  ProcessOutcome RunProcess(const SessionSpec& spec) {
    ProcessOutcome outcome;
    int fds[2];
    if (::pipe(fds) != 0) {
      result_.error = "cannot make a pipe for a session";
      return outcome;
    }
    engine::log::SetFile({});  // nothing buffered to be written twice by the child
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      result_.error = "cannot start a session process";
      return outcome;
    }
    if (pid == 0) {
      ::close(fds[0]);
      PlaySession(opt_, spec, fds[1]);
    }
    ::close(fds[1]);
    ++result_.sessionsRun;
    sessionBoxesStart_ = boxesSession_;
    std::FILE* in = ::fdopen(fds[0], "r");
    char* buf = nullptr;
    std::size_t cap = 0;
    for (ssize_t n; (n = ::getline(&buf, &cap, in)) > 0;) {
      std::string_view line(buf, static_cast<std::size_t>(n));
      if (line.back() == '\n') line.remove_suffix(1);
      if (Take(line, outcome)) break;
    }
    std::free(buf);
    int status = 0;
    if (outcome.stoppedForKill) {
      ::waitpid(pid, &status, WUNTRACED);  // stopped at its kill moment
      ::kill(pid, SIGKILL);
    }
    std::fclose(in);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!outcome.stoppedForKill && (outcome.exitCode != 0 || !outcome.finished))
      result_.error =
          outcome.failure.empty()
              ? fmt::format("session {} ended without its quit (exit status {})", session_, status)
              : fmt::format("session {}: {}", session_, outcome.failure);
    return outcome;
  }

  /// Takes one reported line; true once the process stopped for its kill.
  bool Take(std::string_view line, ProcessOutcome& outcome) {
    if (line.empty()) return false;
    const char kind = line[0];
    const auto w = Words(line, kind == 'M' ? 3 : 32);
    switch (kind) {
      case 'L':
        outcome.loaded = w.size() > 1 ? std::string(w[1]) : std::string();
        if (lastSaved_.empty()) lastSaved_ = outcome.loaded;  // the run's own start
        break;
      case 's':
        if (w.size() == 2) pendingSave_ = std::string(w[1]);
        break;
      case 'S':
        if (w.size() != 3) break;
        lastSavePlayed_ = Number(w[1]);
        lastSaved_ = std::string(w[2]);
        pendingSave_.clear();
        break;
      case 'V':
        ++result_.savesChecked;
        if (w[1] != "1") ++result_.savesUnreadable;
        break;
      case 'M':
        if (w.size() == 4 && seen_.insert(std::string(w[3])).second)
          result_.milestones.push_back({.playedSeconds = Number(w[1]),
                                        .day = day_,
                                        .session = session_,
                                        .clock = Ticks(w[2]),
                                        .name = std::string(w[3])});
        break;
      case 'R':
        if (w.size() == 16) {
          TimelineRow r;
          r.playedSeconds = Number(w[1]);
          r.day = day_;
          r.session = session_;
          r.clock = Ticks(w[2]);
          r.scene = static_cast<int>(Integer(w[3]));
          r.gold = Number(w[4]);
          r.incomePerSecond = Number(w[5]);
          r.sliceLv = static_cast<int>(Integer(w[6]));
          for (int i = 0; i < 4; ++i) r.autoLv[i] = static_cast<int>(Integer(w[7 + i]));
          r.transLifeLv = static_cast<int>(Integer(w[11]));
          r.multiple = static_cast<int>(Integer(w[12]));
          r.diamonds = Number(w[13]);
          boxesSession_ = sessionBoxesStart_ + Integer(w[14]);
          r.boxes = boxesBase_ + boxesSession_;
          r.items = static_cast<int>(Integer(w[15]));
          result_.timeline.push_back(r);
          if (progress_ && result_.timeline.size() % 60 == 0)
            progress_(fmt::format("{} played hours (session {}, income {:.3g}/s)",
                                  result_.timeline.size() / 60, session_, r.incomePerSecond));
        }
        break;
      case 'P':
        if (w.size() == 5)
          result_.process.push_back({.playedSeconds = Number(w[1]),
                                     .session = session_,
                                     .rssKb = Integer(w[2]),
                                     .heapKb = Integer(w[3]),
                                     .liveObjects = Integer(w[4])});
        break;
      case 'K':
        outcome.stoppedForKill = true;
        outcome.framesRun = w.size() == 3 ? Integer(w[2]) : 0;
        return true;
      case 'E':
        outcome.finished = true;
        break;
      case 'X':
        outcome.failure = std::string(line.substr(std::min<std::size_t>(2, line.size())));
        break;
      default:
        break;
    }
    return false;
  }

  static engine::DateTime Ticks(std::string_view word) {
    return engine::DateTime(Integer(word), engine::DateTimeKind::kLocal);
  }

  const Options& opt_;
  const DaysPlan& plan_;
  DaysResult result_;
  std::set<std::string> seen_;
  std::function<void(const std::string&)> progress_;
  int day_ = 0;
  int session_ = 0;
  std::int64_t boxesBase_ = 0;          // boxes opened in the sessions before this one
  std::int64_t boxesSession_ = 0;       // this session's, over its processes
  std::int64_t sessionBoxesStart_ = 0;  // this session's before the running process
  double lastSavePlayed_ = 0;
  std::string lastSaved_;    // the fingerprint of the last record that reached the store
  std::string pendingSave_;  // of the record a save was writing when the process stopped
};

}  // namespace

engine::DateTime DaysPlan::StartOf(int index) const {
  if (sessionStart) return sessionStart(index);
  const int day = index / std::max(1, sessionsPerDay);
  const int slot = index % std::max(1, sessionsPerDay);
  const double hours = kDayBeginsHours + kWakingHours * slot / std::max(1, sessionsPerDay);
  return firstDay.AddDays(day).AddSeconds(hours * 3600.0);
}

DaysResult RunDays(const Options& options, const DaysPlan& plan,
                   const std::function<void(const std::string&)>& progress) {
  DaysRun run(options, plan);
  return run.Run(progress);
}

}  // namespace app
