#include "app/days.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/autoplay.h"
#include "content/global_scene.h"
#include "engine/platform/log.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/world.h"
#include "game/core/player_prefs_serializer.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/user_data_codec.h"
#include "game/play/game_scene.h"

namespace app {

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kFramesPerMinute = 3600;
/// Waking hours: the sessions of a day are spread from 08:00 over 16 hours.
constexpr double kDayBeginsHours = 8;
constexpr double kWakingHours = 16;

/// What the parent asks one session process to play.
struct SessionSpec {
  int index = 0;  // 0-based over the run
  std::uint64_t seed = 1;
  engine::DateTime clockStart;
  std::int64_t playedBase = 0;  // frames played before this process, over the run
  std::int64_t frames = 0;      // frames to play
  std::int64_t stopAt = -1;     // stops itself for its kill after this frame; -1: never
  bool verifySaves = false;
};

// --- The child's side: it plays and reports, one line per event.

class Reporter {
 public:
  explicit Reporter(int fd) : fd_(fd) {}
  template <class... A>
  void Line(fmt::format_string<A...> f, A&&... a) {
    std::string line = fmt::format(f, std::forward<A>(a)...);
    line.push_back('\n');
    for (std::size_t done = 0; done < line.size();) {
      const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ::_exit(3);  // the parent is gone: nobody to play for
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  int fd_;
};

/// Scene 0's fingerprint: what a restart must find again after a kill.
std::string Fingerprint(game::UserData& record) {
  return fmt::format("{}:{:.17g}:{}", record.sliceNum, record[0].goldNumber,
                     record[0].sliceProhitLv);
}

/// The milestone names that hold for `record` at `now` (asked every frame: the names are
/// literals, nothing is formatted).
void Reached(game::UserData& record, engine::DateTime now, std::vector<std::string_view>& out) {
  const game::PlayerData& main = record[0];
  static constexpr std::pair<int, std::string_view> kSliceLines[] = {
      {10, "slice line 10"}, {25, "slice line 25"}, {50, "slice line 50"}, {100, "slice line 100"}};
  for (const auto& [lv, name] : kSliceLines)
    if (main.sliceProhitLv >= lv) out.push_back(name);
  if (main.transLifeLv >= 2) out.push_back("first reincarnation");
  if (!record.limitEndTime.IsUnset()) {
    out.push_back("limited scene opened");
    if (now >= record.limitEndTime) out.push_back("limited scene closed");
  }
  if (record.isOpenLitmit) out.push_back("limited scene joined");
  // The limited scene's missions: mission i is passed at its reincarnation level i + 1.
  static constexpr std::string_view kMissions[] = {"mission 1", "mission 2", "mission 3",
                                                   "mission 4", "mission 5", "mission 6",
                                                   "mission 7", "mission 8"};
  const int limitedLv = record[1].transLifeLv;
  for (int i = 1; i <= 8; ++i)
    if (limitedLv >= i + 1) out.push_back(kMissions[i - 1]);
}

std::int64_t RssKb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return n == 2 ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

/// Whether the store's file holds a record that decodes (read as the save tool inspects it:
/// no lock, nothing on disk changes).
bool StoredRecordDecodes(const std::filesystem::path& dir) {
  const engine::SettingsStore store(dir, engine::RealFileSystem(),
                                    engine::SettingsStore::Access::kInspect);
  const std::optional<std::string> value = store.Get("UserData");
  // The value must come from the file just written, not from the backup behind it.
  if (store.Problem() || store.LoadedFrom() != engine::SettingsStore::Source::kMain || !value)
    return false;
  try {
    game::PlayerPrefsSerializer::Decode<game::UserData>(*value);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

[[noreturn]] void PlaySession(const Options& opt, const SessionSpec& spec, int fd) {
  Reporter out(fd);
  engine::log::SetStderr(false);  // the data directory's log has the lines
  if (!PrepareDataDir(opt.dataDir)) ::_exit(kExitRefused);
  // Locked for this process's life; a kill releases the lock with the process.
  std::string problem;
  std::shared_ptr<game::SettingsRecordStore> store = OpenRecordStore(opt.dataDir, &problem);
  if (!store) {
    out.Line("X {}", problem);
    ::_exit(kExitRefused);
  }
  try {
    engine::World world(spec.seed);
    world.GetClock().SetFixed(spec.clockStart);
    const std::shared_ptr<SimHost> host = AttachHost(opt, world, false);
    if (opt.prepareWorld) opt.prepareWorld(world);
    content::BuildGlobal(world);
    game::PlayerComponent& player = *game::PlayerComponent::Instance();
    player.SetRecordStore(store);
    Autoplay autoplay(world, opt.tapEvery);
    std::set<std::string, std::less<>> reported;
    std::vector<std::string_view> reached;
    std::int64_t saves = 0;
    auto played = [&](std::int64_t f) { return static_cast<double>(spec.playedBase + f) / 60.0; };
    auto noteSaves = [&](std::int64_t f) {
      if (!player.HasUserData() || player.SavesWritten() == saves) return;
      saves = player.SavesWritten();
      out.Line("S {:.17g} {}", played(f), Fingerprint(player.GetUserData()));
      if (spec.verifySaves) out.Line("V {}", StoredRecordDecodes(opt.dataDir) ? 1 : 0);
    };
    for (std::int64_t f = 1; f <= spec.frames; ++f) {
      autoplay.Frame();
      world.Frame(kStep);
      // Set from the frame count: adding 1/60 s per frame would drift by the tick rounding.
      world.GetClock().SetFixed(spec.clockStart.AddSeconds(static_cast<double>(f) / 60.0));
      if (!player.HasUserData()) continue;
      game::UserData& record = player.GetUserData();
      const engine::DateTime now = world.GetClock().Now();
      if (f == 1) out.Line("L {}", Fingerprint(record));
      noteSaves(f);
      reached.clear();
      Reached(record, now, reached);
      for (std::string_view name : reached)
        if (reported.find(name) == reported.end()) {
          reported.emplace(name);
          out.Line("M {:.17g} {} {}", played(f), now.Ticks(), name);
        }
      if ((spec.playedBase + f) % kFramesPerMinute == 0) {  // a whole played minute
        const game::PlayerData& scene = record.Current();
        const game::PlayerData& main = record[0];
        game::GameScene* gs = game::GameScene::Instance();
        out.Line("R {:.17g} {} {} {:.17g} {:.17g} {} {} {} {} {} {} {} {:.17g} {} {}", played(f),
                 now.Ticks(), record.currentScene, scene.goldNumber,
                 game::ProhitHelper::GetProhitPreSec(), scene.sliceProhitLv, scene.autoProhit1Lv,
                 scene.autoProhit2Lv, scene.autoProhit3Lv, scene.autoProhit4Lv, scene.transLifeLv,
                 scene.goldMultiple, record.diamondNumber, gs ? gs->BoxesOpened() : 0,
                 main.FruitIds.size() + main.KnifeIds.size() + main.BoardIds.size());
        out.Line("P {:.17g} {} {} {}", played(f), RssKb(), ::mallinfo2().uordblks / 1024,
                 world.LiveObjectCount());
      }
      if (f == spec.stopAt) {
        out.Line("K {:.17g}", played(f));
        ::raise(SIGSTOP);  // the parent kills this process here
      }
      if (host && SimHostQuitRequested(*host)) {
        out.Line("Q {:.17g}", played(f));
        break;
      }
    }
    world.NotifyQuit();  // the game is quit: stamped and saved
    noteSaves(spec.frames);
    out.Line("E");
  } catch (const std::exception& e) {
    // The game could not be built or played (its data files, the store): the parent says why.
    out.Line("X {}", e.what());
    engine::log::SetFile({});
    ::_exit(kExitRefused);
  }
  engine::log::SetFile({});
  ::_exit(0);
}

// --- The parent's side.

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

/// The kill moments over the whole run, in frames: one uniformly in every stretch of
/// `killEveryMinutes` of play.
std::vector<std::int64_t> KillMoments(const DaysPlan& plan, std::uint64_t seed) {
  std::vector<std::int64_t> moments;
  if (plan.killEveryMinutes <= 0) return moments;
  const std::int64_t every =
      std::max<std::int64_t>(2, std::llround(plan.killEveryMinutes * 3600.0));
  const std::int64_t total = std::llround(plan.Sessions() * plan.sessionMinutes * 3600.0);
  std::mt19937_64 random(seed * 0x9E3779B97F4A7C15ull + 1);
  for (std::int64_t begin = 0; begin < total; begin += every)
    moments.push_back(begin + 1 +
                      static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(every - 1)));
  return moments;
}

/// What one session process said and how it ended.
struct ProcessOutcome {
  bool stoppedForKill = false;
  bool finished = false;  // reported its end after the quit
  std::string loaded;     // the record's fingerprint after the first frame
  std::string failure;    // why the game could not be played
  int exitCode = -1;
};

class DaysRun {
 public:
  DaysRun(const Options& opt, const DaysPlan& plan) : opt_(opt), plan_(plan) {}

  DaysResult Run(const std::function<void(const std::string&)>& progress) {
    progress_ = progress;
    const std::vector<std::int64_t> kills = KillMoments(plan_, opt_.seed);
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
        while (nextKill != kills.end() && *nextKill <= played) ++nextKill;
        SessionSpec spec{.index = index,
                         .seed = opt_.seed * 1'000'003ull +
                                 static_cast<std::uint64_t>(index) * 101 +
                                 static_cast<std::uint64_t>(restarts),
                         .clockStart = clock,
                         .playedBase = played,
                         .frames = remaining,
                         .stopAt = -1,
                         .verifySaves = plan_.verifySaves};
        if (nextKill != kills.end() && *nextKill < played + remaining)
          spec.stopAt = *nextKill - played;
        const bool restart = restarts > 0;
        const std::string expected = lastSaved_;
        ProcessOutcome outcome = RunProcess(spec);
        if (!result_.Ok()) break;
        const bool resumed = expected.empty() || outcome.loaded == expected;
        if (restart)
          result_.kills.back().recordKept = resumed;
        else if (!resumed)
          result_.error =
              fmt::format("session {} did not start from the record saved before it", session_);
        const std::int64_t ran = outcome.stoppedForKill ? spec.stopAt : remaining;
        played += ran;
        remaining -= ran;
        clock = clock.AddSeconds(static_cast<double>(ran) / 60.0);
        if (outcome.stoppedForKill) {
          const double at = static_cast<double>(played) / 60.0;
          result_.kills.push_back({.playedSeconds = at, .lostSeconds = at - lastSavePlayed_});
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
      case 'S':
        lastSavePlayed_ = Number(w[1]);
        lastSaved_ = std::string(w[2]);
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
  std::string lastSaved_;  // the fingerprint of the last record that reached the store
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
