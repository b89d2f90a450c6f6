// The record at the start of a run: first-run record, new-run adjustments, loading with
// recovery, and saving that survives the process being killed at any moment.

#include "game/economy/user_data_start.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/log.h"
#include "game/core/player_prefs_serializer.h"
#include "game/economy/user_data_codec.h"
#include "game/record_fixture.h"

namespace fs = std::filesystem;
using engine::DateTime;

namespace {

// A store directory of its own for each test or case. The process id keeps parallel test processes
// apart and the counter keeps directories within one process apart. The path is cleared before use
// as well, in case an earlier process with the same id left files behind. The directory itself is
// not created here.
struct TempDir {
  fs::path path = fs::temp_directory_path() /
                  ("idlechop_start_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
  TempDir() { fs::remove_all(path); }
  ~TempDir() { fs::remove_all(path); }
  static inline int n = 0;
};

TEST(UserDataStartTest, FirstRunRecord) {
  game::UserData d = game::InitData();
  EXPECT_EQ(d[0].FruitIds, (std::vector<int>{0, 1}));
  EXPECT_EQ(d[0].KnifeIds, (std::vector<int>{0, 1}));
  EXPECT_EQ(d[0].BoardIds, (std::vector<int>{0}));
  EXPECT_EQ(d[0].currentFruit, 1);
  EXPECT_EQ(d[0].currentKnife, 1);
  EXPECT_EQ(d[0].currentBoard, 0);
  EXPECT_EQ(d[1].FruitIds, (std::vector<int>{31, 32, 33, 34, 35, 36}));
  // Scene 1 starts without a knife of its own, unlike scene 0, so code that reads its knife list
  // must cope with an empty one.
  EXPECT_TRUE(d[1].KnifeIds.empty());
  EXPECT_EQ(d[1].BoardIds, (std::vector<int>{21}));
  EXPECT_EQ(d[1].currentFruit, 31);
  EXPECT_EQ(d[1].currentBoard, 21);
  EXPECT_EQ(d.DiamondNumber(), 0.0f);
  EXPECT_EQ(d.playerDatas.size(), 2u);
}

TEST(UserDataStartTest, NewRunAdjustments) {
  game::UserData d = test::RichRecord();  // scene 1 current, box counter 150, limitHours 8
  d[1].boxNumber = 20;
  // Sets a stage in scene 0 so that the checks below can tell the box counter, which goes back to
  // 0 in both scenes, from the box stage, which a new run keeps.
  d[0].curBoxStage = 1;
  const DateTime now = DateTime::FromCivil(2027, 1, 1, 8, 0, 0);
  game::AdjustForNewRun(d, now, "AdsVersion");
  EXPECT_EQ(d[0].boxNumber, 0);
  EXPECT_EQ(d[1].boxNumber, 0);
  EXPECT_EQ(d[0].curBoxStage, 1);
  EXPECT_EQ(d.currentScene, 0);
  EXPECT_EQ(d.onLineTime, now);
  EXPECT_EQ(d.limitHours, 8);

  // A stored limit of 0 means none was chosen yet, and the variant fills it in: 2 hours for both
  // variants with payments, 6 for the ads-only one. A limit that is already set, such as 8, is
  // left alone.
  struct Limit {
    const char* variant;
    int stored, expected;
  };
  for (const Limit& c : {Limit{"CostVersion", 0, 2}, Limit{"AdsAndCostVersion", 0, 2},
                         Limit{"AdsVersion", 0, 6}, Limit{"CostVersion", 8, 8}}) {
    game::UserData r;
    r.limitHours = c.stored;
    game::AdjustForNewRun(r, now, c.variant);
    EXPECT_EQ(r.limitHours, c.expected) << c.variant;
  }

  // The limited offer is cleared once the calendar date has moved on, however little time has
  // passed: 23:59 to 00:01 is two minutes and clears it, while 00:01 to 23:59 on one day does not.
  // The step from 30 January to 2 February shows that the day of the month alone is not enough,
  // since 2 is less than 30.
  struct Offer {
    DateTime off, now;
    bool stillSet;
  };
  const Offer offers[] = {
      {DateTime(), now, true},  // never paused
      {DateTime::FromCivil(2026, 1, 30, 12), DateTime::FromCivil(2026, 2, 2, 12), false},
      {DateTime::FromCivil(2026, 1, 31, 23, 59), DateTime::FromCivil(2026, 2, 1, 0, 1), false},
      {DateTime::FromCivil(2026, 2, 2, 0, 1), DateTime::FromCivil(2026, 2, 2, 23, 59), true},
      {DateTime::FromCivil(2026, 3, 5), DateTime::FromCivil(2026, 3, 4), true},  // clock set back
  };
  for (const Offer& c : offers) {
    game::UserData r;
    r.isLimitShop = true;
    // A default DateTime here stands for a game that was never paused, so there is no earlier day
    // to compare with and the flag stays.
    r.offLineTime = c.off;
    game::AdjustForNewRun(r, c.now, "CostVersion");
    EXPECT_EQ(r.isLimitShop, c.stillSet) << c.off.ToIso() << " → " << c.now.ToIso();
  }
}

/// A store file holding `entries`, written where the store looks for it.
void PutStoreFile(const fs::path& file, const std::map<std::string, std::string>& entries) {
  // The parent directory has to exist first, because an ofstream creates the file but not its
  // folders.
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << engine::SettingsStore::Serialize(entries);
}

// The text form a record has under its key in the store: the encoded bytes in Base64. It does not
// check the values, so the tests can also store records that loading must refuse.
std::string Stored(const game::UserData& d) {
  return game::nrbf::Base64Encode(game::EncodeUserData(d));
}

// A main file whose record cannot be used (no key, a value that does not decode, a value the
// game cannot reach) is set aside and the backup loads; when the backup cannot be used
// either, the first-run record. Nothing that was found is ever overwritten.
TEST(UserDataStartTest, LoadsStoredBackupOrFirstRunAndKeepsUnusableFilesAside) {
  using Source = game::StartRecord::Source;
  engine::log::Capture log;
  // Both altered records still encode and decode without trouble. Only the check on reachable
  // values refuses them, which makes them a different kind of failure from the undecodable texts
  // in the table.
  const game::UserData good = test::ReachableRecord();
  game::UserData negativeGold = test::ReachableRecord(), noMainScene = test::ReachableRecord();
  negativeGold[0].goldNumber = -1;
  noMainScene.playerDatas.erase(0);
  // Four characters over the limit and made only of valid Base64 letters, so the length is what
  // sets this value apart from the plain non-Base64 case.
  const std::string oversize(game::PlayerPrefsSerializer::kMaxValueBytes + 4, 'A');
  struct Case {
    const char* name;
    std::map<std::string, std::string> main;
  };
  const Case cases[] = {
      {"no key", {{"other", "x"}}},
      {"no entry at all", {}},
      {"not base64", {{"UserData", "not base64!"}}},
      {"not a record", {{"UserData", "AAEAAAD/////AQ=="}}},
      {"too long", {{"UserData", oversize}}},
      {"negative gold", {{"UserData", Stored(negativeGold)}}},
      {"no main scene", {{"UserData", Stored(noMainScene)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    PutStoreFile(dir.path / "settings.kv", c.main);
    PutStoreFile(dir.path / "settings.kv.bak", {{"UserData", Stored(good)}});
    {
      // The store lives only in this block, so it is closed before the files it left behind are
      // read.
      engine::SettingsStore store(dir.path);
      const auto loaded = game::LoadUserDataForStart(store);
      EXPECT_EQ(loaded.source, Source::kBackup);
      EXPECT_TRUE(loaded.data.Equals(good));
      // Only the main file is set aside, since the backup was usable. ASSERT ends the test here
      // because the checks that follow depend on that one file.
      ASSERT_EQ(loaded.setAside.size(), 1u);
      game::UserData played = loaded.data;
      // Two saves in a row give the store the chance to replace both the main file and its backup.
      // The file set aside must come through both with its contents intact.
      ASSERT_TRUE(game::SaveUserData(store, played, DateTime::FromCivil(2026, 5, 5)));
      ASSERT_TRUE(game::SaveUserData(store, played, DateTime::FromCivil(2026, 5, 6)));
    }
    // The copy is compared byte for byte with what was first written, so even a file without a
    // usable record stays available exactly as it was found.
    std::ifstream aside(dir.path / "settings-unusable-1.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}),
              engine::SettingsStore::Serialize(c.main));
  }
  TempDir dir;
  // Main and backup fail for different reasons, one undecodable and one with an unreachable value.
  // Both are kept, under the numbers 1 and 2, and the game starts from the first-run record.
  PutStoreFile(dir.path / "settings.kv", {{"UserData", "garbage"}});
  PutStoreFile(dir.path / "settings.kv.bak", {{"UserData", Stored(negativeGold)}});
  engine::SettingsStore store(dir.path);
  const auto loaded = game::LoadUserDataForStart(store);
  EXPECT_EQ(loaded.source, Source::kFirstRun);
  EXPECT_EQ(loaded.setAside.size(), 2u);
  EXPECT_TRUE(loaded.data.Equals(game::InitData()));
  EXPECT_TRUE(fs::exists(dir.path / "settings-unusable-2.txt"));
  EXPECT_TRUE(log.Contains("does not decode"));
}

// Every value the game cannot reach is named; the first-run record and a played one pass.
TEST(UserDataStartTest, RecordsOutsideTheGamesReachAreNamed) {
  // An empty string is the answer for a record with nothing wrong; otherwise the text contains the
  // name of the offending member.
  EXPECT_EQ(game::UnreachableValue(game::InitData()), "");
  EXPECT_EQ(game::UnreachableValue(test::ReachableRecord()), "");
  struct Case {
    const char* member;
    // A plain function pointer is enough because none of the lambdas in the table captures
    // anything.
    void (*edit)(game::UserData&);
  };
  // NaN needs a row of its own: every ordered comparison with it is false, so a check written only
  // as "less than zero" would let it through. The same holds for values too large as well as too
  // small, such as a diamond count of 1e300, which is far beyond the range of the float it is read
  // as.
  const Case cases[] = {
      {"goldNumber", [](game::UserData& d) { d[0].goldNumber = -1; }},
      {"goldNumber", [](game::UserData& d) { d[1].goldNumber = std::nan(""); }},
      {"diamondNumber", [](game::UserData& d) { d.diamondNumber = 1e300; }},
      {"diamondNumber", [](game::UserData& d) { d.diamondNumber = -0.5; }},
      {"sliceProhit",
       [](game::UserData& d) { d[0].sliceProhit = -std::numeric_limits<double>::infinity(); }},
      {"goldMultiple",
       [](game::UserData& d) { d[0].goldMultiple = std::numeric_limits<std::int32_t>::min(); }},
      {"goldMultiple", [](game::UserData& d) { d[0].goldMultiple = 0; }},
      {"goldMultiple",
       [](game::UserData& d) { d[0].goldMultiple = std::numeric_limits<std::int32_t>::max(); }},
      {"sliceProhitLv", [](game::UserData& d) { d[0].sliceProhitLv = 0; }},
      {"sliceProhitLv", [](game::UserData& d) { d[0].sliceProhitLv = 2000000000; }},
      {"autoProhit3Lv", [](game::UserData& d) { d[0].autoProhit3Lv = -1; }},
      {"transLifeLv", [](game::UserData& d) { d[1].transLifeLv = 0; }},
      {"boxNumber", [](game::UserData& d) { d[0].boxNumber = 300; }},
      {"perfectSliceRate", [](game::UserData& d) { d[0].perfectSliceRate = 1.5; }},
      {"sliceNum", [](game::UserData& d) { d.sliceNum = -1; }},
      {"limitHours", [](game::UserData& d) { d.limitHours = 1000; }},
      {"currentScene", [](game::UserData& d) { d.currentScene = 7; }},
      {"KnifeAdsNum[5]", [](game::UserData& d) { d.KnifeAdsNum[5] = -2; }},
      {"main scene", [](game::UserData& d) { d.playerDatas.erase(0); }},
  };
  for (const Case& c : cases) {
    // Each case edits a fresh record, so the reported member can only come from that one edit.
    game::UserData d = test::ReachableRecord();
    c.edit(d);
    const std::string why = game::UnreachableValue(d);
    EXPECT_NE(why.find(c.member), std::string::npos) << c.member << ": " << why;
    // The bytes are well formed here, yet decoding a stored record throws the same FormatError as
    // a broken stream, so callers handle both in one place.
    EXPECT_THROW(game::DecodeStoredRecord(Stored(d)), game::nrbf::FormatError) << c.member;
  }
}

TEST(UserDataStartTest, SerializerSavesAndLoadsUnderAKey) {
  TempDir dir;
  engine::SettingsStore store(dir.path);
  using S = game::PlayerPrefsSerializer;
  // A missing key gives an empty result, whereas a key whose value is not a record throws, as the
  // last lines show. Callers must keep the two apart.
  EXPECT_FALSE(S::Load<game::UserData>(store, "UserData"));
  ASSERT_TRUE(S::Save(store, "UserData", game::InitData()));
  // Saving under a key already in use replaces the value: the load below returns the second
  // record, not the first.
  ASSERT_TRUE(S::Save(store, "UserData", test::RichRecord()));
  const auto back = S::Load<game::UserData>(store, "UserData");
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->Equals(test::RichRecord()));
  store.Set("UserData", "bm90IGEgc3RyZWFt");
  EXPECT_THROW(S::Load<game::UserData>(store, "UserData"), game::nrbf::FormatError);
}

// A child saves again and again and is killed at a random moment; every time, the store
// yields a complete record: the last one the child finished or the one it was writing.
TEST(UserDataStartTest, KilledWhileSavingAlwaysLeavesACompleteRecord) {
  TempDir dir;
  // The fixed seed repeats the same delays on every run, although where the kill lands in a save
  // still depends on scheduling.
  std::mt19937 rng(7);
  // The number in the last record found on disk. Each child counts on from it, so sliceNum rises
  // through all rounds and tells exactly which save was loaded.
  int last = 0;
  for (int round = 0; round < 40; ++round) {
    // The child reports each number through this pipe after its save has returned, so a number
    // read by the parent stands for a finished save.
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFd[0]);
      engine::log::SetStderr(false);
      engine::SettingsStore store(dir.path);
      game::UserData d = test::ReachableRecord();
      d[0].FruitIds.resize(2000, 3);  // a larger record makes for longer writes
      for (int i = last + 1;; ++i) {
        d.sliceNum = i;
        // _exit leaves without running destructors or exit handlers. A normal return would destroy
        // the child's copy of TempDir and delete the directory the parent is still testing.
        if (!game::SaveUserData(store, d, DateTime::FromCivil(2026, 1, 1))) ::_exit(3);
        if (::write(pipeFd[1], &i, sizeof i) != sizeof i) ::_exit(4);
      }
    }
    ::close(pipeFd[1]);
    int done = last, i;
    // After the child's first finished save, so that every round kills it mid-flight.
    if (::read(pipeFd[0], &i, sizeof i) == sizeof i) done = i;
    ::usleep(std::uniform_int_distribution<int>(0, 20000)(rng));
    ::kill(pid, SIGKILL);
    // Waiting for the child's end comes before draining the pipe: no further number can arrive
    // then, and with both write ends closed the read loop stops at end of file instead of
    // blocking.
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (::read(pipeFd[0], &i, sizeof i) == sizeof i) done = i;
    ::close(pipeFd[0]);
    engine::SettingsStore store(dir.path);
    const auto loaded = game::LoadUserDataForStart(store);
    // The main file itself must load. Falling back to the backup or the first-run record would
    // count as a failure, since a save must never leave an unusable main file.
    ASSERT_EQ(loaded.source, game::StartRecord::Source::kStored) << "round " << round;
    const int got = loaded.data.sliceNum;
    // The child may be killed after a save took effect but before its number reached the pipe.
    // With 7 as the last number reported, both 7 and 8 are correct, and anything else is a lost or
    // torn save.
    EXPECT_TRUE(got == done || got == done + 1)
        << "round " << round << ": " << got << " vs " << done;
    EXPECT_EQ(loaded.data.playerDatas.at(0)->FruitIds.size(), 2000u);
    // Takes the number on disk rather than the reported one, so the next child starts above
    // whatever is really stored.
    last = got;
  }
  // Forty rounds with a single save each would end at exactly 40, so a larger number needs at
  // least one round with several saves.
  EXPECT_GT(last, 40);  // the child did get to save between kills
}

}  // namespace
