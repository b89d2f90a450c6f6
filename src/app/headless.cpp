// The headless loop: the scene built as in a window, fixed 1/60 s steps from the start-up
// sequence on, progress on stderr, a JSON summary on stdout. The end of the run is a quit, as
// when a window closes.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/autoplay.h"
#include "app/gold_flow.h"
#include "app/options.h"
#include "app/progress_log.h"
#include "app/reward_autoplay.h"
#include "app/scene_game.h"
#include "app/scratch_dir.h"
#include "content/global_scene.h"
#include "engine/input/input.h"
#include "engine/platform/embed.h"
#include "engine/platform/log.h"
#include "engine/platform/settings_store.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "game/core/game.h"
#include "game/economy/player_component.h"
#include "game/host/sdk_manager.h"
#include "game/play/box.h"
#include "game/play/game_scene.h"
#include "game/ui/panels/ui_prohit.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"

namespace app {
namespace {

constexpr float kStep = 1.0f / 60.0f;

/// A double, or "inf" / "-inf" / "nan" where JSON has no number for it.
nlohmann::json Amount(double v) {
  if (std::isfinite(v)) return v;
  return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
}

/// The economy's figures: per scene (levels, levels bought on the cards, gold earned and
/// spent), then game-wide. Empty without a record.
void AddEconomy(nlohmann::json& summary, const GoldFlow& flow) {
  game::PlayerComponent* player = game::PlayerComponent::Instance();
  if (!player || !player->HasUserData()) return;
  game::UserData& record = player->GetUserData();
  game::UIMain* main =
      game::UIManager::Instance() ? game::UIManager::Instance()->Get<game::UIMain>() : nullptr;
  const game::UIProhit* bar = main ? main->Get<game::UIProhit>() : nullptr;
  nlohmann::json scenes = nlohmann::json::object();
  for (const auto& [id, scene] : record.playerDatas) {
    if (!scene) continue;
    scenes[std::to_string(id)] = {
        {"gold", Amount(scene->goldNumber)},
        {"slice_lv", scene->sliceProhitLv},
        {"auto_lv",
         {scene->autoProhit1Lv, scene->autoProhit2Lv, scene->autoProhit3Lv, scene->autoProhit4Lv}},
        {"trans_life_lv", scene->transLifeLv},
        {"purchases", bar ? bar->TallyOf(id).purchases : 0},
        {"gold_earned", Amount(flow.Of(id).earned)},
        {"gold_spent", Amount(flow.Of(id).spent)}};
  }
  summary["scenes"] = std::move(scenes);
  summary["slices"] = record.sliceNum;
  summary["perfect_slices"] = record.slicePerfectNum;
  summary["saves_written"] = player->SavesWritten();
  summary["saves_failed"] = player->SavesFailed();
}

/// The build variant and what went through the host bridge.
void AddHost(nlohmann::json& summary) {
  summary["variant"] = game::Game::Verssion();
  game::SDKManager* sdk = game::SDKManager::Instance();
  const game::SDKManager::Counters c = sdk ? sdk->Count() : game::SDKManager::Counters{};
  summary["videos"] = {{"asked", c.videosAsked}, {"succeeded", c.videosSucceeded}};
  summary["payments"] = {{"asked", c.paymentsAsked},
                         {"succeeded", c.paymentsSucceeded},
                         {"orders_delivered", c.ordersDelivered}};
}

/// The play field's figures: finished fruits, opened boxes, live scene objects, peak memory.
void AddPlayField(nlohmann::json& summary, const engine::World& world, std::size_t objectsPeak) {
  game::PlayerComponent* player = game::PlayerComponent::Instance();
  if (player && player->HasUserData()) summary["fruits"] = player->GetUserData().sliceFruitNum;
  if (game::GameScene* scene = game::GameScene::Instance()) summary["boxes"] = scene->BoxesOpened();
  summary["objects_peak"] = objectsPeak;
  summary["objects_end"] = world.LiveObjectCount();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  summary["rss_peak_kb"] = usage.ru_maxrss;  // kilobytes on Linux
}

constexpr const char* kScratchPrefix = "idlechop-headless-";

/// Set by SIGTERM and SIGINT: the run ends after the current frame, as a quit. Process-wide
/// as the signals are; the one headless run of the process reads it.
volatile sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

void StopOnTermination() {
  struct sigaction sa {};
  sa.sa_handler = RequestStop;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
}

/// Removes the scratch directories of headless runs that were killed: ones this program made
/// (the marker proves it), of this user, idle for a while (a run marks its directory at once
/// and locks it a moment later) and whose lock nobody holds. A directory that only has the
/// name, or holds anything a run does not write, is left alone; the log says why.
void RemoveStaleScratchDirs(const std::filesystem::path& base) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::time_t now = std::time(nullptr);
  for (const fs::directory_entry& e : fs::directory_iterator(base, ec)) {
    const fs::path dir = e.path();
    struct stat st;
    if (!dir.filename().string().starts_with(kScratchPrefix) || ::lstat(dir.c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || now - st.st_mtime < 10)
      continue;
    std::string why;
    if (RemoveScratchDir(dir, &why))
      engine::log::Info("removed {}, left by a headless run that was killed", dir.string());
    else if (IsScratchDir(dir))
      engine::log::Info("left {} alone: {}", dir.string(), why);
  }
}

/// A fresh directory for one run, removed with it. A headless run without --data-dir starts
/// from a first-run record and leaves the player's own record alone, so that two runs with the
/// same seed play the same game.
class ScratchDataDir {
 public:
  ScratchDataDir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    RemoveStaleScratchDirs(base);
    path_ = MakeScratchDir(base, kScratchPrefix, &error_);
  }
  ~ScratchDataDir() {
    std::string why;
    if (!path_.empty() && !RemoveScratchDir(path_, &why))
      std::fprintf(stderr, "idlechop: left %s: %s\n", path_.string().c_str(), why.c_str());
  }
  ScratchDataDir(const ScratchDataDir&) = delete;
  ScratchDataDir& operator=(const ScratchDataDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  const std::string& Error() const { return error_; }

 private:
  std::filesystem::path path_;
  std::string error_;
};

/// The headless game: its calendar on game time, the record store of the data directory, the
/// progress log and the gold flow.
class HeadlessGame : public SceneGame {
 public:
  HeadlessGame(const Options& opt, std::shared_ptr<game::SettingsRecordStore> store,
               ProgressLog& progress, GoldFlow& flow, bool& badData)
      : SceneGame(opt, false, badData),
        store_(std::move(store)),
        progress_(progress),
        flow_(flow) {}

 protected:
  void BeforeScene(engine::World& world) override {
    // The game's calendar runs on game time: the limited scene's two days, its countdown and
    // the daily offer pass in a long run as they would for a player.
    world.GetClock().FollowFrames(engine::Clock::SystemNow());
  }
  void AfterScene(engine::World& world) override {
    progress_.Attach(world);
    flow_.Attach(world);
    // The record lives in the data directory's settings store; GameMain loads it in frame 1.
    game::PlayerComponent::Instance()->SetRecordStore(store_);
  }

 private:
  std::shared_ptr<game::SettingsRecordStore> store_;
  ProgressLog& progress_;
  GoldFlow& flow_;
};

}  // namespace

int RunHeadless(const Options& options) {
  if (options.stopOnSignals) StopOnTermination();
  std::optional<ScratchDataDir> scratch;
  Options opt = options;
  if (!opt.dataDirGiven) {
    scratch.emplace();
    if (scratch->Path().empty()) {
      std::fprintf(stderr, "idlechop: cannot make a scratch data directory: %s\n",
                   scratch->Error().c_str());
      return 1;
    }
    opt.dataDir = scratch->Path();
  }
  if (!PrepareDataDir(opt.dataDir)) return 1;
  std::string problem;
  auto store = OpenRecordStore(opt.dataDir, &problem);
  if (!store) return kExitRefused;
  if (opt.dataDirGiven) ClaimScratchDir(opt.dataDir);
  const auto wallStart = std::chrono::steady_clock::now();
  // Both outlive the world, whose bus holds their listeners.
  ProgressLog progress;
  GoldFlow flow;
  // The same create / frame / destroy as a host activity's, at a fixed 1/60 s.
  bool badData = false;
  std::unique_ptr<engine::Embedding> embedded = engine::Embedding::Create(
      std::make_unique<HeadlessGame>(opt, store, progress, flow, badData),
      {.dataDir = opt.dataDir, .seed = opt.seed, .fixedStep = kStep}, &problem);
  if (!embedded) {
    if (!badData) std::fprintf(stderr, "idlechop: %s\n", problem.c_str());
    return kExitRefused;
  }
  engine::World& world = embedded->GetWorld();

  const auto frames =
      std::max<std::int64_t>(1, static_cast<std::int64_t>(opt.seconds * 60.0 + 0.5));
  const std::int64_t progressEvery = std::max<std::int64_t>(1, frames / 10);
  engine::log::Info("headless run: {} frames, seed {}", frames, opt.seed);
  std::size_t objectsPeak = world.LiveObjectCount();
  for (std::int64_t f = 1; f <= frames && !stopRequested; ++f) {
    if (!embedded->Frame(static_cast<double>(f) * kStep)) break;  // the host activity quit
    objectsPeak = std::max(objectsPeak, world.LiveObjectCount());
    if (f % progressEvery == 0 || f == frames)
      std::fprintf(stderr, "headless: %3d%% %lld / %lld frames\n",
                   static_cast<int>(f * 100 / frames), static_cast<long long>(f),
                   static_cast<long long>(frames));
  }
  if (stopRequested)
    std::fprintf(stderr, "headless: stopped by a signal after %lld frames; saving as at a quit\n",
                 static_cast<long long>(world.GetTime().frameCount));
  embedded->Quit();

  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  nlohmann::json summary = {{"frames", world.GetTime().frameCount},
                            {"game_seconds", world.GetTime().time},
                            {"wall_seconds", wall},
                            {"seed", opt.seed},
                            {"version", game::Game::Verssion()}};
  AddEconomy(summary, flow);
  AddHost(summary);
  summary.update(progress.Summary(world));
  AddPlayField(summary, world, objectsPeak);
  AddRewardFigures(summary);
  const std::string line = summary.dump() + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  const bool summaryWritten = FlushStdout("the headless summary");
  engine::log::Info("headless run finished after {} frames", world.GetTime().frameCount);
  const game::PlayerComponent* player = game::PlayerComponent::Instance();
  const std::int64_t savesFailed = player ? player->SavesFailed() : 0;
  const std::int64_t savesWritten = player ? player->SavesWritten() : 0;
  embedded.reset();
  engine::log::SetFile({});
  if (const std::uint64_t lost = engine::log::DroppedFileLines())
    std::fprintf(stderr, "idlechop: %llu log lines could not be written to %s\n",
                 static_cast<unsigned long long>(lost),
                 (opt.dataDir / "idlechop.log").string().c_str());
  if (savesFailed > 0) {
    std::fprintf(stderr,
                 "idlechop: %lld of %lld saves failed; the stored record in %s misses this "
                 "run's progress since the last save that succeeded\n",
                 static_cast<long long>(savesFailed),
                 static_cast<long long>(savesFailed + savesWritten), opt.dataDir.string().c_str());
    return kExitSavesFailed;
  }
  return summaryWritten ? 0 : 1;
}

}  // namespace app
