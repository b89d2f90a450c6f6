// The stream reader. Every count and length read from the stream is checked against the bytes
// left before anything is allocated for it; the only records that produce more values than
// they occupy bytes (the null runs of arrays) draw from a budget proportional to the input.

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include <fmt/format.h>

#include "game/core/nrbf/nrbf.h"
#include "game/core/nrbf/records.h"

namespace game::nrbf {
namespace {

// Parses a byte string into a Graph in one forward pass and gives Graph and Value their
// out-of-line operations. Reader picks a handler by the record type byte and draws its data
// through Cursor, which checks the bytes left before it advances. Nested records recurse from
// ReadValueRecord into ReadObject and back, carrying a depth count. Object references and library
// ids are collected on the way and checked after the end record, because they may name something
// that comes later; class metadata must already have been read when a record reuses it. Graph's
// copy and move operations keep the object map together with the arena that holds its nodes.
class Cursor {
 public:
  explicit Cursor(std::string_view data) : data_(data) {}

  std::size_t Left() const { return data_.size() - pos_; }
  std::size_t Offset() const { return pos_; }

  void Need(std::size_t n, std::string_view what) const {
    // Compares n with the bytes left instead of adding it to pos_, so a huge n cannot wrap around.
    // The methods that advance pos_ call this first, which keeps pos_ within data_ and Left() from
    // underflowing.
    if (n > Left())
      throw FormatError(fmt::format("truncated stream: {} needs {} bytes at offset {}, {} left",
                                    what, n, pos_, Left()));
  }
  std::uint8_t U8(std::string_view what) {
    Need(1, what);
    return static_cast<std::uint8_t>(data_[pos_++]);
  }
  std::uint8_t PeekU8(std::string_view what) const {
    Need(1, what);
    return static_cast<std::uint8_t>(data_[pos_]);
  }
  std::uint64_t Uint(std::size_t size, std::string_view what) {
    Need(size, what);
    std::uint64_t v = 0;
    // Little-endian whatever the host's byte order: bytes 01 02 give 0x0201. The inner cast to an
    // unsigned byte stops a negative char from setting the higher bits. The size must be at most
    // 8, or the shift would leave the 64-bit range.
    for (std::size_t i = 0; i < size; ++i)
      v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(data_[pos_ + i])) << (8 * i);
    pos_ += size;
    return v;
  }
  std::int32_t I32(std::string_view what) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Uint(4, what)));
  }
  /// A count that must be ≥ 0 and that needs at least `minBytesEach` bytes per unit still
  /// to come in the stream.
  std::int32_t Count(std::string_view what, std::size_t minBytesEach) {
    const std::int32_t n = I32(what);
    // I32 has already advanced, so pos_ - 4 is where the count itself began.
    if (n < 0) throw FormatError(fmt::format("negative {} ({}) at offset {}", what, n, pos_ - 4));
    // The product is taken in 64 bits, so a large count cannot overflow it. A rank of 3 with 4
    // bytes each passes only if 12 bytes are left.
    if (static_cast<std::uint64_t>(n) * minBytesEach > Left())
      throw FormatError(fmt::format("{} {} exceeds the {} bytes left", what, n, Left()));
    return n;
  }
  /// The next n bytes, in place.
  std::string_view Bytes(std::size_t n, std::string_view what) {
    Need(n, what);
    const std::string_view b = data_.substr(pos_, n);
    pos_ += n;
    return b;
  }
  /// A length-prefixed string: 7-bit encoded length (at most 5 bytes), then UTF-8 bytes.
  std::string String(std::string_view what) {
    std::uint32_t len = 0;
    // The low 7 bits of a byte are payload, lowest group first, and the top bit says that another
    // byte follows. For example AC 02 gives 0x2C | (2 << 7) = 300.
    for (int i = 0;; ++i) {
      if (i == 5)
        throw FormatError(fmt::format("bad length prefix of {} at offset {}", what, pos_));
      const std::uint8_t b = U8(what);
      len |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) break;
      if (i == 4 && b > 0x07) throw FormatError(fmt::format("length of {} too large", what));
    }
    if (len > std::numeric_limits<std::int32_t>::max())
      throw FormatError(fmt::format("length of {} too large", what));
    // Checked before the string is built, so a false length fails here and not in an allocation.
    Need(len, what);
    std::string s(data_.substr(pos_, len));
    pos_ += len;
    return s;
  }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

// 4 is a gap in PrimitiveType. 17 (null) and 18 (string) are refused too, because ReadPrimitive
// has no payload to read for them.
bool IsValidPrimitive(std::uint8_t t) { return t >= 1 && t <= 16 && t != 4; }

// Handles one stream: Run consumes the cursor and moves the graph out, so a Reader is not
// reusable.
class Reader {
 public:
  Reader(std::string_view bytes, const ReadLimits& limits)
      : c_(bytes), limits_(limits), nullBudget_(bytes.size() + 4096) {}

  Graph Run() {
    ReadHeader();
    for (;;) {
      const std::uint8_t t = c_.U8("record type");
      if (t == kMessageEnd) break;
      if (t == kBinaryLibrary) {
        ReadLibrary();
        continue;
      }
      // A null or a bare reference is refused here: at top level there is no member or element to
      // hold it.
      if (!IsObjectRecord(t))
        throw FormatError(
            fmt::format("record type {} not allowed at top level (offset {})", t, c_.Offset() - 1));
      ReadObject(t, 0);
    }
    if (c_.Left() != 0)
      throw FormatError(fmt::format("{} trailing bytes after the end record", c_.Left()));
    // Waits for the end record because a reference may precede the object it names, and a class
    // may precede its library.
    Validate();
    // g_ is a member, so a plain return would copy the graph; the move hands over the arena and
    // nodes as they are.
    return std::move(g_);
  }

 private:
  static bool IsObjectRecord(std::uint8_t t) {
    // Relies on the record constants within each of the two ranges being consecutive. A type
    // accepted here without a case in ReadObject ends in that method's default, which throws.
    return (t >= kClassWithId && t <= kBinaryArray) ||
           (t >= kArraySinglePrimitive && t <= kArraySingleString);
  }

  void ReadHeader() {
    if (c_.U8("header") != kSerializedStreamHeader)
      throw FormatError("not an MS-NRBF stream: no header record");
    // Stored unchecked, since no object exists yet; Validate confirms that the root was read.
    g_.root = c_.I32("root id");
    // Read just to move past it; the value plays no part in the graph.
    c_.I32("header id");
    const std::int32_t major = c_.I32("major version");
    const std::int32_t minor = c_.I32("minor version");
    if (major != 1 || minor != 0)
      throw FormatError(fmt::format("unsupported format version {}.{}", major, minor));
  }

  void ReadLibrary() {
    const std::int32_t id = c_.I32("library id");
    std::string name = c_.String("library name");
    if (!g_.libraries.emplace(id, std::move(name)).second)
      throw FormatError(fmt::format("duplicate library id {}", id));
  }

  // Strings, classes and arrays are all registered here. Class objects and arrays are registered
  // before their contents are read, so a nested record that repeats the id of its container is
  // refused as a duplicate. Negative ids are accepted; 0 is not.
  Object& NewObject(std::int32_t id, Object::Kind kind) {
    if (id == 0) throw FormatError("object id 0");
    auto [it, fresh] = g_.objects.try_emplace(id);
    if (!fresh) throw FormatError(fmt::format("duplicate object id {}", id));
    it->second.id = id;
    it->second.kind = kind;
    return it->second;
  }

  void CheckDepth(int depth) const {
    // Bounds the recursion, and with it the use of the native stack. With the default limit, depth
    // 64 is accepted and 65 is refused.
    if (depth > limits_.maxDepth)
      throw FormatError(fmt::format("records nested deeper than {}", limits_.maxDepth));
  }

  // Reads the object record whose type byte was just consumed; returns its id.
  ObjectId ReadObject(std::uint8_t type, int depth) {
    CheckDepth(depth);
    switch (type) {
      case kClassWithId:
        return ReadClassWithId(depth);
      case kSystemClassWithMembers:
      case kClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes:
        return ReadClass(type, depth);
      case kBinaryObjectString: {
        const std::int32_t id = c_.I32("string id");
        std::string text = c_.String("string value");
        NewObject(id, Object::Kind::kString).text = std::move(text);
        return id;
      }
      case kBinaryArray:
        return ReadBinaryArray(depth);
      case kArraySinglePrimitive: {
        const std::int32_t id = c_.I32("array id");
        // The element type comes after the length, so this first check assumes one byte per
        // element; FinishArray repeats it with the real element size.
        const std::int32_t n = c_.Count("array length", 1);
        TypeInfo el{BinaryType::kPrimitive, ReadPrimitiveType(), {}, 0};
        return FinishArray(id, el, {n}, {}, 0, depth);
      }
      case kArraySingleObject:
      case kArraySingleString: {
        const std::int32_t id = c_.I32("array id");
        // Not read with Count: a null run covers many elements in a few bytes, so a valid length
        // may exceed the bytes left.
        const std::int32_t n = c_.I32("array length");
        if (n < 0) throw FormatError("negative array length");
        TypeInfo el;
        el.type = type == kArraySingleObject ? BinaryType::kObject : BinaryType::kString;
        return FinishArray(id, el, {n}, {}, 0, depth);
      }
      default:
        throw FormatError(fmt::format("unknown record type {}", type));
    }
  }

  PrimitiveType ReadPrimitiveType() {
    const std::uint8_t t = c_.U8("primitive type");
    if (!IsValidPrimitive(t)) throw FormatError(fmt::format("invalid primitive type {}", t));
    return static_cast<PrimitiveType>(t);
  }

  TypeInfo ReadTypeInfo(std::uint8_t binaryType) {
    TypeInfo info;
    // Must come before the cast, as 7 is the highest BinaryType.
    if (binaryType > 7) throw FormatError(fmt::format("invalid member type {}", binaryType));
    info.type = static_cast<BinaryType>(binaryType);
    switch (info.type) {
      case BinaryType::kPrimitive:
      case BinaryType::kPrimitiveArray:
        info.primitive = ReadPrimitiveType();
        break;
      case BinaryType::kSystemClass:
        info.className = c_.String("class name");
        break;
      case BinaryType::kClass:
        info.className = c_.String("class name");
        info.libraryId = c_.I32("library id");
        // Noted for Validate and not looked up now, since the library record may still be to come.
        usedLibraries_.push_back(info.libraryId);
        break;
      default:
        break;
    }
    return info;
  }

  ObjectId ReadClass(std::uint8_t type, int depth) {
    const std::int32_t id = c_.I32("object id");
    auto shape = std::make_shared<ClassShape>();
    shape->name = c_.String("class name");
    // A member name takes at least its one-byte length prefix, so the count cannot exceed the
    // bytes left. This bounds the resize below.
    const std::int32_t n = c_.Count("member count", 1);
    shape->members.resize(static_cast<std::size_t>(n));
    for (auto& m : shape->members) m.name = c_.String("member name");
    shape->hasTypes = type == kSystemClassWithMembersAndTypes || type == kClassWithMembersAndTypes;
    if (shape->hasTypes) {
      // The type bytes of all members come first as one block, followed by the extra data of those
      // members that need it. The view stays in place while ReadTypeInfo moves the cursor on
      // through that extra data.
      const std::string_view kinds = c_.Bytes(static_cast<std::size_t>(n), "member types");
      for (std::size_t i = 0; i < kinds.size(); ++i)
        shape->members[i].type = ReadTypeInfo(static_cast<std::uint8_t>(kinds[i]));
    }
    std::int32_t library = 0;
    if (type == kClassWithMembers || type == kClassWithMembersAndTypes) {
      library = c_.I32("library id");
      usedLibraries_.push_back(library);
    }
    Object& o = NewObject(id, Object::Kind::kClass);
    o.shape = shape;
    o.libraryId = library;
    // Must come before ReadMembers: a member may be an inline object of the same class, such as
    // the next node of a list, whose record names this id as its metadata.
    metadata_[id] = {shape, library};
    ReadMembers(id, *shape, depth);
    return id;
  }

  ObjectId ReadClassWithId(int depth) {
    const std::int32_t id = c_.I32("object id");
    const std::int32_t meta = c_.I32("metadata id");
    // The metadata id is the object id of an earlier record that spelled out the class. Objects
    // read here are not entered in metadata_ themselves, so later records must name that first
    // object and not one of these.
    auto it = metadata_.find(meta);
    if (it == metadata_.end())
      throw FormatError(fmt::format("object {} refers to unknown class metadata {}", id, meta));
    // A copy, so the shape is shared with the earlier object and stays alive throughout the nested
    // reads.
    const auto [shape, library] = it->second;
    Object& o = NewObject(id, Object::Kind::kClass);
    o.shape = shape;
    o.libraryId = library;
    ReadMembers(id, *shape, depth);
    return id;
  }

  // Values go into the object after reading, by id: reading nested records may grow the map,
  // but std::map keeps references stable anyway; the id lookup keeps this obviously safe.
  void ReadMembers(ObjectId id, const ClassShape& shape, int depth) {
    std::vector<Value> values;
    values.reserve(shape.members.size());
    for (const MemberInfo& m : shape.members) {
      // A member declared primitive is stored as raw bytes without a record type, so an Int32
      // takes exactly 4. Other members, and those of a class without types, start with a record
      // byte. Mixing up the two would put the rest of the stream out of step.
      if (shape.hasTypes && m.type.type == BinaryType::kPrimitive)
        values.push_back(ReadPrimitive(m.type.primitive));
      else
        values.push_back(ReadValueRecord(depth + 1, nullptr));
    }
    g_.objects.at(id).values = std::move(values);
  }

  ObjectId ReadBinaryArray(int depth) {
    const std::int32_t id = c_.I32("array id");
    const std::uint8_t kind = c_.U8("array kind");
    if (kind > 5) throw FormatError(fmt::format("invalid array kind {}", kind));
    // A dimension has a 4-byte length still to come, which bounds the rank by the bytes left
    // before the limit of 32 applies.
    const std::int32_t rank = c_.Count("array rank", 4);
    if (rank < 1 || rank > 32) throw FormatError(fmt::format("invalid array rank {}", rank));
    std::vector<std::int32_t> lengths(static_cast<std::size_t>(rank));
    for (auto& l : lengths) {
      l = c_.I32("array length");
      if (l < 0) throw FormatError("negative array length");
    }
    std::vector<std::int32_t> lower;
    // Kinds 3 to 5 carry one lower bound per dimension; for the others the list stays empty.
    if (kind >= 3) {
      lower.resize(static_cast<std::size_t>(rank));
      for (auto& b : lower) b = c_.I32("array lower bound");
    }
    const TypeInfo el = ReadTypeInfo(c_.U8("array element type"));
    return FinishArray(id, el, std::move(lengths), std::move(lower), kind, depth);
  }

  ObjectId FinishArray(ObjectId id, const TypeInfo& el, std::vector<std::int32_t> lengths,
                       std::vector<std::int32_t> lower, std::uint8_t kind, int depth) {
    std::uint64_t total = 1;
    for (std::int32_t l : lengths) {
      total *= static_cast<std::uint64_t>(l);
      // Tested after each factor: both operands are then below 2^31, so the 64-bit product cannot
      // overflow. Lengths 3 and 4 give 12 elements, while 65536 and 65536 give 4294967296 and are
      // refused.
      if (total > std::numeric_limits<std::int32_t>::max())
        throw FormatError("array has too many elements");
    }
    Object& o = NewObject(id, Object::Kind::kArray);
    o.element = el;
    o.lengths = std::move(lengths);
    o.lowerBounds = std::move(lower);
    o.arrayKind = kind;
    std::vector<Value> values;
    if (el.type == BinaryType::kPrimitive) {
      // Comes before the reserve, so memory is not set aside for elements the stream cannot hold:
      // 1000 doubles need 8000 bytes left.
      if (total * PrimitiveMinSize(el.primitive) > c_.Left())
        throw FormatError(
            fmt::format("array of {} elements exceeds the {} bytes left", total, c_.Left()));
      values.reserve(total);
      for (std::uint64_t i = 0; i < total; ++i) values.push_back(ReadPrimitive(el.primitive));
    } else {
      // Every element is a record of at least one byte, except the runs of a null record.
      std::uint64_t i = 0;
      // The declared total may be far above the bytes left when null runs are expected, so the
      // reservation takes the smaller of the two and the vector grows later if needed.
      values.reserve(std::min<std::uint64_t>(total, c_.Left()));
      while (i < total) {
        // Stays 0 unless the record is a null run. A single null record therefore takes the else
        // branch and counts as one element.
        std::int32_t nulls = 0;
        Value v = ReadValueRecord(depth + 1, &nulls);
        if (nulls > 0) {
          // i is below total here, so the subtraction cannot wrap. With 3 of 10 elements read, a
          // run of 7 fits and a run of 8 is refused.
          if (static_cast<std::uint64_t>(nulls) > total - i)
            throw FormatError("null run longer than the rest of the array");
          // Checked before the insert, because a run of a few bytes could otherwise demand up to
          // 2^31 - 1 values.
          if (static_cast<std::uint64_t>(nulls) > nullBudget_)
            throw FormatError("null runs out of proportion to the stream size");
          nullBudget_ -= static_cast<std::uint64_t>(nulls);
          values.insert(values.end(), static_cast<std::size_t>(nulls), Value::Null());
          i += static_cast<std::uint64_t>(nulls);
        } else {
          values.push_back(std::move(v));
          ++i;
        }
      }
    }
    g_.objects.at(id).values = std::move(values);
    return id;
  }

  // A lower bound used to check array lengths, not the exact size of each type: chars and decimals
  // vary in length and count as 1.
  static std::size_t PrimitiveMinSize(PrimitiveType t) {
    switch (t) {
      case PrimitiveType::kInt16:
      case PrimitiveType::kUInt16:
        return 2;
      case PrimitiveType::kInt32:
      case PrimitiveType::kUInt32:
      case PrimitiveType::kSingle:
        return 4;
      case PrimitiveType::kDouble:
      case PrimitiveType::kInt64:
      case PrimitiveType::kUInt64:
      case PrimitiveType::kTimeSpan:
      case PrimitiveType::kDateTime:
        return 8;
      default:
        return 1;
    }
  }

  Value ReadPrimitive(PrimitiveType t) {
    switch (t) {
      case PrimitiveType::kBoolean:
      case PrimitiveType::kByte:
        return Value::Prim(t, c_.Uint(1, "primitive"));
      // Signed types are widened through int64 so that bits holds the sign-extended value: byte FF
      // becomes -1 as an SByte but stays 255 as a Byte.
      case PrimitiveType::kSByte:
        return Value::Prim(t, static_cast<std::uint64_t>(static_cast<std::int64_t>(
                                  static_cast<std::int8_t>(c_.Uint(1, "primitive")))));
      case PrimitiveType::kInt16:
        return Value::Prim(t, static_cast<std::uint64_t>(static_cast<std::int64_t>(
                                  static_cast<std::int16_t>(c_.Uint(2, "primitive")))));
      case PrimitiveType::kInt32:
        return Value::Prim(t, static_cast<std::uint64_t>(static_cast<std::int64_t>(
                                  static_cast<std::int32_t>(c_.Uint(4, "primitive")))));
      case PrimitiveType::kUInt16:
        return Value::Prim(t, c_.Uint(2, "primitive"));
      case PrimitiveType::kUInt32:
      // A Single keeps its 32-bit IEEE pattern and is not widened to a double, so AsDouble does
      // not give its value.
      case PrimitiveType::kSingle:
        return Value::Prim(t, c_.Uint(4, "primitive"));
      case PrimitiveType::kDouble:
      case PrimitiveType::kInt64:
      case PrimitiveType::kUInt64:
      case PrimitiveType::kTimeSpan:
      case PrimitiveType::kDateTime:
        return Value::Prim(t, c_.Uint(8, "primitive"));
      case PrimitiveType::kChar:
        return Value::Prim(t, ReadUtf8Char());
      case PrimitiveType::kDecimal: {
        // The text is kept unparsed. After the push, size() - 1 is its index, so the first decimal
        // of a stream gets 0.
        g_.decimals.push_back(c_.String("decimal"));
        return Value::Prim(t, g_.decimals.size() - 1);
      }
      default:
        throw FormatError(fmt::format("primitive type {} has no value", static_cast<int>(t)));
    }
  }

  std::uint64_t ReadUtf8Char() {
    const std::uint8_t b0 = c_.U8("char");
    int extra = 0;
    std::uint32_t cp = 0;
    if (b0 < 0x80) return b0;
    // The lead byte gives the number of continuation bytes and the top bits of the code point; the
    // loop then adds 6 bits per byte. For E2 82 AC, cp goes from 2 to 0x82 to 0x20AC.
    if ((b0 & 0xe0) == 0xc0)
      extra = 1, cp = b0 & 0x1f;
    else if ((b0 & 0xf0) == 0xe0)
      extra = 2, cp = b0 & 0x0f;
    else if ((b0 & 0xf8) == 0xf0)
      extra = 3, cp = b0 & 0x07;
    else
      throw FormatError("invalid UTF-8 char");
    for (int i = 0; i < extra; ++i) {
      const std::uint8_t b = c_.U8("char");
      if ((b & 0xc0) != 0x80) throw FormatError("invalid UTF-8 char");
      cp = (cp << 6) | (b & 0x3f);
    }
    return cp;
  }

  // A record standing for a value: null, a reference, a typed primitive, or an object record
  // (which becomes a reference to the new object). `nulls` receives the length of a null run
  // when the caller is an array; elsewhere runs are refused.
  Value ReadValueRecord(int depth, std::int32_t* nulls) {
    CheckDepth(depth);
    // Loops because library records may stand in front of the value they belong to. They are
    // stored and skipped, and the next record is tried.
    for (;;) {
      const std::uint8_t t = c_.U8("value record");
      switch (t) {
        case kBinaryLibrary:
          ReadLibrary();
          continue;
        case kObjectNull:
          return Value::Null();
        case kMemberReference: {
          const std::int32_t id = c_.I32("reference id");
          // The target may come later in the stream, so its existence is checked in Validate.
          refs_.push_back(id);
          return Value::Ref(id);
        }
        case kMemberPrimitiveTyped:
          return ReadPrimitive(ReadPrimitiveType());
        case kObjectNullMultiple256:
        case kObjectNullMultiple: {
          if (!nulls) throw FormatError("null run outside an array");
          const std::int32_t n = t == kObjectNullMultiple256
                                     ? static_cast<std::int32_t>(c_.U8("null count"))
                                     : c_.I32("null count");
          // FinishArray recognises a run by a count above 0; a run of 0 let through here would be
          // taken for a single null.
          if (n < 1) throw FormatError("empty null run");
          *nulls = n;
          return Value::Null();
        }
        default:
          if (!IsObjectRecord(t))
            throw FormatError(fmt::format("record type {} not allowed as a value (offset {})", t,
                                          c_.Offset() - 1));
          // The depth is passed on unchanged, because ReadMembers and FinishArray have already
          // added one for this level.
          return Value::Ref(ReadObject(t, depth));
      }
    }
  }

  void Validate() {
    if (!g_.objects.count(g_.root))
      throw FormatError(fmt::format("root object {} is missing", g_.root));
    // refs_ is in stream order, so the error names the first dangling reference met.
    for (ObjectId id : refs_)
      if (!g_.objects.count(id))
        throw FormatError(fmt::format("reference to missing object {}", id));
    std::sort(usedLibraries_.begin(), usedLibraries_.end());  // the lowest unknown id is named
    for (std::int32_t lib : usedLibraries_)
      if (!g_.libraries.count(lib)) throw FormatError(fmt::format("unknown library id {}", lib));
  }

  Cursor c_;
  ReadLimits limits_;
  Graph g_;
  // Nulls that runs may still add, shared by all arrays of the stream so that many small runs
  // cannot add up past it. A 200-byte input starts with 4296.
  std::uint64_t nullBudget_;
  // The class shape and library id, keyed by the object id of the record that described the class.
  std::map<ObjectId, std::pair<ShapePtr, std::int32_t>> metadata_;
  // Ids from reference records, repeats included. Inline objects are not listed, as they exist
  // once read.
  std::vector<ObjectId> refs_;
  std::vector<std::int32_t> usedLibraries_;  // as met, repeats included
};

}  // namespace

Value Value::Double(double d) {
  std::uint64_t bits;
  // Copies the bit pattern without converting the number: 1.0 is stored as 0x3FF0000000000000.
  std::memcpy(&bits, &d, sizeof bits);
  return Prim(PrimitiveType::kDouble, bits);
}

// Does not check the kind or the primitive type; the result has meaning just for a kDouble value.
double Value::AsDouble() const {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

namespace {
// Room for the nodes of a stored record (a few dozen objects) in the first block.
constexpr std::size_t kArenaFirstBlock = 16 * 1024;
}  // namespace

// arena_ is declared before objects, so it exists when the map takes its address. It lives on the
// heap, so that address survives a move of the graph.
Graph::Graph()
    : arena_(std::make_unique<std::pmr::monotonic_buffer_resource>(kArenaFirstBlock)),
      objects(arena_.get()) {}

// The copy gets an arena of its own and the nodes are copied into it, so either graph may be
// dropped first. Class shapes remain shared through their pointers.
Graph::Graph(const Graph& other)
    : arena_(std::make_unique<std::pmr::monotonic_buffer_resource>(kArenaFirstBlock)),
      root(other.root),
      objects(other.objects, arena_.get()),
      libraries(other.libraries),
      decimals(other.decimals) {}

Graph::Graph(Graph&& other) noexcept
    : arena_(std::move(other.arena_)),
      root(other.root),
      objects(std::move(other.objects)),  // the nodes stay where they are, with the arena
      libraries(std::move(other.libraries)),
      decimals(std::move(other.decimals)) {
  // The moved-from graph's map still names the arena it gave away: it gets a new one.
  other.arena_ = std::make_unique<std::pmr::monotonic_buffer_resource>(kArenaFirstBlock);
  // Rebuilt and not assigned, because a pmr allocator does not follow an assignment and the map
  // would keep pointing at the arena given away. That arena is still alive in this graph while the
  // old map is destroyed.
  std::destroy_at(&other.objects);
  std::construct_at(&other.objects, other.arena_.get());
}

Graph& Graph::operator=(const Graph& other) {
  // The copy is finished before this graph is touched, so an exception while copying leaves it as
  // it was.
  if (this != &other) *this = Graph(other);
  return *this;
}

Graph& Graph::operator=(Graph&& other) noexcept {
  if (this != &other) {
    // Assigning member by member would replace arena_ first and free the nodes that objects still
    // holds. Destroying the whole graph takes the map down before its arena, and the noexcept move
    // constructor then fills the space again. The self-check above is essential, since the source
    // would otherwise be destroyed.
    std::destroy_at(this);
    std::construct_at(this, std::move(other));
  }
  return *this;
}

// Members go in reverse order of declaration, so the map is destroyed while its arena still
// exists.
Graph::~Graph() = default;

// The pointer leads into the map's node and holds until that object is erased or the graph is
// destroyed or assigned to.
const Object* Graph::Find(ObjectId id) const {
  auto it = objects.find(id);
  return it == objects.end() ? nullptr : &it->second;
}

const Object& Graph::Get(ObjectId id) const {
  const Object* o = Find(id);
  if (!o) throw FormatError(fmt::format("reference to missing object {}", id));
  return *o;
}

std::string_view Graph::LibraryOf(const Object& o) const {
  if (o.libraryId == 0) return {};
  auto it = libraries.find(o.libraryId);
  // An id without a library entry gives the same empty view as a system class. Otherwise the view
  // points into the graph's own string and must not outlive it.
  return it == libraries.end() ? std::string_view{} : std::string_view(it->second);
}

// The graph holds copies of the strings it needs, so the input bytes may be released once this
// returns.
Graph Read(std::string_view bytes, const ReadLimits& limits) { return Reader(bytes, limits).Run(); }

}  // namespace game::nrbf
