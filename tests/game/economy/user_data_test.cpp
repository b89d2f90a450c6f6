// The save record: accessors, scene access, and its stored form.

#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "game/economy/user_data_codec.h"
#include "game/record_fixture.h"

namespace {

TEST(UserDataTest, AccessorsNarrowThroughSingle) {
  game::UserData d;
  d.SetDiamondNumber(16777217.0f);
  EXPECT_EQ(d.DiamondNumber(), 16777216.0f);
  EXPECT_EQ(d[0].PerfectSliceRate(), 0.4f);
  EXPECT_EQ(d[0].perfectSliceRate, 0.4000000059604645);
}

TEST(UserDataTest, SceneAccessCreatesAndAddRefusesDuplicates) {
  game::UserData d;
  EXPECT_EQ(d.playerDatas.size(), 2u);
  d[5].goldNumber = 3;
  EXPECT_EQ(d.playerDatas.size(), 3u);
  engine::log::Capture log;
  auto other = std::make_shared<game::PlayerData>();
  d.AddPlayerData(5, other);
  EXPECT_TRUE(log.Contains("已存在PlayerData:5"));
  EXPECT_EQ(d[5].goldNumber, 3);
  d.AddPlayerData(6, other);
  EXPECT_EQ(d.GetPlayerDataPtr(6), other);
}

// Each item kind reaches its own members, so that code written once for every kind (the store,
// the ledger) reads and writes the right list.
TEST(UserDataTest, ItemKindsReachTheirOwnMembers) {
  game::UserData d;
  game::PlayerData& p = d[0];
  struct Case {
    game::ShopType kind;
    std::vector<std::int32_t>* ids;
    std::int32_t* current;
    std::map<std::int32_t, std::int32_t>* ads;
  };
  const Case cases[] = {
      {game::ShopType::Fruit, &p.FruitIds, &p.currentFruit, &d.FruitAdsNum},
      {game::ShopType::Knife, &p.KnifeIds, &p.currentKnife, &d.KnifeAdsNum},
      {game::ShopType::Board, &p.BoardIds, &p.currentBoard, &d.BoardAdsNum},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(&p.Owned(c.kind), c.ids);
    EXPECT_EQ(&p.Current(c.kind), c.current);
    EXPECT_EQ(&d.AdsNum(c.kind), c.ads);
    c.ids->assign({3, 7});
    EXPECT_TRUE(std::as_const(p).Owns(c.kind, 7));
    EXPECT_FALSE(p.Owns(c.kind, 4));
  }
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
