// The rows of a texture changed since a version.

#include "engine/draw/texture.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Walks one 10-row texture through successive versions. Each saved version is later passed back as
// the starting point of a query, so the order of the marks matters.
TEST(Texture, TheRowsChangedSinceAVersionAreThoseMarkedSinceOrAllAfterAnyOtherChange) {
  Texture t = Texture::Coverage(4, 10);
  const std::uint32_t v0 = t.version;
  EXPECT_EQ(t.RowsChangedSince(v0 - 1), (RowRange{0, 10})) << "nothing recorded yet";
  t.MarkRowsChanged(2, 4);
  const std::uint32_t v1 = t.version;
  t.MarkRowsChanged(6, 7);
  const std::uint32_t v2 = t.version;
  t.MarkRowsChanged(7, 99);  // clamped to the image
  const std::uint32_t v3 = t.version;
  struct Case {
    const char* what;
    std::uint32_t since;
    RowRange rows;
  };
  // Ranges are half-open and join into one span: since v0, {2, 4} and {6, 10} give {2, 10}, which
  // takes in the unmarked rows 4 and 5.
  const Case cases[] = {
      {"all three marks", v0, {2, 10}},
      {"the last two", v1, {6, 10}},
      {"the last", v2, {7, 10}},
      {"none: the current version", v3, {}},
      {"older than the record", v0 - 1, {0, 10}},
      {"a version it never had", v3 + 1, {0, 10}},
  };
  for (const Case& c : cases) EXPECT_EQ(t.RowsChangedSince(c.since), c.rows) << c.what;

  // Bumping the version by hand leaves a step with no rows recorded, so a query reaching back
  // across it must answer with the whole image.
  ++t.version;  // changed in a way the record does not know
  EXPECT_EQ(t.RowsChangedSince(v3), (RowRange{0, 10}));
  const std::uint32_t bumped = t.version;
  t.MarkRowsChanged(1, 2);
  EXPECT_EQ(t.RowsChangedSince(bumped), (RowRange{1, 2})) << "recorded again from there";
  EXPECT_EQ(t.RowsChangedSince(v3), (RowRange{0, 10})) << "the unknown change is still in it";

  const std::uint32_t marked = t.version;
  // The callback fills the pixels without marking any rows.
  t.paint = [](Texture& p) { p.rgba.assign(p.ByteSize(), 9); };
  t.EnsurePainted();
  EXPECT_EQ(t.RowsChangedSince(marked), (RowRange{0, 10})) << "painted: every row";
}

}  // namespace
}  // namespace engine
