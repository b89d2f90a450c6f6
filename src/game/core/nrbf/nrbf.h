#pragma once
// MS-NRBF (the .NET binary serialisation format): an object graph in memory, a reader that
// turns untrusted bytes into a graph or a FormatError, and a writer that turns a graph into
// bytes a .NET BinaryFormatter reads.
//
// The graph mirrors the stream: objects keyed by their object id, class objects carrying their
// class shape (name, member names, member types), arrays with their element type, and member
// values that are either primitives, null, or references to other objects by id. Strings are
// objects too (as in the stream), so two members may share one. The reader resolves nothing
// beyond checking that every reference names an object of the graph; walking the graph (and
// guarding against cycles in it) is the caller's business.

#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game::nrbf {

/// Bad input: truncated, malformed, hostile, or not the shape the caller expected.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class PrimitiveType : std::uint8_t {
  kBoolean = 1,
  kByte = 2,
  kChar = 3,
  kDecimal = 5,
  kDouble = 6,
  kInt16 = 7,
  kInt32 = 8,
  kInt64 = 9,
  kSByte = 10,
  kSingle = 11,
  kTimeSpan = 12,
  kDateTime = 13,
  kUInt16 = 14,
  kUInt32 = 15,
  kUInt64 = 16,
  kNull = 17,
  kString = 18,
};

enum class BinaryType : std::uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
};

using ObjectId = std::int32_t;

/// The declared type of a member or of an array's elements.
struct TypeInfo {
  BinaryType type = BinaryType::kObject;
  PrimitiveType primitive = PrimitiveType::kNull;  // kPrimitive, kPrimitiveArray
  std::string className;                           // kSystemClass, kClass
  std::int32_t libraryId = 0;                      // kClass

  friend bool operator==(const TypeInfo&, const TypeInfo&) = default;
};

struct MemberInfo {
  std::string name;
  TypeInfo type;
  friend bool operator==(const MemberInfo&, const MemberInfo&) = default;
};

/// A class as the stream describes it. `hasTypes` is false for the member-names-only records;
/// their values are then self-describing records.
struct ClassShape {
  std::string name;
  std::vector<MemberInfo> members;
  bool hasTypes = true;
  friend bool operator==(const ClassShape&, const ClassShape&) = default;
};
using ShapePtr = std::shared_ptr<const ClassShape>;

/// A member value or an array element.
struct Value {
  enum class Kind : std::uint8_t { kNull, kPrimitive, kReference };
  Kind kind = Kind::kNull;
  PrimitiveType primitive = PrimitiveType::kNull;
  /// Primitive payload: the little-endian bits (bool 0/1, integers sign-extended, doubles and
  /// singles as IEEE bits, chars as the code point, date-times as the raw 64-bit value with its
  /// kind bits); a decimal holds the index of its text in Graph::decimals.
  std::uint64_t bits = 0;
  ObjectId ref = 0;  // kReference

  static Value Null() { return {}; }
  static Value Ref(ObjectId id) {
    Value v;
    v.kind = Kind::kReference;
    v.ref = id;
    return v;
  }
  static Value Prim(PrimitiveType t, std::uint64_t bits) {
    Value v;
    v.kind = Kind::kPrimitive;
    v.primitive = t;
    v.bits = bits;
    return v;
  }
  static Value Int32(std::int32_t i) {
    return Prim(PrimitiveType::kInt32, static_cast<std::uint64_t>(static_cast<std::int64_t>(i)));
  }
  static Value Bool(bool b) { return Prim(PrimitiveType::kBoolean, b ? 1 : 0); }
  static Value Double(double d);

  bool IsNull() const { return kind == Kind::kNull; }
  bool Is(PrimitiveType t) const { return kind == Kind::kPrimitive && primitive == t; }
  std::int32_t AsInt32() const { return static_cast<std::int32_t>(bits); }
  double AsDouble() const;
};

struct Object {
  enum class Kind : std::uint8_t { kClass, kString, kArray };
  ObjectId id = 0;
  Kind kind = Kind::kClass;

  // kClass: the shape and the owning library (0 for a system class), values in member order.
  ShapePtr shape;
  std::int32_t libraryId = 0;
  /// A value type (struct): the writer embeds it where it is referenced instead of writing it
  /// once at top level. The reader sets nothing here.
  bool valueType = false;

  // kString.
  std::string text;

  // kArray: element type, dimensions (one entry for a single-dimensional array), lower bounds
  // when the stream gave any. Primitive elements are kPrimitive values.
  TypeInfo element;
  std::vector<std::int32_t> lengths;
  std::vector<std::int32_t> lowerBounds;
  std::uint8_t arrayKind = 0;  // BinaryArrayTypeEnumeration: 0 single, 1 jagged, 2 rectangular …

  std::vector<Value> values;
};

struct Graph {
  Graph();
  Graph(const Graph& other);
  Graph(Graph&& other) noexcept;
  Graph& operator=(const Graph& other);
  Graph& operator=(Graph&& other) noexcept;
  ~Graph();

 private:
  /// The map's nodes come from this arena, owned by the graph and freed with it: a graph is
  /// built or read in one go and dropped whole. Declared before `objects`, which uses it.
  std::unique_ptr<std::pmr::monotonic_buffer_resource> arena_;

 public:
  ObjectId root = 0;
  std::pmr::map<ObjectId, Object> objects;
  std::map<std::int32_t, std::string> libraries;
  std::vector<std::string> decimals;  // texts of decimal values, by Value::bits

  const Object& Get(ObjectId id) const;  // throws FormatError when absent
  const Object* Find(ObjectId id) const;
  /// The library name of a class object ("" for a system class).
  std::string_view LibraryOf(const Object& o) const;
};

struct ReadLimits {
  /// Deepest nesting of inline records (a class whose member is a class whose member …).
  int maxDepth = 64;
};

/// Parses one complete stream (header … end record). Throws FormatError on anything else:
/// truncation, lengths beyond the bytes left, unknown or misplaced record types, duplicate or
/// dangling ids, bad metadata references, unknown primitive types, trailing bytes. Allocation
/// stays proportional to the input.
Graph Read(std::string_view bytes, const ReadLimits& limits = {});

/// Writes `graph` as a stream: the root first, then every object referenced from it in the
/// order first referenced (value types and not-yet-written strings embedded at the point of
/// reference), library records just before their first class. Objects unreachable from the
/// root are not written. Asserts on graphs that reference missing objects.
std::string Write(const Graph& graph);

}  // namespace game::nrbf
