/*
 * Wraps a cairo image surface so that pictures drawn with vector calls end up as engine textures.
 * A painter constructs a canvas, draws through its context and finally asks for the texture, which
 * copies the pixels out and converts cairo's premultiplied words to straight RGBA bytes. The free
 * functions beside it are stateless helpers: one derives lighter and darker tones, the other
 * appends a rounded outline that the caller then fills, strokes or clips.
 */
#include "content/art/canvas.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include <fontconfig/fontconfig.h>

namespace content::art {

namespace {

/// Cairo keeps the fonts of its text calls (and fontconfig their patterns) for the life of the
/// process; they are released at its end, so that a leak check sees only real leaks.
void ReleaseFontCaches() {
  // Cairo lets go of its cached fonts first, since they hold fontconfig patterns that FcFini
  // expects to be released. No cairo object may still be in use at this point.
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
  assert(cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && "cairo surface");
  // A function-local static is initialised once, so the handler is registered by the first canvas
  // only, however many follow.
  static const bool releaseAtExit = std::atexit(&ReleaseFontCaches) == 0;
  (void)releaseAtExit;
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

std::shared_ptr<engine::Texture> Canvas::ToTexture(std::string name) const {
  // Finishes pending drawing before the pixels are read directly from memory.
  cairo_surface_flush(surface_);
  auto tex = std::make_shared<engine::Texture>();
  tex->name = std::move(name);
  tex->width = width_;
  tex->height = height_;
  tex->rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t p = row[x];  // premultiplied ARGB in native order
      const std::uint32_t a = p >> 24;
      std::uint8_t* out = tex->Pixel(x, y);
      if (a == 255) {  // opaque: nothing to divide (most of a filled picture)
        out[0] = static_cast<std::uint8_t>(p >> 16);
        out[1] = static_cast<std::uint8_t>(p >> 8);
        out[2] = static_cast<std::uint8_t>(p);
        out[3] = 255;
        continue;
      }
      // Undoes the premultiplication, rounding to nearest: c = 64 at a = 128 gives (16320 + 64) /
      // 128 = 128. Alpha 0 has no colour to recover and would divide by zero, so it yields black.
      auto un = [a](std::uint32_t c) {
        return static_cast<std::uint8_t>(
            a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
      };
      out[0] = un((p >> 16) & 0xff);
      out[1] = un((p >> 8) & 0xff);
      out[2] = un(p & 0xff);
      out[3] = static_cast<std::uint8_t>(a);
    }
  }
  return tex;
}

engine::vec4 Shade(engine::vec4 c, float amount) {
  const engine::vec3 target = amount > 0 ? engine::vec3(1.0f) : engine::vec3(0.0f);
  const float t = std::min(1.0f, std::abs(amount));
  return {glm::mix(engine::vec3(c), target, t), c.w};
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side so that the corner arcs cannot overlap: 100 by 20
  // with r = 18 uses 10.
  r = std::min({r, w / 2, h / 2});
  // Starts a fresh sub-path; otherwise the first arc would be joined by a line to the caller's
  // current point.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kHalfPi, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kHalfPi);
  cairo_arc(cr, x + r, y + h - r, r, kHalfPi, 2 * kHalfPi);
  cairo_arc(cr, x + r, y + r, r, 2 * kHalfPi, 3 * kHalfPi);
  cairo_close_path(cr);
}

}  // namespace content::art
