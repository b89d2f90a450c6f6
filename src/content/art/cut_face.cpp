// Cross-section pictures: concentric layers, then the decorations in the order given.

#include <cmath>

#include "content/art/art.h"
#include "content/art/canvas.h"
#include "content/art/paint.h"
#include "engine/platform/random.h"

namespace content::art {

namespace {

// The decorations draw in the unit disc (radius 1); the caller has scaled the context.

void Seeds(cairo_t* cr, const CutDetail& d) {
  SetColor(cr, d.color);
  for (int i = 0; i < d.count; ++i) {
    // Seeds sit at equal angles: a count of 4 gives 0, 90, 180 and 270 degrees. The rotation comes
    // before the shift along x, so local x points outward at each seed.
    const double a = kTwoPi * i / d.count;
    cairo_save(cr);
    cairo_rotate(cr, a);
    cairo_translate(cr, d.ring, 0);
    if (d.drop) {
      // Stretching local x by 1.6 lengthens a drop along its radius, not around the ring.
      cairo_scale(cr, d.size * 1.6, d.size);
    } else {
      cairo_scale(cr, d.size, d.size);
    }
    cairo_arc(cr, 0, 0, 1, 0, kTwoPi);
    // Cairo does not keep the path in the saved state, so the ellipse survives this restore and
    // the fill still finds it.
    cairo_restore(cr);
    cairo_fill(cr);
  }
}

void Holes(cairo_t* cr, const CutDetail& d, engine::Random& rnd) {
  SetColor(cr, d.color);
  for (int i = 0; i < d.count; ++i) {
    double x, y;
    if (d.spread > 0) {  // scattered over a disc of radius `spread`
      // The square root spreads holes evenly by area; without it they would crowd the centre. With
      // a spread of 0.8, a draw of 0.25 gives r = 0.4. Here r is drawn before a, and the order
      // shapes the picture.
      const double r = d.spread * std::sqrt(rnd.Value()), a = kTwoPi * rnd.Value();
      x = r * std::cos(a);
      y = r * std::sin(a);
    } else {  // evenly on a ring (a single hole at the centre when ring is 0)
      const double a = kTwoPi * i / d.count;
      x = d.ring * std::cos(a);
      y = d.ring * std::sin(a);
    }
    const double s = d.spread > 0 ? d.size * (0.5 + rnd.Value()) : d.size;
    cairo_arc(cr, x, y, s, 0, kTwoPi);
    cairo_fill(cr);
  }
}

void Spokes(cairo_t* cr, const CutDetail& d) {
  SetColor(cr, d.color);
  cairo_set_line_width(cr, d.width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < d.count; ++i) {
    const double a = kTwoPi * i / d.count;
    cairo_move_to(cr, d.inner * std::cos(a), d.inner * std::sin(a));
    cairo_line_to(cr, d.outer * std::cos(a), d.outer * std::sin(a));
    cairo_stroke(cr);
  }
}

void Speckles(cairo_t* cr, const CutDetail& d, engine::Random& rnd) {
  SetColor(cr, d.color);
  for (int i = 0; i < d.count; ++i) {
    // Interpolates between the squared radii so that the ring gets an even density. With inner
    // 0.6, outer 1.0 and a draw of 0.5, r = sqrt(0.36 + 0.64 * 0.5), about 0.82.
    const double r =
        std::sqrt(d.inner * d.inner + (d.outer * d.outer - d.inner * d.inner) * rnd.Value());
    const double a = kTwoPi * rnd.Value();
    cairo_arc(cr, r * std::cos(a), r * std::sin(a), d.size * (0.6 + 0.8 * rnd.Value()), 0, kTwoPi);
    cairo_fill(cr);
  }
}

void Kernels(cairo_t* cr, const CutDetail& d) {
  const double step = kTwoPi / d.count;
  for (int i = 0; i < d.count; ++i) {
    // Trims 8% of the step from each side to leave gaps. With 10 kernels the step is 36 degrees,
    // and the first runs from 2.88 to 33.12.
    const double a0 = step * i + step * 0.08, a1 = step * (i + 1) - step * 0.08;
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, d.outer, a0, a1);
    // The inner arc runs backwards so that the path goes round the kernel without crossing itself.
    // Pulling in each end by a further 15% of the step narrows the kernel towards the centre.
    cairo_arc_negative(cr, 0, 0, d.inner, a1 - step * 0.15, a0 + step * 0.15);
    cairo_close_path(cr);
    SetColor(cr, d.color);
    cairo_fill_preserve(cr);
    SetColor(cr, d.edge);
    cairo_set_line_width(cr, 0.012);
    cairo_stroke(cr);
  }
}

void Spiral(cairo_t* cr, const CutDetail& d) {
  SetColor(cr, d.color);
  cairo_set_line_width(cr, d.width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Uses 64 straight segments per turn, so 2.5 turns become 160 segments.
  const int steps = static_cast<int>(d.turns * 64);
  const double outer = 0.9;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    // Angle and radius both grow linearly with t, which keeps the windings equally far apart.
    // Halfway along, r = 0.04 + 0.86 * 0.5 = 0.47.
    const double a = kTwoPi * d.turns * t, r = 0.04 + (outer - 0.04) * t;
    if (i == 0)
      cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
    else
      cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
  }
  cairo_stroke(cr);
}

}  // namespace

// Maps the unit disc onto the ellipse, so layer radii, detail sizes and line widths are all
// fractions of rx and ry. Layers are painted over one another and must run from the largest to the
// smallest. At least one is required, because the first supplies the clip radius.
void PaintCutFace(cairo_t* cr, const CutFace& cut, double cx, double cy, double rx, double ry,
                  std::uint32_t seed) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  for (const auto& [radius, color] : cut.layers) {
    SetColor(cr, color);
    cairo_arc(cr, 0, 0, radius, 0, kTwoPi);
    cairo_fill(cr);
  }
  // Keep the decorations inside the skin.
  cairo_arc(cr, 0, 0, cut.layers.front().first, 0, kTwoPi);
  cairo_clip(cr);
  // One generator serves all details in turn. Adding a scattered detail, or changing its count,
  // therefore moves the holes and speckles of those after it.
  engine::Random rnd(seed);
  for (const CutDetail& d : cut.details) {
    switch (d.kind) {
      case CutDetailKind::Seeds:
        Seeds(cr, d);
        break;
      case CutDetailKind::Holes:
        Holes(cr, d, rnd);
        break;
      case CutDetailKind::Spokes:
        Spokes(cr, d);
        break;
      case CutDetailKind::Speckles:
        Speckles(cr, d, rnd);
        break;
      case CutDetailKind::Kernels:
        Kernels(cr, d);
        break;
      case CutDetailKind::Spiral:
        Spiral(cr, d);
        break;
    }
  }
  // A soft highlight gives the flat face some depth.
  cairo_pattern_t* shine = cairo_pattern_create_radial(-0.3, -0.35, 0.05, 0, 0, 1.0);
  cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, 0.18);
  cairo_pattern_add_color_stop_rgba(shine, 1, 1, 1, 1, 0);
  cairo_set_source(cr, shine);
  cairo_paint(cr);
  cairo_pattern_destroy(shine);
  cairo_restore(cr);
}

std::shared_ptr<engine::Texture> DrawCutFace(const FruitRecipe& fruit) {
  const CutFace& cut = fruit.cut;
  const int w = static_cast<int>(cut.size.x), h = static_cast<int>(cut.size.y);
  Canvas canvas(w, h);
  cairo_t* cr = canvas.Cr();
  // Fills the corners outside the ellipse with the skin colour, so the whole texture is opaque
  // wherever that colour is.
  SetColor(cr, cut.layers.front().second);
  cairo_paint(cr);
  // Rows are drawn from the top: the top margin is vVector.x, the bottom one vVector.y.
  const double left = cut.hVector.x, right = w - cut.hVector.y;
  const double top = cut.vVector.x, bottom = h - cut.vVector.y;
  PaintCutFace(cr, cut, (left + right) / 2, (top + bottom) / 2, (right - left) / 2,
               (bottom - top) / 2, static_cast<std::uint32_t>(fruit.store.id) + 1);
  return canvas.ToTexture("Cut_" + std::to_string(fruit.store.id));
}

// The name and size repeat those DrawCutFace uses, because only its pixels reach this texture. The
// recipe is captured by copy, since drawing happens after this call has returned.
std::shared_ptr<engine::Texture> CutFaceWhenDrawn(const FruitRecipe& fruit) {
  return WhenDrawn("Cut_" + std::to_string(fruit.store.id), static_cast<int>(fruit.cut.size.x),
                   static_cast<int>(fruit.cut.size.y), [fruit] { return DrawCutFace(fruit); });
}

std::shared_ptr<engine::Texture> WhenDrawn(std::string name, int width, int height,
                                           std::function<std::shared_ptr<engine::Texture>()> draw) {
  auto tex = std::make_shared<engine::Texture>();
  tex->name = std::move(name);
  tex->width = width;
  tex->height = height;
  // Takes the pixels out of the texture that draw returns, so draw must hand over a fresh one; a
  // shared texture would be left without its pixels. The width and height given above must match
  // what draw produces.
  tex->paint = [draw = std::move(draw)](engine::Texture& t) { t.rgba = std::move(draw()->rgba); };
  return tex;
}

}  // namespace content::art
