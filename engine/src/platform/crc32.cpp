#include "platform/internal/crc32.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define IDLECHOP_CRC_PCLMUL 1
#endif

namespace engine::detail {
namespace {

using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables MakeTables() {
  Tables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (std::uint32_t i = 0; i < 256; ++i)
    for (std::size_t s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xff];
  return t;
}
constexpr Tables kTables = MakeTables();

/// Continues the register `c` (inverted, as inside the computation) over `n` bytes.
std::uint32_t UpdateTables(std::uint32_t c, const unsigned char* p, std::size_t n) {
  const auto& t = kTables;
  for (; n >= 8; n -= 8, p += 8) {
    const std::uint32_t lo = c ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                  std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
    c = t[7][lo & 0xff] ^ t[6][(lo >> 8) & 0xff] ^ t[5][(lo >> 16) & 0xff] ^ t[4][lo >> 24] ^
        t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
  }
  for (; n > 0; --n, ++p) c = t[0][(c ^ *p) & 0xff] ^ (c >> 8);
  return c;
}

#ifdef IDLECHOP_CRC_PCLMUL
/// x^bits mod P, bit-reflected and shifted left by one: a fold over D bits multiplies a lane's
/// low half by FoldConstant(D + 32) and its high half by FoldConstant(D - 32).
constexpr long long FoldConstant(int bits) {
  std::uint64_t r = 1;  // x^0, then x^1 … modulo P = 0x104c11db7
  for (int i = 0; i < bits; ++i) {
    r <<= 1;
    if (r >> 32 & 1) r ^= 0x104c11db7u;
  }
  std::uint64_t reflected = 0;
  for (int i = 0; i < 32; ++i) reflected |= (r >> i & 1) << (31 - i);
  return static_cast<long long>(reflected << 1);
}
static_assert(FoldConstant(512 + 32) == 0x154442bd4 && FoldConstant(512 - 32) == 0x1c6e41596 &&
              FoldConstant(128 + 32) == 0x1751997d0 && FoldConstant(128 - 32) == 0x0ccaa009e);

#define IDLECHOP_PCLMUL __attribute__((target("pclmul,sse2")))

IDLECHOP_PCLMUL inline __m128i Load(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

/// x·k folded onto the next 128 bits: both 64-bit halves of x times their constant.
IDLECHOP_PCLMUL inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
  const __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
  const __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

/// The folded 128 bits reduced to the 32-bit register.
IDLECHOP_PCLMUL inline std::uint32_t Reduce(__m128i x0) {
  // 128 → 64 bits (also appending the 32 zero bits of the division), then → 32.
  const __m128i k128 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
  x0 = _mm_xor_si128(_mm_clmulepi64_si128(k128, x0, 0x01), _mm_srli_si128(x0, 8));
  const __m128i k64 = _mm_set_epi64x(0, 0x163cd6124);
  x0 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x0, mask32), k64, 0x00),
                     _mm_srli_si128(x0, 4));
  const __m128i poly = _mm_set_epi64x(0x1f7011641, 0x1db710641);  // μ, P'
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x0, mask32), poly, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), poly, 0x00);
  x0 = _mm_xor_si128(x0, t);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x0, 4)));
}

/// Folds n bytes (n ≥ 64, a multiple of 16) into the register `c`: four 128-bit lanes folded
/// 512 bits at a time, then into one lane, then reduced to 32 bits by Barrett reduction (the
/// method of Intel's "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ", with the
/// constants of the reflected IEEE polynomial).
IDLECHOP_PCLMUL std::uint32_t UpdateFolded(std::uint32_t c, const unsigned char* p, std::size_t n) {
  __m128i x0 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
  __m128i x1 = Load(p + 16), x2 = Load(p + 32), x3 = Load(p + 48);
  p += 64;
  n -= 64;
  const __m128i k512 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  for (; n >= 64; n -= 64, p += 64) {
    x0 = Fold(x0, k512, Load(p));
    x1 = Fold(x1, k512, Load(p + 16));
    x2 = Fold(x2, k512, Load(p + 32));
    x3 = Fold(x3, k512, Load(p + 48));
  }
  const __m128i k128 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  x0 = Fold(x0, k128, x1);
  x0 = Fold(x0, k128, x2);
  x0 = Fold(x0, k128, x3);
  for (; n >= 16; n -= 16, p += 16) x0 = Fold(x0, k128, Load(p));
  return Reduce(x0);
}

#define IDLECHOP_VPCLMUL __attribute__((target("avx2,vpclmulqdq,pclmul,sse2")))

/// Fold on both 128-bit lanes of a 256-bit register at once.
IDLECHOP_VPCLMUL inline __m256i Fold2(__m256i x, __m256i k, __m256i next) {
  const __m256i lo = _mm256_clmulepi64_epi128(x, k, 0x00);
  const __m256i hi = _mm256_clmulepi64_epi128(x, k, 0x11);
  return _mm256_xor_si256(_mm256_xor_si256(lo, hi), next);
}

IDLECHOP_VPCLMUL inline __m256i Load2(const unsigned char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

/// UpdateFolded with eight 128-bit lanes in four 256-bit registers, 128 bytes a step (n ≥ 128,
/// a multiple of 16); the lanes are folded together 256 bits at a time, the last pair of lanes
/// into one, and the rest is UpdateFolded's.
IDLECHOP_VPCLMUL std::uint32_t UpdateFoldedWide(std::uint32_t c, const unsigned char* p,
                                                std::size_t n) {
  __m256i y0 =
      _mm256_xor_si256(Load2(p), _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(c))));
  __m256i y1 = Load2(p + 32), y2 = Load2(p + 64), y3 = Load2(p + 96);
  p += 128;
  n -= 128;
  constexpr long long k1024lo = FoldConstant(1024 + 32), k1024hi = FoldConstant(1024 - 32);
  const __m256i k1024 = _mm256_set_epi64x(k1024hi, k1024lo, k1024hi, k1024lo);
  for (; n >= 128; n -= 128, p += 128) {
    y0 = Fold2(y0, k1024, Load2(p));
    y1 = Fold2(y1, k1024, Load2(p + 32));
    y2 = Fold2(y2, k1024, Load2(p + 64));
    y3 = Fold2(y3, k1024, Load2(p + 96));
  }
  constexpr long long k256lo = FoldConstant(256 + 32), k256hi = FoldConstant(256 - 32);
  const __m256i k256 = _mm256_set_epi64x(k256hi, k256lo, k256hi, k256lo);
  y0 = Fold2(y0, k256, y1);
  y0 = Fold2(y0, k256, y2);
  y0 = Fold2(y0, k256, y3);
  for (; n >= 32; n -= 32, p += 32) y0 = Fold2(y0, k256, Load2(p));
  const __m128i k128 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  __m128i x0 = Fold(_mm256_castsi256_si128(y0), k128, _mm256_extracti128_si256(y0, 1));
  for (; n >= 16; n -= 16, p += 16) x0 = Fold(x0, k128, Load(p));
  return Reduce(x0);
}

bool HasVpclmul() {
  // Facts of the machine.
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("vpclmulqdq");
  return has;
}

bool HasPclmul() {
  static const bool has = __builtin_cpu_supports("pclmul");  // a fact of the machine
  return has;
}
#endif

}  // namespace

std::uint32_t Crc32Tables(std::string_view data) {
  return UpdateTables(0xffffffffu, reinterpret_cast<const unsigned char*>(data.data()),
                      data.size()) ^
         0xffffffffu;
}

std::uint32_t Crc32(std::string_view data) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  std::size_t n = data.size();
  std::uint32_t c = 0xffffffffu;
#ifdef IDLECHOP_CRC_PCLMUL
  if (n >= 64 && HasPclmul()) {
    const std::size_t whole = n & ~std::size_t{15};
    c = whole >= 256 && HasVpclmul() ? UpdateFoldedWide(c, p, whole) : UpdateFolded(c, p, whole);
    p += whole;
    n -= whole;
  }
#endif
  return UpdateTables(c, p, n) ^ 0xffffffffu;
}

}  // namespace engine::detail
