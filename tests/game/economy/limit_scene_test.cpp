// The limited scene's calendar and missions as game logic: what the countdown shows, what each
// mission grants and where, and a record that outlived the event.

#include "game/economy/limit_scene.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/event_id.h"
#include "game/core/math_helper.h"
#include "game/economy/player_fixture.h"

namespace game::test {
namespace {

using engine::DateTime;
using Items = std::vector<std::int32_t>;

class LimitSceneTest : public PlayerFixture {
 protected:
  DateTime Now() { return world.GetClock().Now(); }
};

TEST_F(LimitSceneTest, RowsShowTheirShareOfTheLevel) {
  // A new limited scene (level 1) is half, a third, a quarter … of the way; passed missions
  // exceed 100.
  const std::vector<std::string> level1 = {"50.0", "33.3", "25.0", "20.0",
                                           "16.7", "14.3", "12.5", "11.1"};
  for (std::size_t row = 0; row < LimitSceneHelper::kMissionCount; ++row) {
    EXPECT_EQ(LimitSceneHelper::Missions()[row].level, static_cast<int>(row) + 2);
    EXPECT_EQ(MathHelper::ToOneDecimalStr(LimitSceneHelper::Progress(1, row) * 100.0f), level1[row])
        << row;
  }
  EXPECT_EQ(MathHelper::ToOneDecimalStr(LimitSceneHelper::Progress(5, 0) * 100.0f), "250.0");
  EXPECT_FLOAT_EQ(LimitSceneHelper::Progress(9, 7), 1.0f);
}

TEST_F(LimitSceneTest, EachLevelGrantsItsOwnRewardToTheMainScene) {
  Init();
  Record().SetDiamondNumber(7);
  EventRecorder rec(*bus, {"DiamondChange", "FruitsChange", "BoardsChange"});
  std::vector<std::pair<ShopType, int>> tips;
  bus->RegisterEvent(EventID::GetItem, [&](ShopType kind, int id) { tips.push_back({kind, id}); });
  for (int level = 0; level <= 11; ++level) {
    const LimitMission* granted = LimitSceneHelper::GrantMission(*player, level);
    EXPECT_EQ(granted != nullptr, level >= 2 && level <= 9) << level;
  }
  EXPECT_EQ(Record().DiamondNumber(), 57.0f);  // 50 diamonds, once
  EXPECT_EQ(Scene(0).BoardIds, (Items{0, 21}));
  EXPECT_EQ(Scene(0).FruitIds, (Items{0, 1, 31, 32, 33, 34, 35, 36}));
  EXPECT_EQ(Scene(1).FruitIds, (Items{31, 32, 33, 34, 35, 36}));  // the limited scene's own
  ASSERT_EQ(tips.size(), 7u);
  EXPECT_EQ(tips[0], std::make_pair(ShopType::Board, 21));
  EXPECT_EQ(tips[6], std::make_pair(ShopType::Fruit, 36));
  EXPECT_EQ(rec.Names().size(), 8u);  // one change per reward

  // An item the main scene owns already is refused there and announces nothing new.
  rec.seen.clear();
  LimitSceneHelper::GrantMission(*player, 4);
  EXPECT_EQ(Scene(0).FruitIds.size(), 8u);
  EXPECT_TRUE(rec.seen.empty());
}

TEST_F(LimitSceneTest, RemainingTimeIsNeverNegative) {
  Init();
  EXPECT_EQ(LimitSceneHelper::RemainingSeconds(Record(), Now()), 0.0);  // never unlocked
  EXPECT_FALSE(LimitSceneHelper::IsOpen(Record(), Now()));
  player->ChangeSliceProhitLv(0, 51);
  const DateTime unlock = Now();
  EXPECT_TRUE(LimitSceneHelper::IsOpen(Record(), Now()));
  EXPECT_EQ(LimitSceneHelper::RemainingSeconds(Record(), Now()), 172800.0);

  const struct {
    double offset;  // seconds from the unlock
    std::int64_t hours;
    int minutes, seconds;
    bool open;
  } cases[] = {
      {1.5, 47, 59, 58, true},     {3600 * 47 + 59 * 60 + 59, 0, 0, 1, true},
      {172800, 0, 0, 0, false},    {172800.5, 0, 0, 0, false},
      {86400 * 3, 0, 0, 0, false},  // the game closed for three days
      {-3600, 48, 0, 0, true},      // the clock moved back an hour: never more than two days
  };
  for (const auto& c : cases) {
    const DateTime now = unlock.AddSeconds(c.offset);
    const double remaining = LimitSceneHelper::RemainingSeconds(Record(), now);
    EXPECT_GE(remaining, 0.0) << c.offset;
    const LimitSceneHelper::Clock shown = LimitSceneHelper::Split(remaining);
    EXPECT_EQ(shown.hours, c.hours) << c.offset;
    EXPECT_EQ(shown.minutes, c.minutes) << c.offset;
    EXPECT_EQ(shown.seconds, c.seconds) << c.offset;
    EXPECT_EQ(LimitSceneHelper::IsOpen(Record(), now), c.open) << c.offset;
  }
  EXPECT_EQ(LimitSceneHelper::Split(-5).hours, 0);
}

TEST_F(LimitSceneTest, ARecordSavedInTheSceneAfterItsEndStartsInTheMainSceneWithNothingLost) {
  Init();
  player->ChangeSliceProhitLv(0, 51);
  Record().isOpenLitmit = true;
  player->ChangeScene(1);
  for (int level = 2; level <= 5; ++level) {
    player->ChangeTransLifeLv(1, level, false);
    LimitSceneHelper::GrantMission(*player, level);
  }
  player->SaveRecord();

  // Three days later the game starts again.
  world.GetClock().Advance(86400 * 3);
  player->InitGameData();
  EXPECT_EQ(Record().currentScene, 0);
  EXPECT_FALSE(Record().isOpenLitmit);
  EXPECT_FALSE(LimitSceneHelper::IsOpen(Record(), Now()));
  EXPECT_EQ(Record().DiamondNumber(), 50.0f);
  EXPECT_EQ(Scene(0).BoardIds, (Items{0, 21}));
  EXPECT_EQ(Scene(0).FruitIds, (Items{0, 1, 31, 32}));
  EXPECT_EQ(Scene(1).transLifeLv, 5);

  // Before its end a joined mode stays joined across a restart.
  Record().limitEndTime = Now().AddSeconds(60);
  Record().isOpenLitmit = true;
  player->SaveRecord();
  player->InitGameData();
  EXPECT_TRUE(Record().isOpenLitmit);
}

}  // namespace
}  // namespace game::test
