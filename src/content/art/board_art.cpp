// Board tops: a base colour and a pattern in the accent colour.

#include <cmath>

#include "content/art/art.h"
#include "content/art/canvas.h"
#include "content/art/paint.h"
#include "engine/platform/random.h"

namespace content::art {

namespace {

// Each line wanders inside its own lane of width w / n. With w = 256 and 8 lines a lane is 32
// wide, and x0 lies within 9.6 of its centre. Neighbouring lines can still cross, as the amplitude
// reaches 0.7 of a lane.
void Grain(cairo_t* cr, const BoardRecipe& b, double w, double h, engine::Random& rnd) {
  const int n = std::max(1, b.lines);
  for (int i = 0; i < n; ++i) {
    const double x0 = (i + 0.5) * w / n + (rnd.Value() - 0.5) * w / n * 0.6;
    const double amp = w / n * (0.2 + 0.5 * rnd.Value()), freq = 1.5 + 2.5 * rnd.Value();
    const double phase = kTwoPi * rnd.Value();
    // The start is the sine at y = 0, the same formula as in the loop, so the line has no kink at
    // the top.
    cairo_move_to(cr, x0 + amp * std::sin(phase), 0);
    for (int s = 1; s <= 48; ++s) {
      const double y = h * s / 48.0;
      cairo_line_to(cr, x0 + amp * std::sin(phase + freq * kTwoPi * y / h), y);
    }
    engine::vec4 c = b.accent;
    c.w = 0.35f + 0.4f * rnd.Value();
    SetColor(cr, c);
    cairo_set_line_width(cr, 1.0 + 2.5 * rnd.Value());
    cairo_stroke(cr);
  }
  for (int k = 0; k < 2; ++k) {  // knots
    const double x = w * (0.2 + 0.6 * rnd.Value()), y = h * (0.15 + 0.7 * rnd.Value());
    for (int r = 3; r >= 1; --r) {
      // The scale is undone before the stroke: the path keeps its oval shape while the pen stays
      // equally wide all round. Rings and knots both rely on this.
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, 1.0, 2.2);
      cairo_arc(cr, 0, 0, r * w * 0.018, 0, kTwoPi);
      cairo_restore(cr);
      engine::vec4 c = b.accent;
      // The outer oval is the strongest: alpha is 0.75 for r = 3 and 0.25 for r = 1.
      c.w = 0.25f * r;
      SetColor(cr, c);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
  }
}

void Strips(cairo_t* cr, const BoardRecipe& b, double w, double h) {
  const int n = std::max(1, b.lines);
  for (int i = 0; i < n; ++i) {
    SetColor(cr, i % 2 ? b.accent : b.color);
    // The extra half unit covers the seam that antialiasing would leave at a fractional edge; the
    // next strip paints over it.
    cairo_rectangle(cr, i * w / n, 0, w / n + 0.5, h);
    cairo_fill(cr);
  }
  SetColor(cr, Shade(b.accent, -0.35f));
  cairo_set_line_width(cr, 1.2);
  for (int i = 1; i < n; ++i) {
    cairo_move_to(cr, i * w / n, 0);
    cairo_line_to(cr, i * w / n, h);
  }
  cairo_stroke(cr);
  // Nodes start at 0.2, 0.33 or 0.46 of the height by strip, then repeat every 0.45, so neighbours
  // never line up. Strip 0 gets them at 0.2 and 0.65. The ends stop 2 units short of the strip's
  // edges.
  for (int i = 0; i < n; ++i)  // bamboo nodes
    for (double y = h * (0.2 + 0.13 * (i % 3)); y < h; y += h * 0.45) {
      cairo_move_to(cr, i * w / n + 2, y);
      cairo_line_to(cr, (i + 1) * w / n - 2, y);
    }
  SetColor(cr, {b.accent.x, b.accent.y, b.accent.z, 0.6f});
  cairo_stroke(cr);
}

// Ovals are evenly spaced around a point left of centre, and the outer ones run off the surface,
// where cairo clips them. At 256 by 512, maxR is about 315, so 10 lines lie 31.5 apart across and
// 50.4 along the board.
void Rings(cairo_t* cr, const BoardRecipe& b, double w, double h) {
  const int n = std::max(1, b.lines);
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

void Marble(cairo_t* cr, const BoardRecipe& b, double w, double h, engine::Random& rnd) {
  for (int i = 0; i < std::max(1, b.lines); ++i) {
    double x = w * rnd.Value(), y = 0;
    cairo_move_to(cr, x, y);
    // Each step moves down by 8 to 18 percent of the height, so a vein takes 6 to 13 curves; the
    // last may end below the edge and is clipped.
    while (y < h) {
      const double nx = x + (rnd.Value() - 0.5) * w * 0.35, ny = y + h * (0.08 + 0.1 * rnd.Value());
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

// Cells are square, sized from the width alone, and rows are added until the height is covered: 8
// across at 256 by 512 gives 32-unit cells in 16 rows. Only the odd cells are filled; the base
// colour shows in the others.
void Checker(cairo_t* cr, const BoardRecipe& b, double w, double h) {
  const int across = std::max(1, b.lines);
  const double cell = w / across;
  SetColor(cr, b.accent);
  for (int row = 0; row * cell < h; ++row)
    for (int col = 0; col < across; ++col)
      if ((row + col) % 2) cairo_rectangle(cr, col * cell, row * cell, cell, cell);
  cairo_fill(cr);
}

// Both frames take their measures from the width, so the margin is equal on all sides. At w = 256
// the thick line covers about 10 to 20 units from the edge and the thin one 32 to 36, leaving a
// gap between.
void Border(cairo_t* cr, const BoardRecipe& b, double w, double h) {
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
    // Hues repeat after seven bands. At alpha 0.55 the board's base colour still tints them.
    engine::vec4 c = kHues[i % 7];
    c.w = 0.55f;
    SetColor(cr, c);
    cairo_rectangle(cr, 0, i * h / n, w, h / n + 0.5);
    cairo_fill(cr);
  }
  (void)b;
}

// Unlike the other patterns, a line count of zero or less draws nothing here.
void Stars(cairo_t* cr, const BoardRecipe& b, double w, double h, engine::Random& rnd) {
  SetColor(cr, b.accent);
  for (int i = 0; i < b.lines; ++i) {
    const double x = w * rnd.Value(), y = h * rnd.Value(), r = 1.0 + 2.5 * rnd.Value();
    cairo_arc(cr, x, y, r, 0, kTwoPi);
    cairo_fill(cr);
  }
}

}  // namespace

// Paints base colour, pattern and scratches in that order, each over the last. Pen widths are
// fixed in most patterns, so they don't scale with w and h.
void PaintBoardPattern(cairo_t* cr, const BoardRecipe& b, double w, double h) {
  SetColor(cr, b.color);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  // Seeding from the board's id gives a board the same picture at each repaint. The pattern and
  // the scratches share this generator, so one more draw in a pattern also moves that board's
  // scratches.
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
  // A scratch starts in the left half and spans 20 to 50 percent of the width, so it ends within
  // the board.
  for (int i = 0; i < 14; ++i) {
    const double y = h * rnd.Value(), x = w * 0.5 * rnd.Value();
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w * (0.2 + 0.3 * rnd.Value()), y + (rnd.Value() - 0.5) * 6);
  }
  // One stroke for all scratches keeps crossings from turning darker.
  cairo_stroke(cr);
}

std::shared_ptr<engine::Texture> DrawBoardTexture(const BoardRecipe& board) {
  Canvas canvas(kBoardTextureWidth, kBoardTextureHeight);
  PaintBoardPattern(canvas.Cr(), board, kBoardTextureWidth, kBoardTextureHeight);
  return canvas.ToTexture("Board_" + std::to_string(board.store.id));
}

// The lambda holds its own copy of the recipe, because it runs later, when the caller's may be
// gone. Name and size must match what DrawBoardTexture produces.
std::shared_ptr<engine::Texture> BoardTextureWhenDrawn(const BoardRecipe& board) {
  return WhenDrawn("Board_" + std::to_string(board.store.id), kBoardTextureWidth,
                   kBoardTextureHeight, [board] { return DrawBoardTexture(board); });
}

}  // namespace content::art
