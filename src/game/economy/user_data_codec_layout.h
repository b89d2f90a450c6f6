#pragma once
// The record's stream written and read straight from and into a UserData, without a graph in
// between: the layout the graph writer gives ToNrbf's graph (ids 1, 2, … in the builder's
// order, objects in the writer's queue order), byte for byte. Internal to the codec, which
// falls back on the graph for everything this does not cover; visible for its tests and the
// fuzz target.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "game/core/nrbf/nrbf.h"
#include "game/economy/user_data.h"

namespace game::detail {

/// The shapes ToNrbf builds its graph from (shared, built once).
const nrbf::ShapePtr& UserDataShape();
const nrbf::ShapePtr& PlayerDataShape();
extern const char* const kPlayerDataQualified;

/// The members a record's class holds as primitive values, in member order, each handed to `f`
/// (a bool, std::int32_t, double or engine::DateTime, const when the record is): the graph and
/// the direct codec both go through these, so the four agree on the order. The maps (and a
/// scene state's id lists) follow them in the class.
template <class D, class F>
requires std::same_as<std::remove_const_t<D>, UserData>
void EachValue(D& d, F&& f) {
  f(d.isOpenLitmit), f(d.isLimitShop), f(d.currentScene), f(d.sliceNum), f(d.sliceFruitNum);
  f(d.slicePerfectNum), f(d.diamondNumber), f(d.watchAdsNum), f(d.limitHours);
  f(d.onLineTime), f(d.offLineTime), f(d.litmitTime), f(d.limitEndTime);
}
template <class P, class F>
requires std::same_as<std::remove_const_t<P>, PlayerData>
void EachValue(P& p, F&& f) {
  f(p.goldNumber), f(p.goldMultiple), f(p.sliceProhitLv);
  f(p.autoProhit1Lv), f(p.autoProhit2Lv), f(p.autoProhit3Lv), f(p.autoProhit4Lv);
  f(p.sliceProhit), f(p.autoProhit1), f(p.autoProhit2), f(p.autoProhit3), f(p.autoProhit4);
  f(p.sliceNumber), f(p.sliceFruitNumber), f(p.transLifeLv), f(p.boxNumber);
  f(p.currentFruit), f(p.currentKnife), f(p.currentBoard), f(p.perfectSliceRate);
  f(p.curBoxStage);
}

/// nrbf::Write(ToNrbf(data)), or nothing when a scene state is null or held under two scene
/// keys (layouts left to the graph).
std::optional<std::string> WriteRecordStream(const UserData& data);

/// The record whose WriteRecordStream is exactly `bytes`, with every date-time in range; nothing
/// for any other input (which the graph reader then decodes or refuses with its reason). Never
/// allocates beyond a multiple of the input's size.
std::optional<UserData> ReadRecordStream(std::string_view bytes);

}  // namespace game::detail
