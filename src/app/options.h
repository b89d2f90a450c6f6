#pragma once
// What the command line asks for; every run mode takes the same options.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/sim_host.h"

namespace engine {
class World;
}
#include "game/economy/record_store.h"

namespace app {

struct Options {
  std::filesystem::path dataDir;  // resolved: never empty after ParseCommandLine
  bool dataDirGiven = false;      // --data-dir was on the command line
  bool hostSim = false;           // --host sim
  bool adsSwitch = true;          // --ads on|off (simulated host only)
  bool shopSwitch = true;         // --shop on|off (simulated host only)
  std::vector<int> hostOrders;    // --host-orders 1,3 (simulated host only)
  SimHostOptions::Answer hostAnswer = SimHostOptions::Answer::kSuccess;  // --host-answer
  std::uint64_t seed = 1;
  double seconds = 60;
  bool autoplay = false;
  /// SIGTERM and SIGINT end a headless run as a quit: the program's own run only, never a
  /// host's process (its handlers are the host's).
  bool stopOnSignals = true;
  double tapEvery = 1.5;  // --tap-every: seconds between the simulated player's field taps
  /// Runs on the new world before the scene is built (a program that embeds the game attaches
  /// its own host here).
  std::function<void(engine::World&)> prepareWorld;
  std::string screenshotFile;
  int frames = 30;
  std::string layoutReportFile;  // --layout-report: the saved frame's UI elements as JSON
  /// --tap PATH (repeatable): after the login, these UI objects are tapped in order through
  /// the UI driver, one every 40 frames (a screenshot of an open panel).
  std::vector<std::string> taps;
  /// --frame-stats FILE (windowed and screenshot runs): every frame's times, written at the end.
  std::filesystem::path frameStatsFile;
  int windowWidth = 720;  // --size WxH: the window (and screenshot) in pixels
  int windowHeight = 1280;
};

/// The simulated host of --host sim for these options, attached to `world` (null without
/// --host sim); `interactive` in a window.
std::shared_ptr<SimHost> AttachHost(const Options& options, engine::World& world, bool interactive);

/// $XDG_DATA_HOME/idlechop, else ~/.local/share/idlechop, else ./idlechop-data.
std::filesystem::path DefaultDataDir();
/// Where what can be made again is kept (the driver's linked GL programs):
/// $XDG_CACHE_HOME/idlechop, else ~/.cache/idlechop; empty (nothing kept) without either.
std::filesystem::path DefaultCacheDir();
/// The linked GL programs' directory in it ("gl-programs"); empty when there is none.
std::filesystem::path DefaultProgramCacheDir();
/// Creates `dir` when missing and sends the log to idlechop.log there too; false, with a line on
/// stderr, when it cannot be used.
bool PrepareDataDir(const std::filesystem::path& dir);

/// Builds "/Global" with the panels and the station from data/. A broken data file is one line
/// on stderr naming the file and the path in it, and false: the run exits 2 before anything
/// is loaded or saved.
bool BuildScene(engine::World& world);

/// The game's record store in `dir`, locked for the run. Null when the run must not start (an
/// unreadable store, another copy of the game on the directory); `problem` then holds the
/// line that says why, also written to stderr. A game in a window writes `kInBackground`.
std::shared_ptr<game::SettingsRecordStore> OpenRecordStore(
    const std::filesystem::path& dir, std::string* problem,
    game::SettingsRecordStore::Writing writing = game::SettingsRecordStore::Writing::kOnCaller);

/// Flushes standard output; false, with a line on stderr naming `what`, when anything written
/// to it was lost (a full disk, /dev/full, a closed pipe).
bool FlushStdout(const char* what);

/// Exit codes shared by the run modes.
inline constexpr int kExitRefused = 2;      // the store cannot be used, or bad input
inline constexpr int kExitSavesFailed = 3;  // the run went on but some saves did not reach disk

// Run modes; each returns the process exit code.
int RunWindowed(const Options& options);
int RunHeadless(const Options& options);
int RunScreenshot(const Options& options);
int RunSaveTool(const Options& options, const std::string& action, const std::string& file);
int RunEconomySheet(int levels);
// RunSimulate (idlechop simulate) is declared in app/simulate.h.

}  // namespace app
