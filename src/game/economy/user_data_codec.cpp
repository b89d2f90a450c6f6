/*
 * Converts the save record to and from its binary object stream and the base64 text kept in the
 * store. Encoding and decoding first try the direct routines WriteRecordStream and
 * ReadRecordStream, and go through a general object graph (ToNrbf, FromNrbf) when those return
 * nothing. Member order ties it all together: the name tables, the shapes and detail::EachValue
 * must list the members alike. Text read from the store passes a range check, and
 * EncodeStoredRecord decodes its own output under that same check, so a record that could not be
 * loaded again fails at saving.
 */
#include "game/economy/user_data_codec.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "game/core/nrbf/dotnet.h"
#include "game/core/player_prefs_serializer.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/user_data_codec_layout.h"

namespace game {
namespace {

using nrbf::BinaryType;
using nrbf::ClassShape;
using nrbf::PrimitiveType;
using nrbf::TypeInfo;
using nrbf::Value;

TypeInfo Prim(PrimitiveType t) { return {BinaryType::kPrimitive, t, {}, 0}; }
TypeInfo SystemClass(std::string name) {
  return {BinaryType::kSystemClass, PrimitiveType::kNull, std::move(name), 0};
}

// The order is part of the format: ToNrbf pushes its values and FromNrbf takes its names by
// position. The plain values EachValue visits come first, then adsItemTime, playerDatas and the
// three ad maps.
const std::vector<std::string_view> kUserDataMembers = {
    "isOpenLitmit",    "isLimitShop",   "currentScene", "sliceNum",    "sliceFruitNum",
    "slicePerfectNum", "diamondNumber", "watchAdsNum",  "limitHours",  "onLineTime",
    "offLineTime",     "litmitTime",    "limitEndTime", "adsItemTime", "playerDatas",
    "FruitAdsNum",     "KnifeAdsNum",   "BoardAdsNum"};

// The 21 plain values come first, in the order EachValue visits them, and the three id lists last.
// PlayerDataValue and ReadPlayerData both count on this split.
const std::vector<std::string_view> kPlayerDataMembers = {
    "goldNumber",    "goldMultiple",  "sliceProhitLv", "autoProhit1Lv",    "autoProhit2Lv",
    "autoProhit3Lv", "autoProhit4Lv", "sliceProhit",   "autoProhit1",      "autoProhit2",
    "autoProhit3",   "autoProhit4",   "sliceNumber",   "sliceFruitNumber", "transLifeLv",
    "boxNumber",     "currentFruit",  "currentKnife",  "currentBoard",     "perfectSliceRate",
    "curBoxStage",   "FruitIds",      "KnifeIds",      "BoardIds"};

}  // namespace

const char* const detail::kPlayerDataQualified =
    "PlayerData, idlechop, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

const nrbf::ShapePtr& detail::PlayerDataShape() {
  // Built once, on the first call; later calls share the same shape object.
  static const nrbf::ShapePtr shape = [] {
    auto s = std::make_shared<ClassShape>();
    s->name = "PlayerData";
    const std::string list = nrbf::ListName(nrbf::kInt32Qualified);
    for (std::string_view m : kPlayerDataMembers) {
      TypeInfo t = Prim(PrimitiveType::kInt32);
      // The prefix test also catches the level members, which the next test turns back into
      // integers: "autoProhit1Lv" becomes a double here and an Int32 below, while "autoProhit1"
      // ends in a digit and stays a double. "sliceProhitLv" lacks the prefix and keeps the Int32
      // default.
      if (m == "goldNumber" || m == "sliceProhit" || m.substr(0, 10) == "autoProhit" ||
          m == "perfectSliceRate")
        t = Prim(PrimitiveType::kDouble);
      if (m.size() > 10 && m.substr(0, 10) == "autoProhit" && m.back() == 'v')
        t = Prim(PrimitiveType::kInt32);
      if (m.size() > 3 && m.substr(m.size() - 3) == "Ids") t = SystemClass(list);
      s->members.push_back({std::string(m), t});
    }
    return s;
  }();
  return shape;
}

const nrbf::ShapePtr& detail::UserDataShape() {
  static const nrbf::ShapePtr shape = [] {
    auto s = std::make_shared<ClassShape>();
    s->name = "UserData";
    const std::string intMap = nrbf::DictionaryName(nrbf::kInt32Qualified, nrbf::kInt32Qualified);
    const std::string dataMap = nrbf::DictionaryName(nrbf::kInt32Qualified, kPlayerDataQualified);
    for (std::string_view m : kUserDataMembers) {
      TypeInfo t = Prim(PrimitiveType::kInt32);
      if (m.substr(0, 2) == "is") t = Prim(PrimitiveType::kBoolean);
      if (m == "diamondNumber") t = Prim(PrimitiveType::kDouble);
      // "adsItemTime" ends in "Time" as well and is a date for a moment; the map test after this
      // one must stay later to correct it. "onLineTime" matches only here and remains a date.
      if (m.size() > 4 && m.substr(m.size() - 4) == "Time") t = Prim(PrimitiveType::kDateTime);
      if (m == "adsItemTime" || m == "FruitAdsNum" || m == "KnifeAdsNum" || m == "BoardAdsNum")
        t = SystemClass(intMap);
      if (m == "playerDatas") t = SystemClass(dataMap);
      s->members.push_back({std::string(m), t});
    }
    return s;
  }();
  return shape;
}

namespace {

using detail::kPlayerDataQualified;
using detail::PlayerDataShape;
using detail::UserDataShape;

std::vector<std::pair<std::int32_t, Value>> IntEntries(
    const std::map<std::int32_t, std::int32_t>& m) {
  std::vector<std::pair<std::int32_t, Value>> out;
  out.reserve(m.size());
  for (const auto& [k, v] : m) out.emplace_back(k, Value::Int32(v));
  return out;
}

// The lambdas given to EachValue pick one of these overloads by the member's C++ type, and the
// ReadMember set below mirrors them for reading. A new kind of plain member needs an overload in
// both.
Value ValueOf(bool b) { return Value::Bool(b); }
Value ValueOf(std::int32_t i) { return Value::Int32(i); }
Value ValueOf(double x) { return Value::Double(x); }
Value ValueOf(const engine::DateTime& t) { return nrbf::DateTimeValue(t); }

/// Member `name` of `c` into `v`; throws when it holds a value of another type.
void ReadMember(const nrbf::ClassView& c, std::string_view name, bool& v) { v = c.Bool(name); }
void ReadMember(const nrbf::ClassView& c, std::string_view name, std::int32_t& v) {
  v = c.Int(name);
}
void ReadMember(const nrbf::ClassView& c, std::string_view name, double& v) { v = c.Double(name); }
void ReadMember(const nrbf::ClassView& c, std::string_view name, engine::DateTime& v) {
  v = nrbf::ReadDateTime(c.Get(name), name);
}

// Adds one scene state to the graph and returns a reference to it. The object goes in empty, ahead
// of its three lists, and receives its values once the lists exist and can be referred to.
Value PlayerDataValue(nrbf::GraphBuilder& b, std::int32_t library, const PlayerData& p) {
  std::vector<Value> v;
  v.reserve(kPlayerDataMembers.size());
  detail::EachValue(p, [&](const auto& x) { v.push_back(ValueOf(x)); });
  const nrbf::ObjectId id = b.AddClass(PlayerDataShape(), library, {}).id;
  // Same order as the tail of kPlayerDataMembers; swapping two lists would store, say, knives
  // under the name of the fruits without any type error.
  for (const auto* list : {&p.FruitIds, &p.KnifeIds, &p.BoardIds}) v.push_back(b.IntList(*list));
  b.Peek().objects.at(id).values = std::move(v);
  return Value::Ref(id);
}

std::map<std::int32_t, std::int32_t> ReadIntMap(const nrbf::Graph& g, const Value& ref,
                                                std::string_view what) {
  std::map<std::int32_t, std::int32_t> out;
  // A single value of another type rejects the whole map instead of being skipped, and the message
  // names its key, as in "FruitAdsNum[3]".
  for (const auto& [key, value] : nrbf::ReadIntDictionary(g, ref, what)) {
    if (!value.Is(PrimitiveType::kInt32))
      throw nrbf::FormatError(fmt::format("{}[{}] is not a 32-bit integer", what, key));
    out[key] = value.AsInt32();
  }
  return out;
}

PlayerDataPtr ReadPlayerData(const nrbf::Graph& g, const Value& ref, std::string_view what) {
  const nrbf::ClassView c(g, ref, "PlayerData", true, kPlayerDataMembers, what);
  auto p = std::make_shared<PlayerData>();
  std::size_t member = 0;
  // The counter pairs the n-th value EachValue visits with the n-th name: 0 is goldNumber, 1 is
  // goldMultiple. If the two orders part, a value is read under another member's name, which
  // throws only when the types differ.
  detail::EachValue(*p, [&](auto& x) { ReadMember(c, kPlayerDataMembers[member++], x); });
  p->FruitIds = nrbf::ReadIntList(g, c.Get("FruitIds"), "FruitIds");
  p->KnifeIds = nrbf::ReadIntList(g, c.Get("KnifeIds"), "KnifeIds");
  p->BoardIds = nrbf::ReadIntList(g, c.Get("BoardIds"), "BoardIds");
  return p;
}

// The reach of the game: the ledger keeps levels at most PlayerData::kMaxLevel; reincarnation
// prices are infinite from level 14, so no play comes near the reincarnation limit.
constexpr std::int64_t kMaxLevel = PlayerData::kMaxLevel;
constexpr std::int64_t kMaxTransLifeLv = 1000;
constexpr std::int64_t kMaxBoxNumber = 299;
constexpr std::int64_t kMaxBoxStage = 3;
constexpr std::int64_t kMaxLimitHours = 8;

/// Collects the first value out of its range. Names are put together only for that one: the
/// check runs at every load.
class RangeCheck {
 public:
  /// Values of scene `scene` (-1: game-wide values).
  void Int(int scene, std::string_view name, std::int64_t v, std::int64_t lo, std::int64_t hi) {
    // Both bounds are inclusive. Once first_ is set later checks do nothing, so the message
    // depends on the order of the calls.
    if (first_.empty() && (v < lo || v > hi))
      first_ = fmt::format("{}{} is {}, outside {} … {}", Where(scene), name, v, lo, hi);
  }
  void Amount(int scene, std::string_view name, double v, double hi = DBL_MAX) {
    // The condition is written as the negation of what is allowed, so NaN and infinity fail along
    // with negative amounts, even where `hi` is DBL_MAX.
    if (first_.empty() && !(std::isfinite(v) && v >= 0 && v <= hi))
      first_ = fmt::format("{}{} is {}, not a finite amount in 0 … {}", Where(scene), name, v, hi);
  }
  void Fail(std::string text) {
    if (first_.empty()) first_ = std::move(text);
  }
  std::string Take() { return std::move(first_); }

 private:
  static std::string Where(int scene) {
    return scene < 0 ? std::string() : fmt::format("playerDatas[{}].", scene);
  }
  std::string first_;
};

// The checked members are 32-bit already, so a range of 0 … kInt turns away negative values and
// nothing else.
constexpr std::int64_t kInt = std::numeric_limits<std::int32_t>::max();

// Reports the first value of one scene outside its range; `at` is the scene's id and appears only
// in the message.
void CheckScene(RangeCheck& c, int at, const PlayerData& p) {
  // A boost doubles the multiple of the highest reincarnation level for a while.
  static const std::int64_t maxMultiple =
      2 * std::int64_t{ProhitHelper::GetGoldMultiple(kMaxTransLifeLv)};
  static constexpr std::string_view kLineLv[] = {"autoProhit1Lv", "autoProhit2Lv", "autoProhit3Lv",
                                                 "autoProhit4Lv"};
  static constexpr std::string_view kLine[] = {"autoProhit1", "autoProhit2", "autoProhit3",
                                               "autoProhit4"};
  c.Amount(at, "goldNumber", p.goldNumber);
  c.Int(at, "goldMultiple", p.goldMultiple, 1, maxMultiple);
  c.Int(at, "sliceProhitLv", p.sliceProhitLv, 1, kMaxLevel);
  for (int line = 1; line <= 4; ++line) {
    c.Int(at, kLineLv[line - 1], p.AutoProhitLv(line), 0, kMaxLevel);
    c.Amount(at, kLine[line - 1], p.AutoProhit(line));
  }
  c.Amount(at, "sliceProhit", p.sliceProhit);
  c.Int(at, "sliceNumber", p.sliceNumber, 0, kInt);
  c.Int(at, "sliceFruitNumber", p.sliceFruitNumber, 0, kInt);
  c.Int(at, "transLifeLv", p.transLifeLv, 1, kMaxTransLifeLv);
  c.Int(at, "boxNumber", p.boxNumber, 0, kMaxBoxNumber);
  // Only the sign is checked for the ids in use; whether the id is among the owned ones plays no
  // part here.
  c.Int(at, "currentFruit", p.currentFruit, 0, kInt);
  c.Int(at, "currentKnife", p.currentKnife, 0, kInt);
  c.Int(at, "currentBoard", p.currentBoard, 0, kInt);
  c.Amount(at, "perfectSliceRate", p.perfectSliceRate, 1.0);
  c.Int(at, "curBoxStage", p.curBoxStage, 0, kMaxBoxStage);
}

}  // namespace

// Returns a description of the first value out of range, or an empty string when there is none.
// Callers rely on that empty string as the sign of success.
std::string UnreachableValue(const UserData& d) {
  RangeCheck c;
  if (!d.playerDatas.count(0)) c.Fail("playerDatas holds no main scene (0)");
  c.Int(-1, "currentScene", d.currentScene, 0, 1);
  c.Int(-1, "sliceNum", d.sliceNum, 0, kInt);
  c.Int(-1, "sliceFruitNum", d.sliceFruitNum, 0, kInt);
  c.Int(-1, "slicePerfectNum", d.slicePerfectNum, 0, kInt);
  // A double of 1e39 is finite but does not fit the float that DiamondNumber returns, hence
  // FLT_MAX in place of the default bound.
  c.Amount(-1, "diamondNumber", d.diamondNumber, FLT_MAX);  // read through a 32-bit float
  c.Int(-1, "watchAdsNum", d.watchAdsNum, 0, kInt);
  c.Int(-1, "limitHours", d.limitHours, 0, kMaxLimitHours);
  for (const auto& [name, map] : {std::pair{"FruitAdsNum", &d.FruitAdsNum},
                                  {"KnifeAdsNum", &d.KnifeAdsNum},
                                  {"BoardAdsNum", &d.BoardAdsNum}})
    for (const auto& [id, n] : *map)
      if (n < 0) c.Fail(fmt::format("{}[{}] is {}, below 0", name, id, n));
  // A null scene is passed over, as there is nothing to range-check; FromNrbf is what refuses one
  // in a stream.
  for (const auto& [id, scene] : d.playerDatas)
    if (scene) CheckScene(c, id, *scene);
  return c.Take();
}

namespace {

/// The record of a stored stream, refused when a value lies outside the game's reach.
UserData DecodeReachable(std::string_view bytes) {
  UserData d = DecodeUserData(bytes);
  if (std::string why = UnreachableValue(d); !why.empty())
    throw nrbf::FormatError("a value the game cannot reach: " + why);
  return d;
}

}  // namespace

// Throws on text that does not decode as well as on a decoded value out of range, so a caller gets
// a checked record or an exception.
UserData DecodeStoredRecord(std::string_view text) {
  return DecodeReachable(PlayerPrefsSerializer::ReadStream(text));
}

nrbf::Graph ToNrbf(const UserData& d) {
  nrbf::GraphBuilder b;
  // The root enters the graph before the library does, so it starts with library id 0 and receives
  // the real one two lines below.
  const nrbf::ObjectId root = b.AddClass(UserDataShape(), 0, {}).id;
  const std::int32_t library = b.Library(kLibraryName);
  b.Peek().objects.at(root).libraryId = library;
  std::vector<Value> v;
  v.reserve(kUserDataMembers.size());
  // From here to the last push_back the order must follow kUserDataMembers, since the values carry
  // no names of their own.
  detail::EachValue(d, [&](const auto& x) { v.push_back(ValueOf(x)); });
  const TypeInfo intType = Prim(PrimitiveType::kInt32);
  v.push_back(b.IntDictionary(intType, nrbf::kInt32Qualified, IntEntries(d.adsItemTime)));

  // The scene map first, its states after it, in the order the reference writer queues them.
  std::vector<std::pair<std::int32_t, Value>> scenes;
  // Keyed by address, so a state shared by several scenes is written once. If scenes 0 and 1 hold
  // the same pointer, the map gets two references to one object, and FromNrbf makes them one
  // shared state again.
  std::map<const PlayerData*, Value> written;
  for (const auto& [id, pd] : d.playerDatas) {
    if (!pd) {
      scenes.emplace_back(id, Value::Null());
      continue;
    }
    auto it = written.find(pd.get());
    if (it == written.end()) it = written.emplace(pd.get(), PlayerDataValue(b, library, *pd)).first;
    scenes.emplace_back(id, it->second);
  }
  const TypeInfo dataType{BinaryType::kClass, PrimitiveType::kNull, "PlayerData", library};
  v.push_back(b.IntDictionary(dataType, kPlayerDataQualified, scenes));
  for (const auto* m : {&d.FruitAdsNum, &d.KnifeAdsNum, &d.BoardAdsNum})
    v.push_back(b.IntDictionary(intType, nrbf::kInt32Qualified, IntEntries(*m)));
  b.Peek().objects.at(root).values = std::move(v);
  return b.Take();
}

// Fills a local record and moves it to `out` as the last step, so an exception on the way leaves
// the caller's record as it was.
void FromNrbf(const nrbf::Graph& g, UserData* out) {
  const nrbf::ClassView c(g, Value::Ref(g.root), "UserData", true, kUserDataMembers, "the record");
  UserData d;
  std::size_t member = 0;
  detail::EachValue(d, [&](auto& x) { ReadMember(c, kUserDataMembers[member++], x); });
  d.adsItemTime = ReadIntMap(g, c.Get("adsItemTime"), "adsItemTime");
  d.FruitAdsNum = ReadIntMap(g, c.Get("FruitAdsNum"), "FruitAdsNum");
  d.KnifeAdsNum = ReadIntMap(g, c.Get("KnifeAdsNum"), "KnifeAdsNum");
  d.BoardAdsNum = ReadIntMap(g, c.Get("BoardAdsNum"), "BoardAdsNum");
  // The UserData constructor has already made scenes 0 and 1. Without this clear, a stream holding
  // only scene 0 would come back with a default scene 1 it never stored.
  d.playerDatas.clear();
  std::map<nrbf::ObjectId, PlayerDataPtr> shared;
  for (const auto& [scene, value] :
       nrbf::ReadIntDictionary(g, c.Get("playerDatas"), "playerDatas")) {
    const std::string what = fmt::format("playerDatas[{}]", scene);
    if (value.IsNull()) throw nrbf::FormatError(what + " is null");
    if (value.kind != Value::Kind::kReference) throw nrbf::FormatError(what + " is not an object");
    // Indexing by object id gives a null slot the first time an object is met and the decoded
    // state after that, so scenes referring to one object end up with one PlayerData.
    PlayerDataPtr& slot = shared[value.ref];
    if (!slot) slot = ReadPlayerData(g, value, what);
    d.playerDatas[scene] = slot;
  }
  *out = std::move(d);
}

// Applies no range check itself; EncodeStoredRecord is the entry that verifies what it writes.
std::string EncodeUserData(const UserData& data) {
  if (std::optional<std::string> bytes = detail::WriteRecordStream(data)) return std::move(*bytes);
  return nrbf::Write(ToNrbf(data));
}

UserData DecodeImportedRecord(std::string_view text) {
  UserData d = DecodeStoredRecord(text);
  // The text is dropped; the call is made for its exceptions, so a record that decodes but could
  // not be saved again is refused at import.
  EncodeStoredRecord(d);
  return d;
}

std::string EncodeStoredRecord(const UserData& data) {
  // A lower bound of the stream: four bytes per listed id, eight per map entry, every scene
  // written out in full. Above the limit nothing is encoded (it could take hundreds of MB).
  std::size_t least = 8 * (data.adsItemTime.size() + data.FruitAdsNum.size() +
                           data.KnifeAdsNum.size() + data.BoardAdsNum.size());
  for (const auto& [id, scene] : data.playerDatas)
    if (scene)
      least += 8 + 4 * (scene->FruitIds.size() + scene->KnifeIds.size() + scene->BoardIds.size());
  constexpr std::size_t kLimit = PlayerPrefsSerializer::kMaxValueBytes;
  // Base64 turns 3 bytes into 4 characters. One ad entry and one scene with 10 ids give 8 + 8 + 40
  // = 56 bytes, and 56 / 3 * 4 is 72. Dividing first rounds down, which keeps the estimate from
  // exceeding the encoded length of those bytes.
  if (least / 3 * 4 > kLimit)
    throw nrbf::FormatError(fmt::format(
        "the record would take more than {} bytes stored (the limit a start reads is {})",
        least / 3 * 4, kLimit));
  const std::string bytes = EncodeUserData(data);
  std::string text = nrbf::Base64Encode(bytes);
  // What the next start does with the text, but for decoding the base64 just encoded.
  PlayerPrefsSerializer::CheckSize(text);
  // Only the exception matters, the decoded record is discarded. This is also where a save gets
  // its range check, since neither EncodeUserData nor the size tests look at the values.
  DecodeReachable(bytes);
  return text;
}

// Checks the form of the stream but not the ranges; DecodeReachable adds those. Whatever
// ReadRecordStream declines is read again from the start through the graph, whose errors then
// reach the caller.
UserData DecodeUserData(std::string_view bytes) {
  if (std::optional<UserData> d = detail::ReadRecordStream(bytes)) return std::move(*d);
  UserData d;
  FromNrbf(nrbf::Read(bytes), &d);
  return d;
}

}  // namespace game
