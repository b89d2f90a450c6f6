// Camera captures cropped from a target the renderer fills (a stand-in renderer: no window).

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

// Fills the target with its own coordinates: red = x, green = row from the bottom.
struct CoordinateRenderer : NullRenderer {
  int width = 0, height = 0;
  bool RenderCamera(World&, const Camera&, int w, int h, std::vector<std::uint8_t>& rgba) override {
    width = w;
    height = h;
    rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        p[0] = static_cast<std::uint8_t>(x);
        p[1] = static_cast<std::uint8_t>(h - 1 - y);
        p[2] = 7;
      }
    return true;
  }
};

TEST(Capture, CropsTheRectangleFromATargetOfItsSize) {
  World w;
  const Camera& cam = w.CreateObject("Camera").AddComponent<Camera>();
  CoordinateRenderer fake;
  w.System<RenderSystem>().SetRenderer(&fake);
  struct Case {
    Rect r;
    int x, y;             // a pixel of the result, rows from the top
    std::uint8_t rgb[3];  // what it holds
  };
  const Case cases[] = {
      {{{0, 0}, {4.9f, 3}}, 0, 0, {0, 2, 7}},  // the target itself; the fraction is dropped
      {{{0, 0}, {4, 3}}, 3, 2, {3, 0, 7}},
      {{{1, 1}, {5, 4}}, 0, 1, {1, 2, 7}},    // shifted into the target
      {{{1, 1}, {5, 4}}, 3, 1, {0, 0, 0}},    // past its right edge: black
      {{{-1, -1}, {3, 2}}, 1, 1, {0, 0, 7}},  // the target's bottom-left pixel
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r.min.x << "," << c.r.min.y << " " << c.x << "," << c.y);
    const std::shared_ptr<Texture> t = CaptureScreen(cam, c.r);
    ASSERT_TRUE(t);
    EXPECT_EQ(fake.width, t->width);
    EXPECT_EQ(fake.height, t->height);
    EXPECT_EQ(t->height, 3);
    const std::uint8_t* p = t->Pixel(c.x, c.y);
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{c.rgb[0], c.rgb[1], c.rgb[2], 255}));
  }
  log::Capture log;
  EXPECT_FALSE(CaptureScreen(cam, {{0, 0}, {0.5f, 10}}));
  EXPECT_FALSE(log.Errors().empty());
}

}  // namespace
}  // namespace engine
