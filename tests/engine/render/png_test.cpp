// PNG files: written whole or reported, and encoded so that a strict reader gives the pixels back.

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <zlib.h>

#include "engine/math/math.h"
#include "engine/platform/log.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

TEST(Png, WritesAFileAndReportsAFailedWrite) {
  const std::vector<std::uint8_t> rgba(4 * 3 * 4, 200);
  const std::string path = testing::TempDir() + "idlechop-png-test.png";
  ASSERT_TRUE(WritePng(path, rgba, 4, 3));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_TRUE(f);
  unsigned char magic[8] = {};
  EXPECT_EQ(std::fread(magic, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(magic[1], 'P');
  std::remove(path.c_str());
  log::Capture log;
  EXPECT_FALSE(WritePng("/dev/full", rgba, 4, 3)) << "a full disk is not a success";
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", rgba, 4, 3));
  EXPECT_FALSE(WritePng(path, rgba, 5, 3)) << "pixel count does not match the size";
  EXPECT_TRUE(EncodePng(rgba, 5, 3).empty());
  EXPECT_TRUE(EncodePng({}, 0, 0).empty());
}

/// What a PNG decoder sees in `png`, read strictly: every chunk's CRC, IHDR first and IEND last,
/// the IDAT chunks in one run and their data one zlib stream (zlib checks its Adler-32) that
/// inflates to exactly a filter byte and a row for every row. stb_image, which checks none of
/// these, then gives the pixels. Empty with a failure reported when any of it does not hold.
std::vector<std::uint8_t> DecodePng(const std::vector<std::uint8_t>& png, int width, int height) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) {
    ADD_FAILURE() << "no PNG signature";
    return {};
  }
  auto be32 = [&](std::size_t at) {
    return std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 |
           std::uint32_t{png[at + 2]} << 8 | std::uint32_t{png[at + 3]};
  };
  std::vector<std::string> types;
  std::vector<std::uint8_t> idat;
  for (std::size_t at = 8; at < png.size();) {
    if (png.size() - at < 12 || png.size() - at - 12 < be32(at)) {
      ADD_FAILURE() << "chunk at " << at << " runs past the end";
      return {};
    }
    const std::uint32_t length = be32(at);
    const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
    if (crc32(0, &png[at + 4], 4 + length) != be32(at + 8 + length)) {
      ADD_FAILURE() << type << " at " << at << ": wrong CRC";
      return {};
    }
    if (type == "IHDR") {
      EXPECT_EQ(length, 13u);
      EXPECT_EQ(be32(at + 8), static_cast<std::uint32_t>(width));
      EXPECT_EQ(be32(at + 12), static_cast<std::uint32_t>(height));
      EXPECT_EQ(std::vector<int>(&png[at + 16], &png[at + 21]), (std::vector<int>{8, 6, 0, 0, 0}))
          << "8-bit RGBA, deflate, adaptive filters, not interlaced";
    }
    if (type == "IDAT") {
      EXPECT_TRUE(types.back() == "IHDR" || types.back() == "IDAT") << "IDAT chunks in one run";
      idat.insert(idat.end(), &png[at + 8], &png[at + 8 + length]);
    }
    types.push_back(type);
    at += 12 + length;
  }
  EXPECT_EQ(types.front(), "IHDR");
  EXPECT_EQ(types.back(), "IEND");
  const std::size_t filtered = static_cast<std::size_t>(height) * (width * 4 + 1);
  std::vector<std::uint8_t> rows(filtered + 1);  // one byte more shows a stream that is too long
  uLongf rowsLength = rows.size();
  EXPECT_EQ(uncompress(rows.data(), &rowsLength, idat.data(), idat.size()), Z_OK)
      << "one complete zlib stream";
  EXPECT_EQ(rowsLength, filtered);
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels =
      stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
  if (!pixels) {
    ADD_FAILURE() << "stb_image: " << stbi_failure_reason();
    return {};
  }
  std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return rgba;
}

TEST(Png, EncodesPixelsThatDecodeToThemselvesAtEverySize) {
  struct Case {
    int width, height;
    const char* what;
  };
  // The encoder deflates bands of about 96 KB of filtered rows on several threads.
  const Case cases[] = {{1, 1, "one pixel"},
                        {3, 5, "odd width, one band"},
                        {64, 1000, "three bands, the last one short"},
                        {333, 500, "odd width, seven bands, the last one short"},
                        {30000, 3, "rows longer than a band, a band each"},
                        {720, 1280, "a phone screen, 38 bands"}};
  std::mt19937 rng(12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Noise in stripes between flat runs and gradients; alpha varies too.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.width) * c.height * 4);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * c.width + x) * 4];
        const bool noisy = (x / 7 + y / 5) % 3 == 0;
        for (int k = 0; k < 4; ++k)
          p[k] = noisy ? static_cast<std::uint8_t>(rng())
                       : static_cast<std::uint8_t>(k == 3 ? 255 - y % 3 : x * (k + 1) + y);
      }
    EXPECT_EQ(DecodePng(EncodePng(rgba, c.width, c.height), c.width, c.height), rgba);
  }
}

}  // namespace
}  // namespace engine
