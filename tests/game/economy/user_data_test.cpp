// The save record: accessors, scene access, and its stored form.

#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "game/economy/user_data_codec.h"
#include "game/economy/user_data_codec_layout.h"
#include "game/economy/user_data_start.h"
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
  // Two scene ids share one object; decoding must restore that sharing, not two equal copies.
  d.SetPlayerData(4, d.playerDatas.at(1));
  const game::UserData back = game::DecodeUserData(game::EncodeUserData(d));
  EXPECT_EQ(back.playerDatas.at(4), back.playerDatas.at(1));
  EXPECT_TRUE(back.Equals(d));
}

/// Records whose streams differ in layout: empty and full maps in every order of first use,
/// no scenes, many scenes, empty lists (one shared items array), lists past a capacity step,
/// a map past a hash-size step; then a shared and a null scene state (left to the graph).
std::vector<std::pair<const char*, game::UserData>> LayoutCases() {
  std::vector<std::pair<const char*, game::UserData>> cases = {
      {"default", game::UserData()}, {"rich", test::RichRecord()}, {"first run", game::InitData()}};
  game::UserData d = test::RichRecord();
  d.adsItemTime = {{1, 2}, {3, 4}};
  d.FruitAdsNum.clear();
  cases.emplace_back("ads map full, fruit map empty", d);
  d.playerDatas.clear();
  cases.emplace_back("no scenes", d);
  d = game::InitData();
  for (int i = 0; i < 40; ++i) d.KnifeAdsNum[i * 7 - 100] = i;
  for (int scene = 2; scene < 6; ++scene) {
    auto& p = d[scene];
    p.FruitIds.assign(static_cast<std::size_t>(scene * 3 - 5), scene);
    p.goldNumber = scene * 1e10;
  }
  d[5].KnifeIds = {4, 5, 6, 7};
  cases.emplace_back("many scenes, long lists and map", d);
  d = test::RichRecord();
  d.SetPlayerData(4, d.playerDatas.at(1));
  cases.emplace_back("shared scene", d);
  d = test::RichRecord();
  d.SetPlayerData(2, nullptr);
  cases.emplace_back("null scene", d);
  return cases;
}

// The stream written straight from the record is the graph writer's, byte for byte, and reads
// back straight into the record the graph reader makes of it.
TEST(UserDataCodecTest, DirectStreamIsTheGraphsStream) {
  for (const auto& [name, d] : LayoutCases()) {
    SCOPED_TRACE(name);
    const std::string graph = game::nrbf::Write(game::ToNrbf(d));
    EXPECT_EQ(game::EncodeUserData(d), graph);
    const bool direct =
        std::string_view(name) != "shared scene" && std::string_view(name) != "null scene";
    EXPECT_EQ(game::detail::WriteRecordStream(d).has_value(), direct);
    const std::optional<game::UserData> read = game::detail::ReadRecordStream(graph);
    ASSERT_EQ(read.has_value(), direct);
    if (!direct) continue;
    game::UserData viaGraph;
    game::FromNrbf(game::nrbf::Read(graph), &viaGraph);
    EXPECT_TRUE(read->Equals(viaGraph));
    EXPECT_EQ(test::RecordText(*read), test::RecordText(viaGraph));
  }
}

// Damaged streams end as the graph reader ends them (the same record, or the same error): the
// direct reader takes nothing the graph reader would not make into the same record.
TEST(UserDataCodecTest, DamagedStreamsDecodeAsTheGraphDecodesThem) {
  const auto outcome = [](auto&& decode) -> std::string {
    try {
      return test::RecordText(decode());
    } catch (const game::nrbf::FormatError& e) {
      return std::string("error: ") + e.what();
    }
  };
  const std::string good = game::EncodeUserData(test::RichRecord());
  std::string bad = good;
  const auto check = [&](std::string_view bytes, std::size_t at) {
    const std::string graph = outcome([&] {
      game::UserData d;
      game::FromNrbf(game::nrbf::Read(bytes), &d);
      return d;
    });
    ASSERT_EQ(outcome([&] { return game::DecodeUserData(bytes); }), graph) << "at " << at;
    if (const auto direct = game::detail::ReadRecordStream(bytes)) {
      ASSERT_EQ(test::RecordText(*direct), graph) << "at " << at;
    }
  };
  for (std::size_t i = 0; i < good.size(); ++i) {
    check(std::string_view(good).substr(0, i), i);
    for (unsigned char v : {0x00, 0x01, 0xff}) {
      bad[i] = static_cast<char>(v);
      check(bad, i);
    }
    bad[i] = good[i];
  }
}

TEST(UserDataCodecTest, WriterNamesOurLibrary) {
  const std::string bytes = game::EncodeUserData(game::UserData());
  EXPECT_NE(bytes.find(game::kLibraryName), std::string::npos);
}

}  // namespace
