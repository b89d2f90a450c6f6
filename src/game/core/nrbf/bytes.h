#pragma once
// The byte forms the writer puts together records from: little-endian integers, strings with
// their 7-bit length prefix, and the additional type information of a member. Shared by the
// graph writer and by codecs that write a fixed layout of records themselves, so that both
// put the same bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/nrbf/nrbf.h"

namespace game::nrbf::bytes {

inline void U8(std::string& out, std::uint8_t b) { out.push_back(static_cast<char>(b)); }

inline void Uint(std::string& out, std::uint64_t v, int size) {
  char b[8];
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>(v >> (8 * i));
  out.append(b, static_cast<std::size_t>(size));
}

inline void I32(std::string& out, std::int32_t v) { Uint(out, static_cast<std::uint32_t>(v), 4); }

/// A length-prefixed string (LengthPrefixedString): the length in 7-bit groups, then the bytes.
inline void String(std::string& out, std::string_view s) {
  std::uint32_t len = static_cast<std::uint32_t>(s.size());
  do {
    std::uint8_t b = len & 0x7f;
    len >>= 7;
    if (len) b |= 0x80;
    U8(out, b);
  } while (len);
  out.append(s);
}

/// The additional type information of `t` (none for strings, objects and object arrays).
inline void TypeExtra(std::string& out, const TypeInfo& t) {
  switch (t.type) {
    case BinaryType::kPrimitive:
    case BinaryType::kPrimitiveArray:
      U8(out, static_cast<std::uint8_t>(t.primitive));
      break;
    case BinaryType::kSystemClass:
      String(out, t.className);
      break;
    case BinaryType::kClass:
      String(out, t.className);
      I32(out, t.libraryId);
      break;
    default:
      break;
  }
}

/// A class record with its metadata, split around the object id: the record type, then what
/// follows the id (class name, member names, member types and their information, library).
struct ClassHead {
  std::uint8_t recordType = 0;
  std::string afterId;
};
ClassHead ClassMetadata(const ClassShape& shape, std::int32_t libraryId);

}  // namespace game::nrbf::bytes
