// The child's side of a days run: one session played by the autoplay player, reported line by
// line to the parent (the protocol is in app/days_session.h).

#include "app/days_session.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <fmt/format.h>
#include <malloc.h>
#include <unistd.h>

#include "app/autoplay.h"
#include "content/global_scene.h"
#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/world.h"
#include "game/core/player_prefs_serializer.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/record_store.h"
#include "game/economy/user_data_codec.h"
#include "game/play/game_scene.h"

namespace app {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kFramesPerMinute = 3600;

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

/// The fingerprint of a record: FNV-1a over its whole stored stream, in hex.
std::string Fingerprint(const game::UserData& record) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : game::EncodeUserData(record))
    h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return fmt::format("{:016x}", h);
}

/// The real file system, with a stop before a chosen step of a save: the parent's SIGKILL then
/// lands inside the save (a temporary file half made, a rename done and the next not).
///
/// The syncs are steps (a kill may land before one) but do not wait for the disk: what a
/// session must survive is its process being killed, and a killed process's writes are in the
/// kernel's page cache, which the next session reads. Waiting for the disk (two fsyncs a save)
/// is what a machine that loses power needs, not a simulation.
class StoppingFileSystem final : public engine::FileSystem {
 public:
  /// Stops the process (after `report`) before the `step`-th file operation from now.
  void StopBefore(int step, std::function<void()> report) {
    stepsLeft_ = step;
    report_ = std::move(report);
  }
  engine::FileRead Read(const std::filesystem::path& f, std::size_t limit, bool follow) override {
    return real_.Read(f, limit, follow);
  }
  bool Exists(const std::filesystem::path& f) override { return real_.Exists(f); }
  bool Create(const std::filesystem::path& f, std::string_view data) override {
    return Step(), real_.Create(f, data);
  }
  bool Sync(const std::filesystem::path& f) override { return Step(), real_.Exists(f); }
  bool Rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
    return Step(), real_.Rename(a, b);
  }
  bool Remove(const std::filesystem::path& f) override { return Step(), real_.Remove(f); }
  bool SyncDir(const std::filesystem::path& d) override { return Step(), real_.Exists(d); }
  bool CreateDirs(const std::filesystem::path& d) override { return real_.CreateDirs(d); }
  engine::FileLockResult Lock(const std::filesystem::path& f) override { return real_.Lock(f); }

 private:
  void Step() {
    if (stepsLeft_ < 0 || stepsLeft_-- > 0) return;
    report_();
    ::raise(SIGSTOP);  // the parent kills this process here
  }
  engine::FileSystem& real_ = engine::RealFileSystem();
  int stepsLeft_ = -1;
  std::function<void()> report_;
};

/// The session's record store: the data directory's, reporting what it loads and, around
/// every save, the record it was handed, so that the parent compares records as they were
/// written.
class ReportingStore final : public game::RecordStore {
 public:
  ReportingStore(const std::filesystem::path& dir, Reporter& out, const SessionSpec& spec,
                 const std::int64_t& frame)
      : store_(dir, fs_), dir_(dir), out_(out), spec_(spec), frame_(frame) {}
  const std::optional<engine::StoreProblem>& Problem() const { return store_.Problem(); }

  std::unique_ptr<game::UserData> Load() override {
    std::unique_ptr<game::UserData> record = store_.Load();
    out_.Line("L {}", record ? Fingerprint(*record) : std::string("-"));
    return record;
  }
  bool Save(const game::UserData& record) override {
    const std::string fingerprint = Fingerprint(record);
    out_.Line("s {}", fingerprint);
    if (spec_.stopInSave >= 0 && spec_.stopAt >= 0 && frame_ > spec_.stopAt && !armed_) {
      armed_ = true;
      // The frame in progress does not count: the restart plays it again.
      fs_.StopBefore(spec_.stopInSave, [this] {
        out_.Line("K {:.17g} {}", static_cast<double>(spec_.playedBase + frame_ - 1) / 60.0,
                  frame_ - 1);
      });
    }
    if (!store_.Save(record)) return false;
    out_.Line("S {:.17g} {}", static_cast<double>(spec_.playedBase + frame_) / 60.0, fingerprint);
    if (spec_.verifySaves) out_.Line("V {}", StoredRecordDecodes(dir_) ? 1 : 0);
    return true;
  }

 private:
  StoppingFileSystem fs_;  // before store_, which holds a reference to it
  game::SettingsRecordStore store_;
  std::filesystem::path dir_;
  Reporter& out_;
  const SessionSpec& spec_;
  const std::int64_t& frame_;
  bool armed_ = false;
};

/// The milestones, in the order a frame reports those first held together.
constexpr std::string_view kMilestones[] = {"slice line 10",
                                            "slice line 25",
                                            "slice line 50",
                                            "slice line 100",
                                            "first reincarnation",
                                            "limited scene opened",
                                            "limited scene closed",
                                            "limited scene joined",
                                            "mission 1",
                                            "mission 2",
                                            "mission 3",
                                            "mission 4",
                                            "mission 5",
                                            "mission 6",
                                            "mission 7",
                                            "mission 8"};
static_assert(std::size(kMilestones) <= 32);

/// The milestones (bit i: kMilestones[i]) that hold for `record` at `now`; asked every frame.
std::uint32_t Reached(game::UserData& record, engine::DateTime now) {
  std::uint32_t held = 0;
  const auto set = [&held](int i, bool holds) { held |= holds ? 1u << i : 0u; };
  const game::PlayerData& main = record[0];
  constexpr int kSliceLines[] = {10, 25, 50, 100};
  for (int i = 0; i < 4; ++i) set(i, main.sliceProhitLv >= kSliceLines[i]);
  set(4, main.transLifeLv >= 2);
  set(5, !record.limitEndTime.IsUnset());
  set(6, !record.limitEndTime.IsUnset() && now >= record.limitEndTime);
  set(7, record.isOpenLitmit);
  // The limited scene's missions: mission i is passed at its reincarnation level i + 1.
  const int limitedLv = record[1].transLifeLv;
  for (int i = 1; i <= 8; ++i) set(7 + i, limitedLv >= i + 1);
  return held;
}

/// The resident memory from /proc/self/statm (its second figure, in pages), read with plain
/// system calls: a stdio stream per played minute cost more than the reading.
std::int64_t RssKb() {
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[128];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  text[n] = '\0';
  char* end = nullptr;
  std::strtol(text, &end, 10);  // the size
  const char* at = end;
  const long resident = std::strtol(at, &end, 10);
  return end != at ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace

void PlaySession(const Options& opt, const SessionSpec& spec, int fd) {
  Reporter out(fd);
  engine::log::SetStderr(false);  // the data directory's log has the lines
  if (!PrepareDataDir(opt.dataDir)) ::_exit(kExitRefused);
  // Locked for this process's life; a kill releases the lock with the process.
  std::int64_t f = 0;  // the frame in progress
  auto store = std::make_shared<ReportingStore>(opt.dataDir, out, spec, f);
  if (store->Problem()) {
    out.Line("X {}", store->Problem()->Describe());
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
    std::uint32_t reported = 0;  // the milestones said so far (bits of kMilestones)
    auto played = [&](std::int64_t frame) {
      return static_cast<double>(spec.playedBase + frame) / 60.0;
    };
    for (f = 1; f <= spec.frames; ++f) {
      autoplay.Frame();
      world.Frame(kStep);
      // Set from the frame count: adding 1/60 s per frame would drift by the tick rounding.
      world.GetClock().SetFixed(spec.clockStart.AddSeconds(static_cast<double>(f) / 60.0));
      if (!player.HasUserData()) continue;
      game::UserData& record = player.GetUserData();
      const engine::DateTime now = world.GetClock().Now();
      if (const std::uint32_t fresh = Reached(record, now) & ~reported; fresh != 0) {
        reported |= fresh;
        for (std::size_t i = 0; i < std::size(kMilestones); ++i)
          if (fresh & (1u << i))
            out.Line("M {:.17g} {} {}", played(f), now.Ticks(), kMilestones[i]);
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
      if (f == spec.stopAt && spec.stopInSave < 0) {
        out.Line("K {:.17g} {}", played(f), f);
        ::raise(SIGSTOP);  // the parent kills this process here
      }
      if (host && SimHostQuitRequested(*host)) {
        out.Line("Q {:.17g}", played(f));
        break;
      }
    }
    f = std::min(f, spec.frames);
    world.NotifyQuit();  // the game is quit: stamped and saved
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

}  // namespace app
