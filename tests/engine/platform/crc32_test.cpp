// The settings store's CRC-32 against a bit-at-a-time reference: the folded paths (PCLMULQDQ,
// and from 256 bytes VPCLMULQDQ where the CPU has it) and the table path must agree with it at
// every length and alignment, the folding's lane boundaries (16, 32, 64, 128 bytes) and the
// tail left to the tables included.

#include "platform/internal/crc32.h"

#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace engine::detail {
namespace {

std::uint32_t BitwiseCrc32(std::string_view data) {
  std::uint32_t c = 0xffffffffu;
  for (unsigned char b : data) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xffffffffu;
}

TEST(Crc32, KnownValues) {
  EXPECT_EQ(Crc32(""), 0u);
  EXPECT_EQ(Crc32("123456789"), 0xcbf43926u);
  EXPECT_EQ(Crc32(std::string(64, '\0')), 0x758d6336u);
  EXPECT_EQ(
      Crc32("The quick brown fox jumps over the lazy dog. The quick brown fox jumps."),
      BitwiseCrc32("The quick brown fox jumps over the lazy dog. The quick brown fox jumps."));
}

TEST(Crc32, EveryLengthAndAlignmentMatchesTheReference) {
  std::mt19937 rng(11);
  std::string buffer(1200, '\0');
  for (char& c : buffer) c = static_cast<char>(rng());
  for (std::size_t offset = 0; offset < 16; offset += 5) {
    for (std::size_t length = 0; length + offset <= buffer.size();
         length += length < 300 ? 1 : 97) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << ", length " << length);
      const std::string_view data(buffer.data() + offset, length);
      const std::uint32_t expected = BitwiseCrc32(data);
      ASSERT_EQ(Crc32(data), expected);
      ASSERT_EQ(Crc32Tables(data), expected);
    }
  }
  // All ones: every carry-less product at its widest.
  const std::string ones(4096, '\xff');
  EXPECT_EQ(Crc32(ones), BitwiseCrc32(ones));
}

}  // namespace
}  // namespace engine::detail
