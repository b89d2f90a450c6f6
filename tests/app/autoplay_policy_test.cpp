// The simulated player's choices: the best-paying affordable upgrade, and when and how it
// reincarnates and goes to the limited scene.

#include "app/autoplay_policy.h"

#include <limits>

#include <gtest/gtest.h>

#include "game/economy/prohit_helper.h"

namespace app::autoplay {
namespace {

using game::ProhitHelper;

TEST(AutoplayPolicy, BuysTheAffordableUpgradeWithTheBestPayback) {
  game::PlayerData scene;  // slice level 1, no lines, multiple 1
  scene.goldNumber = 20;
  EXPECT_FALSE(BestAffordableUpgrade(scene, 1.0).has_value());  // the slice level costs 25.04
  scene.goldNumber = 600;
  // Line 1 (750 /s for 499.9) pays far better than a slice level (1 /s for 25.04).
  auto up = BestAffordableUpgrade(scene, 1.0);
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->line, 1);
  EXPECT_DOUBLE_EQ(up->price, ProhitHelper::GetAutoLvGold(1, 0));
  EXPECT_DOUBLE_EQ(up->gain, 750);
  scene.goldNumber = 400;  // line 1 out of reach: the slice level it is
  up = BestAffordableUpgrade(scene, 1.0);
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->line, 0);
  // The slice line counts at the knife's rate and the scene's multiple.
  scene.goldMultiple = 5;
  EXPECT_DOUBLE_EQ(BestAffordableUpgrade(scene, 2.0)->gain, 10);
  // Line 3's first level (3.75e14 /s for 6.5e15) pays better than line 2's tenth.
  scene.goldMultiple = 1;
  scene.goldNumber = 7e15;
  scene.autoProhit1Lv = scene.autoProhit2Lv = 9;
  scene.autoProhit1Lv = 100000;  // a price beyond any gold
  EXPECT_EQ(BestAffordableUpgrade(scene, 1.0)->line, 3);
  // Line 3's card only shows once line 2 is owned: until then line 2 it is.
  scene.autoProhit2Lv = 0;
  EXPECT_EQ(BestAffordableUpgrade(scene, 0.0)->line, 2);  // the slice line not counted
  scene.autoProhit2Lv = 9;
  // The largest balance buys no level whose price is infinite (line 1 from level 10,393).
  scene.goldNumber = ProhitHelper::kMaxAmount;
  scene.sliceProhitLv = scene.autoProhit2Lv = scene.autoProhit3Lv = scene.autoProhit4Lv = 100000;
  EXPECT_FALSE(BestAffordableUpgrade(scene, 1.0).has_value());
}

TEST(AutoplayPolicy, ReincarnatesWhenItPaysAndTakesTheLimitedSceneFirst) {
  const double price1 = ProhitHelper::GetTransLifeGold(1);
  const double price7 = ProhitHelper::GetTransLifeGold(7);
  const struct {
    const char* what;
    ProgressView view;
    Progress expected;
  } cases[] = {
      {"below the price", {price1 * 0.99, 1}, Progress::kNone},
      {"exactly the price: 1x to 2x", {price1, 1}, Progress::kReincarnate},
      {"with 50 diamonds the super one", {price1, 1, 50.0f}, Progress::kSuperReincarnate},
      {"49 diamonds are not enough", {price1, 1, 49.0f}, Progress::kReincarnate},
      {"ads only: a video", {price1, 1, 0.0f, "AdsVersion"}, Progress::kSuperReincarnate},
      // 137x to 225x does not double: only once no upgrade has been affordable for a minute.
      {"level 7, still upgrading", {price7, 7, 0.0f, "CostVersion", 59.0}, Progress::kNone},
      {"level 7, stuck a minute", {price7, 7, 0.0f, "CostVersion", 60.0}, Progress::kReincarnate},
      {"level 7, the income at the largest amount",
       {price7, 7, 0.0f, "CostVersion", 0.0, false, false, 0, ProhitHelper::kMaxAmount},
       Progress::kReincarnate},
      {"the limited scene opens",
       {0, 1, 0.0f, "CostVersion", 0, true, false},
       Progress::kJoinLimit},
      {"joined, in the main scene",
       {price1, 1, 0.0f, "CostVersion", 0, true, true, 0},
       Progress::kEnterLimit},
      {"joined, in the limited scene",
       {price1, 1, 0.0f, "CostVersion", 0, true, true, 1},
       Progress::kReincarnate},
      {"ended: stays where it is", {0, 1, 0.0f, "CostVersion", 0, false, true, 0}, Progress::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(DecideProgress(c.view), c.expected) << c.what;
}

}  // namespace
}  // namespace app::autoplay
