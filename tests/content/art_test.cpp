// The art drawn from every recipe: right sizes, opaque where it must be, and actually drawn.

#include "content/art/art.h"

#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/catalogue_data.h"
#include "content/data_reader.h"

namespace {

const content::CatalogueData& Catalogue() {
  static const auto c = content::LoadCatalogue(content::DataDir() / "catalogue.json");
  return c;
}

std::size_t Hash(const engine::Texture& t) {
  return std::hash<std::string_view>()(
      std::string_view(reinterpret_cast<const char*>(t.rgba.data()), t.rgba.size()));
}

bool Opaque(const engine::Texture& t) {
  for (std::size_t i = 3; i < t.rgba.size(); i += 4)
    if (t.rgba[i] != 255) return false;
  return true;
}

TEST(Art, EveryFruitHasItsOwnOpaqueCutFace) {
  std::set<std::size_t> seen;
  for (const auto& f : Catalogue().fruits) {
    const auto tex = content::art::DrawCutFace(f);
    ASSERT_EQ(tex->width, int(f.cut.size.x));
    ASSERT_EQ(tex->height, int(f.cut.size.y));
    EXPECT_TRUE(Opaque(*tex)) << f.store.name;
    EXPECT_TRUE(seen.insert(Hash(*tex)).second) << f.store.name << " looks like another fruit";
  }
}

TEST(Art, ACutFaceDrawnLateIsPaintedOnceWhenFirstDrawnAndLooksTheSame) {
  const content::FruitRecipe& f = Catalogue().fruits[5];
  const std::shared_ptr<const engine::Texture> late = content::art::CutFaceWhenDrawn(f);
  EXPECT_EQ(late->width, int(f.cut.size.x));
  EXPECT_TRUE(late->rgba.empty()) << "painted before anyone draws it";
  const std::uint32_t version = late->version;
  late->EnsurePainted();
  EXPECT_EQ(late->rgba, content::art::DrawCutFace(f)->rgba);
  EXPECT_NE(late->version, version) << "the renderer would keep an empty upload";
  const std::uint32_t painted = late->version;
  late->EnsurePainted();
  EXPECT_EQ(late->version, painted) << "painted twice";
}

TEST(Art, CutFaceFillsTheRegionInsideTheMargins) {
  // The margins are the outer layer's colour; the region's centre is the inner layer's.
  content::FruitRecipe f = Catalogue().fruits[30];  // concentric layers, no details
  f.cut.hVector = {40, 8};
  f.cut.vVector = {8, 100};
  const auto tex = content::art::DrawCutFace(f);
  auto rgb = [&](int x, int y) {
    const std::uint8_t* p = tex->Pixel(x, y);
    return engine::vec3(p[0], p[1], p[2]) / 255.0f;
  };
  const engine::vec3 outer(f.cut.layers.front().second), inner(f.cut.layers.back().second);
  EXPECT_LT(glm::distance(rgb(2, 2), outer), 0.02f);
  const int cx = (40 + 512 - 8) / 2, cy = (8 + 512 - 100) / 2;
  EXPECT_LT(glm::distance(rgb(cx, cy), inner), 0.1f);
}

TEST(Art, EveryEntryHasAnIconAndEveryBoardATexture) {
  std::set<std::size_t> seen;
  auto check = [&](const std::shared_ptr<engine::Texture>& icon, const std::string& name) {
    ASSERT_EQ(icon->width, content::art::kIconSize);
    ASSERT_EQ(icon->height, content::art::kIconSize);
    EXPECT_EQ(icon->Pixel(0, 0)[3], 0) << name << ": the corner lies outside the tile";
    EXPECT_EQ(icon->Pixel(64, 64)[3], 255) << name;
    EXPECT_TRUE(seen.insert(Hash(*icon)).second) << name << " looks like another icon";
  };
  for (const auto& f : Catalogue().fruits) check(content::art::DrawFruitIcon(f), f.store.name);
  for (const auto& k : Catalogue().knives) check(content::art::DrawKnifeIcon(k), k.store.name);
  for (const auto& b : Catalogue().boards) {
    check(content::art::DrawBoardIcon(b), b.store.name);
    const auto tex = content::art::DrawBoardTexture(b);
    EXPECT_EQ(tex->width, content::art::kBoardTextureWidth);
    EXPECT_TRUE(Opaque(*tex)) << b.store.name;
  }
}

}  // namespace
