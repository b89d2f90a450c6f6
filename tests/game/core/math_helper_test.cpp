#include "game/core/math_helper.h"

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/world.h"

using namespace game;

namespace {

TEST(MathHelperTest, GoldTexts) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double amount;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {999.4, "999"},
      {999.5, "1000"},
      {1000, "1K"},
      {1234, "1.23K"},
      {12345, "12.3K"},
      {123456, "123K"},
      {999600, "1E+03K"},
      {999999, "1E+03K"},
      {1000000, "1M"},
      {2.5e9, "2.5B"},
      {1e15, "1aa"},
      {3.2e20, "320ab"},
      {1e90, "1az"},
      {1.5e93, "1.5E+03az"},
      {-5000, "-5000"},
      {-1234, "-1234"},
      // Ties of the nearest integer go to even; ties of three digits go away from zero.
      {2.5, "2"},
      {3.5, "4"},
      {-2.5, "-2"},
      {1125, "1.13K"},
      {1135, "1.14K"},
      {1e12, "1T"},
      {999.99e12, "1E+03T"},
      // Amounts without a sensible unit: no undefined behaviour, a stable text.
      {inf, "∞"},
      {-inf, "-∞"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {-0.0, "0"},
      {-0.4, "0"},
      {std::numeric_limits<double>::denorm_min(), "0"},
      {1e308, "1E+218az"},
      {std::numeric_limits<double>::max(), "1.8E+218az"},
      {-9.5e18, "-9500000000000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(MathHelper::ToGoldUnitStr(c.amount), c.text) << c.amount;
  const std::string lowest = MathHelper::ToGoldUnitStr(std::numeric_limits<double>::lowest());
  EXPECT_EQ(lowest.size(), 310u);
  EXPECT_EQ(lowest.substr(0, 6), "-17976");
}

TEST(MathHelperTest, ThreeSignificantDigits) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {1, "1"},
      {1.5, "1.5"},
      {1.125, "1.13"},  // an exact tie rounds away from zero
      {-1.125, "-1.13"},
      {0.125, "0.125"},
      {1.0625, "1.06"},  // not a three-digit tie
      {12.35, "12.3"},   // 12.35 is stored just below the tie
      {2.675, "2.67"},
      {9.995, "9.99"},  // stored below the tie
      {99.95, "100"},   // stored above the tie
      {999.4, "999"},
      {999.5, "1E+03"},
      {1234567, "1.23E+06"},
      {0.0001234, "0.000123"},
      {0.00001234, "1.23E-05"},
      {5e-324, "4.94E-324"},
      {1e308, "1E+308"},
      {-0.0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "∞"},
  };
  for (const Case& c : cases) EXPECT_EQ(MathHelper::QFormat(c.value), c.text) << c.value;
}

TEST(MathHelperTest, RandomDraws) {
  engine::World world(7);
  // GetRandom(rate) compares a draw from [0, 1] with the rate, both ends included.
  EXPECT_TRUE(MathHelper::GetRandom(1.0f));
  EXPECT_FALSE(MathHelper::GetRandom(-0.001f));
  int hits = 0;
  for (int i = 0; i < 10000; ++i) hits += MathHelper::GetRandom(0.4f) ? 1 : 0;
  EXPECT_NEAR(hits, 4000, 300);

  // Weighted indices: (0.5, 0.5) splits evenly; zero weights are never chosen; all zeros → 0.
  const float halves[] = {0.5f, 0.5f};
  const float skewed[] = {0.0f, 0.25f, 0.0f, 0.75f};
  const float zeros[] = {0.0f, 0.0f};
  int counts[4] = {};
  for (int i = 0; i < 4000; ++i) ++counts[MathHelper::GetRandom(halves)];
  EXPECT_NEAR(counts[0], 2000, 200);
  std::fill(std::begin(counts), std::end(counts), 0);
  for (int i = 0; i < 4000; ++i) ++counts[MathHelper::GetRandom(skewed)];
  EXPECT_EQ(counts[0] + counts[2], 0);
  EXPECT_NEAR(counts[1], 1000, 150);
  EXPECT_EQ(MathHelper::GetRandom(zeros), 0);
  EXPECT_EQ(MathHelper::GetRandom(std::span<const float>()), 0);
  const float huge[] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::quiet_NaN()};
  EXPECT_GE(MathHelper::GetRandom(huge), 0);

  // RandomSort keeps the last element last and empties its input.
  std::set<std::vector<int>> orders;
  for (int i = 0; i < 200; ++i) {
    std::vector<int> list{0, 1, 2};
    orders.insert(MathHelper::RandomSort(list));
    EXPECT_TRUE(list.empty());
  }
  EXPECT_EQ(orders, (std::set<std::vector<int>>{{0, 1, 2}, {1, 0, 2}}));
  std::vector<int> duplicates{4, 4, 4};
  EXPECT_EQ(MathHelper::RandomSort(duplicates), (std::vector<int>{4, 4, 4}));
}

TEST(MathHelperTest, DrawsRepeatForASeed) {
  auto run = [](std::uint64_t seed) {
    engine::World world(seed);
    std::vector<int> out;
    const float rates[] = {0.2f, 0.3f, 0.5f};
    for (int i = 0; i < 50; ++i) out.push_back(MathHelper::GetRandom(rates));
    return out;
  };
  EXPECT_EQ(run(3), run(3));
  EXPECT_NE(run(3), run(4));
}

}  // namespace
