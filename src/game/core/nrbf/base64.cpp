#include "game/core/nrbf/base64.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define IDLECHOP_BASE64_SSSE3 1
#define IDLECHOP_SSSE3 __attribute__((target("ssse3")))
#endif

namespace game::nrbf {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

/// A character's 6 bits placed at the position of the k-th character of a quad in the 24-bit
/// group, or kBad (bits above the 24) when it is not in the alphabet: a quad decodes to the OR
/// of four lookups, and one test of the OR of all of them finds any bad character.
constexpr std::uint32_t kBad = 0x01000000u;
using QuadTable = std::array<std::array<std::uint32_t, 256>, 4>;
constexpr QuadTable MakeQuadTable() {
  QuadTable t{};
  for (auto& row : t)
    for (auto& v : row) v = kBad;
  for (std::uint32_t i = 0; i < 64; ++i)
    for (int k = 0; k < 4; ++k) t[k][static_cast<unsigned char>(kAlphabet[i])] = i << (18 - 6 * k);
  return t;
}
constexpr QuadTable kQuad = MakeQuadTable();

/// Two output characters per 12 bits of input: half the lookups of one per 6 bits.
constexpr std::array<std::array<char, 2>, 4096> MakePairTable() {
  std::array<std::array<char, 2>, 4096> t{};
  for (int i = 0; i < 4096; ++i) t[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
  return t;
}
constexpr auto kPairs = MakePairTable();

#ifdef IDLECHOP_BASE64_SSSE3
bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");  // a fact of the machine
  return has;
}

/// Encodes 12 bytes (of the 16 read at `in`) into 16 characters (W. Muła's method: the four
/// 6-bit fields of each 3 bytes moved into bytes by two multiplies, then mapped onto the
/// alphabet by a 16-entry table of offsets).
IDLECHOP_SSSE3 inline void Encode12(const unsigned char* in, char* out) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  v = _mm_shuffle_epi8(v, _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1));
  const __m128i t0 = _mm_and_si128(v, _mm_set1_epi32(0x0fc0fc00));
  const __m128i t1 = _mm_mulhi_epu16(t0, _mm_set1_epi32(0x04000040));
  const __m128i t2 = _mm_and_si128(v, _mm_set1_epi32(0x003f03f0));
  const __m128i t3 = _mm_mullo_epi16(t2, _mm_set1_epi32(0x01000010));
  const __m128i indices = _mm_or_si128(t1, t3);
  __m128i shift = _mm_subs_epu8(indices, _mm_set1_epi8(51));
  const __m128i letters = _mm_cmpgt_epi8(_mm_set1_epi8(26), indices);
  shift = _mm_or_si128(shift, _mm_and_si128(letters, _mm_set1_epi8(13)));
  const __m128i offsets =
      _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                    '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
  const __m128i chars = _mm_add_epi8(_mm_shuffle_epi8(offsets, shift), indices);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chars);
}

/// Decodes 16 characters into 12 bytes (written as 16: the caller leaves room); false when one
/// of them is not in the alphabet (W. Muła's and D. Lemire's nibble tables).
IDLECHOP_SSSE3 inline bool Decode16(const unsigned char* in, char* out) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i mask2f = _mm_set1_epi8(0x2f);
  const __m128i lutLo = _mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                      0x13, 0x1a, 0x1b, 0x1b, 0x1b, 0x1a);
  const __m128i lutHi = _mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10,
                                      0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  const __m128i lutRoll = _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i hiNibbles = _mm_and_si128(_mm_srli_epi32(v, 4), mask2f);
  const __m128i loNibbles = _mm_and_si128(v, mask2f);
  const __m128i lo = _mm_shuffle_epi8(lutLo, loNibbles);
  const __m128i hi = _mm_shuffle_epi8(lutHi, hiNibbles);
  const __m128i bad = _mm_and_si128(lo, hi);
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) != 0xffff) return false;
  const __m128i slash = _mm_cmpeq_epi8(v, mask2f);
  const __m128i roll = _mm_shuffle_epi8(lutRoll, _mm_add_epi8(slash, hiNibbles));
  const __m128i sextets = _mm_add_epi8(v, roll);
  const __m128i pairs = _mm_maddubs_epi16(sextets, _mm_set1_epi32(0x01400140));
  const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
  const __m128i bytes = _mm_shuffle_epi8(
      groups, _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
  return true;
}

/// The loops over whole blocks live in functions of the same target, so that the block
/// functions inline into them. Each returns how far it got.
IDLECHOP_SSSE3 std::size_t EncodeBlocks(const unsigned char* in, std::size_t n, char*& o) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 12, o += 16) Encode12(in + i, o);
  return i;
}

/// Decodes blocks of 16 characters while 16 are left; `ok` false when one was bad.
IDLECHOP_SSSE3 std::size_t DecodeBlocks(const unsigned char* in, std::size_t n, char*& o,
                                        bool& ok) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16, o += 12) {
    if (!Decode16(in + i, o)) {
      ok = false;
      break;
    }
  }
  return i;
}
#endif

/// Encodes the whole groups of three bytes of in[0, n) from byte `i` on; returns where it
/// stopped. `vector` lets the SSSE3 path take the groups it can.
std::size_t EncodeGroups(const unsigned char* in, std::size_t n, char*& o, bool vector) {
  std::size_t i = 0;
#ifdef IDLECHOP_BASE64_SSSE3
  if (vector && HasSsse3()) i = EncodeBlocks(in, n, o);
#else
  (void)vector;
#endif
  for (; i + 3 <= n; i += 3, o += 4) {
    const std::uint32_t v = std::uint32_t{in[i]} << 16 | std::uint32_t{in[i + 1]} << 8 | in[i + 2];
    std::memcpy(o, kPairs[v >> 12].data(), 2);
    std::memcpy(o + 2, kPairs[v & 4095].data(), 2);
  }
  return i;
}

std::string Encode(std::string_view bytes, bool vector) {
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  char* o = out.data();
  const std::size_t i = EncodeGroups(in, bytes.size(), o, vector);
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    const std::uint32_t n =
        std::uint32_t{in[i]} << 16 | (rest == 2 ? std::uint32_t{in[i + 1]} << 8 : 0);
    o[0] = kAlphabet[n >> 18];
    o[1] = kAlphabet[(n >> 12) & 63];
    if (rest == 2) o[2] = kAlphabet[(n >> 6) & 63];
  }
  return out;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f';
}

std::optional<std::string> DecodeCompact(std::string_view text, bool vector) {
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return std::string();
  const std::size_t pad = text.back() != '=' ? 0 : text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t size = text.size() / 4 * 3 - pad;
  // Four bytes of room past the end: the vector path writes 16 bytes for 12.
  std::string out(size + 4, '\0');
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  char* o = out.data();
  const std::size_t whole = pad ? text.size() - 4 : text.size();  // quads without padding
  std::size_t i = 0;
#ifdef IDLECHOP_BASE64_SSSE3
  if (vector && HasSsse3()) {
    bool ok = true;
    i = DecodeBlocks(in, whole, o, ok);
    if (!ok) return std::nullopt;
  }
#else
  (void)vector;
#endif
  std::uint32_t bad = 0;
  for (; i < whole; i += 4, o += 3) {
    const std::uint32_t n =
        kQuad[0][in[i]] | kQuad[1][in[i + 1]] | kQuad[2][in[i + 2]] | kQuad[3][in[i + 3]];
    bad |= n;
    o[0] = static_cast<char>(n >> 16);
    o[1] = static_cast<char>((n >> 8) & 0xff);
    o[2] = static_cast<char>(n & 0xff);
  }
  if (pad) {
    const std::uint32_t n =
        kQuad[0][in[i]] | kQuad[1][in[i + 1]] | (pad == 1 ? kQuad[2][in[i + 2]] : 0);
    bad |= n;
    o[0] = static_cast<char>(n >> 16);
    if (pad == 1) o[1] = static_cast<char>((n >> 8) & 0xff);
  }
  if (bad & ~0xffffffu) return std::nullopt;
  out.resize(size);
  return out;
}

std::optional<std::string> Decode(std::string_view text, bool vector) {
  if (auto bytes = DecodeCompact(text, vector)) return bytes;
  if (std::none_of(text.begin(), text.end(), IsSpace)) return std::nullopt;
  // Line breaks of tools that wrap (base64 writes 76 columns), and spaces around the text.
  std::string compact;
  compact.reserve(text.size());
  for (char c : text)
    if (!IsSpace(c)) compact += c;
  return DecodeCompact(compact, vector);
}

}  // namespace

std::string Base64Encode(std::string_view bytes) { return Encode(bytes, true); }
std::optional<std::string> Base64Decode(std::string_view text) { return Decode(text, true); }

namespace detail {
std::string Base64EncodeScalar(std::string_view bytes) { return Encode(bytes, false); }
std::optional<std::string> Base64DecodeScalar(std::string_view text) { return Decode(text, false); }
}  // namespace detail

}  // namespace game::nrbf
