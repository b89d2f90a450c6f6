// The UI kit's panels, buttons, plates and bars, and the atlas they share with the icons.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <cairo.h>

#include "content/art/ui_kit_internal.h"

namespace content::art {

// Splits 0xRRGGBB into channels from 0 to 1; bits above the low 24 are masked off, so alpha comes
// only from the parameter. For example 0xFF9A2E gives 255/255 = 1.0, 154/255 ≈ 0.604 and 46/255 ≈
// 0.180.
engine::vec4 Hex(unsigned rgb, float alpha) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f,
          alpha};
}

// Records the sprite and draws nothing. The order of calls matters a little: Build keeps it among
// sprites of equal height. Names are not checked for duplicates here.
void AtlasBuilder::Add(std::string name, int w, int h, Painter paint, engine::vec4 border) {
  entries_.push_back({std::move(name), w, h, std::move(paint), border});
}

// Sets the entry's bleed flag, which makes MakeAtlas clip kBleed pixels outside the region instead
// of at its edge. The painter still gets the plain w and h, so it has to paint past that box
// itself, as cairo_paint does, for the margin to be filled.
void AtlasBuilder::AddFilled(std::string name, int w, int h, Painter paint) {
  entries_.push_back({std::move(name), w, h, std::move(paint), engine::vec4(0), true});
}

namespace {

// Pixels between regions: transparent, so that filtering never mixes two pictures; filled
// pictures paint half of the gap around them.
constexpr int kGap = 4, kBleed = 2;

}  // namespace

// Fixes the atlas size and the sprites' places now and leaves the pixels for later. The pointers
// in `placed` lead into entries_, so they may be used during this call but must not be kept by the
// texture's callback.
UiAtlas AtlasBuilder::MakeAtlas(std::string name, int width, int height,
                                const std::vector<Placed>& placed) const {
  // The smallest power-of-two fraction of the layout that keeps every place and gap.
  int right = 0, bottom = 0;
  // The gap to the right of and below a sprite counts as used space, so halving cannot cut it off.
  // With "btn_orange" at (4, 4) and "dim" at (136, 4), right is 136 + 8 + 4 = 148, and a width of
  // 1024 halves to 512 and 256 but not to 128.
  for (const Placed& p : placed) {
    right = std::max(right, p.x + p.e->w + kGap);
    bottom = std::max(bottom, p.y + p.e->h + kGap);
  }
  while (width % 2 == 0 && right <= width / 2) width /= 2;
  while (height % 2 == 0 && bottom <= height / 2) height /= 2;
  // The painters run when the atlas is first drawn (or painted ahead): sizes and places are
  // all the scene needs while it is built.
  struct ToPaint {
    Entry e;
    int x, y;
  };
  // The entries are copied, painters included, because the builder may be gone when the callback
  // runs: in DrawUiKit it is a local variable.
  std::vector<ToPaint> toPaint;
  for (const Placed& p : placed) toPaint.push_back({*p.e, p.x, p.y});
  UiAtlas out;
  out.texture = engine::Texture::WhenDrawn(
      std::move(name), width, height, [toPaint = std::move(toPaint)](engine::Texture& t) {
        Canvas canvas(t.width, t.height);
        cairo_t* cr = canvas.Cr();
        for (const auto& [e, x, y] : toPaint) {
          // The save and restore around each painter undo its offset, clip, colour, line width and
          // line caps. Painters such as that of "close" change the line cap and rely on this to
          // keep it from the next sprite.
          cairo_save(cr);
          cairo_translate(cr, x, y);
          // A filled 8 x 8 sprite is clipped to the 12 x 12 box that starts at (-2, -2). Two
          // filled neighbours thus meet in the middle of the 4 pixel gap without painting over
          // each other.
          const int b = e.bleed ? kBleed : 0;
          cairo_rectangle(cr, -b, -b, e.w + 2 * b, e.h + 2 * b);
          cairo_clip(cr);
          cairo_new_path(cr);
          e.paint(cr, e.w, e.h);
          cairo_restore(cr);
        }
        // The canvas's texture serves as a carrier: its pixels are moved into `t`, which stays the
        // same object.
        t.rgba = std::move(canvas.ToTexture(t.name)->rgba);
      });
  // Sprites are complete before anything is painted, and they share one texture. A region is the
  // plain w x h box: the bleed margin stays outside it and is reached by filtering alone.
  for (const Placed& p : placed) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = p.e->name;
    s->texture = out.texture;
    s->x = p.x;
    s->y = p.y;
    s->width = p.e->w;
    s->height = p.e->h;
    s->border = p.e->border;
    out.sprites.push_back(std::move(s));
  }
  return out;
}

// Lays all sprites out once and then splits them between two atlases. `width` must be at least the
// widest sprite plus two gaps, since a sprite too wide for an empty shelf is still placed there. A
// name in `start` that matches no sprite is ignored without notice.
UiKitAtlases AtlasBuilder::Build(int width, std::span<const std::string_view> start) const {
  // Shelves: the start atlas's sprites first, so that they lie in the layout's top-left
  // corner and the start atlas is a small fraction of it; then the rest, tallest first.
  const auto inStart = [&](const Entry* e) {
    return std::find(start.begin(), start.end(), e->name) != start.end();
  };
  std::vector<const Entry*> order;
  for (const Entry& e : entries_) order.push_back(&e);
  // The sort is stable, so sprites that tie keep the order in which they were added and the layout
  // is the same on every run.
  std::stable_sort(order.begin(), order.end(), [&](auto* a, auto* b) {
    if (inStart(a) != inStart(b)) return inStart(a);
    return a->h > b->h;
  });
  std::vector<Placed> first, rest;
  // (x, y) is the next free place and `shelf` the height of the tallest sprite on the current
  // shelf.
  int x = kGap, y = kGap, shelf = 0;
  for (const Entry* e : order) {
    // Seven 128 pixel sprites fit on a shelf of 1024. The eighth would start at 928 and need 928 +
    // 128 + 4 = 1060, so it opens a new shelf.
    if (x + e->w + kGap > width) {
      x = kGap;
      y += shelf + kGap;
      shelf = 0;
    }
    (inStart(e) ? first : rest).push_back({e, x, y});
    x += e->w + kGap;
    // The maximum is needed although sprites come tallest first: on the shelf where the start
    // sprites end, a taller one from the rest may follow a lower one.
    shelf = std::max(shelf, e->h);
  }
  // Rounds up to a multiple of 64, for example 300 to 320, which leaves MakeAtlas factors of two
  // to halve by.
  const int height = (y + shelf + kGap + 63) / 64 * 64;
  // Both calls get the full layout's size, so each atlas is halved from the same numbers. The
  // places of the start sprites stay empty in the main atlas.
  return {.start = MakeAtlas("UiKit.start", width, height, first),
          .main = MakeAtlas("UiKit", width, height, rest)};
}

// Paints five black shapes from the widest to the narrowest, each with a fifth of `alpha`, so the
// shadow darkens towards the body where they overlap. With a spread of 4 they reach 4, 3.2, 2.4,
// 1.6 and 0.8 pixels out. Blending keeps the middle a little below `alpha`: 0.35 gives 1 - 0.93^5
// ≈ 0.30.
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread,
                double alpha) {
  const int layers = 5;
  for (int i = layers; i >= 1; --i) {
    const double g = spread * i / layers;
    // The radius grows with the layer, which keeps the rounded corners concentric.
    RoundedRect(cr, x - g, y - g, w + 2 * g, h + 2 * g, radius + g);
    cairo_set_source_rgba(cr, 0, 0, 0, alpha / layers);
    cairo_fill(cr);
  }
}

// The layers must be painted in this order, as each covers part of the one before. The shadow
// reaches 1 pixel past the body at the sides and 3 pixels below it, so callers inset the body by
// at least that much or the region's clip cuts the shadow off.
void DepthBody(cairo_t* cr, double x, double y, double w, double h, double radius,
               engine::vec4 face, engine::vec4 outline, double edge) {
  // Shadow under the body, the darker edge, then the face over it.
  SoftShadow(cr, x + 3, y + 5, w - 6, h - 6, radius, 4, 0.35);
  RoundedRect(cr, x, y, w, h, radius);
  SetColor(cr, Shade(face, -0.32f));
  cairo_fill(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h - edge);
  const engine::vec4 top = Shade(face, 0.28f), bottom = face;
  cairo_pattern_add_color_stop_rgba(g, 0, top.x, top.y, top.z, top.w);
  cairo_pattern_add_color_stop_rgba(g, 1, bottom.x, bottom.y, bottom.z, bottom.w);
  // The face is `edge` pixels shorter than the darker body under it, and the strip left uncovered
  // at the bottom is what looks like thickness. `h` therefore has to be larger than `edge`.
  RoundedRect(cr, x, y, w, h - edge, radius);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // cairo_set_source took its own reference, so the one from the creation is dropped here; without
  // this the pattern would leak.
  cairo_pattern_destroy(g);
  // A gloss along the top.
  RoundedRect(cr, x + radius * 0.5, y + 4, w - radius, std::max(4.0, (h - edge) * 0.22),
              radius * 0.4);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
  cairo_fill(cr);
  // A stroke lies half on either side of its path. Insetting by 1.5 keeps the 3 pixel outline
  // within the body's box.
  RoundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, radius);
  SetColor(cr, outline);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

namespace {

// The strokes of a glyph in a unit box (x right, y down), as cairo paths. Rounded strokes in the
// manner of a game's number font; no font (and so no fontconfig) is involved.
void GlyphPath(cairo_t* cr, char c) {
  // The new sub-path keeps cairo from joining the previous stroke to the start of the arc, as
  // would happen in '6', where a curve comes first. The restore undoes the scaling but keeps the
  // path, since cairo does not save paths with its state.
  auto ellipse = [cr](double cx, double cy, double rx, double ry) {
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, kTwoPi);
    cairo_restore(cr);
  };
  switch (c) {
    case '0':
      ellipse(0.5, 0.5, 0.28, 0.4);
      break;
    case '1':
      cairo_move_to(cr, 0.3, 0.26);
      cairo_line_to(cr, 0.56, 0.1);
      cairo_line_to(cr, 0.56, 0.9);
      break;
    case '2':
      cairo_move_to(cr, 0.22, 0.3);
      cairo_curve_to(cr, 0.22, 0.04, 0.78, 0.04, 0.78, 0.3);
      cairo_curve_to(cr, 0.78, 0.52, 0.24, 0.7, 0.2, 0.9);
      cairo_line_to(cr, 0.8, 0.9);
      break;
    case '3':
      cairo_move_to(cr, 0.22, 0.2);
      cairo_curve_to(cr, 0.4, 0.02, 0.8, 0.08, 0.76, 0.3);
      cairo_curve_to(cr, 0.73, 0.45, 0.52, 0.48, 0.42, 0.48);
      cairo_curve_to(cr, 0.92, 0.5, 0.86, 0.92, 0.5, 0.92);
      cairo_curve_to(cr, 0.36, 0.92, 0.25, 0.86, 0.2, 0.8);
      break;
    case '4':
      cairo_move_to(cr, 0.64, 0.9);
      cairo_line_to(cr, 0.64, 0.1);
      cairo_line_to(cr, 0.16, 0.64);
      cairo_line_to(cr, 0.86, 0.64);
      break;
    case '5':
      cairo_move_to(cr, 0.78, 0.1);
      cairo_line_to(cr, 0.3, 0.1);
      cairo_line_to(cr, 0.25, 0.46);
      cairo_curve_to(cr, 0.5, 0.34, 0.86, 0.44, 0.8, 0.68);
      cairo_curve_to(cr, 0.76, 0.96, 0.34, 0.98, 0.2, 0.82);
      break;
    case '6':
      cairo_move_to(cr, 0.74, 0.14);
      cairo_curve_to(cr, 0.42, 0.02, 0.2, 0.32, 0.22, 0.64);
      ellipse(0.5, 0.66, 0.28, 0.25);
      break;
    case '7':
      cairo_move_to(cr, 0.2, 0.1);
      cairo_line_to(cr, 0.8, 0.1);
      cairo_line_to(cr, 0.42, 0.9);
      break;
    case '8':
      ellipse(0.5, 0.3, 0.22, 0.19);
      ellipse(0.5, 0.69, 0.27, 0.22);
      break;
    case '9':
      ellipse(0.5, 0.34, 0.27, 0.25);
      cairo_move_to(cr, 0.77, 0.36);
      cairo_curve_to(cr, 0.8, 0.68, 0.6, 0.94, 0.26, 0.88);
      break;
    // Shorter than the digits: it spans 0.38 to 0.9 and so stands on the same base line as '1' or
    // '4'.
    case 'x':
      cairo_move_to(cr, 0.24, 0.38);
      cairo_line_to(cr, 0.76, 0.9);
      cairo_move_to(cr, 0.76, 0.38);
      cairo_line_to(cr, 0.24, 0.9);
      break;
    case '$':
      cairo_move_to(cr, 0.74, 0.26);
      cairo_curve_to(cr, 0.6, 0.1, 0.24, 0.14, 0.28, 0.36);
      cairo_curve_to(cr, 0.32, 0.56, 0.74, 0.46, 0.74, 0.68);
      cairo_curve_to(cr, 0.74, 0.9, 0.36, 0.92, 0.24, 0.74);
      cairo_move_to(cr, 0.5, 0.04);
      cairo_line_to(cr, 0.5, 0.96);
      break;
    case '!':
      cairo_move_to(cr, 0.5, 0.1);
      cairo_line_to(cr, 0.5, 0.62);
      // This segment is just 0.01 long; the round caps set in StrokedGlyphs turn it into the dot.
      cairo_move_to(cr, 0.5, 0.88);
      cairo_line_to(cr, 0.5, 0.89);
      break;
    default:
      break;
  }
}

}  // namespace

// Strokes the outline of the whole text before any fill, so that a wide outline cannot cover the
// fill of the neighbouring glyph. There is one cell per byte, so `text` should be plain ASCII, and
// it must not be null.
void StrokedGlyphs(cairo_t* cr, const char* text, double x, double y, double w, double h,
                   double stroke, engine::vec4 fill, engine::vec4 outline, double outlineWidth) {
  const std::size_t n = std::strlen(text);
  // Empty text would divide by zero, hence the test. A width of 120 and "x10" give cells of 40.
  const double cell = n ? w / static_cast<double>(n) : w;
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < n; ++i) {
      cairo_save(cr);
      cairo_translate(cr, x + cell * static_cast<double>(i), y);
      cairo_scale(cr, cell, h);
      GlyphPath(cr, text[i]);
      // Leaving the cell's scale before the stroke keeps the line width in the caller's units;
      // otherwise a cell that is not square would make lines of uneven thickness.
      cairo_restore(cr);
    }
    SetColor(cr, pass == 0 ? outline : fill);
    // The outline shows `outlineWidth` on both sides of the fill: a stroke of 6 with an outline of
    // 2 is first drawn 10 wide. The path is built again for the second pass because cairo_stroke
    // clears it.
    cairo_set_line_width(cr, pass == 0 ? stroke + 2 * outlineWidth : stroke);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

namespace {

constexpr unsigned kCream = 0xFFF4DC, kBrown = 0x7A4A1E;

// Border numbers run left, bottom, right, top. A border should enclose the rounded corner, or
// stretching distorts it: here the inset of 6 plus the radius of 28 is 34, inside the 44.
void Card(AtlasBuilder& a) {
  a.Add("card", 128, 128,
        [](cairo_t* cr, double w, double h) {
          SoftShadow(cr, 8, 12, w - 16, h - 18, 26, 6, 0.35);
          // The base is 114 pixels high and the face painted over it 108, which leaves a 6 pixel
          // darker strip at the bottom.
          RoundedRect(cr, 6, 6, w - 12, h - 14, 28);
          SetColor(cr, Hex(0xE9CFA3));
          cairo_fill(cr);
          cairo_pattern_t* g = cairo_pattern_create_linear(0, 6, 0, h - 16);
          cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.985, 0.93);
          cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.94, 0.84);
          RoundedRect(cr, 6, 6, w - 12, h - 20, 28);
          cairo_set_source(cr, g);
          cairo_fill(cr);
          cairo_pattern_destroy(g);
          RoundedRect(cr, 7.5, 7.5, w - 15, h - 17, 27);
          SetColor(cr, Hex(kBrown));
          cairo_set_line_width(cr, 4);
          cairo_stroke(cr);
        },
        {44, 48, 44, 44});
  a.Add("card_dark", 96, 96,
        [](cairo_t* cr, double w, double h) {
          RoundedRect(cr, 3, 3, w - 6, h - 6, 22);
          cairo_pattern_t* g = cairo_pattern_create_linear(0, 3, 0, h - 3);
          cairo_pattern_add_color_stop_rgba(g, 0, 0.30, 0.16, 0.06, 0.78);
          cairo_pattern_add_color_stop_rgba(g, 1, 0.18, 0.09, 0.03, 0.78);
          cairo_set_source(cr, g);
          // Keeps the path, so that the same shape can be stroked below.
          cairo_fill_preserve(cr);
          cairo_pattern_destroy(g);
          cairo_set_source_rgba(cr, 1, 0.82, 0.42, 0.75);
          cairo_set_line_width(cr, 2.5);
          cairo_stroke(cr);
        },
        {30, 30, 30, 30});
  a.Add("ribbon", 200, 88,
        [](cairo_t* cr, double w, double h) {
          // Tails behind, then the band.
          for (int side = 0; side < 2; ++side) {
            // The second tail mirrors the first: x0 is 4 or 196 and `dir` points inwards. The
            // tails end 40 pixels in, at 44 and 156, and the band, which starts at 22, hides their
            // inner ends.
            const double x0 = side == 0 ? 4 : w - 4, dir = side == 0 ? 1 : -1;
            cairo_move_to(cr, x0, 22);
            cairo_line_to(cr, x0 + dir * 40, 22);
            cairo_line_to(cr, x0 + dir * 40, h - 8);
            cairo_line_to(cr, x0, h - 8);
            cairo_line_to(cr, x0 + dir * 14, (22 + h - 8) / 2);
            cairo_close_path(cr);
            SetColor(cr, Hex(0xB8461E));
            cairo_fill_preserve(cr);
            SetColor(cr, Hex(0x6E2410));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
          }
          DepthBody(cr, 22, 4, w - 44, h - 14, 16, Hex(0xF0703A), Hex(0x7A2A10), 8);
        },
        {64, 30, 64, 30});
  // cairo_paint fills the whole clip, so the bleed margin is covered as AddFilled requires. "dim"
  // has the same pixels but is a sprite of its own, since DrawUiKit puts it into the start atlas.
  a.AddFilled("white", 8, 8, [](cairo_t* cr, double, double) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  });
  a.AddFilled("dim", 8, 8, [](cairo_t* cr, double, double) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  });
}

void Buttons(AtlasBuilder& a) {
  struct Face {
    const char* name;
    unsigned face, outline;
  };
  for (Face f : {Face{"btn_green", 0x5CC83A, 0x2C6A1A}, Face{"btn_orange", 0xFF9A2E, 0x8A4410},
                 Face{"btn_blue", 0x3FA8FF, 0x1A4E8A}, Face{"btn_grey", 0x77716A, 0x3E3A36},
                 Face{"btn_red", 0xF0503C, 0x7A1E14}}) {
    // The lambda copies `f`, because it runs long after the loop variable is gone.
    a.Add(f.name, 128, 128,
          [f](cairo_t* cr, double w, double h) {
            DepthBody(cr, 4, 3, w - 8, h - 9, 22, Hex(f.face), Hex(f.outline), 8);
          },
          {38, 46, 38, 38});
  }
  for (Face f : {Face{"round_orange", 0xFFA53A, 0x8A4410}, Face{"round_blue", 0x4AB8FF, 0x1A4E8A},
                 Face{"round_green", 0x66CC44, 0x2C6A1A}, Face{"round_purple", 0xA872F0, 0x4A2480},
                 Face{"round_red", 0xF0604A, 0x7A1E14}}) {
    // Half the body's width as the radius makes it nearly a disc: (112 - 12) / 2 = 50 on a body of
    // 100 x 102. No border is given, as there is no straight part to stretch.
    a.Add(f.name, 112, 112, [f](cairo_t* cr, double w, double h) {
      DepthBody(cr, 6, 4, w - 12, h - 10, (w - 12) / 2, Hex(f.face), Hex(f.outline), 7);
    });
  }
  a.Add("close", 72, 72, [](cairo_t* cr, double w, double h) {
    DepthBody(cr, 4, 3, w - 8, h - 8, (w - 8) / 2, Hex(0xF0503C), Hex(0x6E1A10), 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The cross is centred on the raised face, not on the region: cy is 34 of 72, because the edge
    // and the shadow take up space below.
    const double c = w / 2, cy = (h - 6) / 2 + 1, r = w * 0.17;
    // The same cross twice, dark and 12 wide, then white and 7 wide, which leaves a rim of 2.5
    // pixels.
    for (int pass = 0; pass < 2; ++pass) {
      cairo_move_to(cr, c - r, cy - r);
      cairo_line_to(cr, c + r, cy + r);
      cairo_move_to(cr, c + r, cy - r);
      cairo_line_to(cr, c - r, cy + r);
      if (pass == 0) {
        cairo_set_source_rgba(cr, 0.45, 0.08, 0.04, 1);
        cairo_set_line_width(cr, 12);
      } else {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 7);
      }
      cairo_stroke(cr);
    }
  });
}

void Plates(AtlasBuilder& a) {
  a.Add("plate_on", 128, 64,
        [](cairo_t* cr, double w, double h) {
          DepthBody(cr, 3, 2, w - 6, h - 6, 22, Hex(0x58C23A), Hex(0x245E16), 6);
        },
        {30, 30, 30, 26});
  a.Add("plate_off", 128, 64,
        [](cairo_t* cr, double w, double h) {
          DepthBody(cr, 3, 2, w - 6, h - 6, 22, Hex(0x77716A), Hex(0x3E3A36), 6);
        },
        {30, 30, 30, 26});
  // Returns a painter that holds its colours by value, as it runs after Plates has returned.
  auto cardFace = [](unsigned face, unsigned rim, bool owned) {
    return [=](cairo_t* cr, double w, double h) {
      DepthBody(cr, 4, 3, w - 8, h - 9, 20, Hex(face), Hex(rim), 7);
      if (!owned) {
        // The veil's height matches the face that DepthBody leaves: h - 9 for the body less 7 for
        // the edge is h - 16. The darker bottom edge thus keeps its colour.
        RoundedRect(cr, 4, 3, w - 8, h - 16, 20);
        cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.18);
        cairo_fill(cr);
      }
    };
  };
  a.Add("card_owned", 128, 160, cardFace(0xFFE7A8, 0x8A5A1E, true), {36, 44, 36, 36});
  // A line not owned yet: a paler card, not a greyed one; its price plate says whether the
  // first level can be paid.
  a.Add("card_locked", 128, 160, cardFace(0xF2E4C4, 0x9A7A52, false), {36, 44, 36, 36});
  a.Add("bar_bg", 64, 36,
        [](cairo_t* cr, double w, double h) {
          RoundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
          cairo_set_source_rgb(cr, 0.24, 0.14, 0.06);  // opaque: an empty bar reads as a track
          cairo_fill_preserve(cr);
          SetColor(cr, Hex(0xFFF4DC, 0.9f));
          cairo_set_line_width(cr, 3);
          cairo_stroke(cr);
        },
        {17, 17, 17, 17});
  // Has the size and borders of "bar_bg", so the two line up when laid over each other. The
  // track's rim ends 3.5 pixels in and the fill starts at 5, so a thin line of the track shows
  // between them.
  a.Add("bar_fill", 64, 36,
        [](cairo_t* cr, double w, double h) {
          cairo_pattern_t* g = cairo_pattern_create_linear(0, 4, 0, h - 4);
          cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.92, 0.45);
          cairo_pattern_add_color_stop_rgb(g, 0.5, 1.0, 0.72, 0.16);
          cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.48, 0.08);
          RoundedRect(cr, 5, 5, w - 10, h - 10, (h - 10) / 2);
          cairo_set_source(cr, g);
          cairo_fill(cr);
          cairo_pattern_destroy(g);
          RoundedRect(cr, 10, 7, w - 20, 5, 2.5);
          cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
          cairo_fill(cr);
        },
        {17, 17, 17, 17});
  a.Add("badge", 48, 48, [](cairo_t* cr, double w, double h) {
    DepthBody(cr, 3, 2, w - 6, h - 6, (w - 6) / 2, Hex(0xF0403A), Hex(0xFFFFFF), 3);
  });
  a.Add("ripple", 128, 128, [](cairo_t* cr, double w, double h) {
    // The rings move outwards and get thinner: the first covers about 41 to 51 pixels from the
    // centre, the last about 52 to 55. Where they overlap their faint alphas add up, which gives
    // the band soft sides.
    for (int i = 0; i < 6; ++i) {
      cairo_arc(cr, w / 2, h / 2, w * 0.36 + i * 1.5, 0, kTwoPi);
      cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
      cairo_set_line_width(cr, 10 - i * 1.4);
      cairo_stroke(cr);
    }
  });
  a.Add("sparkle", 64, 64, [](cairo_t* cr, double w, double h) {
    // The gradient reaches alpha 0 at the radius of 32 and cairo extends the last stop beyond it,
    // so painting the whole square leaves the corners transparent.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.9, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.3, 1, 0.9, 0.5, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.8, 0.3, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
  });
}

}  // namespace

// Collects all sprites before the one call to Build, which sees only what was added by then. A
// sprite that the first frame starts to draw has to be named in kFirstFrame, or that frame has to
// paint the main atlas too.
UiKitAtlases DrawUiKit() {
  AtlasBuilder atlas;
  Card(atlas);
  Buttons(atlas);
  Plates(atlas);
  AddIcons(atlas);
  AddDigits(atlas);
  // What the first frame draws: the start screen's tinted backdrop and its login button (its
  // picture is a texture of its own, SplashAtSize). (The start screen's loading bar shows only
  // after the login tap, from the main atlas, which is painted from the end of the first frame on.)
  // Both atlases are painted when first drawn (or ahead), so cairo's caches stay until the end of
  // the process, where Canvas hands them back.
  constexpr std::string_view kFirstFrame[] = {"dim", "btn_orange"};
  return atlas.Build(1024, kFirstFrame);
}

namespace {

/// A sprite over a whole texture of its own, which `paint` fills when it is first drawn.
engine::SpritePtr PictureWhenDrawn(std::string sprite, std::string texture, int width, int height,
                                   AtlasBuilder::Painter paint) {
  auto out = std::make_shared<engine::Sprite>();
  out->name = std::move(sprite);
  out->texture = engine::Texture::WhenDrawn(std::move(texture), width, height,
                                            [paint = std::move(paint)](engine::Texture& t) {
                                              // The canvas is the whole picture, so no offset,
                                              // clip or gap is needed as in MakeAtlas.
                                              Canvas canvas(t.width, t.height);
                                              paint(canvas.Cr(), t.width, t.height);
                                              t.rgba = std::move(canvas.ToTexture(t.name)->rgba);
                                            });
  out->width = width;
  out->height = height;
  return out;
}

}  // namespace

std::vector<engine::SpritePtr> PrizePictures() {
  std::vector<engine::SpritePtr> out;
  // Gold comes first, then diamond. The flag is captured by value for the later painting, and the
  // height is ignored because the picture is square.
  for (const bool diamond : {false, true}) {
    const std::string name = diamond ? "prize_diamond" : "prize_gold";
    out.push_back(
        PictureWhenDrawn(name, name, kPrizeSize, kPrizeSize,
                         [diamond](cairo_t* cr, double w, double) { PaintPrize(cr, w, diamond); }));
  }
  return out;
}

// The size is part of the texture's name, for example "Splash 1280x720", while the sprite is
// called "splash" at any size. Each call makes a new sprite and texture, so a caller should keep
// the result while the size stays the same.
engine::SpritePtr SplashAtSize(int width, int height) {
  return PictureWhenDrawn("splash",
                          "Splash " + std::to_string(width) + "x" + std::to_string(height), width,
                          height, &PaintSplash);
}

}  // namespace content::art
