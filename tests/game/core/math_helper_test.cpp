#include "game/core/math_helper.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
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

// Reference for the three digits: the exact decimal expansion of the double (printf prints it in
// full at 800 digits), rounded half up.
std::string ReferenceDigits(double a, int& exp) {
  char buf[900];
  std::snprintf(buf, sizeof buf, "%.800e", a);
  std::string digits{buf[0], buf[2], buf[3]};
  exp = std::atoi(std::strchr(buf, 'e') + 1);
  if (buf[4] >= '5') {
    int i = 2;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
      digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++digits[static_cast<std::size_t>(i)];
    } else {
      digits = "100";
      ++exp;
    }
  }
  return digits;
}

TEST(MathHelperTest, ThreeDigitsMatchTheExactExpansionRoundedHalfUp) {
  std::mt19937_64 gen(11);
  std::vector<double> values;
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(
      -300, 300);  // normal numbers: every three-digit value round-trips
  for (int i = 0; i < 3000; ++i) values.push_back(mantissa(gen) * std::pow(10.0, exponent(gen)));
  // Three-digit ties and their neighbours, exact (k + 0.5) / 100 and decimal ones that are not.
  for (int k = 100; k < 1000; k += 7) {
    for (double scale : {1e-2, 1e-1, 1.0, 1e1, 1e3, 1e20}) {
      const double tie = (k + 0.5) * scale;
      values.push_back(tie);
      values.push_back(std::nextafter(tie, 0.0));
      values.push_back(std::nextafter(tie, 1e300));
    }
  }
  for (double v : values) {
    int exp = 0;
    const std::string digits = ReferenceDigits(v, exp);
    // Rebuild the expected text from the reference digits by formatting them as a value with
    // exactly those three digits (no further rounding can happen).
    char text[64];
    std::snprintf(text, sizeof text, "%c.%c%ce%d", digits[0], digits[1], digits[2], exp);
    const std::string expected = MathHelper::QFormat(std::strtod(text, nullptr));
    ASSERT_EQ(MathHelper::QFormat(v), expected) << std::setprecision(17) << v;
  }
}

TEST(MathHelperTest, OneDecimalRoundsTheShortestDecimalAwayFromZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float v;
    const char* text;
  } cases[] = {
      {1.0f, "1.0"},
      {2.0f, "2.0"},
      {1.0f / 3.0f * 100.0f, "33.3"},
      {0.25f, "0.3"},
      {0.05f, "0.1"},
      {9.95f, "10.0"},
      {99.95f, "100.0"},
      {-1.45f, "-1.5"},
      {-0.04f, "0.0"},
      {450.0f, "450.0"},
      {16777216.0f, "16777216.0"},
      {inf, "∞"},
      {-inf, "-∞"},
      {std::nanf(""), "NaN"},
  };
  for (const auto& c : cases) EXPECT_EQ(MathHelper::ToOneDecimalStr(c.v), c.text) << c.v;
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
