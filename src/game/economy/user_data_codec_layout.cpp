#include "game/economy/user_data_codec_layout.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "game/core/nrbf/bytes.h"
#include "game/core/nrbf/dotnet.h"
#include "game/core/nrbf/records.h"
#include "game/economy/item_types.h"
#include "game/economy/user_data_codec.h"

namespace game::detail {
namespace {

using nrbf::ObjectId;
namespace bytes = nrbf::bytes;

constexpr ObjectId kRoot = 1;
constexpr ObjectId kLibrary = 2;  // the builder numbers the library right after the root

/// The bytes that do not depend on the record's values: the stream header, the library record,
/// each class's metadata and the element types of the pair arrays, put together by the graph
/// writer's own functions from the shapes ToNrbf uses.
struct Layout {
  std::string start;  // the header and the library record
  bytes::ClassHead userData, playerData, comparer, list;
  bytes::ClassHead dict[2][2];  // [a scene map][with pairs]
  bytes::ClassHead pair[2];     // [a scene map]
  std::string pairArray[2];     // after an array's length: element type, pair class name
  /// Every part above once, with room for each class record's type and ids.
  std::size_t fixedBytes = 0;
};

const Layout& TheLayout() {
  // Constant bytes derived from constant shapes, built once on first use.
  static const Layout layout = [] {
    Layout l;
    bytes::U8(l.start, nrbf::kSerializedStreamHeader);
    for (std::int32_t v : {kRoot, -1, 1, 0}) bytes::I32(l.start, v);
    bytes::U8(l.start, nrbf::kBinaryLibrary);
    bytes::I32(l.start, kLibrary);
    bytes::String(l.start, kLibraryName);
    l.userData = bytes::ClassMetadata(*UserDataShape(), kLibrary);
    l.playerData = bytes::ClassMetadata(*PlayerDataShape(), kLibrary);
    l.list = bytes::ClassMetadata(*nrbf::IntListShape(), 0);
    const nrbf::TypeInfo types[2] = {
        {nrbf::BinaryType::kPrimitive, nrbf::PrimitiveType::kInt32, {}, 0},
        {nrbf::BinaryType::kClass, nrbf::PrimitiveType::kNull, "PlayerData", kLibrary}};
    const std::string qualified[2] = {nrbf::kInt32Qualified, kPlayerDataQualified};
    for (int scene = 0; scene < 2; ++scene) {
      const nrbf::DictionaryShapes& s = nrbf::IntDictionaryShapes(types[scene], qualified[scene]);
      l.dict[scene][0] = bytes::ClassMetadata(*s.empty, 0);
      l.dict[scene][1] = bytes::ClassMetadata(*s.withPairs, 0);
      l.pair[scene] = bytes::ClassMetadata(*s.pair, 0);
      l.comparer = bytes::ClassMetadata(*s.comparer, 0);
      bytes::U8(l.pairArray[scene], static_cast<std::uint8_t>(nrbf::BinaryType::kSystemClass));
      bytes::String(l.pairArray[scene], s.pairName);
    }
    l.fixedBytes = l.start.size() + l.pairArray[0].size() + l.pairArray[1].size();
    for (const bytes::ClassHead* h :
         {&l.userData, &l.playerData, &l.comparer, &l.list, &l.dict[0][0], &l.dict[0][1],
          &l.dict[1][0], &l.dict[1][1], &l.pair[0], &l.pair[1]})
      l.fixedBytes += 9 + h->afterId.size();
    return l;
  }();
  return layout;
}

std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

/// Puts the stream together in place: the buffer is sized once for the most the record can
/// take (the bound WriteStream computes) and cut to what was written.
class Buffer {
 public:
  void Size(std::size_t bound) {
    s_.resize(bound);
    p_ = s_.data();
  }
  void Put(const void* b, std::size_t n) {
    assert(static_cast<std::size_t>(p_ - s_.data()) + n <= s_.size() && "over the bound");
    std::memcpy(p_, b, n);
    p_ += n;
  }
  std::string Take() {
    s_.resize(static_cast<std::size_t>(p_ - s_.data()));
    return std::move(s_);
  }

 private:
  std::string s_;
  char* p_ = nullptr;
};

/// Compares the stream with given bytes as it is put together, instead of writing it.
class Comparison {
 public:
  explicit Comparison(std::string_view expected)
      : p_(expected.data()), end_(expected.data() + expected.size()) {}
  void Size(std::size_t) {}
  void Put(const void* b, std::size_t n) {
    if (same_ && static_cast<std::size_t>(end_ - p_) >= n && std::memcmp(p_, b, n) == 0)
      p_ += n;
    else
      same_ = false;
  }
  /// The stream was exactly the expected bytes.
  bool Same() const { return same_ && p_ == end_; }

 private:
  const char* p_;
  const char* end_;
  bool same_ = true;
};

/// The record kinds of the stream over a sink (a Buffer or a Comparison).
template <class Sink>
class Out {
 public:
  explicit Out(Sink& sink) : sink_(sink) {}
  void U8(std::uint8_t b) { sink_.Put(&b, 1); }
  void I32(std::int32_t v) { Le(static_cast<std::uint32_t>(v)); }
  void U64(std::uint64_t v) { Le(v); }
  void Raw(std::string_view b) { sink_.Put(b.data(), b.size()); }
  void Value(bool v) { U8(v ? 1 : 0); }
  void Value(std::int32_t v) { I32(v); }
  void Value(double v) { U64(Bits(v)); }
  void Value(const engine::DateTime& t) { U64(nrbf::DateTimeValue(t).bits); }
  void Ref(ObjectId id) {
    char b[5] = {static_cast<char>(nrbf::kMemberReference)};
    Le(static_cast<std::uint32_t>(id), b + 1);
    sink_.Put(b, 5);
  }
  /// A class record: with its metadata when `first` is 0 (then `first` becomes `id`), else
  /// naming the first object of its class, as the writer does for every later one.
  void Class(const bytes::ClassHead& head, ObjectId id, ObjectId& first) {
    if (first == 0) {
      U8(head.recordType);
      I32(id);
      Raw(head.afterId);
      first = id;
    } else {
      U8(nrbf::kClassWithId);
      I32(id);
      I32(first);
    }
  }

 private:
  template <class T>
  static void Le(T v, char* b) {
    for (std::size_t i = 0; i < sizeof v; ++i) b[i] = static_cast<char>(v >> (8 * i));
  }
  template <class T>
  void Le(T v) {
    char b[sizeof v];
    Le(v, b);
    sink_.Put(b, sizeof v);
  }
  Sink& sink_;
};

using IntMap = std::map<std::int32_t, std::int32_t>;
using IdList = std::vector<std::int32_t>;

/// The object ids the graph builder hands out for one map: the dictionary, then (the first
/// map only) the shared comparer, then the pairs' array and the pairs.
struct MapIds {
  std::size_t size = 0;
  ObjectId dict = 0, array = 0, pairs = 0;
};
struct SceneIds {
  ObjectId state = 0;
  ObjectId list[3] = {}, items[3] = {};
};

/// Writes the stream of `d` into `sink`; false (nothing written) when a scene state is null or
/// shared.
template <class Sink>
bool WriteStream(const UserData& d, Sink& sink) {
  std::vector<const PlayerData*> scenes;
  scenes.reserve(d.playerDatas.size());
  for (const auto& [id, p] : d.playerDatas) {
    if (!p) return false;
    scenes.push_back(p.get());
  }
  // Shared states: a few compared pairwise, more (a decoded hostile record) sorted.
  if (scenes.size() <= 16) {
    for (std::size_t i = 1; i < scenes.size(); ++i)
      if (std::find(scenes.begin(), scenes.begin() + static_cast<std::ptrdiff_t>(i), scenes[i]) !=
          scenes.begin() + static_cast<std::ptrdiff_t>(i))
        return false;
  } else {
    std::vector<const PlayerData*> sorted = scenes;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
  }
  const Layout& l = TheLayout();

  // Ids in the order ToNrbf asks for them.
  ObjectId next = kLibrary + 1, comparer = 0, emptyItems = 0;
  const auto mapIds = [&](std::size_t size) {
    MapIds m;
    m.size = size;
    m.dict = next++;
    if (comparer == 0) comparer = next++;
    if (size) {
      m.array = next++;
      m.pairs = next;
      next += static_cast<ObjectId>(size);
    }
    return m;
  };
  // In member order: adsItemTime, playerDatas, FruitAdsNum, KnifeAdsNum, BoardAdsNum.
  const IntMap* ints[5] = {&d.adsItemTime, nullptr, &d.FruitAdsNum, &d.KnifeAdsNum, &d.BoardAdsNum};
  MapIds maps[5];
  maps[0] = mapIds(d.adsItemTime.size());
  std::vector<SceneIds> sceneIds(scenes.size());
  std::size_t listed = 0;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    SceneIds& s = sceneIds[i];
    s.state = next++;
    for (int k = 0; k < 3; ++k) {
      s.list[k] = next++;
      const std::size_t n = scenes[i]->Owned(kShopTypes[k]).size();
      listed += n;
      if (n)
        s.items[k] = next++;
      else
        s.items[k] = emptyItems ? emptyItems : (emptyItems = next++);
    }
  }
  maps[1] = mapIds(scenes.size());
  for (int m = 2; m < 5; ++m) maps[m] = mapIds(ints[m]->size());

  // Beyond the metadata written once: the root's values (91 bytes); per map its record,
  // values and array header with the element type (at most 41 and the type); per pair its
  // record and values (at most 18); per scene state 136; per list its record and values (22)
  // and its array's header (10) and items (a capacity of at most 2n + 4).
  std::size_t bound = l.fixedBytes + 128 + 5 * (64 + l.pairArray[1].size());
  for (const MapIds& m : maps) bound += 32 * m.size;
  bound += scenes.size() * (256 + 3 * (64 + 16)) + 8 * listed;
  sink.Size(bound);
  Out<Sink> out(sink);
  out.Raw(l.start);
  ObjectId firstRoot = 0;
  out.Class(l.userData, kRoot, firstRoot);
  EachValue(d, [&](const auto& v) { out.Value(v); });
  for (const MapIds& m : maps) out.Ref(m.dict);

  // The writer's queue: the maps, the comparer, the pairs' arrays (pairs embedded), the scene
  // states, their lists, the lists' items.
  ObjectId firstDict[2][2] = {};
  for (int m = 0; m < 5; ++m) {
    const int scene = m == 1, full = maps[m].size != 0;
    out.Class(l.dict[scene][full], maps[m].dict, firstDict[scene][full]);
    out.I32(static_cast<std::int32_t>(maps[m].size));
    out.Ref(comparer);
    out.I32(nrbf::DictionaryHashSize(maps[m].size));
    if (full) out.Ref(maps[m].array);
  }
  ObjectId firstComparer = 0;
  out.Class(l.comparer, comparer, firstComparer);
  ObjectId firstPair[2] = {};
  for (int m = 0; m < 5; ++m) {
    if (!maps[m].size) continue;
    const int scene = m == 1;
    out.U8(nrbf::kBinaryArray);
    out.I32(maps[m].array);
    out.U8(0);  // single-dimensional
    out.I32(1);
    out.I32(static_cast<std::int32_t>(maps[m].size));
    out.Raw(l.pairArray[scene]);
    ObjectId pair = maps[m].pairs;
    if (scene) {
      std::size_t i = 0;
      for (const auto& [key, state] : d.playerDatas) {
        out.Class(l.pair[1], pair++, firstPair[1]);
        out.I32(key);
        out.Ref(sceneIds[i++].state);
      }
    } else {
      for (const auto& [key, value] : *ints[m]) {
        out.Class(l.pair[0], pair++, firstPair[0]);
        out.I32(key);
        out.I32(value);
      }
    }
  }
  ObjectId firstState = 0;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const PlayerData& p = *scenes[i];
    out.Class(l.playerData, sceneIds[i].state, firstState);
    EachValue(p, [&](const auto& v) { out.Value(v); });
    for (ObjectId list : sceneIds[i].list) out.Ref(list);
  }
  ObjectId firstList = 0;
  for (std::size_t i = 0; i < scenes.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      out.Class(l.list, sceneIds[i].list[k], firstList);
      out.Ref(sceneIds[i].items[k]);
      const auto n = static_cast<std::int32_t>(scenes[i]->Owned(kShopTypes[k]).size());
      out.I32(n);  // _size
      out.I32(n);  // _version: one change per append
    }
  bool emptyWritten = false;
  for (std::size_t i = 0; i < scenes.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      const IdList& items = scenes[i]->Owned(kShopTypes[k]);
      if (items.empty() && std::exchange(emptyWritten, true)) continue;
      const std::size_t capacity = nrbf::IntListCapacity(items.size());
      out.U8(nrbf::kArraySinglePrimitive);
      out.I32(sceneIds[i].items[k]);
      out.I32(static_cast<std::int32_t>(capacity));
      out.U8(static_cast<std::uint8_t>(nrbf::PrimitiveType::kInt32));
      for (std::int32_t v : items) out.I32(v);
      for (std::size_t n = items.size(); n < capacity; ++n) out.I32(0);
    }
  out.U8(nrbf::kMessageEnd);
  return true;
}

}  // namespace

std::optional<std::string> WriteRecordStream(const UserData& d) {
  Buffer b;
  if (!WriteStream(d, b)) return std::nullopt;
  return b.Take();
}

namespace {

/// Reads what WriteRecordStream writes, loosely: ids and metadata references are skipped and
/// counts taken as they come. The caller compares the record's own stream with the input, so
/// anything this lets through that the writer would not have written is refused there. A read
/// past the end, or a count beyond the bytes left, stops it.
class In {
 public:
  explicit In(std::string_view b) : b_(b) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && pos_ == b_.size(); }
  std::size_t Left() const { return b_.size() - pos_; }
  void Fail() { ok_ = false; }

  std::uint64_t Uint(std::size_t size) {
    if (!ok_ || size > Left()) {
      Fail();
      return 0;
    }
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < size; ++i)
      v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(b_[pos_ + i])) << (8 * i);
    pos_ += size;
    return v;
  }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Uint(1)); }
  std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Uint(4))); }
  double Double() {
    const std::uint64_t b = Uint(8);
    double v;
    std::memcpy(&v, &b, sizeof v);
    return v;
  }
  void Value(bool& v) { v = U8() != 0; }
  void Value(std::int32_t& v) { v = I32(); }
  void Value(double& v) { v = Double(); }
  void Value(engine::DateTime& t) {
    const nrbf::Value v = nrbf::Value::Prim(nrbf::PrimitiveType::kDateTime, Uint(8));
    // Out of range: left to the graph reader, which names the member.
    if (static_cast<std::int64_t>(v.bits & 0x3fff'ffff'ffff'ffffULL) > engine::DateTime::kMaxTicks)
      Fail();
    if (ok_) t = nrbf::ReadDateTime(v, "a date-time");
  }
  void Skip(std::size_t n) {
    if (!ok_ || n > Left())
      Fail();
    else
      pos_ += n;
  }
  void Expect(std::string_view s) {
    if (!ok_ || s.size() > Left() || b_.compare(pos_, s.size(), s) != 0)
      Fail();
    else
      pos_ += s.size();
  }
  void Record(std::uint8_t type) {
    if (U8() != type) Fail();
  }
  void Ref() {
    Record(nrbf::kMemberReference);
    Skip(4);
  }
  /// A class record with the metadata of one of `heads` (its index), or with a metadata id
  /// (-1: which class it is of is up to the caller).
  int Class(std::initializer_list<const bytes::ClassHead*> heads) {
    const std::uint8_t type = U8();
    Skip(4);  // the object id
    if (type == nrbf::kClassWithId) {
      Skip(4);
      return -1;
    }
    int i = 0;
    for (const bytes::ClassHead* h : heads) {
      if (ok_ && h->recordType == type && h->afterId.size() <= Left() &&
          b_.compare(pos_, h->afterId.size(), h->afterId) == 0) {
        pos_ += h->afterId.size();
        return i;
      }
      ++i;
    }
    Fail();
    return -1;
  }
  /// A count of things of at least `bytesEach` bytes each still to come.
  std::size_t Count(std::size_t bytesEach) {
    const std::int32_t n = I32();
    if (n < 0 || static_cast<std::size_t>(n) > Left() / bytesEach) {
      Fail();
      return 0;
    }
    return static_cast<std::size_t>(n);
  }

 private:
  std::string_view b_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace

std::optional<UserData> ReadRecordStream(std::string_view bytes) {
  const Layout& l = TheLayout();
  In in(bytes);
  in.Expect(l.start);
  in.Class({&l.userData});
  UserData d;
  EachValue(d, [&](auto& v) { in.Value(v); });
  for (int m = 0; m < 5; ++m) in.Ref();
  d.playerDatas.clear();  // the default scenes

  // A map's size is its version; a pair takes at least 9 bytes (ClassWithId, key, value).
  constexpr std::size_t kPairBytes = 9 + 8;
  std::size_t sizes[5] = {};
  for (int m = 0; m < 5; ++m) {
    const int scene = m == 1;
    in.Class({&l.dict[scene][0], &l.dict[scene][1]});
    sizes[m] = in.Count(kPairBytes);
    in.Ref();
    in.I32();  // the hash size, checked by the comparison
    if (sizes[m]) in.Ref();
  }
  in.Class({&l.comparer});
  IntMap* ints[5] = {&d.adsItemTime, nullptr, &d.FruitAdsNum, &d.KnifeAdsNum, &d.BoardAdsNum};
  std::vector<std::int32_t> sceneKeys;
  for (int m = 0; m < 5 && in.Ok(); ++m) {
    if (!sizes[m]) continue;
    const int scene = m == 1;
    in.Record(nrbf::kBinaryArray);
    in.Skip(4 + 1 + 4 + 4);  // id, kind, rank, length
    in.Expect(l.pairArray[scene]);
    if (scene) sceneKeys.reserve(sizes[m]);
    for (std::size_t i = 0; i < sizes[m] && in.Ok(); ++i) {
      in.Class({&l.pair[scene]});
      const std::int32_t key = in.I32();
      if (scene) {
        in.Ref();
        sceneKeys.push_back(key);
      } else {
        const std::int32_t value = in.I32();
        ints[m]->emplace_hint(ints[m]->end(), key, value);
      }
    }
  }
  std::vector<PlayerData*> states;
  states.reserve(sceneKeys.size());
  for (std::size_t i = 0; i < sceneKeys.size() && in.Ok(); ++i) {
    auto state = std::make_shared<PlayerData>();
    in.Class({&l.playerData});
    EachValue(*state, [&](auto& v) { in.Value(v); });
    for (int k = 0; k < 3; ++k) in.Ref();
    // A key twice is no stream of a map, and the map would drop the state its lists belong to.
    if (!d.playerDatas.emplace(sceneKeys[i], state).second) {
      in.Fail();
      break;
    }
    states.push_back(state.get());
  }
  std::vector<std::size_t> listSizes;
  listSizes.reserve(3 * states.size());
  for (std::size_t i = 0; i < 3 * states.size() && in.Ok(); ++i) {
    in.Class({&l.list});
    in.Ref();
    listSizes.push_back(in.Count(4));
    in.I32();  // the version
  }
  bool emptyRead = false;
  for (std::size_t i = 0; i < listSizes.size() && in.Ok(); ++i) {
    const std::size_t n = listSizes[i];
    if (n == 0 && std::exchange(emptyRead, true)) continue;
    in.Record(nrbf::kArraySinglePrimitive);
    in.Skip(4);
    const std::size_t capacity = in.Count(4);
    in.Record(static_cast<std::uint8_t>(nrbf::PrimitiveType::kInt32));
    if (capacity < n) in.Fail();
    if (!in.Ok()) break;
    IdList& items = states[i / 3]->Owned(kShopTypes[i % 3]);
    items.resize(n);
    for (std::int32_t& v : items) v = in.I32();
    in.Skip(4 * (capacity - n));
  }
  in.Record(nrbf::kMessageEnd);
  if (!in.AtEnd()) return std::nullopt;
  // Accepted only when it is exactly what the writer makes of the record read.
  Comparison again(bytes);
  if (!WriteStream(d, again) || !again.Same()) return std::nullopt;
  return d;
}

}  // namespace game::detail
