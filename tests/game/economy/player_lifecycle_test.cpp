// The player's life cycle: start-up, the listeners, the automatic income, the scene switch and
// the saving of the record.

#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/platform/log.h"
#include "engine/platform/sim_disk.h"
#include "game/core/event_id.h"
#include "game/economy/player_fixture.h"

namespace game::test {
namespace {

using Names = std::vector<std::string>;
using engine::DateTime;

// Init is left to each test, so a test can act on the player before it has a record, fill the
// store first or swap it. Play is imitated by sending bus events and world notifications and by
// running frames.
class LifecycleTest : public PlayerFixture {
 protected:
  void Slice(int perfect) { bus->SendEvent(EventID::SliceProhit, perfect, engine::vec3(1, 2, 0)); }
  // The state pointer is held in a named local because listeners such as the recorder's take it by
  // non-const reference, to which a temporary would not bind.
  void SendInitScene(int scene) {
    PlayerDataPtr pd = Record().GetPlayerDataPtr(scene);
    bus->SendEvent(EventID::InitScene, pd);
  }
};

TEST_F(LifecycleTest, InitCreatesOrLoadsTheRecordAndAdjustsItForTheRun) {
  {
    // The memory store is empty here, so its Load returns null and the player has to build a
    // first-run record.
    Init();
    EXPECT_EQ(Scene(0).FruitIds, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(Scene(1).currentFruit, 31);
    EXPECT_EQ(Record().onLineTime, world.GetClock().Now());
  }
  // A second start on the same player, now with a stored record. Gold comes back as saved, while
  // both box counts (150 and 20) start again at 0 and play begins in scene 0 although the record
  // was saved in scene 1.
  auto saved = std::make_unique<UserData>();
  (*saved)[0].goldNumber = 77;
  (*saved)[0].boxNumber = 150;
  (*saved)[1].boxNumber = 20;
  saved->currentScene = 1;
  store->stored = std::move(saved);
  player->InitGameData();
  EXPECT_EQ(Scene(0).goldNumber, 77);
  EXPECT_EQ(Scene(0).boxNumber, 0);
  EXPECT_EQ(Scene(1).boxNumber, 0);
  EXPECT_EQ(Record().currentScene, 0);
}

// The record's step needs the bus and the scheduler of its world: a world without one is told
// so by name instead of the step running on into a null scheduler.
TEST(LifecycleNeeds, InitNamesTheMissingBusOrScheduler) {
  struct Case {
    bool bus, tasks;
    const char* named;
  };
  // Each case leaves out exactly one component, so the message can name only that one. An
  // exception of another type is not caught here and fails the test as well.
  for (const Case& c : {Case{false, true, "event bus"}, Case{true, false, "scheduler"}}) {
    SCOPED_TRACE(c.named);
    engine::World world{1};
    engine::SceneObject& global = world.CreateObject("Global");
    if (c.bus) global.AddComponent<EventComponent>();
    if (c.tasks) global.AddComponent<TaskComponent>();
    PlayerComponent& player = global.AddComponent<PlayerComponent>();
    try {
      player.Init();
      ADD_FAILURE() << "Init ran without its " << c.named;
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST_F(LifecycleTest, NoIncomeRunsBeforeTheFirstInitScene) {
  Init();
  // With an income already set, ten seconds would cover three payouts. The silence therefore shows
  // that the payout task is started by "InitScene" and not by Init.
  Scene(0).autoProhit1 = 100;
  EventRecorder rec(*bus, {"GoldChange", "AutoProhit"});
  Run(10);
  EXPECT_TRUE(rec.seen.empty());
}

TEST_F(LifecycleTest, InitSceneRecomputesTheSliceIncomeWithTheStoredMultiplier) {
  Init();
  Scene(0).sliceProhitLv = 10;
  // The order matters. The slice income is first recomputed under the stored multiple, 24 * 3 = 72
  // at level 10, and only then does the multiple fall back to the 2 given by transLifeLv. The
  // cached 72 is not recomputed by that second step.
  Scene(0).goldMultiple = 3;  // a boost that was running when the record was saved
  Scene(0).transLifeLv = 2;
  EventRecorder rec(*bus, {"SliceProhitLvChange", "GoldMultipleChange", "InitScene"});
  SendInitScene(0);
  EXPECT_EQ(Scene(0).sliceProhit, 72);
  EXPECT_EQ(Scene(0).goldMultiple, 2);
  // The player's listener runs first; its nested sends finish before later listeners.
  EXPECT_EQ(rec.Names(), (Names{"SliceProhitLvChange", "GoldMultipleChange", "InitScene"}));
}

TEST_F(LifecycleTest, AutomaticIncomePaysEveryThreeSecondsLineByLine) {
  Init();
  Scene(0).autoProhit1 = 750;
  Scene(0).autoProhit2 = 225000;
  Scene(0).autoProhit3 = 0.5;  // below 1 per second earns nothing
  SendInitScene(0);
  SendInitScene(0);  // replaces the task: still one payout per interval
  EventRecorder rec(*bus, {"GoldChange", "AutoProhit"});
  // 2.9 s is 174 frames and the next 0.2 s adds 12, so the payout due at 3 s (frame 180) falls
  // inside the second run. The margins keep float rounding of the frame time from deciding the
  // result.
  Run(2.9);
  EXPECT_TRUE(rec.seen.empty());
  Run(0.2);
  ASSERT_EQ(rec.Names(), (Names{"GoldChange", "GoldChange", "AutoProhit"}));
  EXPECT_EQ(rec.seen[0].scene.goldNumber, 2250);
  EXPECT_EQ(rec.seen[1].scene.goldNumber, 2250 + 675000);
  Run(3);
  EXPECT_EQ(Scene(0).goldNumber, 2 * (2250 + 675000));
}

TEST_F(LifecycleTest, ReincarnationMovesTheIncomeToTheNewState) {
  Init();
  Scene(0).autoProhit1 = 750;
  SendInitScene(0);
  player->ChangeTransLifeLv(0, 2, false);
  Run(3.05);
  EXPECT_EQ(Scene(0).goldNumber, 0);  // the new state has no line income yet
}

TEST_F(LifecycleTest, SlicesCreditTheCachedIncomeTwiceWhenPerfect) {
  Init();
  // The cached income is set by hand and no longer matches the slice level. A payout of exactly 24
  // shows that a slice credits the cache and does not recompute it.
  Scene(0).sliceProhit = 24;
  EventRecorder rec(*bus, kLedgerEvents);
  Slice(0);
  EXPECT_EQ(rec.Names(), (Names{"GoldChange", "BoxNumberChange", "ChangeSliceNumber"}));
  EXPECT_EQ(Scene(0).goldNumber, 24);
  rec.seen.clear();
  Slice(1);
  EXPECT_EQ(rec.Names(), (Names{"GoldChange", "BoxNumberChange", "ChangeSliceNumber",
                                "ChangePerfactSliceNumber"}));
  EXPECT_EQ(Scene(0).goldNumber, 24 + 48);
  EXPECT_EQ(Record().sliceNum, 2);
  EXPECT_EQ(Record().slicePerfectNum, 1);
  EXPECT_EQ(Scene(0).boxNumber, 2);
}

// Adding 1 to the largest int would be undefined behaviour. The two totals stay at that maximum,
// whereas the box count goes back to 0 as it does at the end of a normal cycle.
TEST_F(LifecycleTest, CountersFromAStoredRecordNeverOverflow) {
  Init();
  constexpr int kMax = std::numeric_limits<int>::max();
  Record().sliceNum = kMax;
  Record().slicePerfectNum = kMax;
  Scene(0).boxNumber = kMax;
  Slice(1);
  EXPECT_EQ(Record().sliceNum, kMax);
  EXPECT_EQ(Record().slicePerfectNum, kMax);
  EXPECT_EQ(Scene(0).boxNumber, 0);
}

TEST_F(LifecycleTest, BoxCycleStagesAndWrap) {
  Init();
  std::vector<int> stageAt;
  for (int n = 1; n <= 300; ++n) {
    Slice(0);
    // At n = 300 the count has already wrapped to 0, yet the stage reads 3. The wrap leaves the
    // stage alone, and only "OpenBoxEnd" resets it below.
    if (n % 100 == 0) stageAt.push_back(Scene(0).curBoxStage);
    if (n == 299) {
      ASSERT_EQ(Scene(0).boxNumber, 299);
    }
  }
  EXPECT_EQ(stageAt, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Scene(0).boxNumber, 0);
  // Listeners see 300 and then 0 within the 300th slice.
  Scene(0).boxNumber = 299;
  EventRecorder rec(*bus, {"BoxNumberChange"});
  Slice(0);
  ASSERT_EQ(rec.seen.size(), 2u);
  // The recorder copies the state at each send, so the first entry still holds 300 although the
  // live count is 0 by now.
  EXPECT_EQ(rec.seen[0].scene.boxNumber, 300);
  EXPECT_EQ(rec.seen[1].scene.boxNumber, 0);
  bus->SendEvent(EventID::OpenBoxEnd);
  EXPECT_EQ(Scene(0).curBoxStage, 0);
}

TEST_F(LifecycleTest, LimitedSceneUnlocksOnceAboveLevelFiftyAndCloses) {
  Init();
  EventRecorder rec(*bus, {"ChangeLimitSceneOpen"});
  // Level 50 is the last one that does not unlock; 51 does. Unlocking only sets the start and end
  // times, and isOpenLitmit stays false until the scene is joined.
  player->ChangeSliceProhitLv(0, 50);
  EXPECT_TRUE(Record().limitEndTime.IsUnset());
  const DateTime unlock = world.GetClock().Now();
  player->ChangeSliceProhitLv(0, 51);
  EXPECT_EQ(Record().litmitTime, unlock);
  EXPECT_EQ(Record().limitEndTime, unlock.AddDays(2));
  EXPECT_FALSE(Record().isOpenLitmit);
  // The clock moves on so that a second unlock would show up as a different litmitTime.
  world.GetClock().Advance(60);
  player->ChangeSliceProhitLv(1, 52);  // either scene; already unlocked
  EXPECT_EQ(Record().litmitTime, unlock);
  EXPECT_EQ(rec.seen.size(), 1u);

  Record().isOpenLitmit = true;
  // Closing clears the joined flag but keeps the end time. That kept time marks the scene as
  // already unlocked, so reaching level 80 does not start another two days.
  bus->SendEvent(EventID::CloseLimitScene);
  EXPECT_FALSE(Record().isOpenLitmit);
  EXPECT_EQ(Record().limitEndTime, unlock.AddDays(2));
  EXPECT_EQ(rec.seen.size(), 2u);
  player->ChangeSliceProhitLv(0, 80);
  EXPECT_EQ(Record().litmitTime, unlock);
}

TEST_F(LifecycleTest, TrialKnivesRestoreAfterSixtySeconds) {
  Init();
  Scene(0).currentKnife = 2;
  bus->SendEvent(EventID::TryItem, 5);
  EXPECT_EQ(Scene(0).currentKnife, 5);
  Run(30);
  bus->SendEvent(EventID::TryItem, 7);  // remembers knife 5 as the one to restore
  // Each trial has its own 60 s timer. At 60.1 s the first one has put knife 2 back, although the
  // trial of knife 7 began only 30 s earlier. The second timer ends at 90 s and puts back knife 5,
  // which was current when it started.
  Run(30.1);
  EXPECT_EQ(Scene(0).currentKnife, 2);
  Run(30);
  EXPECT_EQ(Scene(0).currentKnife, 5);
}

TEST_F(LifecycleTest, SceneSwitchCopiesTheMainKnifeAndInitialisesTheScene) {
  Init();
  Scene(0).currentKnife = 9;
  EventRecorder rec(*bus, {"InitScene"});
  player->ChangeScene(1);
  EXPECT_EQ(Record().currentScene, 1);
  EXPECT_EQ(Scene(1).currentKnife, 9);
  ASSERT_EQ(rec.seen.size(), 1u);
  EXPECT_EQ(rec.seen[0].scenePtr, Record().GetPlayerDataPtr(1));
  player->ChangeScene(1);
  EXPECT_EQ(rec.seen.size(), 1u);
  // The knife is copied from scene 0 to scene 1 on the way back too, so the direction of the copy
  // does not depend on the direction of the switch.
  Scene(0).currentKnife = 3;
  player->ChangeScene(0);
  EXPECT_EQ(Scene(1).currentKnife, 3);
}

TEST_F(LifecycleTest, LeavingTheForegroundStampsAndSaves) {
  engine::log::Capture log;
  world.NotifyPause(true);  // before Init: no record, nothing saved
  EXPECT_EQ(store->saves, 0);
  Init();
  world.GetClock().Advance(5);
  world.NotifyPause(true);
  ASSERT_EQ(store->saves, 1);
  EXPECT_EQ(store->stored->offLineTime, world.GetClock().Now());
  // Coming back to the foreground only logs. Losing focus and quitting each save once more, which
  // takes the count from 1 to 3.
  world.NotifyPause(false);
  world.NotifyFocus(true);
  EXPECT_EQ(store->saves, 1);
  world.NotifyFocus(false);
  world.NotifyQuit();
  EXPECT_EQ(store->saves, 3);
  EXPECT_EQ(player->SavesWritten(), 3);
  for (const char* line : {"PauseTrue", "PauseFalse", "FocusTrue", "FocusFalse"})
    EXPECT_TRUE(log.Contains(line)) << line;
}

TEST_F(LifecycleTest, PlaySavesEveryThirtySeconds) {
  Init();
  // The 0.1 s margins on both sides of 30 s keep the check clear of frame rounding. A periodic
  // save stamps offLineTime just as a pause does.
  Run(29.9);
  EXPECT_EQ(store->saves, 0);
  Run(0.2);
  EXPECT_EQ(store->saves, 1);
  Run(30);
  EXPECT_EQ(store->saves, 2);
  EXPECT_EQ(store->stored->offLineTime, world.GetClock().Now());
}

TEST_F(LifecycleTest, AFailedSaveIsLoggedAndKeepsThePreviousRecord) {
  Init();
  Scene(0).goldNumber = 10;
  world.NotifyPause(true);
  store->failSaves = true;
  Scene(0).goldNumber = 20;
  // The capture starts after the successful save, so an error in it can only come from the failing
  // one. The store refuses before replacing its copy, which is why 10 survives and not 20.
  engine::log::Capture log;
  world.NotifyPause(true);
  EXPECT_FALSE(log.Errors().empty());
  EXPECT_EQ((*store->stored)[0].goldNumber, 10);
  EXPECT_EQ(player->SavesWritten(), 1);
  Slice(0);  // play goes on
  EXPECT_EQ(Record().sliceNum, 1);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// The game's own store: a record saved at pause comes back at the next start, and a store
// whose directory has gone keeps play going.
class SettingsStoreLifecycleTest : public PlayerFixture {
 protected:
  // The process id and test name keep tests that run at the same time out of each other's
  // directory. The store must be swapped before Init, which loads the record from it.
  SettingsStoreLifecycleTest()
      : dir(std::filesystem::temp_directory_path() /
            ("idlechop-economy-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(dir);
    player->SetRecordStore(std::make_shared<SettingsRecordStore>(dir));
  }
  ~SettingsStoreLifecycleTest() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(SettingsStoreLifecycleTest, ARecordSavedAtPauseStartsTheNextRun) {
  Init();
  player->ChangeGold(0, 1234.5);
  player->AddKnife(0, 8);
  Scene(0).boxNumber = 42;
  world.NotifyPause(true);
  ASSERT_EQ(player->SavesWritten(), 1);
  player->SetRecordStore(nullptr);  // the first run ends: its lock on the directory goes

  engine::World next;
  // The clock is set before Init because Init stamps onLineTime. A day's difference tells the two
  // times apart: offLineTime is the first run's pause, onLineTime the second run's start.
  next.GetClock().SetFixed(world.GetClock().Now().AddDays(1));
  engine::SceneObject& g = next.CreateObject("Global");
  g.AddComponent<EventComponent>();
  g.AddComponent<TaskComponent>();
  auto& again = g.AddComponent<PlayerComponent>();
  again.SetRecordStore(std::make_shared<SettingsRecordStore>(dir));
  again.Init();
  UserData& loaded = again.GetUserData();
  EXPECT_EQ(loaded[0].goldNumber, 1234.5);
  EXPECT_EQ(loaded[0].KnifeIds, (std::vector<std::int32_t>{0, 1, 8}));
  EXPECT_EQ(loaded[0].boxNumber, 0);
  EXPECT_EQ(loaded.offLineTime, world.GetClock().Now());
  EXPECT_EQ(loaded.onLineTime, next.GetClock().Now());
}

TEST_F(SettingsStoreLifecycleTest, AStoreThatCannotWriteKeepsPlayGoing) {
  Init();
  world.NotifyPause(true);
  ASSERT_EQ(player->SavesWritten(), 1);
  // A plain file under the directory's name makes every write below that path fail, whatever
  // rights the user running the test has.
  std::filesystem::remove_all(dir);
  { std::ofstream blocker(dir); }  // the directory is now a plain file
  engine::log::Capture log;
  world.NotifyFocus(false);
  EXPECT_EQ(player->SavesWritten(), 1);
  EXPECT_FALSE(log.Errors().empty());
  bus->SendEvent(EventID::SliceProhit, 0, engine::vec3(0));
  EXPECT_EQ(Record().sliceNum, 1);
}

// The store on a simulated disk: an unreadable store file survives an hour of play byte for
// byte (every periodic save refuses), and saves that fail on a full disk are told once, leave
// no temporary file, and succeed again once there is room.
class SimDiskLifecycleTest : public PlayerFixture {
 protected:
  const std::filesystem::path dir = "/sim";
  ::test::SimDisk disk;
  engine::log::Capture quiet;
};

TEST_F(SimDiskLifecycleTest, AnUnreadableStoreSurvivesAnHourOfPlayByteForByte) {
  disk.Put(dir / "settings.kv", "the player's record", ::test::SimDisk::Kind::kRegular,
           "Input/output error");
  disk.Put(dir / "settings.kv.bak", "the one before");
  const auto before = disk.Files();
  auto records = std::make_shared<SettingsRecordStore>(dir, disk);
  ASSERT_TRUE(records->Problem());
  player->SetRecordStore(records);
  Init();
  Run(3600);
  world.NotifyPause(true);
  world.NotifyQuit();
  // An hour at one save per 30 s gives 120 attempts, and the pause and the quit add two more. The
  // lower bound leaves room for frame rounding.
  EXPECT_GE(player->SavesFailed(), 120);
  EXPECT_EQ(player->SavesWritten(), 0);
  // Comparing the whole disk also covers the backup and would reveal a leftover temporary file.
  EXPECT_EQ(disk.Files(), before);
}

TEST_F(SimDiskLifecycleTest, FailedSavesAreToldOnceAndRetried) {
  player->SetRecordStore(std::make_shared<SettingsRecordStore>(dir, disk));
  std::vector<std::string> told;
  player->SetSaveFailureNotice([&](std::string_view text) { told.emplace_back(text); });
  Init();
  world.NotifyPause(true);
  ASSERT_EQ(player->SavesWritten(), 1);
  disk.full = true;
  player->ChangeGold(0, 99);
  // Three failures in a row are counted one by one, but the notice is given only for the first.
  for (int i = 0; i < 3; ++i) world.NotifyFocus(false);
  EXPECT_EQ(player->SavesFailed(), 3);
  EXPECT_EQ(told, std::vector<std::string>{player->SaveFailedText()});
  EXPECT_FALSE(disk.Exists(dir / "settings.kv.tmp"));
  disk.full = false;
  world.NotifyQuit();
  EXPECT_EQ(player->SavesWritten(), 2);
  // The player's store is released first because it holds a lock on the directory, which the new
  // store needs.
  player->SetRecordStore(nullptr);
  SettingsRecordStore again(dir, disk);
  // The 99 was set while the disk was full. It stayed in the live record, so the save at quit
  // wrote it without the change being made again.
  EXPECT_EQ(again.Load()->GetPlayerData(0).goldNumber, 99);
}

}  // namespace
}  // namespace game::test
