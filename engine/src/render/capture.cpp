// Camera captures through the world's installed renderer; the crop to the requested rectangle
// happens here, on the CPU, so every renderer only has to fill a whole target.

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"

namespace engine {

std::shared_ptr<Texture> CaptureScreen(const Camera& cam, const Rect& r) {
  const vec2 size = r.Size();
  // Fractions dropped; the comparison also refuses NaN and sizes beyond any target.
  if (!(size.x >= 1.0f && size.y >= 1.0f && size.x <= 16384.0f && size.y <= 16384.0f)) {
    log::Error("capture: the rectangle {}x{} holds no whole pixel or is too large", size.x, size.y);
    return nullptr;
  }
  World& world = cam.Owner().GetWorld();
  auto* system = world.FindSystem<RenderSystem>();
  Renderer* renderer = system ? system->GetRenderer() : nullptr;
  if (!renderer) return nullptr;
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  std::vector<std::uint8_t> target;
  if (!renderer->RenderCamera(world, cam, w, h, target)) return nullptr;
  assert(target.size() == static_cast<std::size_t>(w) * h * 4 &&
         "RenderCamera filled a wrong size");

  // Result row y (from the top) is the rectangle's row h - 1 - y from its bottom, which is
  // target row y0 + h - 1 - y from the bottom; the target's rows are stored from the top.
  const double x0 = std::floor(r.min.x), y0 = std::floor(r.min.y);
  auto texture = std::make_shared<Texture>(Texture::Solid(w, h, 0x000000ffu));
  texture->name = "capture";
  for (int y = 0; y < h; ++y) {
    const double fromBottom = y0 + h - 1 - y;
    if (fromBottom < 0 || fromBottom >= h) continue;
    const int row = h - 1 - static_cast<int>(fromBottom);
    for (int x = 0; x < w; ++x) {
      const double tx = x0 + x;
      if (tx < 0 || tx >= w) continue;
      const std::uint8_t* src =
          &target[(static_cast<std::size_t>(row) * w + static_cast<std::size_t>(tx)) * 4];
      std::copy_n(src, 3, texture->Pixel(x, y));
    }
  }
  return texture;
}

}  // namespace engine
