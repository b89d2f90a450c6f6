// The headless loop: the scene built as in a window, fixed 1/60 s steps from the start-up
// sequence on, progress on stderr, a JSON summary on stdout. The end of the run is a quit, as
// when a window closes.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>
#include <stdlib.h>
#include <sys/resource.h>

#include "app/autoplay.h"
#include "app/gold_flow.h"
#include "app/options.h"
#include "content/global_scene.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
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

/// A fresh directory for one run, removed with it. A headless run without --data-dir starts
/// from a first-run record and leaves the player's own record alone, so that two runs with the
/// same seed play the same game.
class ScratchDataDir {
 public:
  ScratchDataDir() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "idlechop-headless-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDataDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDataDir(const ScratchDataDir&) = delete;
  ScratchDataDir& operator=(const ScratchDataDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

int RunHeadless(const Options& options) {
  std::optional<ScratchDataDir> scratch;
  Options opt = options;
  if (!opt.dataDirGiven) {
    scratch.emplace();
    if (scratch->Path().empty()) {
      std::fprintf(stderr, "idlechop: cannot make a scratch data directory\n");
      return 1;
    }
    opt.dataDir = scratch->Path();
  }
  if (!PrepareDataDir(opt.dataDir)) return 1;
  const auto wallStart = std::chrono::steady_clock::now();
  GoldFlow flow;  // outlives the world, whose bus holds its listeners
  engine::World world(opt.seed);
  const std::shared_ptr<SimHost> host = AttachHost(opt, world, false);
  if (opt.prepareWorld) opt.prepareWorld(world);
  if (!BuildScene(world)) return 2;
  flow.Attach(world);
  // The record lives in the data directory's settings store; GameMain loads it in frame 1.
  game::PlayerComponent::Instance()->SetRecordStore(
      std::make_shared<game::SettingsRecordStore>(opt.dataDir));

  const auto frames =
      std::max<std::int64_t>(1, static_cast<std::int64_t>(opt.seconds * 60.0 + 0.5));
  const std::int64_t progressEvery = std::max<std::int64_t>(1, frames / 10);
  engine::log::Info("headless run: {} frames, seed {}", frames, opt.seed);
  std::size_t objectsPeak = world.LiveObjectCount();
  Autoplay autoplay(world);
  for (std::int64_t f = 1; f <= frames; ++f) {
    if (opt.autoplay) autoplay.Frame();
    world.Frame(kStep);
    if (host && SimHostQuitRequested(*host)) {
      engine::log::Info("the host activity quits the game");
      break;
    }
    objectsPeak = std::max(objectsPeak, world.LiveObjectCount());
    if (f % progressEvery == 0 || f == frames)
      std::fprintf(stderr, "headless: %3d%% %lld / %lld frames\n",
                   static_cast<int>(f * 100 / frames), static_cast<long long>(f),
                   static_cast<long long>(frames));
  }
  world.NotifyQuit();

  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  nlohmann::json summary = {{"frames", world.GetTime().frameCount},
                            {"game_seconds", world.GetTime().time},
                            {"wall_seconds", wall},
                            {"seed", opt.seed},
                            {"version", game::Game::Verssion()}};
  AddEconomy(summary, flow);
  AddHost(summary);
  AddPlayField(summary, world, objectsPeak);
  std::cout << summary.dump() << std::endl;
  engine::log::Info("headless run finished after {} frames", world.GetTime().frameCount);
  engine::log::SetFile({});
  return 0;
}

}  // namespace app
