// Board tops: a base colour and a pattern in the accent colour.

#include <cmath>

#include "content/art/art.h"
#include "content/art/canvas.h"
#include "content/art/paint.h"
#include "content/models.h"
#include "engine/platform/random.h"

namespace content::art {

namespace {

/// Long grain: the growth lines run along the board (down the image), fine and many, wavering
/// gently, with a few wide darker bands of late wood, cathedral arches where a ring was cut
/// through, and knots.
void FineGrain(cairo_t* cr, engine::vec4 accent, double x0, double w, double h, int lines,
               engine::Random& rnd) {
  // Strips passes 1 for `lines`, so each strip gets max(4, 3) = 4 growth lines; a Grain board with
  // 10 gets 30.
  const int n = std::max(4, lines * 3);
  // Thin strokes: the fast antialiasing looks the same on them and paints in half the time.
  const cairo_antialias_t was = cairo_get_antialias(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
  for (int i = 0; i < n; ++i) {
    // One line per slot of width w / n, placed at random inside its slot, so the lines look
    // irregular but cannot all bunch on one side.
    const double x = x0 + w * (i + rnd.Value()) / n;
    // The waver is tied to the slot width, so dense grain wavers less. Nothing here clips a line
    // to x0..x0 + w; one near an edge can stray a little past it.
    const double amp = w / n * (0.4 + 1.2 * rnd.Value()), freq = 0.6 + 1.4 * rnd.Value();
    const double phase = kTwoPi * rnd.Value();
    // The start is the loop's own formula at y = 0; without the phase term the line would begin
    // with a kink.
    cairo_move_to(cr, x + amp * std::sin(phase), 0);
    for (int k = 1; k <= 12; ++k) {
      const double y = h * k / 12.0;
      cairo_line_to(cr, x + amp * std::sin(phase + freq * kTwoPi * y / h), y);
    }
    engine::vec4 c = accent;
    c.w = 0.14f + 0.3f * rnd.Value();
    SetColor(cr, c);
    cairo_set_line_width(cr, 0.6 + 1.3 * rnd.Value());
    cairo_stroke(cr);
  }
  cairo_set_antialias(cr, was);
}

void Grain(cairo_t* cr, const BoardRecipe& b, double w, double h, engine::Random& rnd) {
  // Late-wood bands: wide and soft.
  for (int i = 0; i < 5; ++i) {
    // `bw` is half the band's width: the gradient is clear at x - bw, strongest at x and clear
    // again at x + bw, so the rectangle shows no hard edge.
    const double x = w * rnd.Value(), bw = w * (0.04 + 0.08 * rnd.Value());
    cairo_pattern_t* p = cairo_pattern_create_linear(x - bw, 0, x + bw, 0);
    const engine::vec4 c = b.accent;
    cairo_pattern_add_color_stop_rgba(p, 0, c.x, c.y, c.z, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, c.x, c.y, c.z, 0.22);
    cairo_pattern_add_color_stop_rgba(p, 1, c.x, c.y, c.z, 0);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x - bw, 0, 2 * bw, h);
    cairo_fill(cr);
    // The context keeps its own reference to its source, so this only gives up ours.
    cairo_pattern_destroy(p);
  }
  FineGrain(cr, b.accent, 0, w, h, b.lines, rnd);
  // Cathedral arches: nested pointed loops along the length.
  const double cx = w * (0.3 + 0.4 * rnd.Value()), top = h * (0.2 + 0.3 * rnd.Value());
  // Each arch is two curves meeting in a point at cx. They grow outward from r = 1 and fade from
  // alpha 0.44 to 0.2; the feet of the largest lie 0.99 h below `top`, past the board's end, where
  // the caller's clip cuts them off.
  for (int r = 1; r <= 5; ++r) {
    const double rw = w * 0.035 * r, rh = h * 0.09 * r;
    cairo_move_to(cr, cx - rw, top + rh * 2.2);
    cairo_curve_to(cr, cx - rw, top + rh * 0.6, cx - rw * 0.3, top, cx, top - rh * 0.1);
    cairo_curve_to(cr, cx + rw * 0.3, top, cx + rw, top + rh * 0.6, cx + rw, top + rh * 2.2);
    engine::vec4 c = b.accent;
    c.w = 0.5f - 0.06f * r;
    SetColor(cr, c);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
  }
  for (int k = 0; k < 2; ++k) {  // knots: a dark eye in rings that push the grain aside
    // The first knot (k = 0) falls between 0.55 h and 0.75 h, the second between 0.55 h and 0.95
    // h.
    const double x = w * (0.15 + 0.7 * rnd.Value()),
                 y = h * (0.55 + 0.4 * rnd.Value() * (k + 1) / 2);
    // From the outer ring inward, so that the filled eye (r = 0) lands on top of the rings.
    for (int r = 4; r >= 0; --r) {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, 1.0, 1.9);
      cairo_arc(cr, 0, 0, (r + 1) * w * 0.011, 0, kTwoPi);
      // The path keeps its stretched shape after the restore, while the pen is back to the plain
      // scale: the ellipse is stroked with an even width instead of one 1.9 times thicker at its
      // ends.
      cairo_restore(cr);
      engine::vec4 c = Shade(b.accent, -0.2f);
      c.w = r == 0 ? 0.7f : 0.16f + 0.05f * (4 - r);
      SetColor(cr, c);
      if (r == 0)
        cairo_fill(cr);
      else {
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
      }
    }
  }
}

// Layers from the bottom up: flat strips, grain, the seams between strips, then the nodes. It uses
// a generator of its own, so the caller's sequence is left untouched.
void Strips(cairo_t* cr, const BoardRecipe& b, double w, double h) {
  const int n = std::max(1, b.lines);
  for (int i = 0; i < n; ++i) {
    SetColor(cr, i % 2 ? b.accent : b.color);
    // The extra half pixel runs under the next strip, so no hairline of the base colour shows at a
    // fractional boundary.
    cairo_rectangle(cr, i * w / n, 0, w / n + 0.5, h);
    cairo_fill(cr);
  }
  engine::Random rnd(static_cast<std::uint32_t>(b.store.id) + 7);
  for (int i = 0; i < n; ++i) FineGrain(cr, Shade(b.accent, -0.2f), i * w / n, w / n, h, 1, rnd);
  SetColor(cr, Shade(b.accent, -0.35f));
  cairo_set_line_width(cr, 1.2);
  for (int i = 1; i < n; ++i) {
    cairo_move_to(cr, i * w / n, 0);
    cairo_line_to(cr, i * w / n, h);
  }
  cairo_stroke(cr);
  // The first node's height cycles over three strips and repeats every 0.45 h: strip 0 has nodes
  // at 0.2 h and 0.65 h, strip 1 at 0.33 h and 0.78 h, strip 2 at 0.46 h and 0.91 h. Neighbours
  // therefore never line up.
  for (int i = 0; i < n; ++i)  // bamboo nodes
    for (double y = h * (0.2 + 0.13 * (i % 3)); y < h; y += h * 0.45) {
      cairo_move_to(cr, i * w / n + 2, y);
      cairo_line_to(cr, (i + 1) * w / n - 2, y);
    }
  SetColor(cr, {b.accent.x, b.accent.y, b.accent.z, 0.6f});
  cairo_stroke(cr);
}

void Rings(cairo_t* cr, const BoardRecipe& b, double w, double h) {
  const int n = std::max(1, b.lines);
  // With the 1.6 stretch below, this radius makes the outermost ring enclose all four corners, so
  // no corner is left without rings.
  const double cx = w * 0.45, cy = h * 0.5, maxR = std::hypot(w, h) * 0.55;
  for (int i = n; i >= 1; --i) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0, 1.6);
    cairo_arc(cr, 0, 0, maxR * i / n, 0, kTwoPi);
    cairo_restore(cr);
    SetColor(cr, {b.accent.x, b.accent.y, b.accent.z, 0.55f});
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
  }
}

// Each vein is a random walk from the top edge down. A step drops at least 0.08 h, which ends the
// loop after 13 steps at most; the last step may pass the bottom and is left to the caller's clip.
void Marble(cairo_t* cr, const BoardRecipe& b, double w, double h, engine::Random& rnd) {
  for (int i = 0; i < std::max(1, b.lines); ++i) {
    double x = w * rnd.Value(), y = 0;
    cairo_move_to(cr, x, y);
    while (y < h) {
      const double nx = x + (rnd.Value() - 0.5) * w * 0.35, ny = y + h * (0.08 + 0.1 * rnd.Value());
      // Both control points sit at half the step's height with their own sideways shift, which
      // bends each piece differently.
      cairo_curve_to(cr, x + (rnd.Value() - 0.5) * w * 0.3, (y + ny) / 2,
                     nx + (rnd.Value() - 0.5) * w * 0.3, (y + ny) / 2, nx, ny);
      x = nx;
      y = ny;
    }
    SetColor(cr, {b.accent.x, b.accent.y, b.accent.z, 0.35f + 0.4f * rnd.Value()});
    cairo_set_line_width(cr, 0.8 + 3.0 * rnd.Value());
    cairo_stroke(cr);
  }
}

void Checker(cairo_t* cr, const BoardRecipe& b, double w, double h) {
  // Squares inside a frame of the darker colour with a fine line of the lighter one, as a
  // board glued up from blocks is edged.
  const double frame = w * 0.07;
  SetColor(cr, Shade(b.accent, -0.25f));
  // This fills the whole clip region, not just w by h, so the caller must have clipped to the
  // board's top.
  cairo_paint(cr);
  const int across = std::max(1, b.lines);
  const double cell = (w - 2 * frame) / across;
  // Rows are rounded to a whole number and then stretched to fit, so no row is cut. With w = 256,
  // h = 500 and 6 across, a cell is 36.7 wide; 464.2 / 36.7 = 12.65 gives 13 rows, each 35.7 high.
  const int down = std::max(1, static_cast<int>(std::lround((h - 2 * frame) / cell)));
  const double cellH = (h - 2 * frame) / down;
  for (int row = 0; row < down; ++row)
    for (int col = 0; col < across; ++col) {
      SetColor(cr, (row + col) % 2 ? b.accent : b.color);
      cairo_rectangle(cr, frame + col * cell, frame + row * cellH, cell + 0.5, cellH + 0.5);
      cairo_fill(cr);
    }
  SetColor(cr, Shade(b.color, 0.25f));
  cairo_set_line_width(cr, w * 0.012);
  cairo_rectangle(cr, frame * 0.55, frame * 0.55, w - frame * 1.1, h - frame * 1.1);
  cairo_stroke(cr);
}

void Border(cairo_t* cr, const BoardRecipe& b, double w, double h) {
  // The thick line covers 0.04 w to 0.08 w from the edge, and the thin one lies around 0.132 w,
  // leaving a gap of base colour between them.
  const double inset = w * 0.06, line = w * 0.04;
  SetColor(cr, b.accent);
  cairo_set_line_width(cr, line);
  RoundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, w * 0.08);
  cairo_stroke(cr);
  cairo_set_line_width(cr, line * 0.35);
  RoundedRect(cr, inset * 2.2, inset * 2.2, w - 4.4 * inset, h - 4.4 * inset, w * 0.05);
  cairo_stroke(cr);
}

void Rainbow(cairo_t* cr, const BoardRecipe& b, double w, double h) {
  const int n = std::max(1, b.lines);
  static const engine::vec4 kHues[] = {{0.91f, 0.29f, 0.37f, 1}, {0.96f, 0.6f, 0.23f, 1},
                                       {0.96f, 0.85f, 0.29f, 1}, {0.42f, 0.78f, 0.42f, 1},
                                       {0.29f, 0.6f, 0.91f, 1},  {0.6f, 0.42f, 0.91f, 1},
                                       {0.95f, 0.54f, 0.72f, 1}};
  for (int i = 0; i < n; ++i) {
    // The hues repeat after seven bands, and the alpha below lets the board's base colour tint
    // them.
    engine::vec4 c = kHues[i % 7];
    c.w = 0.55f;
    SetColor(cr, c);
    cairo_rectangle(cr, 0, i * h / n, w, h / n + 0.5);
    cairo_fill(cr);
  }
  (void)b;
}

void Stars(cairo_t* cr, const BoardRecipe& b, double w, double h, engine::Random& rnd) {
  SetColor(cr, b.accent);
  // Unlike the other patterns, a count of zero is not raised to one: the board then has no stars.
  for (int i = 0; i < b.lines; ++i) {
    const double x = w * rnd.Value(), y = h * rnd.Value(), r = 1.0 + 2.5 * rnd.Value();
    cairo_arc(cr, x, y, r, 0, kTwoPi);
    cairo_fill(cr);
  }
}

}  // namespace

void PaintBoardPattern(cairo_t* cr, const BoardRecipe& b, double w, double h) {
  SetColor(cr, b.color);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  // Seeded from the store id, so a board gets the same marks each time it is painted. The pattern
  // and the knife marks share this sequence: an added or removed draw in Grain, Marble or Stars
  // also moves the scratches.
  engine::Random rnd(static_cast<std::uint32_t>(b.store.id) + 101);
  switch (b.pattern) {
    case BoardPattern::Grain:
      Grain(cr, b, w, h, rnd);
      break;
    case BoardPattern::Strips:
      Strips(cr, b, w, h);
      break;
    case BoardPattern::Rings:
      Rings(cr, b, w, h);
      break;
    case BoardPattern::Plain:
      break;
    case BoardPattern::Marble:
      Marble(cr, b, w, h, rnd);
      break;
    case BoardPattern::Checker:
      Checker(cr, b, w, h);
      break;
    case BoardPattern::Border:
      Border(cr, b, w, h);
      break;
    case BoardPattern::Rainbow:
      Rainbow(cr, b, w, h);
      break;
    case BoardPattern::Stars:
      Stars(cr, b, w, h, rnd);
      break;
  }
  // Knife marks: faint scratches across, as on any board in use.
  SetColor(cr, {b.accent.x, b.accent.y, b.accent.z, 0.12f});
  cairo_set_line_width(cr, 1.0);
  for (int i = 0; i < 14; ++i) {
    // Starting in the left half and running at most 0.5 w, a scratch ends within the right edge.
    const double y = h * rnd.Value(), x = w * 0.5 * rnd.Value();
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w * (0.2 + 0.3 * rnd.Value()), y + (rnd.Value() - 0.5) * 6);
  }
  cairo_stroke(cr);
}

namespace {

/// A juice groove round the top, a little in from the rim: a dark channel with a lit lower lip.
void Groove(cairo_t* cr, const BoardRecipe& b, double w, double h) {
  const double inset = w * 0.075, r = w * 0.09;
  RoundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, r);
  engine::vec4 dark = Shade(b.accent, -0.35f);
  dark.w = 0.55f;
  SetColor(cr, dark);
  cairo_set_line_width(cr, w * 0.022);
  cairo_stroke(cr);
  // The channel reaches from 0.064 w to 0.086 w; this line, centred at 0.089 w and 0.006 w wide,
  // starts just where the channel ends.
  RoundedRect(cr, inset + w * 0.014, inset + w * 0.014, w - 2 * inset - w * 0.028,
              h - 2 * inset - w * 0.028, r * 0.85);
  SetColor(cr, {1.0f, 0.97f, 0.9f, 0.35f});
  cairo_set_line_width(cr, w * 0.006);
  cairo_stroke(cr);
}

/// The long sides: side grain along the band (a little darker than the top, as a sawn face is).
void SideBand(cairo_t* cr, const BoardRecipe& b, double y0, double w, double h, bool wood) {
  SetColor(cr, Shade(b.color, wood ? -0.1f : -0.06f));
  cairo_rectangle(cr, 0, y0, w, h);
  cairo_fill(cr);
  if (!wood) return;
  engine::Random rnd(static_cast<std::uint32_t>(b.store.id) + 31);
  for (int i = 0; i < 9; ++i) {
    const double y = y0 + h * (i + rnd.Value()) / 9;
    cairo_move_to(cr, 0, y);
    for (int k = 1; k <= 16; ++k)
      cairo_line_to(cr, w * k / 16.0, y + h * 0.06 * std::sin(k * 0.9 + i));
    engine::vec4 c = Shade(glm::mix(b.color, b.accent, 0.5f), -0.35f);
    c.w = 0.5f + 0.3f * rnd.Value();
    SetColor(cr, c);
    cairo_set_line_width(cr, 0.8 + rnd.Value());
    cairo_stroke(cr);
  }
}

/// The ends: end grain, the growth rings of the log seen across, their centre (the pith) below
/// the board; darker and more porous than the faces.
void EndBand(cairo_t* cr, const BoardRecipe& b, double y0, double w, double h, bool wood) {
  // Darker than the top whatever its pattern mixes (strips, squares of two woods).
  SetColor(cr, wood ? Shade(glm::mix(b.color, b.accent, 0.5f), -0.22f) : Shade(b.color, -0.08f));
  cairo_rectangle(cr, 0, y0, w, h);
  cairo_fill(cr);
  if (!wood) return;
  cairo_save(cr);
  cairo_rectangle(cr, 0, y0, w, h);
  cairo_clip(cr);
  engine::Random rnd(static_cast<std::uint32_t>(b.store.id) + 57);
  // The band is stretched across the board's width: rings as wide ellipses.
  const double cx = w * (0.35 + 0.3 * rnd.Value()), cy = y0 + h * 2.2;
  double r = h * 1.25;
  while (r < h * 2.6) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 2.4, 1.0);
    cairo_arc(cr, 0, 0, r, 0, kTwoPi);
    cairo_restore(cr);
    engine::vec4 c = Shade(b.accent, -0.45f);
    c.w = 0.5f + 0.4f * rnd.Value();
    SetColor(cr, c);
    cairo_set_line_width(cr, 1.0 + 1.5 * rnd.Value());
    cairo_stroke(cr);
    r += h * (0.1 + 0.12 * rnd.Value());
  }
  cairo_restore(cr);
}

}  // namespace

bool BoardIsWood(const BoardRecipe& b) {
  // An explicit value wins over the pattern, even a false on a Grain board: that keeps its grained
  // top but loses the groove and the grain on its sides and ends.
  if (b.wood) return *b.wood;
  return b.pattern == BoardPattern::Grain || b.pattern == BoardPattern::Strips ||
         b.pattern == BoardPattern::Rings;
}

std::shared_ptr<engine::Texture> DrawBoardTexture(const BoardRecipe& board) {
  Canvas canvas(kBoardTextureWidth, kBoardTextureHeight);
  cairo_t* cr = canvas.Cr();
  const double w = kBoardTextureWidth, top = kBoardTextureHeight * kBoardTopShare;
  // The rows below the top are split evenly between sides and ends: a top share of 0.8 would leave
  // 64 rows for each.
  const double band = (kBoardTextureHeight - top) / 2;
  const bool wood = BoardIsWood(board);
  cairo_save(cr);
  // The patterns draw past their area, so they are clipped to the top band; the restore lifts the
  // clip before the lower bands are painted.
  cairo_rectangle(cr, 0, 0, w, top);
  cairo_clip(cr);
  PaintBoardPattern(cr, board, w, top);
  if (wood) Groove(cr, board, w, top);
  cairo_restore(cr);
  SideBand(cr, board, top, w, band, wood);
  // Painted last, it covers side grain that waves past the lower edge of its band.
  EndBand(cr, board, top + band, w, band, wood);
  return canvas.ToTexture("Board_" + std::to_string(board.store.id));
}

std::shared_ptr<engine::Texture> BoardTextureWhenDrawn(const BoardRecipe& board) {
  // The lambda holds its own copy of the recipe, because it may run long after the caller's
  // reference has ended.
  return WhenDrawn("Board_" + std::to_string(board.store.id), kBoardTextureWidth,
                   kBoardTextureHeight, [board] { return DrawBoardTexture(board); });
}

}  // namespace content::art
