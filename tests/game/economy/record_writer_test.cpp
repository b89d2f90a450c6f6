// The record written on the settings store's writer thread: the caller never waits on the disk,
// the record stored is the one of the moment it was handed over, a kill at any step of the
// writer's save leaves the newest complete record, and pause, focus loss and quit end with the
// record on disk.

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/platform/log.h"
#include "engine/platform/sim_disk.h"
#include "game/core/player_prefs_serializer.h"
#include "game/economy/record_store.h"
#include "game/economy/user_data_codec.h"
#include "game/economy/user_data_start.h"
#include "player_fixture.h"

namespace game {
namespace {

using Writing = SettingsRecordStore::Writing;
const std::filesystem::path kDir = "/sim";

UserData WithGold(double gold) {
  UserData d = InitData();
  d[0].goldNumber = gold;
  return d;
}

double StoredGold(engine::FileSystem& disk, const std::filesystem::path& dir = kDir) {
  std::unique_ptr<UserData> d = SettingsRecordStore(dir, disk).Load();
  return d ? (*d)[0].goldNumber : -1;
}

TEST(RecordWriterTest, AKillAtEveryStepOfABackgroundSaveLeavesTheNewestCompleteRecord) {
  int newest = 0;
  for (int step = 0;; ++step) {
    ::test::SimDisk disk;
    ASSERT_TRUE(SettingsRecordStore(kDir, disk).Save(WithGold(1)));
    disk.TakeSteps();
    disk.crashAt = step;
    bool killed = false;
    try {
      SettingsRecordStore store(kDir, disk, Writing::kInBackground);
      ASSERT_TRUE(store.Save(WithGold(2)));
      store.FinishWrites();
    } catch (const ::test::SimDisk::Crash&) {
      killed = true;
    }
    const auto steps = disk.TakeSteps();
    const bool written =
        std::find(steps.begin(), steps.end(), "create settings.kv.tmp") != steps.end();
    SCOPED_TRACE("kill before step " + std::to_string(step) + " (after '" +
                 (steps.empty() ? "nothing" : steps.back()) + "')");
    engine::log::Capture quiet;
    EXPECT_EQ(StoredGold(disk), written ? 2 : 1);
    newest += written;
    if (!killed) {
      EXPECT_GT(step, 4);  // the writer's save has several steps
      break;
    }
  }
  EXPECT_GE(newest, 3);  // kills after the write, between and after the renames
}

/// A disk whose syncs wait until the test opens the gate: a save in hand stays in hand.
class GatedDisk final : public engine::FileSystem {
 public:
  ::test::SimDisk disk;
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }
  void WaitUntilASyncWaits() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_ > 0; });
  }

  engine::FileRead Read(const std::filesystem::path& f, std::size_t limit, bool links) override {
    return disk.Read(f, limit, links);
  }
  bool Exists(const std::filesystem::path& f) override { return disk.Exists(f); }
  bool Create(const std::filesystem::path& f, std::string_view data) override {
    return disk.Create(f, data);
  }
  bool Sync(const std::filesystem::path& f) override {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    return disk.Sync(f);
  }
  bool Rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
    return disk.Rename(a, b);
  }
  bool Remove(const std::filesystem::path& f) override { return disk.Remove(f); }
  bool SyncDir(const std::filesystem::path& d) override { return disk.SyncDir(d); }
  bool CreateDirs(const std::filesystem::path& d) override { return disk.CreateDirs(d); }
  engine::FileLockResult Lock(const std::filesystem::path& f) override { return disk.Lock(f); }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int waiting_ = 0;
};

// While the writer is stuck on the disk, saves return at once; the record stored is the one
// handed over last, as it was when handed over (later changes to it are not in it).
TEST(RecordWriterTest, SavesReturnWhileTheDiskIsStuckAndTheLastHandedOverIsStored) {
  GatedDisk gated;
  {
    SettingsRecordStore store(kDir, gated, Writing::kInBackground);
    UserData live = WithGold(10);
    ASSERT_TRUE(store.Save(live));
    gated.WaitUntilASyncWaits();  // the first save is on the disk, which does not answer
    live[0].goldNumber = 20;
    ASSERT_TRUE(store.Save(live));
    live[0].goldNumber = 30;
    ASSERT_TRUE(store.Save(live));
    live[0].goldNumber = 40;  // changed after the last save: never stored
    gated.Open();
    store.FinishWrites();
    EXPECT_EQ(store.FailedInBackground(), 0);
  }
  EXPECT_EQ(StoredGold(gated.disk), 30);
}

// A record the disk refuses on the writer thread is counted, and the stored one stays.
TEST(RecordWriterTest, ARefusedBackgroundSaveIsCountedAndKeepsTheStoredRecord) {
  ::test::SimDisk disk;
  ASSERT_TRUE(SettingsRecordStore(kDir, disk).Save(WithGold(5)));
  engine::log::Capture quiet;
  {
    SettingsRecordStore store(kDir, disk, Writing::kInBackground);
    disk.full = true;
    ASSERT_TRUE(store.Save(WithGold(6)));
    store.FinishWrites();
    EXPECT_EQ(store.FailedInBackground(), 1);
    disk.full = false;
    ASSERT_TRUE(store.Save(WithGold(7)));
    store.FinishWrites();
    EXPECT_EQ(store.FailedInBackground(), 1);
  }
  EXPECT_EQ(StoredGold(disk), 7);
}

// Pause, focus loss and quit each save through the writer; its record is on disk once the
// writes in hand are finished (the window loop finishes them at the end of the run).
class BackgroundLifecycleTest : public test::PlayerFixture {};

TEST_F(BackgroundLifecycleTest, PauseFocusLossAndQuitEndWithTheRecordOnDisk) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("idlechop-writer-" + std::to_string(::getpid()));
  struct Case {
    const char* name;
    void (*notify)(engine::World&);
  };
  const Case cases[] = {
      {"pause", [](engine::World& w) { w.NotifyPause(true); }},
      {"focus loss", [](engine::World& w) { w.NotifyFocus(false); }},
      {"quit", [](engine::World& w) { w.NotifyQuit(); }},
  };
  Init();
  double gold = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir);
    auto store = std::make_shared<SettingsRecordStore>(dir, engine::RealFileSystem(),
                                                       Writing::kInBackground);
    player->SetRecordStore(store);
    player->ChangeGold(0, ++gold);
    c.notify(world);
    store->FinishWrites();
    // Read as another process would while the game still runs (no lock taken).
    const engine::SettingsStore disk(dir, engine::RealFileSystem(),
                                     engine::SettingsStore::Access::kInspect);
    std::optional<UserData> stored = PlayerPrefsSerializer::Load<UserData>(disk, kUserDataKey);
    player->SetRecordStore(nullptr);
    ASSERT_TRUE(stored) << "nothing on disk";
    EXPECT_EQ((*stored)[0].goldNumber, gold);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game
