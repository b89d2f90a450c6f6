// The reward pictures: the wheel puts every sector where the pointer stands for it, the pointer
// turns about its centre, and every icon is drawn. IDLECHOP_ART_DIR=DIR writes them as PNGs.

#include "content/art/reward_art.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string_view>

#include <gtest/gtest.h>

#include "content/art/art.h"
#include "content/reward_data.h"
#include "engine/render/renderer.h"

namespace {

using content::art::WheelSectorArt;

// Writes nothing unless the variable is set, so a plain test run leaves no files behind.
void Dump(const engine::Texture& t, const std::string& name) {
  if (const char* dir = std::getenv("IDLECHOP_ART_DIR"))
    engine::WritePng(std::string(dir) + "/" + name + ".png", t.rgba, t.width, t.height);
}

// Reads one pixel as channels from 0 to 1. Coordinates are cut down to whole pixels and must lie
// inside the picture. With a width of 400, (200, 60) starts at byte (60 * 400 + 200) * 4 = 96800.
engine::vec4 At(const engine::Texture& t, double x, double y) {
  const std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                                   static_cast<std::size_t>(x)) *
                                  4];
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

// Counts the pixels that are not fully transparent, by stepping through the alpha bytes alone.
std::size_t Drawn(const engine::Texture& t) {
  std::size_t n = 0;
  for (std::size_t i = 3; i < t.rgba.size(); i += 4) n += t.rgba[i] > 0;
  return n;
}

TEST(RewardArt, EachSectorLiesWhereThePointerStandsForIt) {
  const content::RewardData data = content::LoadRewardData();
  std::vector<WheelSectorArt> sectors;
  // Colours are matched to wheel entries by index, so both lists must keep the same order.
  for (std::size_t i = 0; i < data.tables.wheel.size(); ++i)
    sectors.push_back({data.tables.wheel[i].angle, data.wheelColors[i], "", ""});
  constexpr int kSize = 400;
  const auto wheel = content::art::DrawWheel(sectors, kSize);
  ASSERT_EQ(wheel->width, kSize);
  Dump(*wheel, "wheel");
  for (const WheelSectorArt& s : sectors) {
    // The pointer drawn upwards, turned counter-clockwise by the angle (rows run downwards).
    const double a = s.angle * 3.14159265358979 / 180.0;
    // 58.8 pixels from the centre. Angle 90 samples (141.2, 200), left of the centre; angle 150
    // samples about (170.6, 250.9), to the left and below.
    const double r = kSize * 0.42 * 0.35;
    const engine::vec4 c = At(*wheel, kSize / 2.0 - std::sin(a) * r, kSize / 2.0 - std::cos(a) * r);
    // Near the centre the sector is lightened towards white; its hue stays.
    const engine::vec4 lighter = glm::mix(s.color, engine::vec4(1.0f), 0.35f * 0.65f);
    // The mix moves each channel 0.2275 of the way to white, so 0.2 becomes about 0.38. The
    // tolerance of 0.12 is some 30 steps of 255.
    EXPECT_NEAR(c.x, lighter.x, 0.12) << s.angle;
    EXPECT_NEAR(c.y, lighter.y, 0.12) << s.angle;
    EXPECT_NEAR(c.z, lighter.z, 0.12) << s.angle;
  }
}

TEST(RewardArt, ThePointerPointsUpFromItsCentre) {
  const auto p = content::art::DrawWheelPointer(400);
  Dump(*p, "pointer");
  EXPECT_GT(At(*p, 200, 200).w, 0.9f);  // the hub
  EXPECT_GT(At(*p, 200, 60).w, 0.9f);   // the needle above it
  // The mirror image of the needle sample, 140 pixels below the centre instead of above; a pointer
  // drawn upside down would fail here.
  EXPECT_EQ(At(*p, 200, 340).w, 0.0f);  // nothing below
}

TEST(RewardArt, CardsTheLevelIconAndTheCarrotAreDrawnAndDistinct) {
  std::vector<std::pair<std::string, std::shared_ptr<engine::Texture>>> all = {
      {"card-back", content::art::DrawCardBack()},
      {"card-face", content::art::DrawCardFace()},
      {"carrot-gold", content::art::DrawCarrot(false)},
      {"carrot-diamond", content::art::DrawCarrot(true)},
      {"wing-gold", content::art::DrawCarrotWing(false)},
      {"wing-diamond", content::art::DrawCarrotWing(true)},
      {"level", content::art::DrawLevelIcon()},
      {"rays", content::art::DrawRays(256)}};
  std::set<std::size_t> seen;
  for (const auto& [name, tex] : all) {
    Dump(*tex, name);
    // More than a sixth of the pixels must be drawn: for 256 by 256 pixels, over 10922.
    EXPECT_GT(Drawn(*tex), tex->rgba.size() / 4 / 6) << name;
    // Views the pixel bytes without copying them; the list above keeps the textures alive
    // meanwhile. Inserting a hash already in the set returns false, which exposes two pictures
    // with the same pixels.
    const std::string_view bytes(reinterpret_cast<const char*>(tex->rgba.data()), tex->rgba.size());
    EXPECT_TRUE(seen.insert(std::hash<std::string_view>()(bytes)).second)
        << name << " looks like another picture";
  }
}

}  // namespace
