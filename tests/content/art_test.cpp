// The art drawn from every recipe: right sizes, opaque where it must be, and actually drawn.

#include "content/art/art.h"

#include <bit>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "content/art/ui_kit.h"
#include "content/catalogue_data.h"
#include "content/data_reader.h"
#include "content/models.h"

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

TEST(Art, ArtDrawnLateIsPaintedOnceWhenFirstDrawnAndLooksTheSame) {
  const content::FruitRecipe& f = Catalogue().fruits[5];
  const content::KnifeRecipe& k = Catalogue().knives[2];
  const content::BoardRecipe& b = Catalogue().boards[1];
  using TexturePtr = std::shared_ptr<const engine::Texture>;
  const std::pair<TexturePtr, TexturePtr> cases[] = {
      {content::art::CutFaceWhenDrawn(f), content::art::DrawCutFace(f)},
      {content::art::FruitIconWhenDrawn(f), content::art::DrawFruitIcon(f)},
      {content::art::KnifeIconWhenDrawn(k), content::art::DrawKnifeIcon(k)},
      {content::art::BoardIconWhenDrawn(b), content::art::DrawBoardIcon(b)},
      {content::art::BoardTextureWhenDrawn(b), content::art::DrawBoardTexture(b)},
      {content::art::SkinTextureWhenDrawn(f), content::art::DrawSkinTexture(f)},
  };
  for (const auto& [late, drawn] : cases) {
    SCOPED_TRACE(drawn->name);
    EXPECT_EQ(late->name, drawn->name);
    EXPECT_EQ(late->width, drawn->width);
    EXPECT_EQ(late->height, drawn->height);
    EXPECT_TRUE(late->rgba.empty()) << "painted before anyone draws it";
    const std::uint32_t version = late->version;
    late->EnsurePainted();
    EXPECT_EQ(late->rgba, drawn->rgba);
    EXPECT_NE(late->version, version) << "the renderer would keep an empty upload";
    const std::uint32_t painted = late->version;
    late->EnsurePainted();
    EXPECT_EQ(late->version, painted) << "painted twice";
  }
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

TEST(Art, SkinReliefsAreGreyAboutTheirBaseAndWrapRoundTheFruit) {
  int reliefs = 0;
  for (const auto& f : Catalogue().fruits) {
    if (!f.model.relief) continue;
    ++reliefs;
    SCOPED_TRACE(f.store.name);
    const auto tex = content::art::DrawSkinTexture(f);
    ASSERT_EQ(tex->width, content::art::kSkinTextureWidth);
    ASSERT_EQ(tex->height, content::art::kSkinTextureHeight);
    EXPECT_TRUE(Opaque(*tex));
    double sum = 0, seam = 0, inside = 0;
    for (int y = 0; y < tex->height; ++y)
      for (int x = 0; x < tex->width; ++x) {
        const std::uint8_t* p = tex->Pixel(x, y);
        ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "grey, so the skin's colours show through";
        sum += p[0];
        const std::uint8_t* next = tex->Pixel((x + 1) % tex->width, y);
        (x + 1 == tex->width ? seam : inside) += std::abs(int(p[0]) - int(next[0]));
      }
    const double mean = sum / (tex->width * tex->height) / 255.0;
    EXPECT_GT(mean, 0.55) << "too dark: the skin would lose its colour";
    EXPECT_LT(mean, 0.95);
    // Across the seam (the last column to the first) no more change than between neighbours.
    EXPECT_LE(seam / tex->height, 2.0 * inside / (tex->height * (tex->width - 1)) + 1.0);
  }
  EXPECT_GE(reliefs, 10);
}

TEST(Art, AWoodBoardShowsItsGrainOnTheSidesAndItsEndGrainAtTheEnds) {
  // The three bands of the board texture (top, long sides, ends): plain boards have plain sides,
  // wood boards lines on both; the end grain is darker than the top.
  const double top = content::art::kBoardTextureHeight * content::kBoardTopShare;
  const double band = (content::art::kBoardTextureHeight - top) / 2;
  auto spread = [](const engine::Texture& t, int from, int to) {
    int lo = 255, hi = 0;
    for (int y = from; y < to; ++y)
      for (int x = 0; x < t.width; ++x) {
        lo = std::min<int>(lo, t.rgba[t.Offset(x, y)]);
        hi = std::max<int>(hi, t.rgba[t.Offset(x, y)]);
      }
    return hi - lo;
  };
  auto mean = [](const engine::Texture& t, int from, int to) {
    double s = 0;
    for (int y = from; y < to; ++y)
      for (int x = 0; x < t.width; ++x)
        s += t.rgba[t.Offset(x, y)] + t.rgba[t.Offset(x, y) + 1] + t.rgba[t.Offset(x, y) + 2];
    return s / ((to - from) * t.width);
  };
  const int sides = static_cast<int>(top), ends = static_cast<int>(top + band);
  const int bottom = content::art::kBoardTextureHeight;
  for (const auto& b : Catalogue().boards) {
    SCOPED_TRACE(b.store.name);
    const auto tex = content::art::DrawBoardTexture(b);
    if (content::art::BoardIsWood(b)) {
      EXPECT_GT(spread(*tex, sides + 2, ends - 2), 20) << "side grain";
      EXPECT_GT(spread(*tex, ends + 2, bottom - 2), 20) << "end grain";
      EXPECT_LT(mean(*tex, ends, bottom), mean(*tex, 0, sides)) << "end grain is darker";
    } else {
      EXPECT_LE(spread(*tex, sides + 2, ends - 2), 2) << "plain sides";
    }
  }
  EXPECT_TRUE(content::art::BoardIsWood(Catalogue().boards[0]));
  EXPECT_FALSE(content::art::BoardIsWood(Catalogue().boards[6])) << "the white board is plastic";
}

// The UI kit: two atlases, every sprite in one of them in a region of its own, each drawn, faces
// that differ.
TEST(Art, TheUiKitDrawsEverySpriteIntoItsOwnRegionOfOneOfItsAtlases) {
  const content::art::UiKitAtlases kit = content::art::DrawUiKit();
  std::set<std::string> names;
  std::set<std::size_t> faces;
  for (const content::art::UiAtlas* atlas : {&kit.start, &kit.main}) {
    ASSERT_TRUE(atlas->texture);
    SCOPED_TRACE(atlas->texture->name);
    EXPECT_TRUE(atlas->texture->rgba.empty()) << "painted before anyone draws it";
    atlas->texture->EnsurePainted();
    for (const auto& s : atlas->sprites) {
      SCOPED_TRACE(s->name);
      EXPECT_TRUE(names.insert(s->name).second) << "named twice";
      EXPECT_EQ(s->texture, atlas->texture);
      ASSERT_GE(s->x, 0);
      ASSERT_GE(s->y, 0);
      ASSERT_LE(s->x + s->width, atlas->texture->width);
      ASSERT_LE(s->y + s->height, atlas->texture->height);
      // Drawn: some pixels are opaque, and the picture is its own.
      std::string pixels;
      int opaque = 0;  // pixels clearly drawn
      for (int y = s->y; y < s->y + s->height; ++y)
        for (int x = s->x; x < s->x + s->width; ++x) {
          const std::uint8_t* p = atlas->texture->Pixel(x, y);
          opaque += p[3] > 40;  // ripples and dark plates are translucent by design
          pixels.append(reinterpret_cast<const char*>(p), 4);
        }
      EXPECT_GT(opaque, s->width * s->height / 50);
      if (s->name != "dim") {
        EXPECT_TRUE(faces.insert(std::hash<std::string>()(pixels)).second);
      }
      // Sliced sprites keep their borders inside the picture.
      EXPECT_LE(s->border.x + s->border.z, s->width);
      EXPECT_LE(s->border.y + s->border.w, s->height);
      // Both atlases keep the places of one layout, so that a sprite samples the same texels
      // in either: no two regions overlap, in the same atlas or not.
      for (const content::art::UiAtlas* other : {&kit.start, &kit.main})
        for (const auto& o : other->sprites) {
          if (o == s) continue;
          EXPECT_TRUE(o->x >= s->x + s->width || s->x >= o->x + o->width ||
                      o->y >= s->y + s->height || s->y >= o->y + o->height)
              << "overlaps " << o->name;
        }
    }
  }
  // ... and the start atlas is that layout cut down by powers of two (place / size scales
  // exactly), to a fraction of its width here.
  const engine::Texture &start = *kit.start.texture, &main = *kit.main.texture;
  for (auto [part, whole] :
       {std::pair{start.width, main.width}, std::pair{start.height, main.height}}) {
    EXPECT_EQ(whole % part, 0);
    EXPECT_TRUE(std::has_single_bit(static_cast<unsigned>(whole / part))) << whole << " / " << part;
  }
  EXPECT_LT(start.width * start.height, main.width * main.height)
      << "the start atlas holds only the first frame's sprites: " << start.width << "x"
      << start.height << " of " << main.width << "x" << main.height;
  for (const char* needed : {"card", "btn_green", "plate_on", "plate_off", "card_owned",
                             "card_locked", "bar_fill", "icon_gold", "icon_diamond", "icon_wheel",
                             "icon_boost_gold", "digit_0", "digit_9", "close"})
    EXPECT_TRUE(names.contains(needed)) << needed;
}

// A knife's large icon (the trial offer's) is its store icon drawn at twice the size: each
// 2 x 2 block averages to the store icon's pixel, within antialiasing.
TEST(Art, AKnifesLargeIconIsItsStoreIconAtTwiceTheSize) {
  const content::KnifeRecipe& k = Catalogue().knives[1];
  const auto small = content::art::DrawKnifeIcon(k);
  const auto large = content::art::KnifeIconWhenDrawn(k, 2 * content::art::kIconSize);
  EXPECT_NE(large->name, small->name);
  large->EnsurePainted();
  ASSERT_EQ(large->width, 2 * small->width);
  ASSERT_EQ(large->height, 2 * small->height);
  double error = 0;
  for (int y = 0; y < small->height; ++y)
    for (int x = 0; x < small->width; ++x)
      for (int c = 0; c < 4; ++c) {
        double block = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) block += large->Pixel(2 * x + dx, 2 * y + dy)[c];
        error += std::abs(block / 4 - small->Pixel(x, y)[c]);
      }
  EXPECT_LT(error / (small->width * small->height * 4), 6.0) << "a mean error in levels";
}

// The start screen's picture is painted at the size it is asked for, portrait or landscape, and
// fills all of it: a window shows it pixel for pixel, with no transparent or stretched edge.
TEST(Art, TheSplashIsPaintedAtTheSizeItIsShownAndFillsIt) {
  for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{1080, 1920}, std::pair{1280, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const engine::SpritePtr splash = content::art::SplashAtSize(w, h);
    ASSERT_TRUE(splash && splash->texture);
    EXPECT_EQ(splash->name, "splash");
    EXPECT_EQ(std::pair(splash->width, splash->height), std::pair(w, h));
    const engine::Texture& t = *splash->texture;
    EXPECT_TRUE(t.rgba.empty()) << "painted before anyone draws it";
    t.EnsurePainted();
    ASSERT_EQ(std::pair(t.width, t.height), std::pair(w, h));
    int seeThrough = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) seeThrough += t.Alpha(x, y) < 255;
    EXPECT_EQ(seeThrough, 0);
  }
}

// The prize pictures are the kit's coin and gem at a prize's size: each a square of its own,
// painted when drawn, the picture in its middle and nothing in its corners.
TEST(Art, ThePrizePicturesAreTheCoinAndTheGemAtAPrizesSize) {
  const std::vector<engine::SpritePtr> prizes = content::art::PrizePictures();
  ASSERT_EQ(prizes.size(), 2u);
  for (const engine::SpritePtr& prize : prizes) {
    SCOPED_TRACE(prize->name);
    EXPECT_TRUE(prize->name == "prize_gold" || prize->name == "prize_diamond");
    const engine::Texture& t = *prize->texture;
    EXPECT_TRUE(t.rgba.empty()) << "painted before anyone draws it";
    t.EnsurePainted();
    ASSERT_EQ(std::pair(t.width, t.height),
              std::pair(content::art::kPrizeSize, content::art::kPrizeSize));
    EXPECT_EQ(t.Alpha(t.width / 2, t.height / 2), 255);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{t.width - 1, t.height - 1}})
      EXPECT_EQ(t.Alpha(x, y), 0);
  }
  EXPECT_NE(prizes[0]->texture->rgba, prizes[1]->texture->rgba);
}

}  // namespace
