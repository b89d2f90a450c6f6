// data/rewards.json loads with the wheel, cards and boosts the game relies on; broken copies fail
// with an error that names the file and the member.

#include "content/reward_data.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "content/data_reader.h"

namespace {

// Reads the file anew on each call, so every broken case starts from an unchanged copy and carries
// just its own edit.
std::string Shipped() {
  std::ifstream in(content::DataDir() / "rewards.json");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RewardData, TheShippedFileHoldsSixSectorsAtTheirAnglesAndThreeBoosts) {
  const content::RewardData d = content::LoadRewardData();
  ASSERT_EQ(d.tables.wheel.size(), 6u);
  const float angles[] = {150, 90, 210, 330, 270, 30};
  const float weights[] = {0.2f, 0.15f, 0.15f, 0.2f, 0.15f, 0.15f};
  for (std::size_t i = 0; i < 6; ++i) {
    // The order of the sectors counts as well as their values. The angles are 60 degrees apart,
    // from 30 to 330, and the weights add up to 1.
    EXPECT_EQ(d.tables.wheel[i].angle, angles[i]);
    EXPECT_EQ(d.tables.wheel[i].weight, weights[i]);
  }
  EXPECT_GE(d.tables.cards.size(), 3u);
  EXPECT_EQ(d.tables.boosts[0].seconds, 90);
  EXPECT_EQ(d.tables.boosts[2].seconds, 120);
  EXPECT_EQ(d.tables.boostPrice, 10);
  EXPECT_EQ(d.tables.keysPrice, 10);
  EXPECT_GE(d.tables.carrotPath.size(), 2u);
}

TEST(RewardData, BrokenCopiesNameTheMember) {
  struct Case {
    std::string from, to, mentions;
  };
  // Each case swaps one piece of text and gives what the error must mention. The first raises a
  // weight from 0.20 to 0.50, so the sum becomes 1.3; the last reverses a range. The spaces in the
  // searched text must match the file exactly.
  const Case cases[] = {
      {"\"weight\": 0.20, \"angle\": 150", "\"weight\": 0.50, \"angle\": 150", "add up to 1"},
      {"\"prize\": \"SliceLv\", \"value\": 25", "\"prize\": \"Level\", \"value\": 25",
       "wheel[0].prize"},
      {"\"prize\": \"Gold\",    \"value\": 1.5", "\"prize\": \"Gold\",    \"value\": 0",
       "wheel[1].value"},
      {"{\"seconds\": 120, \"weight\": 0.30}", "{\"seconds\": 120, \"weight\": 0.30, \"x\": 1}",
       "boosts[2]"},
      {"\"diamonds\": [5, 19]", "\"diamonds\": [19, 5]", "diamonds[1]"},
  };
  for (const Case& c : cases) {
    std::string text = Shipped();
    const auto at = text.find(c.from);
    // If the file's wording changes, the test stops here and prints the text it could not find, as
    // there would be no position to replace at.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    try {
      content::ParseRewardData(text, "rewards.json");
      ADD_FAILURE() << "accepted: " << c.to;
    } catch (const content::DataError& e) {
      EXPECT_NE(std::string(e.what()).find("rewards.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    }
  }
}

}  // namespace
