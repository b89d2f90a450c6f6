// The level formulas against their published values, bit for bit where the values are exact.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "game/economy/prohit_helper.h"

namespace game {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct LevelRow {
  int lv;
  double slice;
  double sliceGold;  // NaN: only known to two decimals, see sliceGoldNear
  double sliceGoldNear;
  double auto1, auto2, auto3;
};

TEST(ProhitFormulas, WorkedValuesByLevel) {
  const double n = std::nan("");
  const LevelRow rows[] = {
      {1, 1, 25.04283594846133, 0, 750, 225000, 3.75e14},
      {2, 2, 27.541330303524095, 0, 1500, 450000, 7.5e14},
      {9, 9, n, 53.59, 6750, 2250000, 3.75e15},
      {10, 24, 58.9381032963464, 0, 6850, 2550000, 3.8e15},
      {11, 26, n, 64.82, 6950, 2850000, 3.85e15},
      {20, 72, n, 152.55, 12150, 6750000, 7.2e15},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.lv);
    EXPECT_EQ(ProhitHelper::GetSliceProhit(r.lv), r.slice);
    if (std::isnan(r.sliceGold))
      EXPECT_NEAR(ProhitHelper::GetSliceLvGold(r.lv), r.sliceGoldNear, 0.005);
    else
      EXPECT_EQ(ProhitHelper::GetSliceLvGold(r.lv), r.sliceGold);
    EXPECT_EQ(ProhitHelper::GetAutoProhit(1, r.lv), r.auto1);
    EXPECT_EQ(ProhitHelper::GetAutoProhit(2, r.lv), r.auto2);
    EXPECT_EQ(ProhitHelper::GetAutoProhit(3, r.lv), r.auto3);
  }
  EXPECT_EQ(ProhitHelper::GetSliceProhit(50), 744);
  EXPECT_EQ(ProhitHelper::GetSliceLvGold(50), 2645.1625462065326);
  EXPECT_EQ(ProhitHelper::GetAutoProhit(4, 1), 5.249999883553062e23);
  EXPECT_EQ(ProhitHelper::GetAutoProhit(4, 2), 1.0499999767106124e24);
}

// The level sums are kept as they are first asked for; asked in any order, at any level up to
// and past the double range, each is still the sum of its rises added from the first level up.
TEST(ProhitFormulas, LevelSumsAreTheRisesAddedInOrderWhateverTheOrderOfQuestions) {
  const int levels[] = {300, 12000, 0, -5, 1, 10239, 10240, 10241, 9000, 2, 11000, 10, 299};
  for (int lv : levels) {
    SCOPED_TRACE(lv);
    // The reference: a loop over the rises from the first, saturated at the largest amount.
    constexpr double kTop = ProhitHelper::kMaxAmount;
    double slice = 0;
    for (int x = 0; x < lv && slice < kTop; ++x)
      slice = ProhitHelper::Saturated(slice + ProhitHelper::GetSliceProhitRise(x));
    EXPECT_EQ(ProhitHelper::GetSliceProhit(lv), slice);
    for (int id = 1; id <= 4; ++id) {
      double sum = 0;
      for (int k = 1; k <= lv && sum < kTop; ++k)
        sum = ProhitHelper::Saturated(sum + ProhitHelper::GetAutoProhitRise(id, k));
      EXPECT_EQ(ProhitHelper::GetAutoProhit(id, lv), sum) << "line " << id;
    }
  }
  EXPECT_EQ(ProhitHelper::GetAutoProhit(1, 12000), ProhitHelper::kMaxAmount);
}

TEST(ProhitFormulas, WorkedLinePrices) {
  struct Row {
    int id;
    double from0, from1, from9;
  };
  const Row rows[] = {
      {1, 499.9032713358161, 534.9186195732921, 919.393875902893},
      {2, 11533923.533151004, 12340574.403392814, 21193458.346103244},
      {3, 6.498195355635222e15, 6.956138455455847e15, 1.1994215606228672e16},
      {4, 1.2495944887476382e25, 1.3376563493686202e25, 2.306472012325203e25},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.id);
    EXPECT_EQ(ProhitHelper::GetAutoLvGold(r.id, 0), r.from0);
    EXPECT_EQ(ProhitHelper::GetAutoLvGold(r.id, 1), r.from1);
    EXPECT_EQ(ProhitHelper::GetAutoLvGold(r.id, 9), r.from9);
  }
  EXPECT_EQ(ProhitHelper::GetAutoLvGold(0, 5), 0);
  EXPECT_EQ(ProhitHelper::GetAutoLvGold(5, 5), 0);
}

TEST(ProhitFormulas, RisesAroundDecadeBoundaries) {
  EXPECT_EQ(ProhitHelper::GetSliceProhitRise(9), 15);
  EXPECT_EQ(ProhitHelper::GetSliceProhitRise(10), 2);
  EXPECT_EQ(ProhitHelper::GetSliceProhitRise(19), 30);
  EXPECT_EQ(ProhitHelper::GetSliceProhitRise(29), 60);
  EXPECT_EQ(ProhitHelper::GetAutoProhitRise(1, 9), 750);
  EXPECT_EQ(ProhitHelper::GetAutoProhitRise(1, 10), 100);
  EXPECT_EQ(ProhitHelper::GetAutoProhitRise(1, 19), 750 * 2);  // high: 750 × 2^(19 / 10)
  EXPECT_EQ(ProhitHelper::GetAutoProhitRise(2, 9), 450000);
  EXPECT_EQ(ProhitHelper::GetAutoProhitRise(2, 10), 300000);
  EXPECT_EQ(ProhitHelper::GetAutoProhitRise(3, 30), 2.5e13 * 8);  // low decade 30–38
  EXPECT_EQ(ProhitHelper::GetAutoProhitRise(4, 10), 2 * 3.499999922368708e22);
  EXPECT_EQ(ProhitHelper::GetAutoProhitRise(2, 0), 150000);  // level 0 counts as low
  EXPECT_EQ(ProhitHelper::GetAutoProhitRise(7, 3), 0);
  EXPECT_EQ(ProhitHelper::GetSliceProhit(0), 0);
  EXPECT_EQ(ProhitHelper::GetSliceProhit(-5), 0);
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(ProhitHelper::GetAutoProhit(id, 0), 0) << id;
  EXPECT_EQ(ProhitHelper::GetAutoProhit(9, 100), 0);
}

TEST(ProhitFormulas, ReincarnationPriceAndMultiple) {
  EXPECT_DOUBLE_EQ(ProhitHelper::GetTransLifeGold(1), 6.8e11);
  EXPECT_DOUBLE_EQ(ProhitHelper::GetTransLifeGold(2), 1.02e18);
  EXPECT_DOUBLE_EQ(ProhitHelper::GetTransLifeGold(3), 1.53e27);
  const int multiples[] = {1, 2, 5, 15, 37, 76, 137, 225, 345, 502};
  for (int x = 1; x <= 10; ++x) EXPECT_EQ(ProhitHelper::GetGoldMultiple(x), multiples[x - 1]) << x;
}

// Levels far beyond any sensible play still give defined values quickly: incomes saturate at
// the largest finite amount (line 1 reaches it at level 10,121, line 4 near 1,280), prices run
// to infinity (no balance pays them, so the levels stop there), the multiple saturates at the
// int32 range.
TEST(ProhitFormulas, ExtremeLevelsSaturate) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr double kTop = ProhitHelper::kMaxAmount;
  EXPECT_EQ(ProhitHelper::GetSliceProhit(kMax), kTop);
  EXPECT_TRUE(std::isfinite(ProhitHelper::GetSliceProhit(10000)));
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(ProhitHelper::GetAutoProhit(id, kMax), kTop) << id;
  // The levels a long game reaches: line 1 at its last level for sale, line 4 past 2^127.
  EXPECT_EQ(ProhitHelper::GetAutoProhit(1, 10393), kTop);
  EXPECT_EQ(ProhitHelper::GetAutoProhit(1, 10121), kTop);
  EXPECT_LT(ProhitHelper::GetAutoProhit(1, 10120), kTop);
  EXPECT_EQ(ProhitHelper::GetAutoProhit(4, 1300), kTop);
  EXPECT_EQ(ProhitHelper::GetAutoProhitRise(4, 1290), kTop);  // 2^129 in single precision
  EXPECT_LT(ProhitHelper::GetAutoProhitRise(4, 1269), kTop);
  EXPECT_EQ(ProhitHelper::GetAutoProhitRise(1, 20000), kTop);
  EXPECT_EQ(ProhitHelper::GetSliceProhitRise(kMax), kTop);
  EXPECT_TRUE(std::isfinite(ProhitHelper::GetAutoLvGold(1, 10392)));
  EXPECT_EQ(ProhitHelper::GetAutoLvGold(1, 10393), kInf);
  EXPECT_TRUE(std::isfinite(ProhitHelper::GetSliceLvGold(7430)));
  EXPECT_EQ(ProhitHelper::GetSliceLvGold(7431), kInf);
  EXPECT_EQ(ProhitHelper::GetSliceLvGold(kMax), kInf);
  EXPECT_EQ(ProhitHelper::GetAutoLvGold(4, kMax), kInf);
  EXPECT_TRUE(std::isfinite(ProhitHelper::GetTransLifeGold(13)));
  EXPECT_EQ(ProhitHelper::GetTransLifeGold(14), kInf);
  EXPECT_EQ(ProhitHelper::GetTransLifeGold(kMax), kInf);
  EXPECT_EQ(ProhitHelper::GetGoldMultiple(20000), kMax);
  EXPECT_EQ(ProhitHelper::GetGoldMultiple(kMax), kMax);
  EXPECT_EQ(ProhitHelper::GetGoldMultiple(std::numeric_limits<int>::min()),
            std::numeric_limits<int>::min());
}

TEST(ProhitFormulas, OffLineGold) {
  EXPECT_EQ(ProhitHelper::GetOffLineGold(10, 3, 1, 2, 3, 4), 110);
}

}  // namespace
}  // namespace game
