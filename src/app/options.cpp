/*
 * Prepares what a run needs before play: data and cache paths, the log file, the simulated host,
 * the scene and the record store. The path functions only compute; PrepareDataDir creates the
 * directory and should run before BuildScene, whose error line otherwise misses idlechop.log.
 * Failures are printed to stderr and returned as false or null, leaving the exit code to the
 * caller.
 */
#include "app/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "content/data_reader.h"
#include "content/global_scene.h"
#include "engine/platform/file_system.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"

namespace app {

namespace {

/// $`xdgVariable`/idlechop, else ~/`inHome`/idlechop; empty without either.
std::filesystem::path XdgDir(const char* xdgVariable, const char* inHome) {
  // A variable set to an empty string counts as unset; otherwise the result would be the relative
  // path "idlechop".
  if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg)
    return std::filesystem::path(xdg) / "idlechop";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / inHome / "idlechop";
  return {};
}

}  // namespace

std::filesystem::path DefaultDataDir() {
  std::filesystem::path dir = XdgDir("XDG_DATA_HOME", ".local/share");
  return dir.empty() ? std::filesystem::current_path() / "idlechop-data" : dir;
}

std::filesystem::path DefaultCacheDir() { return XdgDir("XDG_CACHE_HOME", ".cache"); }

std::filesystem::path DefaultProgramCacheDir() {
  const std::filesystem::path cache = DefaultCacheDir();
  // Appending to an empty path would give a relative "gl-programs" in the working directory, so
  // empty is passed on as "no cache".
  return cache.empty() ? cache : cache / "gl-programs";
}

std::shared_ptr<SimHost> AttachHost(const Options& options, engine::World& world,
                                    bool interactive) {
  if (!options.hostSim) return nullptr;
  return AttachSimHost(world, {.ads = options.adsSwitch,
                               .shop = options.shopSwitch,
                               .orders = options.hostOrders,
                               .answer = options.hostAnswer,
                               .interactive = interactive});
}

bool PrepareDataDir(const std::filesystem::path& dir) {
  // Owner-only: the record and the log are the player's.
  if (const std::string why = engine::CreateOwnerDirs(dir); !why.empty()) {
    std::fprintf(stderr, "idlechop: cannot use data directory %s: %s\n", dir.string().c_str(),
                 why.c_str());
    return false;
  }
  engine::log::SetFile(dir / "idlechop.log");
  return true;
}

bool FlushStdout(const char* what) {
  // Both tests are needed: an earlier write may have failed and set the sticky error flag while
  // this last flush has nothing left to write and succeeds.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "idlechop: %s: cannot write the standard output: %s\n", what,
               std::strerror(errno));
  return false;
}

bool BuildScene(engine::World& world) {
  try {
    // Only DataError becomes false; other exceptions pass through to the caller.
    content::BuildGlobal(world);
    return true;
  } catch (const content::DataError& e) {
    std::fprintf(stderr, "idlechop: bad data: %s\n", e.what());
    engine::log::SetStderr(false);  // the line above is the one on stderr; the log file keeps it
    engine::log::Error("bad data: {}", e.what());
    engine::log::SetStderr(true);
    return false;
  }
}

std::shared_ptr<game::SettingsRecordStore> OpenRecordStore(
    const std::filesystem::path& dir, std::string* problem,
    game::SettingsRecordStore::Writing writing) {
  auto store = std::make_shared<game::SettingsRecordStore>(dir, engine::RealFileSystem(), writing);
  // On success `problem` is left untouched; on failure it is written through, so it must not be
  // null, and the store is destroyed on return.
  if (!store->Problem()) return store;
  *problem = store->Problem()->Describe();
  std::fprintf(stderr, "idlechop: %s\n", problem->c_str());
  return nullptr;
}

}  // namespace app
