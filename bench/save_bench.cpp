// Saving and loading the record as the game does it: serialise + base64 + every step of the
// settings store's save (stale-file check, temporary file, sync, backup rename, rename,
// directory sync) on a disk kept in memory, and the way back with the range checks. The
// store is opened, and the data directory locked, once per run: outside the timed loop, as in
// the game; the "locks" counter shows it.

#include <string>
#include <unordered_map>

#include <benchmark/benchmark.h>

#include "engine/platform/settings_store.h"
#include "game/core/player_prefs_serializer.h"
#include "game/economy/user_data_codec.h"
#include "game/economy/user_data_start.h"

namespace {

/// Files as strings in memory: the store's own work without a disk's (or a simulation's) cost.
class MemoryDisk final : public engine::FileSystem {
 public:
  int lockCalls = 0;
  engine::FileRead Read(const std::filesystem::path& p, std::size_t, bool) override {
    engine::FileRead r;
    if (auto it = files_.find(p.native()); it != files_.end()) {
      r.status = engine::FileRead::Status::kOk;
      r.data = it->second;
    }
    return r;
  }
  bool Exists(const std::filesystem::path& p) override { return files_.count(p.native()) != 0; }
  bool Create(const std::filesystem::path& p, std::string_view data) override {
    return files_.emplace(p.native(), data).second;
  }
  bool Sync(const std::filesystem::path&) override { return true; }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    auto it = files_.find(from.native());
    if (it == files_.end()) return false;
    files_[to.native()] = std::move(it->second);
    files_.erase(from.native());
    return true;
  }
  bool Remove(const std::filesystem::path& p) override {
    files_.erase(p.native());
    return true;
  }
  bool SyncDir(const std::filesystem::path&) override { return true; }
  bool CreateDirs(const std::filesystem::path&) override { return true; }
  engine::FileLockResult Lock(const std::filesystem::path&) override {
    ++lockCalls;
    return {engine::FileLockResult::Status::kHeld, std::make_shared<int>(0), ""};
  }

 private:
  std::unordered_map<std::string, std::string> files_;
};

game::UserData BenchRecord() {
  game::UserData d = game::InitData();
  d.FruitAdsNum = {{3, 1}, {7, 2}, {12, 5}};
  d.KnifeAdsNum = {{4, 1}, {9, 3}};
  d.BoardAdsNum = {{2, 2}};
  d.offLineTime = engine::DateTime::FromCivil(2026, 12, 23, 4, 0, 0);
  return d;
}

void BM_SaveRecord(benchmark::State& state) {
  game::UserData d = BenchRecord();
  MemoryDisk disk;
  engine::SettingsStore store("/bench", disk);
  for (auto _ : state) benchmark::DoNotOptimize(game::SaveUserData(store, d, d.offLineTime));
  state.counters["locks"] = disk.lockCalls;
}
BENCHMARK(BM_SaveRecord);

void BM_LoadRecord(benchmark::State& state) {
  MemoryDisk disk;
  {
    engine::SettingsStore store("/bench", disk);
    game::UserData d = BenchRecord();
    game::SaveUserData(store, d, d.offLineTime);
  }
  engine::SettingsStore store("/bench", disk);
  for (auto _ : state)
    benchmark::DoNotOptimize(game::DecodeStoredRecord(*store.Find(game::kUserDataKey)));
}
BENCHMARK(BM_LoadRecord);

}  // namespace
