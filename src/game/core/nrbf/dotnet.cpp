/*
 * Builds and reads the record graphs of int-keyed dictionaries, int lists and date-times as .NET
 * serializes them. On the way out, GraphBuilder adds class and array objects to one graph, numbers
 * them from one id sequence and links them by reference values; names and shapes come from shared
 * constants. On the way in, ClassView checks an object's class and member names once, then hands
 * out typed members, and the Read functions use it to turn a reference back into plain vectors.
 * Input that does not fit the expected form ends in a FormatError whose text starts with the
 * caller's description of the value.
 */
#include "game/core/nrbf/dotnet.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include <fmt/format.h>

namespace game::nrbf {
namespace {

// The same prefixes build names when writing and match them when reading, so a change here affects
// both directions.
constexpr std::string_view kDictionaryPrefix = "System.Collections.Generic.Dictionary`2";
constexpr std::string_view kPairPrefix = "System.Collections.Generic.KeyValuePair`2";
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1";

// Each type argument gets its own brackets because a qualified name contains commas itself: "A"
// and "B" give "[[A],[B]]".
std::string Pair(const std::string& a, const std::string& b) {
  return fmt::format("[[{}],[{}]]", a, b);
}

TypeInfo Prim(PrimitiveType t) { return {BinaryType::kPrimitive, t, {}, 0}; }
TypeInfo SystemClass(std::string name) {
  return {BinaryType::kSystemClass, PrimitiveType::kNull, std::move(name), 0};
}

bool IsPrime(std::int64_t n) {
  if (n < 2) return false;
  // Comparing d * d with n in 64 bits keeps the product from overflowing for the candidates below
  // 2^31 that GetPrime tries.
  for (std::int64_t d = 2; d * d <= n; ++d)
    if (n % d == 0) return false;
  return true;
}

// The prime table of the reference implementation's hash helpers, then its search rule.
std::int64_t GetPrime(std::int64_t min) {
  static constexpr std::int64_t kPrimes[] = {
      3,     7,     11,    17,    23,    29,    37,    47,    59,    71,    89,    107,
      131,   163,   197,   239,   293,   353,   431,   521,   631,   761,   919,   1103,
      1327,  1597,  1931,  2333,  2801,  3371,  4049,  4861,  5839,  7013,  8419,  10103,
      12143, 14591, 17519, 21023, 25229, 30293, 36353, 43627, 52361, 62851, 75431, 90523};
  for (std::int64_t p : kPrimes)
    if (p >= min) return p;
  // Past the table only odd numbers are tried, as min | 1 makes the start odd: 2 * 90523 = 181046
  // starts at 181047. The bound keeps a found prime within a 32-bit integer.
  for (std::int64_t i = min | 1; i < (std::int64_t{1} << 31); i += 2)
    if (IsPrime(i) && (i - 1) % 101 != 0) return i;
  return min;
}

}  // namespace

const char* const kInt32Qualified =
    "System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

std::string DictionaryName(const std::string& k, const std::string& v) {
  return std::string(kDictionaryPrefix) + Pair(k, v);
}
std::string ListName(const std::string& item) { return fmt::format("{}[[{}]]", kListPrefix, item); }

// Replays the growth of a table filled one entry at a time, since the size depends on that history
// and not just on the smallest prime that fits. Three entries give 3; a fourth finds the table
// full at n = 3 and asks for GetPrime(6) = 7; an eighth asks for GetPrime(14) = 17.
std::int32_t DictionaryHashSize(std::size_t count) {
  if (count == 0) return 0;
  std::int64_t size = GetPrime(0);
  for (std::size_t n = 0; n < count; ++n)
    if (static_cast<std::int64_t>(n) == size) size = GetPrime(2 * size);
  return static_cast<std::int32_t>(size);
}

GraphBuilder::GraphBuilder() = default;

// Returns the id already given to this name, if there is one, so a library is listed once however
// often it is asked for. New ids come from the same sequence as object ids.
std::int32_t GraphBuilder::Library(const std::string& name) {
  for (const auto& [id, n] : g_.libraries)
    if (n == name) return id;
  const std::int32_t id = NextId();
  g_.libraries[id] = name;
  return id;
}

// An id of 0 asks for the next free one; an id already in the graph has its object replaced. The
// first object added becomes the root, so the outermost object has to be added before the ones it
// refers to.
Object& GraphBuilder::Add(Object o) {
  if (o.id == 0) o.id = NextId();
  if (g_.objects.empty()) g_.root = o.id;
  const ObjectId id = o.id;
  auto [it, fresh] = g_.objects.try_emplace(id, std::move(o));
  // try_emplace leaves its argument unmoved when the key exists, so `o` still holds the object
  // here.
  if (!fresh) it->second = std::move(o);
  return it->second;
}

Object& GraphBuilder::AddClass(ShapePtr shape, std::int32_t libraryId, std::vector<Value> values) {
  Object o;
  o.kind = Object::Kind::kClass;
  o.shape = std::move(shape);
  o.libraryId = libraryId;
  o.values = std::move(values);
  return Add(std::move(o));
}

// Built once per value type and shared, so a save neither formats the long type names again
// nor compares them deeply.
const DictionaryShapes& IntDictionaryShapes(const TypeInfo& valueType,
                                            const std::string& valueQualified) {
  // Process-wide: a cache of constant shapes, keyed by everything they are built from. A
  // handful of value types in a program: a list searched under the lock, entries never removed
  // (a deque keeps them in place).
  struct Entry {
    TypeInfo type;
    std::string qualified;
    DictionaryShapes shapes;
  };
  static std::mutex mutex;
  static std::deque<Entry> cache;
  std::lock_guard lock(mutex);
  // Both parts of the key must match: the type information describes the member, while the
  // qualified name goes into the class names.
  for (Entry& e : cache)
    if (e.type == valueType && e.qualified == valueQualified) return e.shapes;
  // The entry is filled while the lock is still held, so no other thread can find it half built.
  // The returned reference stays valid after the unlock because push_back on a deque does not move
  // existing elements.
  cache.push_back({valueType, valueQualified, {}});
  DictionaryShapes& d = cache.back().shapes;
  d.pairName = std::string(kPairPrefix) + Pair(kInt32Qualified, valueQualified);
  const std::string comparerName =
      fmt::format("System.Collections.Generic.GenericEqualityComparer`1[[{}]]", kInt32Qualified);
  ClassShape dict;
  dict.name = DictionaryName(kInt32Qualified, valueQualified);
  dict.members = {{"Version", Prim(PrimitiveType::kInt32)},
                  {"Comparer", SystemClass(comparerName)},
                  {"HashSize", Prim(PrimitiveType::kInt32)}};
  // This copy has to be taken before KeyValuePairs is appended: an empty dictionary is written
  // with three members, a filled one with four.
  d.empty = std::make_shared<ClassShape>(dict);
  dict.members.push_back({"KeyValuePairs", SystemClass(d.pairName + "[]")});
  d.withPairs = std::make_shared<ClassShape>(std::move(dict));
  d.pair = std::make_shared<ClassShape>(
      ClassShape{d.pairName, {{"key", Prim(PrimitiveType::kInt32)}, {"value", valueType}}, true});
  d.comparer = std::make_shared<ClassShape>(ClassShape{comparerName, {}, true});
  return d;
}

// Adds the dictionary, then the comparer if this is the first dictionary, then the pair array and
// the pairs, and returns a reference to the dictionary. That order fixes the ids handed out. Keys
// in `entries` should be unique, as ReadIntDictionary refuses a repeated one.
Value GraphBuilder::IntDictionary(const TypeInfo& valueType, const std::string& valueQualified,
                                  const std::vector<std::pair<std::int32_t, Value>>& entries) {
  const DictionaryShapes& shapes = IntDictionaryShapes(valueType, valueQualified);
  const ShapePtr& shape = entries.empty() ? shapes.empty : shapes.withPairs;
  const std::string& pairName = shapes.pairName;
  Object& dict = AddClass(shape, 0, {});
  // Only the id is kept: the values are set through it at the end, once the ids they refer to
  // exist, without relying on `dict` staying valid across the later additions.
  const ObjectId dictId = dict.id;
  // One comparer object serves all int-keyed dictionaries of this builder; 0 means none has been
  // added yet.
  if (comparer_ == 0) comparer_ = AddClass(shapes.comparer, 0, {}).id;
  // The values follow the member order of the shape: Version, Comparer, HashSize, then
  // KeyValuePairs if present. Version equals the entry count, as if each entry had been added
  // once; four entries give 4, the comparer and 7.
  std::vector<Value> values = {Value::Int32(static_cast<std::int32_t>(entries.size())),
                               Value::Ref(comparer_),
                               Value::Int32(DictionaryHashSize(entries.size()))};
  if (!entries.empty()) {
    Object array;
    array.kind = Object::Kind::kArray;
    array.element = SystemClass(pairName);
    array.lengths = {static_cast<std::int32_t>(entries.size())};
    const ObjectId arrayId = Add(std::move(array)).id;
    const ShapePtr& pairShape = shapes.pair;
    std::vector<Value> elements;
    elements.reserve(entries.size());
    for (const auto& [key, value] : entries) {
      Object& pair = AddClass(pairShape, 0, {Value::Int32(key), value});
      pair.valueType = true;
      elements.push_back(Value::Ref(pair.id));
    }
    // The array was added before its pairs to get the lower id, so its elements can be filled in
    // only now.
    g_.objects.at(arrayId).values = std::move(elements);
    values.push_back(Value::Ref(arrayId));
  }
  g_.objects.at(dictId).values = std::move(values);
  return Value::Ref(dictId);
}

const ShapePtr& IntListShape() {
  static const ShapePtr shape = std::make_shared<ClassShape>(
      ClassShape{ListName(kInt32Qualified),
                 {{"_items", {BinaryType::kPrimitiveArray, PrimitiveType::kInt32, {}, 0}},
                  {"_size", Prim(PrimitiveType::kInt32)},
                  {"_version", Prim(PrimitiveType::kInt32)}},
                 true});
  return shape;
}

// Capacity starts at 4 and doubles until the items fit: 4 items give 4, 5 give 8, 9 give 16. An
// empty list has no capacity at all.
std::size_t IntListCapacity(std::size_t count) {
  if (count == 0) return 0;
  std::size_t capacity = 4;
  while (capacity < count) capacity *= 2;
  return capacity;
}

// The list object is added before its item array, so it takes the lower id and becomes the root of
// an empty graph. Its values are set last, when the array's id is known.
Value GraphBuilder::IntList(const std::vector<std::int32_t>& items) {
  const ObjectId listId = AddClass(IntListShape(), 0, {}).id;
  ObjectId itemsId;
  // Empty lists share one zero-length array per builder; the first empty list creates it and
  // records its id below.
  if (items.empty() && emptyItems_ != 0) {
    itemsId = emptyItems_;
  } else {
    const std::size_t capacity = IntListCapacity(items.size());
    Object array;
    array.kind = Object::Kind::kArray;
    array.element = Prim(PrimitiveType::kInt32);
    array.lengths = {static_cast<std::int32_t>(capacity)};
    array.values.reserve(capacity);
    for (std::int32_t i : items) array.values.push_back(Value::Int32(i));
    // The unused capacity is written as zeros: 5 items make an array of 8 with three zeros at the
    // end, and _size tells a reader where the real items stop.
    array.values.resize(capacity, Value::Int32(0));
    itemsId = Add(std::move(array)).id;
    if (items.empty()) emptyItems_ = itemsId;
  }
  const auto n = static_cast<std::int32_t>(items.size());
  g_.objects.at(listId).values = {Value::Ref(itemsId), Value::Int32(n), Value::Int32(n)};
  return Value::Ref(listId);
}

// Packs the ticks into the low 62 bits and the kind into the top two; ReadDateTime takes them
// apart the same way.
Value DateTimeValue(engine::DateTime t) {
  const std::uint64_t kind = static_cast<std::uint64_t>(t.Kind()) & 3;
  return Value::Prim(PrimitiveType::kDateTime, static_cast<std::uint64_t>(t.Ticks()) | kind << 62);
}

engine::DateTime ReadDateTime(const Value& v, std::string_view what) {
  if (!v.Is(PrimitiveType::kDateTime))
    throw FormatError(fmt::format("{} is not a date-time", what));
  // With the two kind bits masked off the number cannot be negative, so only the upper limit needs
  // a test.
  const std::int64_t ticks = static_cast<std::int64_t>(v.bits & 0x3fff'ffff'ffff'ffffULL);
  if (ticks > engine::DateTime::kMaxTicks)
    throw FormatError(fmt::format("{} is out of the date-time range", what));
  const unsigned kindBits = static_cast<unsigned>(v.bits >> 62);
  // 3 marks a local time in the repeated hour of a daylight-saving change.
  const auto kind = kindBits == 0   ? engine::DateTimeKind::kUnspecified
                    : kindBits == 1 ? engine::DateTimeKind::kUtc
                                    : engine::DateTimeKind::kLocal;
  return engine::DateTime(ticks, kind);
}

// Checks everything about the member names up front, so that later reads can fail only on a
// member's type or on an optional member that is absent. The view keeps a pointer into `g`, which
// therefore has to outlive it.
ClassView::ClassView(const Graph& g, const Value& ref, std::string_view namePrefix, bool exact,
                     const std::vector<std::string_view>& members, std::string_view what,
                     const std::vector<std::string_view>& optional)
    : what_(what) {
  if (ref.kind != Value::Kind::kReference)
    throw FormatError(fmt::format("{} is {}", what, ref.IsNull() ? "null" : "not an object"));
  o_ = &g.Get(ref.ref);
  if (o_->kind != Object::Kind::kClass) throw FormatError(fmt::format("{} is not a class", what));
  const std::string& name = o_->shape->name;
  // Without `exact` the name only has to start with the prefix, which leaves the type arguments of
  // a generic class open.
  const bool nameOk = exact ? name == namePrefix : name.rfind(namePrefix, 0) == 0;
  if (!nameOk)
    throw FormatError(fmt::format("{} has class {}, expected {}", what, name, namePrefix));
  const auto& got = o_->shape->members;
  // The usual case: the expected members in the expected order, then some of the optional
  // ones in theirs.
  bool inOrder = got.size() >= members.size();
  for (std::size_t i = 0; inOrder && i < members.size(); ++i) inOrder = got[i].name == members[i];
  // Each extra member must match an optional name further on than the last match. Skipped
  // optionals are fine; a repeated or misplaced one clears inOrder and leaves the verdict to the
  // slower check below.
  for (std::size_t i = members.size(), k = 0; inOrder && i < got.size(); ++i, ++k) {
    while (k < optional.size() && got[i].name != optional[k]) ++k;
    inOrder = k < optional.size();
  }
  if (inOrder) return;
  // Members in another order are still accepted, provided that each is known, none appears twice
  // and no required one is missing.
  std::set<std::string_view> seen;
  for (const MemberInfo& m : got) {
    if (std::find(members.begin(), members.end(), m.name) == members.end() &&
        std::find(optional.begin(), optional.end(), m.name) == optional.end())
      throw FormatError(fmt::format("{} has an unexpected member {}", what, m.name));
    if (!seen.insert(m.name).second)
      throw FormatError(fmt::format("{} has member {} twice", what, m.name));
  }
  for (std::string_view m : members)
    if (!seen.count(m)) throw FormatError(fmt::format("{} lacks member {}", what, m));
}

// Optional members need this test first, because Get throws for a member the object does not have.
bool ClassView::Has(std::string_view member) const {
  for (const MemberInfo& m : o_->shape->members)
    if (m.name == member) return true;
  return false;
}

const Value& ClassView::Get(std::string_view member) const {
  // Callers read members in declaration order: the search starts after the last one found.
  const auto& ms = o_->shape->members;
  for (std::size_t n = 0; n < ms.size(); ++n) {
    // The modulo wraps the search to the front, so any order of reads works. ReadIntList reads
    // _version at index 2, which leaves next_ at 3; looking for _items then starts at 3 % 3 = 0
    // and hits at once.
    const std::size_t i = (next_ + n) % ms.size();
    if (ms[i].name == member) {
      next_ = i + 1;
      return o_->values[i];
    }
  }
  throw FormatError(fmt::format("{} lacks member {}", what_, member));
}

// The stored type must match exactly: like Double and Bool, this converts nothing and throws on
// any other primitive, a null or a reference.
std::int32_t ClassView::Int(std::string_view member) const {
  const Value& v = Get(member);
  if (!v.Is(PrimitiveType::kInt32))
    throw FormatError(fmt::format("{}.{} is not a 32-bit integer", what_, member));
  return v.AsInt32();
}

double ClassView::Double(std::string_view member) const {
  const Value& v = Get(member);
  if (!v.Is(PrimitiveType::kDouble))
    throw FormatError(fmt::format("{}.{} is not a 64-bit float", what_, member));
  return v.AsDouble();
}

bool ClassView::Bool(std::string_view member) const {
  const Value& v = Get(member);
  if (!v.Is(PrimitiveType::kBoolean))
    throw FormatError(fmt::format("{}.{} is not a boolean", what_, member));
  return v.bits != 0;
}

// Returns the pairs in stream order. The values are passed on unchecked as to type, so the caller
// has to test them.
std::vector<std::pair<std::int32_t, Value>> ReadIntDictionary(const Graph& g, const Value& ref,
                                                              std::string_view what) {
  // An empty dictionary that never held an entry has no pairs member at all.
  static const std::vector<std::string_view> kMembers = {"Version", "Comparer", "HashSize"};
  static const std::vector<std::string_view> kOptional = {"KeyValuePairs"};
  const ClassView dict(g, ref, kDictionaryPrefix, false, kMembers, what, kOptional);
  // Read only for its check: a Version that is not a 32-bit integer is refused, its number does
  // not matter.
  dict.Int("Version");
  const std::int32_t hashSize = dict.Int("HashSize");
  if (hashSize < 0) throw FormatError(fmt::format("{} has a negative hash size", what));
  std::vector<std::pair<std::int32_t, Value>> out;
  // Missing or null pairs are accepted only together with hash size 0, the form of a dictionary
  // without entries; with any other size the data contradicts itself.
  if (!dict.Has("KeyValuePairs")) {
    if (hashSize != 0) throw FormatError(fmt::format("{} lacks its pairs", what));
    return out;
  }
  const Value& pairsRef = dict.Get("KeyValuePairs");
  if (pairsRef.IsNull() && hashSize == 0) return out;
  if (pairsRef.kind != Value::Kind::kReference)
    throw FormatError(fmt::format("{} lacks its pairs", what));
  const Object& pairs = g.Get(pairsRef.ref);
  // Only the array's own form is tested here; whether each element really is a key-value pair is
  // checked by the ClassView made for it below.
  if (pairs.kind != Object::Kind::kArray || pairs.element.type == BinaryType::kPrimitive ||
      pairs.lengths.size() != 1)
    throw FormatError(fmt::format("{}: pairs are not an array of pairs", what));
  if (hashSize == 0 && !pairs.values.empty())
    throw FormatError(fmt::format("{} has hash size 0 but holds pairs", what));
  static const std::vector<std::string_view> kPairMembers = {"key", "value"};
  out.reserve(pairs.values.size());
  for (const Value& p : pairs.values) {
    const ClassView pair(g, p, kPairPrefix, false, kPairMembers, "a dictionary pair");
    const std::int32_t key = pair.Int("key");
    out.emplace_back(key, pair.Get("value"));
  }
  // Keys unique: a few compared pairwise, more sorted and compared; on a repeat, the first key
  // repeated in stream order is named.
  bool repeated = false;
  // Sixteen entries need at most 16 * 15 / 2 = 120 comparisons and no extra memory; larger
  // dictionaries pay for a sorted copy of the keys, which leaves `out` in stream order.
  if (out.size() <= 16) {
    for (std::size_t i = 1; i < out.size() && !repeated; ++i)
      for (std::size_t j = 0; j < i && !repeated; ++j) repeated = out[i].first == out[j].first;
  } else {
    std::vector<std::int32_t> keys(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) keys[i] = out[i].first;
    std::sort(keys.begin(), keys.end());
    repeated = std::adjacent_find(keys.begin(), keys.end()) != keys.end();
  }
  if (repeated) {
    std::set<std::int32_t> seen;
    for (const auto& [key, value] : out)
      if (!seen.insert(key).second)
        throw FormatError(fmt::format("{} holds key {} twice", what, key));
  }
  return out;
}

// Returns the first _size items and drops the rest of the array, which is spare capacity: an array
// of 8 with _size 5 gives 5 numbers.
std::vector<std::int32_t> ReadIntList(const Graph& g, const Value& ref, std::string_view what) {
  static const std::vector<std::string_view> kMembers = {"_items", "_size", "_version"};
  const ClassView list(g, ref, kListPrefix, false, kMembers, what);
  const std::int32_t size = list.Int("_size");
  list.Int("_version");
  if (size < 0) throw FormatError(fmt::format("{} has a negative size", what));
  const Value& itemsRef = list.Get("_items");
  // A null array is accepted as an empty list, but only if _size agrees.
  if (itemsRef.IsNull()) {
    if (size != 0) throw FormatError(fmt::format("{} lacks its items", what));
    return {};
  }
  if (itemsRef.kind != Value::Kind::kReference)
    throw FormatError(fmt::format("{}: items are not an array", what));
  const Object& items = g.Get(itemsRef.ref);
  // Checking the element type once for the whole array is what lets the loop below call AsInt32
  // without testing each value.
  if (items.kind != Object::Kind::kArray || items.lengths.size() != 1 ||
      items.element.type != BinaryType::kPrimitive ||
      items.element.primitive != PrimitiveType::kInt32)
    throw FormatError(fmt::format("{}: items are not an array of 32-bit integers", what));
  // Together with the test for a negative size above, this keeps every index of the copy loop
  // inside the array; the cast to an unsigned type relies on that earlier test.
  if (static_cast<std::size_t>(size) > items.values.size())
    throw FormatError(
        fmt::format("{} has size {} beyond its {} items", what, size, items.values.size()));
  std::vector<std::int32_t> out;
  out.reserve(static_cast<std::size_t>(size));
  for (std::int32_t i = 0; i < size; ++i)
    out.push_back(items.values[static_cast<std::size_t>(i)].AsInt32());
  return out;
}

}  // namespace game::nrbf
