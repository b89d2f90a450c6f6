// A save in a window on a real disk (ext4 under the temporary directory, or
// IDLECHOP_BENCH_DIR): the time the game thread spends in the record store's Save, written on
// the caller (Arg 0: the encoding, two syncs and two renames on the game thread) or handed to
// the store's writer thread (Arg 1: the encoding and the hand-over). "max_us" is the slowest
// save of the run, the hitch a player would see; "refused" the saves that did not reach the
// disk (none expected). The writer writes only the newest of the records handed over while it
// was busy, so the disk sees fewer writes with it.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "game/economy/record_store.h"
#include "game/economy/user_data_start.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchDir() {
  const char* dir = std::getenv("IDLECHOP_BENCH_DIR");
  return (dir && *dir ? fs::path(dir) : fs::temp_directory_path()) /
         ("idlechop-save-bench-" + std::to_string(::getpid()));
}

void BM_SaveInWindow(benchmark::State& state) {
  const bool background = state.range(0) != 0;
  const fs::path dir = BenchDir();
  fs::remove_all(dir);
  game::UserData record = game::InitData();
  double slowest = 0;
  std::int64_t refused = 0;
  {
    game::SettingsRecordStore store(dir, engine::RealFileSystem(),
                                    background ? game::SettingsRecordStore::Writing::kInBackground
                                               : game::SettingsRecordStore::Writing::kOnCaller);
    for (auto _ : state) {
      record[0].goldNumber += 1;  // a new record each time, as a running game saves
      const auto t0 = std::chrono::steady_clock::now();
      refused += store.Save(record) ? 0 : 1;
      const double us =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      slowest = std::max(slowest, us);
    }
    store.FinishWrites();  // after the timed loop: what a quit waits for
    refused += store.FailedInBackground();
  }
  state.counters["max_us"] = slowest;
  state.counters["refused"] = static_cast<double>(refused);
  fs::remove_all(dir);
}
BENCHMARK(BM_SaveInWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
