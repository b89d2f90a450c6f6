#pragma once
// The layouts of standard .NET types inside an MS-NRBF graph, as the reference formatter
// writes them: Dictionary<int, V> (Version, Comparer, HashSize, KeyValuePairs), List<int>
// (_items, _size, _version) and DateTime (ticks with the kind in the top two bits), plus a
// builder that hands out object ids.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/clock.h"
#include "game/core/nrbf/nrbf.h"

namespace game::nrbf {

/// "System.Int32, mscorlib, Version=4.0.0.0, …": a generic argument naming int.
extern const char* const kInt32Qualified;
std::string DictionaryName(const std::string& keyQualified, const std::string& valueQualified);
std::string ListName(const std::string& itemQualified);

/// The shapes of a Dictionary<int, V> (without pairs: one that never held an entry), of its
/// comparer and of its pairs, as the builder gives them; built once per value type and shared.
struct DictionaryShapes {
  ShapePtr empty, withPairs, pair, comparer;
  std::string pairName;
};
const DictionaryShapes& IntDictionaryShapes(const TypeInfo& valueType,
                                            const std::string& valueQualified);
/// The shape of a List<int>.
const ShapePtr& IntListShape();
/// The capacity of a List<int> grown by appending `count` items to an empty one.
std::size_t IntListCapacity(std::size_t count);

/// Builds a graph with fresh object ids 1, 2, … (libraries draw from the same counter).
class GraphBuilder {
 public:
  GraphBuilder();
  ObjectId NextId() { return next_++; }
  std::int32_t Library(const std::string& name);
  Object& Add(Object o);  // assigns o.id when it is 0
  Object& AddClass(ShapePtr shape, std::int32_t libraryId, std::vector<Value> values);
  Graph Take() { return std::move(g_); }
  Graph& Peek() { return g_; }

  /// A Dictionary<int, V>; `valueType` is the declared type of V (primitive Int32 or a
  /// class), `valueQualified` its assembly-qualified name. Entries are written in the given
  /// order. Returns a reference to the dictionary.
  Value IntDictionary(const TypeInfo& valueType, const std::string& valueQualified,
                      const std::vector<std::pair<std::int32_t, Value>>& entries);
  /// A List<int> with the capacity and version a list grown by appending would have.
  Value IntList(const std::vector<std::int32_t>& items);

 private:
  Graph g_;
  ObjectId next_ = 1;
  ObjectId comparer_ = 0;    // the shared default comparer of int
  ObjectId emptyItems_ = 0;  // the shared empty array of empty lists
};

/// The date-time member value: ticks with the kind bits.
Value DateTimeValue(engine::DateTime t);
/// Throws FormatError when `v` is not a date-time or its ticks are out of range.
engine::DateTime ReadDateTime(const Value& v, std::string_view what);

/// A class object in a graph whose members are looked up by name; the class name must start
/// with `namePrefix` (or equal it when `exact`), and its members must be exactly `members`
/// plus any of `optional`. Throws FormatError otherwise. `what` (named in errors) must outlive
/// the view.
class ClassView {
 public:
  ClassView(const Graph& g, const Value& ref, std::string_view namePrefix, bool exact,
            const std::vector<std::string_view>& members, std::string_view what,
            const std::vector<std::string_view>& optional = {});
  const Object& Obj() const { return *o_; }
  const Value& Get(std::string_view member) const;  // one of the listed members
  bool Has(std::string_view member) const;
  std::int32_t Int(std::string_view member) const;
  double Double(std::string_view member) const;
  bool Bool(std::string_view member) const;

 private:
  const Object* o_ = nullptr;
  std::string_view what_;
  mutable std::size_t next_ = 0;  // where the next Get starts looking
};

/// Reads a Dictionary<int, V>: pairs in stream order, keys unique. `readValue` turns each
/// value into whatever the caller keeps.
std::vector<std::pair<std::int32_t, Value>> ReadIntDictionary(const Graph& g, const Value& ref,
                                                              std::string_view what);
std::vector<std::int32_t> ReadIntList(const Graph& g, const Value& ref, std::string_view what);

/// The bucket count a Dictionary reaches after `count` insertions into an empty one.
std::int32_t DictionaryHashSize(std::size_t count);

}  // namespace game::nrbf
