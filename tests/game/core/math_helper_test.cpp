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
      // Ties are ties of the decimal a person reads, whatever the quotient's binary value.
      {1075, "1.08K"},
      {2675, "2.68K"},
      {1074, "1.07K"},
      {1.075e18, "1.08ab"},
      {1.075e45, "1.08ak"},
      {2.675e90, "2.68az"},
      {99950, "100K"},
      {999500, "1E+03K"},
      {-1075, "-1075"},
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
      {12.35, "12.4"},   // stored just below the tie, read as the tie
      {2.675, "2.68"},
      {-2.675, "-2.68"},
      {9.995, "10"},                         // stored below the tie
      {99.95, "100"},                        // stored above the tie
      {std::nextafter(1.075, 0.0), "1.07"},  // the double below reads 1.0749999999999997
      {0.0012345, "0.00123"},
      {0.0012355, "0.00124"},
      {999.4, "999"},
      {999.5, "1E+03"},
      {1234567, "1.23E+06"},
      {0.0001234, "0.000123"},
      {0.00001234, "1.23E-05"},
      {5e-324, "5E-324"},
      {1e308, "1E+308"},
      {-0.0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "∞"},
  };
  for (const Case& c : cases) EXPECT_EQ(MathHelper::QFormat(c.value), c.text) << c.value;
}

// Reference for the three digits: the shortest decimal that reads back as the double, found by
// trying ever more digits with printf and strtod, rounded half up.
std::string ReferenceDigits(double a, int& exp) {
  char buf[64];
  for (int precision = 0; precision < 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, a);
    if (std::strtod(buf, nullptr) == a) break;
  }
  std::string all;
  for (const char* p = buf; *p != 'e'; ++p)
    if (*p != '.') all += *p;
  exp = std::atoi(std::strchr(buf, 'e') + 1);
  all.resize(std::max<std::size_t>(all.size(), 4), '0');
  std::string digits = all.substr(0, 3);
  if (all[3] >= '5') {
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

TEST(MathHelperTest, ThreeDigitsMatchTheShortestDecimalRoundedHalfUp) {
  std::mt19937_64 gen(11);
  std::vector<double> values;
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(
      -300, 300);  // normal numbers: every three-digit value round-trips
  for (int i = 0; i < 3000; ++i) values.push_back(mantissa(gen) * std::pow(10.0, exponent(gen)));
  // Decimal three-digit ties (k + 0.5) × 10^e as read, and their binary neighbours.
  for (int k = 100; k < 1000; k += 7) {
    for (int e : {-4, -3, -2, 0, 1, 3, 20}) {
      char text[32];
      std::snprintf(text, sizeof text, "%d5e%d", k, e - 1);
      const double tie = std::strtod(text, nullptr);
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
