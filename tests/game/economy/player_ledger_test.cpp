// The ledger: each operation writes, then announces; listeners see the new values.

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "game/core/event_id.h"
#include "game/economy/player_fixture.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/user_data_codec.h"

namespace game::test {
namespace {

using Names = std::vector<std::string>;

class LedgerTest : public PlayerFixture {
 protected:
  LedgerTest() { Init(); }
};

TEST_F(LedgerTest, SceneOperationsWriteBeforeTheySend) {
  struct Case {
    const char* what;
    std::function<void(PlayerComponent&)> op;
    Names events;
    std::function<void(const PlayerData&)> check;  // on the state the listener saw
  };
  const Case cases[] = {
      {"gold",
       [](PlayerComponent& p) { p.ChangeGold(0, 123.5); },
       {"GoldChange"},
       [](const PlayerData& s) { EXPECT_EQ(s.goldNumber, 123.5); }},
      {"slice level under multiplier 2",
       [](PlayerComponent& p) {
         p.GetUserData()[0].goldMultiple = 2;
         p.ChangeSliceProhitLv(0, 10);
       },
       {"SliceProhitLvChange"},
       [](const PlayerData& s) {
         EXPECT_EQ(s.sliceProhitLv, 10);
         EXPECT_EQ(s.sliceProhit, 48);
       }},
      {"line 2 under multiplier 3",
       [](PlayerComponent& p) {
         p.GetUserData()[0].goldMultiple = 3;
         p.ChangeAutoProhitLv(0, 2, 1);
       },
       {"AutoProhitLvChange"},
       [](const PlayerData& s) {
         EXPECT_EQ(s.autoProhit2Lv, 1);
         EXPECT_EQ(s.autoProhit2, 675000);
       }},
      {"unknown line",
       [](PlayerComponent& p) { p.ChangeAutoProhitLv(0, 5, 3); },
       {"AutoProhitLvChange"},
       [](const PlayerData& s) { EXPECT_EQ(s, PlayerData{}); }},
      {"box 200",
       [](PlayerComponent& p) { p.ChangeBoxNumber(0, 200); },
       {"BoxNumberChange"},
       [](const PlayerData& s) {
         EXPECT_EQ(s.boxNumber, 200);
         EXPECT_EQ(s.curBoxStage, 2);
       }},
      {"box 150 keeps the stage",
       [](PlayerComponent& p) { p.ChangeBoxNumber(0, 150); },
       {"BoxNumberChange"},
       [](const PlayerData& s) { EXPECT_EQ(s.curBoxStage, 0); }},
      {"per-scene slice count",
       [](PlayerComponent& p) { p.ChangeSliceNumber(0, 9); },
       {"ChangeSliceNumber"},
       [](const PlayerData& s) { EXPECT_EQ(s.sliceNumber, 9); }},
      {"per-scene fruit count",
       [](PlayerComponent& p) { p.ChangeSliceFruitNumber(0, 4); },
       {"ChangeSliceFruitNumber"},
       [](const PlayerData& s) { EXPECT_EQ(s.sliceFruitNumber, 4); }},
      {"new knife",
       [](PlayerComponent& p) { p.ChangeCurKnife(0, 6); },
       {"KnifesChange"},
       [](const PlayerData& s) { EXPECT_EQ(s.currentKnife, 6); }},
      {"same knife", [](PlayerComponent& p) { p.ChangeCurKnife(0, 1); }, {}, nullptr},
      {"same fruit", [](PlayerComponent& p) { p.ChangeCurFruit(0, 1); }, {}, nullptr},
      {"new board",
       [](PlayerComponent& p) { p.ChangeCurbBoard(0, 3); },
       {"BoardsChange"},
       [](const PlayerData& s) { EXPECT_EQ(s.currentBoard, 3); }},
      {"perfect rate is silent",
       [](PlayerComponent& p) { p.ChangePerfectSliceRate(0, 1.0f); },
       {},
       nullptr},
  };
  EventRecorder rec(*bus, kLedgerEvents);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record().SetPlayerData(0, std::make_shared<PlayerData>());
    rec.seen.clear();
    c.op(*player);
    EXPECT_EQ(rec.Names(), c.events);
    if (c.check && !rec.seen.empty()) c.check(rec.seen.back().scene);
    if (!rec.seen.empty()) {
      EXPECT_EQ(rec.seen.back().scenePtr, Record().GetPlayerDataPtr(0));
    }
  }
}

TEST_F(LedgerTest, MultiplierReachesIncomesOnlyAtTheirNextLevelChange) {
  Scene(0).goldMultiple = 2;
  player->ChangeSliceProhitLv(0, 10);
  player->ChangeAutoProhitLv(0, 1, 1);
  player->ChangeGoldMultiple(0, 5);
  EXPECT_EQ(Scene(0).goldMultiple, 5);
  EXPECT_EQ(Scene(0).sliceProhit, 48);
  EXPECT_EQ(Scene(0).autoProhit1, 1500);
  player->ChangeAutoProhitLv(0, 1, 1);
  EXPECT_EQ(Scene(0).autoProhit1, 3750);
}

TEST_F(LedgerTest, OwnedItemsAppendOnceAndLogDuplicates) {
  EventRecorder rec(*bus, kLedgerEvents);
  engine::log::Capture log;
  player->AddFruit(0, 7);
  player->AddFruit(0, 7);
  player->AddKnife(1, 4);
  player->AddBoard(0, 0);  // the first-run record owns board 0
  EXPECT_EQ(Scene(0).FruitIds, (std::vector<std::int32_t>{0, 1, 7}));
  EXPECT_EQ(Scene(1).KnifeIds, (std::vector<std::int32_t>{4}));
  EXPECT_EQ(rec.Names(), (Names{"FruitsChange", "KnifesChange"}));
  EXPECT_TRUE(log.Contains("已存在:7"));
  EXPECT_TRUE(log.Contains("已存在:0"));
}

TEST_F(LedgerTest, GameWideOperationsSendTheRecord) {
  EventRecorder rec(*bus, kLedgerEvents);
  player->ChangeDiamond(16777217.0f);  // 2^24 + 1 does not survive single precision
  player->ChangeSliceNum(11);
  player->ChangeSliceFoodNum(12);
  player->ChangeSlicePerfectNum(13);
  player->ChangeWatchAds(14);
  player->ChangeWatchKnifeAds(3, 2);
  ASSERT_EQ(rec.Names(), (Names{"DiamondChange", "ChangeSliceNumber", "ChangeSliceFruitNumber",
                                "ChangePerfactSliceNumber", "KnifesChange"}));
  for (const Seen& s : rec.seen) EXPECT_TRUE(s.gameWide) << s.name;
  EXPECT_EQ(rec.seen[0].record.DiamondNumber(), 16777216.0f);
  EXPECT_EQ(rec.seen[1].record.sliceNum, 11);
  EXPECT_EQ(rec.seen[2].record.sliceFruitNum, 12);
  EXPECT_EQ(rec.seen[3].record.slicePerfectNum, 13);
  EXPECT_EQ(rec.seen[4].record.KnifeAdsNum.at(3), 2);
  EXPECT_EQ(Record().watchAdsNum, 14);
}

TEST_F(LedgerTest, WatchItemAdsCountsPerKind) {
  player->WatchItemAds(1, 7);
  player->WatchItemAds(1, 7);
  player->WatchItemAds(0, 7);
  player->WatchItemAds(3, 7);  // no such kind
  EXPECT_EQ(Record().KnifeAdsNum, (std::map<std::int32_t, std::int32_t>{{7, 2}}));
  EXPECT_EQ(Record().FruitAdsNum, (std::map<std::int32_t, std::int32_t>{{7, 1}}));
  EXPECT_TRUE(Record().BoardAdsNum.empty());
}

TEST_F(LedgerTest, ReincarnationStartsAFreshStateAndAnnouncesIt) {
  EventRecorder rec(*bus, kLedgerEvents);
  for (bool isSuper : {true, false}) {
    SCOPED_TRACE(isSuper);
    Record().SetPlayerData(0, std::make_shared<PlayerData>());
    PlayerData& old = Scene(0);
    old.goldNumber = 1000;
    old.sliceProhitLv = 30;
    old.autoProhit1Lv = 4;
    old.autoProhit1 = 3000;
    old.goldMultiple = 7;
    old.FruitIds = {0, 1, 5};
    old.KnifeIds = {0, 1};
    old.BoardIds = {0, 2};
    old.currentFruit = 5;
    old.currentKnife = 0;
    old.currentBoard = 2;
    const PlayerDataPtr oldPtr = Record().GetPlayerDataPtr(0);
    rec.seen.clear();

    player->ChangeTransLifeLv(0, 2, isSuper);

    const PlayerData& now = Scene(0);
    EXPECT_NE(&now, oldPtr.get());
    EXPECT_EQ(now.goldNumber, isSuper ? 500 : 0);
    EXPECT_EQ(now.transLifeLv, 2);
    EXPECT_EQ(now.sliceProhitLv, 1);
    EXPECT_EQ(now.sliceProhit, 1);  // recomputed under the new state's multiplier 1
    EXPECT_EQ(now.goldMultiple, 2);
    EXPECT_EQ(now.autoProhit1Lv, 0);
    EXPECT_EQ(now.autoProhit1, 0);
    EXPECT_EQ(now.FruitIds, oldPtr->FruitIds);
    EXPECT_EQ(now.KnifeIds, oldPtr->KnifeIds);
    EXPECT_EQ(now.BoardIds, oldPtr->BoardIds);
    EXPECT_EQ(now.currentFruit, 5);
    EXPECT_EQ(now.currentKnife, 0);
    EXPECT_EQ(now.currentBoard, 2);
    EXPECT_EQ(oldPtr->goldNumber, 1000);  // holders of the old state keep it whole
    // The player's "InitScene" listener runs before this later one, nested sends first.
    EXPECT_EQ(rec.Names(), (Names{"SceneLeave", "SliceProhitLvChange", "GoldMultipleChange",
                                  "InitScene", "TransLifeLvChange"}));
    EXPECT_EQ(rec.seen.front().scenePtr, oldPtr);
    EXPECT_EQ(rec.seen.back().scenePtr, Record().GetPlayerDataPtr(0));
    EXPECT_EQ(rec.seen.back().scene.goldMultiple, 2);
  }
}

// What runs on a scene's state (a timed boost) ends on "SceneLeave" while that state is still
// the scene's, so its end cannot write into the fresh state or the other scene.
TEST_F(LedgerTest, LeavingAStateComesBeforeItIsReplacedOrLeft) {
  std::vector<std::pair<PlayerData*, PlayerData*>> leaves;  // (argument, scene 0's state then)
  std::vector<int> currentAtLeave;
  bus->RegisterEvent(EventID::SceneLeave, [&](PlayerDataPtr& left) {
    leaves.push_back({left.get(), Record().GetPlayerDataPtr(0).get()});
    currentAtLeave.push_back(Record().currentScene);
    // A boost ending here restores the multiple it raised, on the state it raised it on.
    player->ChangeGoldMultiple(Record().currentScene, 1);
  });
  Scene(0).goldMultiple = 4;  // raised by a running boost
  PlayerData* before = &Scene(0);
  player->ChangeTransLifeLv(0, 2, false);
  ASSERT_EQ(leaves.size(), 1u);
  EXPECT_EQ(leaves[0].first, before);
  EXPECT_EQ(leaves[0].second, before);
  EXPECT_EQ(Scene(0).goldMultiple, 2);  // the new state's own multiple, not the boost's end

  player->ChangeScene(1);
  player->ChangeScene(1);  // no switch, no leave
  player->ChangeScene(0);
  ASSERT_EQ(leaves.size(), 3u);
  EXPECT_EQ(leaves[1].first, &Scene(0));
  EXPECT_EQ(leaves[2].first, &Scene(1));
  EXPECT_EQ(currentAtLeave, (std::vector<int>{0, 0, 1}));
}

// "InitScene" means "rebuild what is played": a scene not being played is not announced with
// it, or the field and the income would switch to it.
TEST_F(LedgerTest, ReincarnatingTheSceneNotPlayedWaitsForTheSwitch) {
  EventRecorder rec(*bus, kLedgerEvents);
  player->ChangeTransLifeLv(1, 2, false);
  EXPECT_EQ(Scene(1).transLifeLv, 2);
  EXPECT_EQ(rec.Names(), (Names{"SceneLeave", "TransLifeLvChange"}));
  rec.seen.clear();
  player->ChangeScene(1);
  ASSERT_EQ(rec.seen.size(), 4u);  // leave, then the new state's InitScene with its listeners
  EXPECT_EQ(rec.seen.back().name, "InitScene");
  EXPECT_EQ(rec.seen.back().scene.transLifeLv, 2);
  EXPECT_EQ(Scene(1).goldMultiple, 2);
}

TEST_F(LedgerTest, ReincarnationToTheSameLevelDoesNothing) {
  Scene(0).goldNumber = 1000;
  const PlayerDataPtr before = Record().GetPlayerDataPtr(0);
  EventRecorder rec(*bus, kLedgerEvents);
  player->ChangeTransLifeLv(0, 1, true);
  EXPECT_TRUE(rec.seen.empty());
  EXPECT_EQ(Record().GetPlayerDataPtr(0), before);
  EXPECT_EQ(Scene(0).goldNumber, 1000);
}

// The top of the economy: line 1 at its last level for sale earns more than a double holds
// once multiplied, and gold added to gold runs past the double range. The ledger keeps the
// largest finite amount, so the record stays one the store loads (an infinite balance would be
// refused at the next start and the record set aside).
TEST_F(LedgerTest, AmountsSaturateAtTheLargestFiniteValueAndStayStorable) {
  constexpr double kTop = ProhitHelper::kMaxAmount;
  constexpr float kTopDiamonds = std::numeric_limits<float>::max();
  Scene(0).goldMultiple = 76;
  player->ChangeSliceProhitLv(0, 7400);
  player->ChangeAutoProhitLv(0, 1, 10393);
  player->ChangeAutoProhitLv(0, 4, 1300);
  EXPECT_EQ(Scene(0).autoProhit1, kTop);
  EXPECT_EQ(Scene(0).autoProhit4, kTop);
  EXPECT_TRUE(std::isfinite(Scene(0).sliceProhit));
  EXPECT_EQ(ProhitHelper::GetProhitPreSec(), kTop);
  player->ChangeGold(0, 0.75 * kTop);
  player->ChangeGold(0, Scene(0).goldNumber + ProhitHelper::GetProhitPreSec() * 0.5);
  EXPECT_EQ(Scene(0).goldNumber, kTop);
  player->ChangeGold(0, Scene(0).goldNumber + 3600 * ProhitHelper::GetProhitPreSec());
  EXPECT_EQ(Scene(0).goldNumber, kTop);
  player->ChangeDiamond(kTopDiamonds);
  player->ChangeDiamond(Record().DiamondNumber() + kTopDiamonds);
  EXPECT_EQ(Record().DiamondNumber(), kTopDiamonds);
  // Rewards add slice levels past the last one for sale; the ledger stops at the highest.
  ProhitHelper::GetSliceLvProhit(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Scene(0).sliceProhitLv, PlayerData::kMaxLevel);
  player->ChangeAutoProhitLv(0, 2, PlayerData::kMaxLevel + 5);
  EXPECT_EQ(Scene(0).autoProhit2Lv, PlayerData::kMaxLevel);
  EXPECT_EQ(UnreachableValue(Record()), "");
  UserData back = DecodeUserData(EncodeUserData(Record()));
  EXPECT_EQ(back[0].goldNumber, kTop);
  EXPECT_EQ(back[0].autoProhit1, kTop);
}

// Values only a damaged record or a caller outside play hands in keep the ledger defined:
// enormous levels under the largest multiple, infinite gold, NaN.
TEST_F(LedgerTest, ExtremeValuesStayDefined) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kTop = ProhitHelper::kMaxAmount;
  Scene(0).goldMultiple = std::numeric_limits<std::int32_t>::max();
  player->ChangeSliceProhitLv(0, 50000);
  player->ChangeAutoProhitLv(0, 4, 50000);
  EXPECT_EQ(Scene(0).sliceProhit, kTop);
  EXPECT_EQ(Scene(0).autoProhit4, kTop);
  player->ChangeGold(0, kInf);
  EXPECT_EQ(Scene(0).goldNumber, kTop);
  player->ChangeGold(0, Scene(0).goldNumber - kInf);  // paying an infinite price
  EXPECT_EQ(Scene(0).goldNumber, -kTop);
  player->ChangeGold(0, kTop);
  player->ChangeGold(0, kInf - kInf);
  EXPECT_EQ(Scene(0).goldNumber, kTop);
  player->ChangeDiamond(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Record().DiamondNumber(), 0);
  player->ChangeTransLifeLv(0, std::numeric_limits<std::int32_t>::max(), true);
  EXPECT_EQ(Scene(0).goldNumber, kTop * 0.5);
  EXPECT_EQ(Scene(0).goldMultiple, std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace game::test
