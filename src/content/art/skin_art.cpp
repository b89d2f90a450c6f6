// Fruit skins: the relief of a skin that vertex colours cannot carry (a corn's kernels, a
// pineapple's scales, a baguette's scores, a melon's net, fuzz, warts, streaks, a watermelon's
// jagged stripes), painted grey
// around kSkinBase so that the skin's colours multiply through it: darker than the base is a
// groove or a shadow, lighter a raised or a light part. u runs round the fruit (u = 0.25 on top),
// v along it; the picture wraps round at u = 0 and 1.

#include <cmath>
#include <string>

#include "content/art/art.h"
#include "content/art/canvas.h"
#include "content/art/paint.h"
#include "engine/platform/random.h"

namespace content::art {

namespace {

constexpr double kW = kSkinTextureWidth, kH = kSkinTextureHeight;

void Grey(cairo_t* cr, double level, double alpha = 1.0) {
  cairo_set_source_rgba(cr, level, level, level, alpha);
}

/// Draws `paint` at x and again one picture's width to each side, so the seam matches.
template <class F>
void Wrapped(cairo_t* cr, F paint) {
  for (const double dx : {-kW, 0.0, kW}) {
    cairo_save(cr);
    cairo_translate(cr, dx, 0);
    paint();
    cairo_restore(cr);
  }
}

void Kernels(cairo_t* cr, int across) {
  const double cw = kW / across, ch = cw * 1.5;  // kernels a little longer than wide
  const int along = static_cast<int>(kH / ch) + 1;
  Grey(cr, 0.45);
  cairo_paint(cr);
  for (int i = 0; i < across; ++i)
    for (int j = 0; j < along; ++j) {
      const double x = i * cw + 1, y = j * ch + (i % 2) * ch * 0.5 - ch * 0.5 + 1;
      Wrapped(cr, [&] {
        RoundedRect(cr, x, y, cw - 2, ch - 2, cw * 0.35);
        cairo_pattern_t* p = cairo_pattern_create_radial(x + cw * 0.35, y + ch * 0.3, 0,
                                                         x + cw * 0.5, y + ch * 0.5, cw * 0.7);
        cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 1.0, 1.0);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.72, 0.72, 0.72);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
      });
    }
}

void Scales(cairo_t* cr, int across) {
  const double cw = kW / across, ch = cw * 0.9;
  const int along = static_cast<int>(kH / ch) + 2;
  Grey(cr, kSkinBase);
  cairo_paint(cr);
  for (int i = 0; i < across; ++i)
    for (int j = 0; j < along; ++j) {
      const double cx = (i + 0.5 * (j % 2)) * cw, cy = j * ch;
      Wrapped(cr, [&] {
        // A diamond, lit on its upper half, with a dark eye and a spine at its centre.
        cairo_move_to(cr, cx, cy - ch);
        cairo_line_to(cr, cx + cw / 2, cy);
        cairo_line_to(cr, cx, cy + ch);
        cairo_line_to(cr, cx - cw / 2, cy);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(cx, cy - ch, cx, cy + ch);
        cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 1.0, 1.0);
        cairo_pattern_add_color_stop_rgb(p, 0.6, 0.78, 0.78, 0.78);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.5, 0.5, 0.5);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        Grey(cr, 0.35);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy + ch * 0.1, cw * 0.1, 0, kTwoPi);
        Grey(cr, 0.3);
        cairo_fill(cr);
      });
    }
}

void Scores(cairo_t* cr, int count) {
  // A crust browner at the sides than on top, and diagonal slashes along the top that opened
  // pale in the oven, their lower lips darker.
  cairo_pattern_t* crust = cairo_pattern_create_linear(0, 0, kW, 0);
  for (int k = 0; k <= 8; ++k) {
    const double u = k / 8.0, top = std::cos((u - 0.25) * kTwoPi);  // 1 on top, −1 under
    const double g = 0.72 + 0.12 * top;
    cairo_pattern_add_color_stop_rgb(crust, u, g, g, g);
  }
  cairo_set_source(cr, crust);
  cairo_paint(cr);
  cairo_pattern_destroy(crust);
  const double step = kH / count;
  for (int i = 0; i < count; ++i) {
    const double cy = (i + 0.5) * step, cx = kW * 0.25;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, 0.55);
    cairo_scale(cr, kW * 0.07, step * 0.52);
    cairo_arc(cr, 0, 0, 1, 0, kTwoPi);
    cairo_restore(cr);
    Grey(cr, 1.0);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx + kW * 0.035, cy + step * 0.05);
    cairo_rotate(cr, 0.55);
    cairo_scale(cr, kW * 0.02, step * 0.45);
    cairo_arc(cr, 0, 0, 1, 0, kTwoPi);
    cairo_restore(cr);
    Grey(cr, 0.55, 0.8);
    cairo_fill(cr);
  }
}

void Net(cairo_t* cr, int cells, engine::Random& rnd) {
  Grey(cr, 0.68);
  cairo_paint(cr);
  // Raised pale cords: a wobbling mesh, thicker where they cross.
  const int across = std::max(3, cells), along = across * 2;
  Grey(cr, 1.0, 0.95);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < across; ++i)
    for (int j = 0; j <= along; ++j) {
      const double x = (i + 0.3 * rnd.Value()) * kW / across,
                   y = (j + 0.3 * rnd.Value()) * kH / along;
      const double x2 = x + kW / across * (0.8 + 0.4 * rnd.Value()),
                   y2 = y + kH / along * (rnd.Value() - 0.5);
      const double x3 = x + kW / across * (rnd.Value() - 0.5),
                   y3 = y + kH / along * (0.8 + 0.4 * rnd.Value());
      Wrapped(cr, [&] {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x2, y2);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x3, y3);
        cairo_stroke(cr);
      });
    }
}

void Dots(cairo_t* cr, int count, double size, double level, engine::Random& rnd, bool lit) {
  for (int i = 0; i < count; ++i) {
    const double x = kW * rnd.Value(), y = kH * rnd.Value(), r = size * (0.6 + 0.8 * rnd.Value());
    Wrapped(cr, [&] {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, 1.0, lit ? 1.3 : 0.8);
      cairo_arc(cr, 0, 0, r, 0, kTwoPi);
      cairo_restore(cr);
      if (lit) {
        cairo_pattern_t* p =
            cairo_pattern_create_radial(x - r * 0.3, y - r * 0.4, 0, x, y, r * 1.2);
        cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 1.0, 1.0);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.55, 0.55, 0.55);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
      } else {
        Grey(cr, level, 0.8);
        cairo_fill(cr);
      }
    });
  }
}

void Jagged(cairo_t* cr, int count, engine::Random& rnd) {
  // Dark bands along the fruit whose edges zigzag, as a watermelon's stripes do.
  Grey(cr, 1.0);
  cairo_paint(cr);
  const double period = kW / count;
  for (int i = 0; i < count; ++i) {
    const double cx = (i + 0.5) * period, half = period * 0.22;
    Wrapped(cr, [&] {
      const int steps = 24;
      for (int k = 0; k <= steps; ++k) {
        const double y = kH * k / steps;
        const double x = cx - half - (k % 2 ? period * 0.12 : 0) - period * 0.05 * rnd.Value();
        k == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
      }
      for (int k = steps; k >= 0; --k) {
        const double y = kH * k / steps;
        cairo_line_to(cr, cx + half + (k % 2 ? 0 : period * 0.12) + period * 0.05 * rnd.Value(), y);
      }
      cairo_close_path(cr);
      Grey(cr, 0.38);
      cairo_fill(cr);
    });
  }
}

void Streaks(cairo_t* cr, int count, engine::Random& rnd) {
  for (int i = 0; i < count; ++i) {
    const double x = kW * rnd.Value(), y0 = kH * rnd.Value() * 0.5,
                 y1 = y0 + kH * (0.3 + 0.6 * rnd.Value());
    const double level = rnd.Value() < 0.5 ? 0.6 : 0.95;
    Wrapped(cr, [&] {
      cairo_move_to(cr, x, y0);
      cairo_curve_to(cr, x + 2, (y0 * 2 + y1) / 3, x - 2, (y0 + y1 * 2) / 3, x + 1, y1);
      Grey(cr, level, 0.6);
      cairo_set_line_width(cr, 0.8 + 1.2 * rnd.Value());
      cairo_stroke(cr);
    });
  }
}

}  // namespace

void PaintSkinRelief(cairo_t* cr, const FruitRecipe& fruit) {
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, kW, kH);
  cairo_clip(cr);
  Grey(cr, kSkinBase);
  cairo_paint(cr);
  engine::Random rnd(static_cast<std::uint32_t>(fruit.store.id) * 7 + 3);
  const SkinRelief& s = *fruit.model.relief;
  switch (s.pattern) {
    case SkinPattern::Kernels:
      Kernels(cr, s.count);
      break;
    case SkinPattern::Scales:
      Scales(cr, s.count);
      break;
    case SkinPattern::Scores:
      Scores(cr, s.count);
      break;
    case SkinPattern::Net:
      Net(cr, s.count, rnd);
      break;
    case SkinPattern::Fuzz:
      Dots(cr, s.count, 1.2, 0.55, rnd, false);
      Dots(cr, s.count / 2, 1.0, 1.0, rnd, false);
      break;
    case SkinPattern::Warts:
      Dots(cr, s.count, kW / 40, 0.0, rnd, true);
      break;
    case SkinPattern::Streaks:
      Streaks(cr, s.count, rnd);
      break;
    case SkinPattern::Jagged:
      Jagged(cr, s.count, rnd);
      break;
  }
  cairo_restore(cr);
}

std::shared_ptr<engine::Texture> DrawSkinTexture(const FruitRecipe& fruit) {
  Canvas canvas(kSkinTextureWidth, kSkinTextureHeight);
  PaintSkinRelief(canvas.Cr(), fruit);
  return canvas.ToTexture("Skin_" + std::to_string(fruit.store.id));
}

std::shared_ptr<engine::Texture> SkinTextureWhenDrawn(const FruitRecipe& fruit) {
  return WhenDrawn("Skin_" + std::to_string(fruit.store.id), kSkinTextureWidth, kSkinTextureHeight,
                   [fruit] { return DrawSkinTexture(fruit); });
}

}  // namespace content::art
