// The stream writer: the root first, then a queue of the objects referenced from what was
// written, which is how the reference formatter orders a graph.

#include <cassert>
#include <set>
#include <vector>

#include "game/core/nrbf/bytes.h"
#include "game/core/nrbf/nrbf.h"
#include "game/core/nrbf/records.h"

namespace game::nrbf {

// Turns an object graph into an MS-NRBF byte stream. Write makes one Writer per graph, and its Run
// emits the stream header and the libraries, then drains a queue that starts with the root.
// Writing an object marks its id in written_ and walks its values: strings and value types not yet
// written go inline, other targets become references and join the queue. ClassMetadata builds the
// class description that the first object of a class carries; later objects with the same library
// and an equal shape point back to that object's id instead.
bytes::ClassHead bytes::ClassMetadata(const ClassShape& shape, std::int32_t libraryId) {
  const bool lib = libraryId != 0;
  ClassHead head;
  // Library id 0 marks a system class: it gets a system record type, and no library id follows the
  // members.
  head.recordType = shape.hasTypes
                        ? (lib ? kClassWithMembersAndTypes : kSystemClassWithMembersAndTypes)
                        : (lib ? kClassWithMembers : kSystemClassWithMembers);
  std::string& out = head.afterId;
  String(out, shape.name);
  I32(out, static_cast<std::int32_t>(shape.members.size()));
  for (const MemberInfo& m : shape.members) String(out, m.name);
  if (shape.hasTypes) {
    // All type bytes precede all type extras, hence two loops: two members give type, type, extra,
    // extra.
    for (const MemberInfo& m : shape.members) U8(out, static_cast<std::uint8_t>(m.type.type));
    for (const MemberInfo& m : shape.members) TypeExtra(out, m.type);
  }
  if (lib) I32(out, libraryId);
  return head;
}

namespace {

/// The ids already written: flags indexed by id when the graph's ids are small positive
/// numbers (a builder's 1, 2, …), a set otherwise (a graph read from an arbitrary stream).
class WrittenIds {
 public:
  explicit WrittenIds(const Graph& g) {
    // Flags need every id to be positive and the highest to be at most four times the object count
    // plus 64, which bounds the memory for sparse ids. With 10 objects, a highest id of 104 gives
    // 105 flags, while 105 falls back to the set.
    if (!g.objects.empty() && g.objects.begin()->first > 0 &&
        static_cast<std::size_t>(g.objects.rbegin()->first) <= 4 * g.objects.size() + 64)
      flags_.assign(static_cast<std::size_t>(g.objects.rbegin()->first) + 1, 0);
  }
  bool Contains(ObjectId id) const {
    // An empty flags_ doubles as the sign that the set is in use.
    if (!flags_.empty())
      return id > 0 && static_cast<std::size_t>(id) < flags_.size() && flags_[id] != 0;
    return set_.count(id) != 0;
  }
  void Insert(ObjectId id) {
    if (!flags_.empty() && id > 0 && static_cast<std::size_t>(id) < flags_.size())
      flags_[id] = 1;
    else
      set_.insert(id);
  }

 private:
  std::vector<char> flags_;
  std::set<ObjectId> set_;  // ids outside the flags
};

class Writer {
 public:
  explicit Writer(const Graph& g) : g_(g), written_(g) { out_.reserve(8192); }

  std::string Run() {
    U8(kSerializedStreamHeader);
    I32(g_.root);
    I32(-1);
    I32(1);
    I32(0);
    WriteLibraries();
    queue_.push_back(g_.root);
    // Indexed rather than iterated, because WriteObject can append to queue_ and reallocate it.
    for (std::size_t next = 0; next < queue_.size(); ++next) {
      const ObjectId id = queue_[next];
      // An id is queued twice when two references to it are written before the object itself; the
      // second entry is dropped here.
      if (!written_.Contains(id)) WriteObject(Get(id));
    }
    U8(kMessageEnd);
    // Moves the buffer out, so Run is good for one call per Writer.
    return std::move(out_);
  }

 private:
  const Object& Get(ObjectId id) const {
    const Object* o = g_.Find(id);
    assert(o && "graph references a missing object");
    return *o;
  }

  // Every library the graph names goes first: readers then never meet a library record in
  // the middle of an object.
  void WriteLibraries() {
    // Collected from all objects, not only those reachable from the root; the set gives each
    // library one record, in ascending id order.
    std::set<std::int32_t> used;
    for (const auto& [id, o] : g_.objects) {
      if (o.kind == Object::Kind::kClass) {
        if (o.libraryId != 0) used.insert(o.libraryId);
        for (const MemberInfo& m : o.shape->members)
          if (m.type.type == BinaryType::kClass) used.insert(m.type.libraryId);
      } else if (o.kind == Object::Kind::kArray && o.element.type == BinaryType::kClass) {
        used.insert(o.element.libraryId);
      }
    }
    for (std::int32_t lib : used) {
      auto it = g_.libraries.find(lib);
      assert(it != g_.libraries.end() && "graph names a missing library");
      U8(kBinaryLibrary);
      I32(lib);
      String(it->second);
    }
  }

  void WriteObject(const Object& o) {
    // Marked before the body is written, so a member pointing back at this object becomes a plain
    // reference instead of recursing without end.
    written_.Insert(o.id);
    switch (o.kind) {
      case Object::Kind::kString:
        U8(kBinaryObjectString);
        I32(o.id);
        String(o.text);
        break;
      case Object::Kind::kClass:
        WriteClass(o);
        break;
      case Object::Kind::kArray:
        WriteArray(o);
        break;
    }
  }

  void WriteClass(const Object& o) {
    const ClassShape& shape = *o.shape;
    assert(o.values.size() == shape.members.size() && "member values do not match the shape");
    if (const ObjectId meta = FindMetadata(o); meta != 0) {
      U8(kClassWithId);
      I32(o.id);
      I32(meta);
    } else {
      const bytes::ClassHead head = bytes::ClassMetadata(shape, o.libraryId);
      U8(head.recordType);
      I32(o.id);
      out_ += head.afterId;
      // Listed only when the full description was written, so an id from FindMetadata names a
      // record that already precedes its user.
      metadata_.push_back(&o);
    }
    for (std::size_t i = 0; i < shape.members.size(); ++i) {
      const MemberInfo& m = shape.members[i];
      // A primitive with a declared type is written bare, since the metadata already tells readers
      // its type; without types, ValueRecord puts a type byte before it.
      if (shape.hasTypes && m.type.type == BinaryType::kPrimitive)
        Primitive(m.type.primitive, o.values[i]);
      else
        ValueRecord(o.values[i]);
    }
  }

  // The id of an earlier object with the same class, library and shape, or 0.
  ObjectId FindMetadata(const Object& o) const {
    // The pointer test is a shortcut for objects sharing one shape; separate but equal shapes
    // still match through the deep comparison.
    for (const Object* prev : metadata_)
      if (prev->libraryId == o.libraryId && (prev->shape == o.shape || *prev->shape == *o.shape))
        return prev->id;
    return 0;
  }

  void WriteArray(const Object& o) {
    // The compact records have no room for rank or lower bounds, so only a plain one-dimensional
    // array without bounds may use them.
    const bool single = o.arrayKind == 0 && o.lengths.size() == 1 && o.lowerBounds.empty();
    const BinaryType et = o.element.type;
    if (single && et == BinaryType::kPrimitive) {
      U8(kArraySinglePrimitive);
      I32(o.id);
      I32(o.lengths[0]);
      U8(static_cast<std::uint8_t>(o.element.primitive));
    } else if (single && (et == BinaryType::kObject || et == BinaryType::kString)) {
      U8(et == BinaryType::kObject ? kArraySingleObject : kArraySingleString);
      I32(o.id);
      I32(o.lengths[0]);
    } else {
      U8(kBinaryArray);
      I32(o.id);
      U8(o.arrayKind);
      I32(static_cast<std::int32_t>(o.lengths.size()));
      for (std::int32_t l : o.lengths) I32(l);
      for (std::int32_t b : o.lowerBounds) I32(b);
      U8(static_cast<std::uint8_t>(et));
      TypeExtra(o.element);
    }
    // Primitive elements follow each other without record headers, so the null runs below concern
    // the other element types only.
    if (et == BinaryType::kPrimitive) {
      for (const Value& v : o.values) Primitive(o.element.primitive, v);
      return;
    }
    for (std::size_t i = 0; i < o.values.size();) {
      // Consecutive nulls collapse into one record: 3 nulls become a record with the count byte 3,
      // while 300 need the 32-bit count because a byte ends at 255.
      std::size_t run = 0;
      while (i + run < o.values.size() && o.values[i + run].IsNull()) ++run;
      if (run == 0) {
        ValueRecord(o.values[i++]);
      } else if (run == 1) {
        U8(kObjectNull);
        ++i;
      } else if (run < 256) {
        U8(kObjectNullMultiple256);
        U8(static_cast<std::uint8_t>(run));
        i += run;
      } else {
        U8(kObjectNullMultiple);
        I32(static_cast<std::int32_t>(run));
        i += run;
      }
    }
  }

  void TypeExtra(const TypeInfo& t) { bytes::TypeExtra(out_, t); }

  void ValueRecord(const Value& v) {
    switch (v.kind) {
      case Value::Kind::kNull:
        U8(kObjectNull);
        return;
      case Value::Kind::kPrimitive:
        U8(kMemberPrimitiveTyped);
        U8(static_cast<std::uint8_t>(v.primitive));
        Primitive(v.primitive, v);
        return;
      case Value::Kind::kReference: {
        const Object& target = Get(v.ref);
        // Only the first use is inlined; a later use of the same string finds its id written and
        // becomes a reference.
        const bool embed =
            !written_.Contains(v.ref) && (target.valueType || target.kind == Object::Kind::kString);
        if (embed) {
          WriteObject(target);
          return;
        }
        U8(kMemberReference);
        I32(v.ref);
        // The reference may precede its target in the stream; queueing the target here makes Run
        // write it later.
        if (!written_.Contains(v.ref)) queue_.push_back(v.ref);
        return;
      }
    }
  }

  void Primitive(PrimitiveType t, const Value& v) {
    assert(v.kind == Value::Kind::kPrimitive && v.primitive == t &&
           "value does not match its declared primitive type");
    switch (t) {
      case PrimitiveType::kBoolean:
        U8(v.bits ? 1 : 0);
        break;
      case PrimitiveType::kByte:
      case PrimitiveType::kSByte:
        Uint(v.bits, 1);
        break;
      case PrimitiveType::kInt16:
      case PrimitiveType::kUInt16:
        Uint(v.bits, 2);
        break;
      case PrimitiveType::kInt32:
      case PrimitiveType::kUInt32:
      case PrimitiveType::kSingle:
        Uint(v.bits, 4);
        break;
      case PrimitiveType::kChar:
        Utf8(static_cast<std::uint32_t>(v.bits));
        break;
      // For a decimal, bits is an index into the graph's decimals, whose text is what gets
      // written.
      case PrimitiveType::kDecimal:
        assert(v.bits < g_.decimals.size() && "decimal without text");
        String(g_.decimals[v.bits]);
        break;
      default:
        // Every type not listed above takes eight bytes.
        Uint(v.bits, 8);
        break;
    }
  }

  // Encodes one code point in one to four bytes: the lead byte holds the top bits and each
  // following byte six more. 0xE9 gives C3 A9, and 0x20AC gives E2 82 AC.
  void Utf8(std::uint32_t cp) {
    if (cp < 0x80) {
      U8(static_cast<std::uint8_t>(cp));
    } else if (cp < 0x800) {
      U8(static_cast<std::uint8_t>(0xc0 | (cp >> 6)));
      U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
      U8(static_cast<std::uint8_t>(0xe0 | (cp >> 12)));
      U8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3f)));
      U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3f)));
    } else {
      U8(static_cast<std::uint8_t>(0xf0 | (cp >> 18)));
      U8(static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3f)));
      U8(static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3f)));
      U8(static_cast<std::uint8_t>(0x80 | (cp & 0x3f)));
    }
  }

  void U8(std::uint8_t b) { bytes::U8(out_, b); }
  void Uint(std::uint64_t v, int size) { bytes::Uint(out_, v, size); }
  void I32(std::int32_t v) { bytes::I32(out_, v); }
  void String(const std::string& s) { bytes::String(out_, s); }

  const Graph& g_;
  std::string out_;
  std::vector<ObjectId> queue_;  // objects to write, in order; read from the front
  WrittenIds written_;
  // Borrowed pointers into the graph, which must therefore outlive the Writer.
  std::vector<const Object*> metadata_;
};

}  // namespace

std::string Write(const Graph& graph) { return Writer(graph).Run(); }

}  // namespace game::nrbf
