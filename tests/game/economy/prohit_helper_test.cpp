// ProhitHelper's operations on the live record: income per second and the checks before paying.

#include "game/economy/prohit_helper.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/economy/economy_texts.h"
#include "game/economy/player_fixture.h"
#include "game/economy/toast.h"

namespace game::test {
namespace {

// Each test gets a fresh fixture, so toasts starts empty and holds what the checks showed the
// player, in order.
class ProhitHelperTest : public PlayerFixture {
 protected:
  ProhitHelperTest() {
    Init();
    // The handler receives only a view, so the text is copied into the vector to outlast the call.
    Toasts::Of(world).SetHandler([this](std::string_view t) { toasts.emplace_back(t); });
    EconomyTexts::Of(world).goldLess = "金币不足";  // as data/texts.json has them
    EconomyTexts::Of(world).diamondLess = "钻石不足";
  }

  std::vector<std::string> toasts;
};

TEST_F(ProhitHelperTest, IncomePerSecondOfTheCurrentScene) {
  Scene(0).sliceProhit = 3;
  // A third of the slice income counts per second, 3 / 3 = 1; the auto lines below add in full, 1
  // + 10 + 100 = 111.
  EXPECT_EQ(ProhitHelper::GetProhitPreSec(), 1);
  Scene(0).autoProhit1 = 10;
  Scene(0).autoProhit4 = 100;
  EXPECT_EQ(ProhitHelper::GetProhitPreSec(), 111);
  EXPECT_EQ(ProhitHelper::GetGoldProhitStage(3), ProhitHelper::GetGoldProhitStage(0));
  // The int argument does not scale the result: 150 still gives one hour at 111 per second.
  EXPECT_EQ(ProhitHelper::GetGoldProhit(150), 111 * 3600);
  Scene(1).sliceProhit = 300;
  Record().currentScene = 1;
  // Only the current scene counts: 300 / 3 = 100, without scene 0's auto lines.
  EXPECT_EQ(ProhitHelper::GetProhitPreSec(), 100);
}

TEST_F(ProhitHelperTest, GrantsGoThroughTheLedger) {
  Scene(0).sliceProhit = 3;
  Scene(0).goldNumber = 5;
  EventRecorder rec(*bus, {"GoldChange", "SliceProhitLvChange"});
  ProhitHelper::GetGoldProhit(2.0f);
  // Two hours at 1 per second, added to the 5 already held.
  EXPECT_EQ(Scene(0).goldNumber, 3600 * 2 + 5);
  ProhitHelper::GetSliceLvProhit(9);
  EXPECT_EQ(Scene(0).sliceProhitLv, 10);
  // Level 9 yields 9 and the rise into level 10 is 15, hence 24.
  EXPECT_EQ(Scene(0).sliceProhit, 24);
  EXPECT_EQ(rec.Names(), (std::vector<std::string>{"GoldChange", "SliceProhitLvChange"}));
}

TEST_F(ProhitHelperTest, CheckDiamond) {
  struct Case {
    float have, price;
    bool consume, ok;
    float after;
  };
  // A balance equal to the price is enough, and without consume it stays untouched.
  const Case cases[] = {{4, 5, true, false, 4},
                        {5, 5, true, true, 0},
                        {5, 5, false, true, 5},
                        {9, 2.5f, true, true, 6.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.have);
    Record().SetDiamondNumber(c.have);
    toasts.clear();
    EXPECT_EQ(ProhitHelper::CheckDiamond(c.price, c.consume), c.ok);
    EXPECT_EQ(Record().DiamondNumber(), c.after);
    EXPECT_EQ(toasts, c.ok ? std::vector<std::string>{} : std::vector<std::string>{"钻石不足"});
  }
}

TEST_F(ProhitHelperTest, CheckGold) {
  Scene(1).goldNumber = 100;
  EXPECT_FALSE(ProhitHelper::CheckGold(1, 100.5f, true));
  EXPECT_EQ(toasts, std::vector<std::string>{"金币不足"});
  EXPECT_TRUE(ProhitHelper::CheckGold(1, 40, false));
  EXPECT_EQ(Scene(1).goldNumber, 100);
  EXPECT_TRUE(ProhitHelper::CheckGold(1, 40, true));
  EXPECT_EQ(Scene(1).goldNumber, 60);
  // Still the one toast from the refusal; successful checks show none.
  EXPECT_EQ(toasts.size(), 1u);
  Scene(1).goldNumber = std::nan("");  // e.g. from a damaged record: never pays
  EXPECT_FALSE(ProhitHelper::CheckGold(1, 1, true));
  Scene(1).goldNumber = std::numeric_limits<double>::infinity();
  // Infinity >= infinity holds, so a plain comparison would accept this price, and the subtraction
  // would turn the balance into NaN.
  EXPECT_FALSE(ProhitHelper::CheckGold(1, std::numeric_limits<float>::infinity(), true))
      << "a price past the double range is never paid";
  EXPECT_EQ(Scene(1).goldNumber, std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace game::test
