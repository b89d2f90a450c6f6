#pragma once
// A cairo drawing surface that ends as an engine texture. Internal to the content art code.

#include <memory>
#include <string>

#include <cairo.h>

#include "engine/draw/texture.h"
#include "engine/math/math.h"

namespace content::art {

inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kTwoPi = 6.283185307179586;

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* Cr() const { return cr_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  /// The pixels as straight-alpha RGBA, rows from the top.
  std::shared_ptr<engine::Texture> ToTexture(std::string name) const;

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

inline void SetColor(cairo_t* cr, engine::vec4 c) { cairo_set_source_rgba(cr, c.x, c.y, c.z, c.w); }
/// `c` lightened (amount > 0) towards white or darkened (amount < 0) towards black.
engine::vec4 Shade(engine::vec4 c, float amount);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

}  // namespace content::art
