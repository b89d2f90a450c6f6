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

  // 128 → 64 bits (also appending the 32 zero bits of the division), then → 32.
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
    c = UpdateFolded(c, p, whole);
    p += whole;
    n -= whole;
  }
#endif
  return UpdateTables(c, p, n) ^ 0xffffffffu;
}

}  // namespace engine::detail
