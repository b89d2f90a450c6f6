// The save record: accessors, scene access, and its stored form.

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "game/economy/user_data_codec.h"
#include "game/record_fixture.h"

namespace {

TEST(UserDataTest, AccessorsNarrowThroughSingle) {
  game::UserData d;
  // Single precision has 24 significant bits, so 16777217, which is 2^24 + 1, becomes 16777216.
  // Likewise 0.4f widened to double is 0.4000000059604645, not 0.4.
  d.SetDiamondNumber(16777217.0f);
  EXPECT_EQ(d.DiamondNumber(), 16777216.0f);
  EXPECT_EQ(d[0].PerfectSliceRate(), 0.4f);
  EXPECT_EQ(d[0].perfectSliceRate, 0.4000000059604645);
}

TEST(UserDataTest, SceneAccessCreatesAndAddRefusesDuplicates) {
  game::UserData d;
  EXPECT_EQ(d.playerDatas.size(), 2u);
  // Indexing an absent scene creates it, which takes the count from the two default scenes to
  // three.
  d[5].goldNumber = 3;
  EXPECT_EQ(d.playerDatas.size(), 3u);
  engine::log::Capture log;
  auto other = std::make_shared<game::PlayerData>();
  // A taken id keeps its scene and only logs, so the gold stays 3. A free id stores the given
  // pointer itself, not a copy.
  d.AddPlayerData(5, other);
  EXPECT_TRUE(log.Contains("已存在PlayerData:5"));
  EXPECT_EQ(d[5].goldNumber, 3);
  d.AddPlayerData(6, other);
  EXPECT_EQ(d.GetPlayerDataPtr(6), other);
}

TEST(UserDataCodecTest, RoundTripKeepsEveryMember) {
  for (const game::UserData& d : {game::UserData(), test::RichRecord()}) {
    const game::UserData back = game::DecodeUserData(game::EncodeUserData(d));
    EXPECT_TRUE(back.Equals(d));
    EXPECT_EQ(test::RecordText(back), test::RecordText(d));  // also the date-time kinds
  }
}

TEST(UserDataCodecTest, SharedSceneStateStaysShared) {
  game::UserData d = test::RichRecord();
  // Two scene ids share one object; decoding must restore that sharing, not two equal copies.
  d.SetPlayerData(4, d.playerDatas.at(1));
  const game::UserData back = game::DecodeUserData(game::EncodeUserData(d));
  EXPECT_EQ(back.playerDatas.at(4), back.playerDatas.at(1));
  EXPECT_TRUE(back.Equals(d));
}

TEST(UserDataCodecTest, WriterNamesOurLibrary) {
  const std::string bytes = game::EncodeUserData(game::UserData());
  EXPECT_NE(bytes.find(game::kLibraryName), std::string::npos);
}

}  // namespace
