#pragma once
// Records for the save-format tests, and the canonical text that the Mono record tool reads
// and prints (tools/nrbf_mono/RecordTool.cs).

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "game/economy/user_data.h"

namespace test {

/// Every kind of member set to something that a lossy path would change: several map
/// entries, lists, set and unset date-times with their kinds, huge and fractional doubles,
/// both scenes and a third scene key.
inline game::UserData RichRecord() {
  using engine::DateTime;
  game::UserData d;
  d.isOpenLitmit = true;
  d.currentScene = 1;
  d.sliceNum = 123456;
  d.sliceFruitNum = 789;
  d.slicePerfectNum = -5;
  d.SetDiamondNumber(16777217.0f);
  d.watchAdsNum = 42;
  d.limitHours = 8;
  d.onLineTime = DateTime::FromCivil(2026, 12, 23, 4, 5, 6, 1234567);
  d.offLineTime = DateTime::FromCivil(2026, 12, 22, 23, 59, 59, 9999999);
  d.litmitTime = DateTime::FromCivil(2025, 2, 28, 12, 0, 0, 0, engine::DateTimeKind::kUtc);
  d.FruitAdsNum = {{3, 1}, {-7, 2}, {100000, 2147483647}};
  d.KnifeAdsNum = {{5, 4}};
  d.BoardAdsNum = {{1, 1}, {2, 2}};
  game::PlayerData& main = d[0];
  main.goldNumber = 1.2345678901234567e300;
  main.sliceProhit = 0.1;
  main.autoProhit3 = 1.0 / 3.0;
  main.autoProhit4 = -2.5e-310;  // subnormal
  main.goldMultiple = 16;
  main.sliceProhitLv = 51;
  main.autoProhit2Lv = 7;
  main.boxNumber = 150;
  main.FruitIds = {0, 1, 5, 9, 12};
  main.KnifeIds = {0, 1};
  main.BoardIds = {0};
  main.SetPerfectSliceRate(0.7f);
  game::PlayerData& limited = d[1];
  limited.FruitIds = {31, 32, 33, 34, 35, 36};
  limited.BoardIds = {21};
  limited.currentFruit = 31;
  limited.currentBoard = 21;
  d[7].goldNumber = 9007199254740993.0;
  return d;
}

/// RichRecord with every value in the range the game itself reaches (the format tests use
/// negative counts and amounts on purpose; the store's loader refuses them).
inline game::UserData ReachableRecord() {
  game::UserData d = RichRecord();
  d.slicePerfectNum = 5;
  d[0].autoProhit4 = 2.5e-310;
  return d;
}

inline std::string Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return fmt::format("{:016x}", b);
}

inline std::string Text(const engine::DateTime& t) {
  return fmt::format("{}:{}", t.Ticks(), static_cast<int>(t.Kind()));
}

inline std::string Text(const std::map<std::int32_t, std::int32_t>& m, bool reversed) {
  std::vector<std::string> parts;
  for (const auto& [k, v] : m) parts.push_back(fmt::format("{}:{}", k, v));
  if (reversed) std::reverse(parts.begin(), parts.end());
  return fmt::format("{}", fmt::join(parts, ","));
}

inline std::string Text(const std::vector<std::int32_t>& l) {
  return fmt::format("{}", fmt::join(l, ","));
}

/// The record tool's text; `reversed` lists map entries and scenes in descending key order
/// (so the tool inserts them out of order).
inline std::string RecordText(const game::UserData& d, bool reversed = false) {
  std::string o;
  auto line = [&](std::string_view name, const std::string& v) {
    o += fmt::format("{}={}\n", name, v);
  };
  line("isOpenLitmit", d.isOpenLitmit ? "1" : "0");
  line("isLimitShop", d.isLimitShop ? "1" : "0");
  line("currentScene", std::to_string(d.currentScene));
  line("sliceNum", std::to_string(d.sliceNum));
  line("sliceFruitNum", std::to_string(d.sliceFruitNum));
  line("slicePerfectNum", std::to_string(d.slicePerfectNum));
  line("diamondNumber", Bits(d.diamondNumber));
  line("watchAdsNum", std::to_string(d.watchAdsNum));
  line("limitHours", std::to_string(d.limitHours));
  line("onLineTime", Text(d.onLineTime));
  line("offLineTime", Text(d.offLineTime));
  line("litmitTime", Text(d.litmitTime));
  line("limitEndTime", Text(d.limitEndTime));
  line("adsItemTime", Text(d.adsItemTime, reversed));
  std::vector<std::int32_t> scenes;
  for (const auto& [id, pd] : d.playerDatas) scenes.push_back(id);
  if (reversed) std::reverse(scenes.begin(), scenes.end());
  line("playerDatas", Text(scenes));
  for (std::int32_t id : scenes) {
    const game::PlayerData& p = *d.playerDatas.at(id);
    auto s = [&](std::string_view name, const std::string& v) {
      o += fmt::format("scene.{}.{}={}\n", id, name, v);
    };
    s("goldNumber", Bits(p.goldNumber));
    s("goldMultiple", std::to_string(p.goldMultiple));
    s("sliceProhitLv", std::to_string(p.sliceProhitLv));
    s("autoProhit1Lv", std::to_string(p.autoProhit1Lv));
    s("autoProhit2Lv", std::to_string(p.autoProhit2Lv));
    s("autoProhit3Lv", std::to_string(p.autoProhit3Lv));
    s("autoProhit4Lv", std::to_string(p.autoProhit4Lv));
    s("sliceProhit", Bits(p.sliceProhit));
    s("autoProhit1", Bits(p.autoProhit1));
    s("autoProhit2", Bits(p.autoProhit2));
    s("autoProhit3", Bits(p.autoProhit3));
    s("autoProhit4", Bits(p.autoProhit4));
    s("sliceNumber", std::to_string(p.sliceNumber));
    s("sliceFruitNumber", std::to_string(p.sliceFruitNumber));
    s("transLifeLv", std::to_string(p.transLifeLv));
    s("boxNumber", std::to_string(p.boxNumber));
    s("currentFruit", std::to_string(p.currentFruit));
    s("currentKnife", std::to_string(p.currentKnife));
    s("currentBoard", std::to_string(p.currentBoard));
    s("perfectSliceRate", Bits(p.perfectSliceRate));
    s("curBoxStage", std::to_string(p.curBoxStage));
    s("FruitIds", Text(p.FruitIds));
    s("KnifeIds", Text(p.KnifeIds));
    s("BoardIds", Text(p.BoardIds));
  }
  line("FruitAdsNum", Text(d.FruitAdsNum, reversed));
  line("KnifeAdsNum", Text(d.KnifeAdsNum, reversed));
  line("BoardAdsNum", Text(d.BoardAdsNum, reversed));
  return o;
}

}  // namespace test
