#pragma once
// Internal to engine/platform: the CRC-32 of the settings store's files.

#include <cstdint>
#include <string_view>

namespace engine::detail {

/// CRC-32 (IEEE 802.3, reflected, as zlib and PNG compute it) of `data`. With carry-less
/// multiplication in the CPU (PCLMULQDQ) the bytes are folded sixty-four at a time, and from
/// 256 bytes on 128 at a time where it multiplies in 256-bit registers (VPCLMULQDQ, AVX2);
/// without it, and for the last few bytes, eight bytes a step through tables (slicing by 8).
std::uint32_t Crc32(std::string_view data);

/// The table path alone (what Crc32 does without PCLMULQDQ), for tests to compare against.
std::uint32_t Crc32Tables(std::string_view data);

}  // namespace engine::detail
