// The UI kit's icons (96 px), the gold multiple's digit faces and the splash picture.

#include <cmath>
#include <initializer_list>
#include <string>

#include "content/art/paint.h"
#include "content/art/ui_kit_internal.h"

namespace content::art {
namespace {

// Paints small pictures as cairo vector shapes, either through named painters handed to an
// AtlasBuilder or straight onto a caller's context. Most shapes build a path and pass it to Fill,
// which paints and consumes it, so the order of calls is the stacking order. The shapes share the
// context's state: a path left unpainted would join the next one, and colours, line widths and
// caps stay set unless a shape brackets itself with save and restore. The prize and splash
// painters reuse the icon shapes by scaling the context, which scales their fixed line widths too.
constexpr int kIcon = 96;

// Paints the current path and leaves it empty. The first fill preserves the path so the stroke can
// follow the same edge. The stroke is centred on that edge, so a width of 3 reaches 1.5 units
// outside the shape, which matters near an icon's border.
void Fill(cairo_t* cr, unsigned rgb, unsigned outline, double width = 3) {
  SetColor(cr, Hex(rgb));
  cairo_fill_preserve(cr);
  SetColor(cr, Hex(outline));
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

/// A closed path through points given in units of `w` (the icon's size).
void Polygon(cairo_t* cr, double w, std::initializer_list<engine::vec2> points) {
  // Only the first point may move; the others draw lines from it. The path is left unpainted, so a
  // Fill or cairo_fill must follow. With w = 96 the point (0.5, 0.25) lands at (48, 24).
  bool first = true;
  for (engine::vec2 p : points) {
    first ? cairo_move_to(cr, w * p.x, w * p.y) : cairo_line_to(cr, w * p.x, w * p.y);
    first = false;
  }
  cairo_close_path(cr);
}

// The dark disc goes first, 3 units lower, and shows as a crescent below the face. That drop and
// the line widths are fixed while the rest scales with r, so the splash's small coins get
// relatively heavier edges.
void Coin(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy + 3, r, 0, kTwoPi);
  SetColor(cr, Hex(0xB86E0A));
  cairo_fill(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
  cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.93, 0.5);
  cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.7, 0.12);
  cairo_arc(cr, cx, cy, r, 0, kTwoPi);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  // The context holds its own reference to the source pattern, so releasing ours here leaves the
  // source usable.
  cairo_pattern_destroy(g);
  SetColor(cr, Hex(0x8A4C06));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, r * 0.68, 0, kTwoPi);
  SetColor(cr, Hex(0xD98E14));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The sign is centred by starting half its size back from the centre: 0.4 r left for a width of
  // 0.8 r, 0.5 r up for a height of r.
  StrokedGlyphs(cr, "$", cx - r * 0.4, cy - r * 0.5, r * 0.8, r, r * 0.16, Hex(0xFFF2B0),
                Hex(0xA86008), r * 0.05);
}

void Diamond(cairo_t* cr, double cx, double cy, double s) {
  cairo_move_to(cr, cx - s, cy - s * 0.35);
  cairo_line_to(cr, cx - s * 0.5, cy - s * 0.85);
  cairo_line_to(cr, cx + s * 0.5, cy - s * 0.85);
  cairo_line_to(cr, cx + s, cy - s * 0.35);
  cairo_line_to(cr, cx, cy + s);
  cairo_close_path(cr);
  Fill(cr, 0x3FC8FF, 0x12598A);
  // The facets are open lines, stroked and never filled: the widest line across, then a zigzag
  // from the top left corner down to the tip and back up to the top right.
  cairo_move_to(cr, cx - s, cy - s * 0.35);
  cairo_line_to(cr, cx + s, cy - s * 0.35);
  cairo_move_to(cr, cx - s * 0.5, cy - s * 0.85);
  cairo_line_to(cr, cx - s * 0.25, cy - s * 0.35);
  cairo_line_to(cr, cx, cy + s);
  cairo_line_to(cr, cx + s * 0.25, cy - s * 0.35);
  cairo_line_to(cr, cx + s * 0.5, cy - s * 0.85);
  cairo_set_source_rgba(cr, 0.07, 0.35, 0.54, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - s * 0.62, cy - s * 0.45);
  cairo_line_to(cr, cx - s * 0.35, cy - s * 0.72);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

// Draws two arrows chasing each other round a circle, the second half a turn after the first. The
// round line cap set here stays on the context.
void CircleArrows(cairo_t* cr, double cx, double cy, double r) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int k = 0; k < 2; ++k) {
    // Each arc covers half a turn less 0.9 radians, which leaves room for the head: the first runs
    // from 0.35 to about 2.59 and the second starts at about 3.49.
    const double a0 = k * kHalfPi * 2 + 0.35, a1 = a0 + kHalfPi * 2 - 0.9;
    // Two passes over the same arc make an outlined band: the dark stroke of 14 shows (14 - 8) / 2
    // = 3 units on each side of the yellow one.
    for (int pass = 0; pass < 2; ++pass) {
      cairo_arc(cr, cx, cy, r, a0, a1);
      SetColor(cr, pass == 0 ? Hex(0x4A2480) : Hex(0xFFE066));
      cairo_set_line_width(cr, pass == 0 ? 14 : 8);
      cairo_stroke(cr);
    }
    // The head sits on the arc's end. (tx, ty) is the direction of travel, clockwise on screen as
    // y points down, and (nx, ny) points outward: the tip is 14 ahead and the base 24 across,
    // wider than the band.
    const double ex = cx + r * std::cos(a1), ey = cy + r * std::sin(a1);
    const double tx = -std::sin(a1), ty = std::cos(a1);
    const double nx = std::cos(a1), ny = std::sin(a1);
    cairo_move_to(cr, ex + tx * 14, ey + ty * 14);
    cairo_line_to(cr, ex + nx * 12, ey + ny * 12);
    cairo_line_to(cr, ex - nx * 12, ey - ny * 12);
    cairo_close_path(cr);
    Fill(cr, 0xFFE066, 0x4A2480, 3);
  }
}

// Sixteen equal arcs alternate between r and 0.78 r. cairo_arc joins the current point to its own
// start with a straight line, and those joins form the flanks of the teeth.
void Gear(cairo_t* cr, double cx, double cy, double r) {
  const int teeth = 8;
  for (int i = 0; i < teeth * 2; ++i) {
    const double a0 = i * kTwoPi / (teeth * 2), a1 = (i + 1) * kTwoPi / (teeth * 2);
    const double rr = i % 2 == 0 ? r : r * 0.78;
    if (i == 0) cairo_move_to(cr, cx + rr * std::cos(a0), cy + rr * std::sin(a0));
    cairo_arc(cr, cx, cy, rr, a0, a1);
  }
  cairo_close_path(cr);
  // After closing, the current point is back at the rim, so without a new sub-path a line would
  // run from there to the hole. The hole is traced the opposite way because the default winding
  // rule then counts it as outside: +1 - 1 = 0.
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx, cy, r * 0.34, kTwoPi, 0);
  Fill(cr, 0xE4E8EE, 0x3E4652, 3);
}

void Store(cairo_t* cr, double w) {
  RoundedRect(cr, w * 0.18, w * 0.42, w * 0.64, w * 0.42, 6);
  Fill(cr, 0xFFF4DC, 0x7A4A1E);
  RoundedRect(cr, w * 0.42, w * 0.58, w * 0.16, w * 0.26, 3);
  Fill(cr, 0xB8642A, 0x7A4A1E, 2);
  // Five awning strips of 0.152 w run from 0.12 w to 0.88 w, red on even and white on odd indices,
  // overlapping the top of the wall.
  for (int i = 0; i < 5; ++i) {
    const double x = w * (0.12 + i * 0.152);
    cairo_move_to(cr, x, w * 0.2);
    cairo_line_to(cr, x + w * 0.152, w * 0.2);
    cairo_line_to(cr, x + w * 0.152, w * 0.4);
    // With y pointing down, the arc from 0 to half a turn bulges downward. Its radius is half a
    // strip, so it starts at the strip's right edge and ends at its left one, making the scallop.
    cairo_arc(cr, x + w * 0.076, w * 0.4, w * 0.076, 0, kHalfPi * 2);
    cairo_close_path(cr);
    Fill(cr, i % 2 ? 0xFFFFFF : 0xF0503C, 0x7A2A10, 2);
  }
}

// Painted back to front: the box, the lid that overhangs it by 0.06 w on each side, the ribbon
// across both, then the bow.
void Gift(cairo_t* cr, double w) {
  RoundedRect(cr, w * 0.2, w * 0.42, w * 0.6, w * 0.42, 6);
  Fill(cr, 0xA872F0, 0x3E1C70);
  RoundedRect(cr, w * 0.14, w * 0.3, w * 0.72, w * 0.16, 5);
  Fill(cr, 0xC49AF8, 0x3E1C70);
  cairo_rectangle(cr, w * 0.44, w * 0.3, w * 0.12, w * 0.54);
  Fill(cr, 0xFFD24A, 0x8A5A06, 2);
  // s is -1 and then 1, which mirrors one loop of the bow about the middle at 0.5 w.
  for (int s = -1; s <= 1; s += 2) {
    cairo_move_to(cr, w * 0.5, w * 0.3);
    cairo_curve_to(cr, w * (0.5 + s * 0.1), w * 0.08, w * (0.5 + s * 0.3), w * 0.14,
                   w * (0.5 + s * 0.04), w * 0.3);
    Fill(cr, 0xFFD24A, 0x8A5A06, 2);
  }
}

void Clock(cairo_t* cr, double cx, double cy, double r) {
  cairo_arc(cr, cx, cy, r, 0, kTwoPi);
  Fill(cr, 0xFFF4DC, 0x7A2A10, 4);
  // The round caps soften the ends of both hands and hide the joint where they meet at the centre.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx, cy - r * 0.62);
  cairo_move_to(cr, cx, cy);
  cairo_line_to(cr, cx + r * 0.45, cy + r * 0.2);
  SetColor(cr, Hex(0x7A2A10));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

// Serves both exit icons, which differ by the arrow alone. The arrow is painted last: it covers
// the knob and runs past the door's right edge, from 0.5 w to 0.9 w against 0.68 w.
void Door(cairo_t* cr, double w, bool arrow) {
  RoundedRect(cr, w * 0.22, w * 0.14, w * 0.46, w * 0.72, 5);
  Fill(cr, 0xB8642A, 0x5A3010);
  cairo_arc(cr, w * 0.58, w * 0.52, w * 0.04, 0, kTwoPi);
  Fill(cr, 0xFFD24A, 0x5A3010, 1.5);
  if (!arrow) return;
  Polygon(cr, w,
          {{0.5f, 0.46f},
           {0.7f, 0.46f},
           {0.7f, 0.36f},
           {0.9f, 0.52f},
           {0.7f, 0.68f},
           {0.7f, 0.58f},
           {0.5f, 0.58f}});
  Fill(cr, 0x66CC44, 0x245E16, 2.5);
}

void Carrot(cairo_t* cr, double w) {
  // The three leaves share a root and fan out by i, with tips at 0.72, 0.8 and 0.88 w. They come
  // before the body so that its top hides where they meet.
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, w * 0.62, w * 0.34);
    cairo_curve_to(cr, w * (0.66 + i * 0.12), w * 0.12, w * (0.78 + i * 0.1), w * 0.1,
                   w * (0.8 + i * 0.08), w * 0.06);
    cairo_curve_to(cr, w * 0.74, w * 0.22, w * 0.7, w * 0.3, w * 0.66, w * 0.38);
    Fill(cr, 0x5CC83A, 0x245E16, 2);
  }
  cairo_move_to(cr, w * 0.14, w * 0.88);
  cairo_curve_to(cr, w * 0.3, w * 0.7, w * 0.5, w * 0.38, w * 0.58, w * 0.3);
  cairo_curve_to(cr, w * 0.7, w * 0.28, w * 0.76, w * 0.36, w * 0.72, w * 0.44);
  cairo_curve_to(cr, w * 0.6, w * 0.56, w * 0.34, w * 0.78, w * 0.14, w * 0.88);
  Fill(cr, 0xFF8A1E, 0x8A3A06);
}

void Cleaver(cairo_t* cr, double w) {
  // The play field's cleaver, tilted: a broad steel blade with a hole by the spine and a lighter
  // cutting edge, a wooden handle with two rivets.
  cairo_save(cr);
  // From here the origin is the tool's middle. The negative angle turns it counter-clockwise on
  // screen by about 26 degrees, so the handle on the right rises.
  cairo_translate(cr, w * 0.5, w * 0.52);
  cairo_rotate(cr, -0.45);
  RoundedRect(cr, w * 0.1, -w * 0.07, w * 0.36, w * 0.14, w * 0.06);
  Fill(cr, 0x8A4E22, 0x3E1E08, 2);
  for (const double x : {0.2, 0.34}) {
    cairo_arc(cr, w * x, 0, w * 0.025, 0, 2 * M_PI);
    Fill(cr, 0xE8E0D0, 0x5E5852, 1);
  }
  // The blade is painted after the handle and ends at 0.12 w, while the handle begins at 0.1 w, so
  // the overlap hides the joint.
  cairo_move_to(cr, -w * 0.42, -w * 0.2);
  cairo_line_to(cr, w * 0.12, -w * 0.2);
  cairo_line_to(cr, w * 0.12, w * 0.22);
  cairo_curve_to(cr, -w * 0.1, w * 0.26, -w * 0.3, w * 0.26, -w * 0.44, w * 0.22);
  cairo_close_path(cr);
  Fill(cr, 0xC8D0DA, 0x3A4450, 2.5);
  cairo_move_to(cr, -w * 0.41, w * 0.16);
  cairo_curve_to(cr, -w * 0.28, w * 0.2, -w * 0.1, w * 0.2, w * 0.1, w * 0.16);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The hole is a cream disc, not a cut-out: the background does not show through it.
  cairo_arc(cr, -w * 0.3, -w * 0.1, w * 0.045, 0, 2 * M_PI);
  Fill(cr, 0xFFF4DC, 0x3A4450, 2);
  cairo_restore(cr);
}

void Finger(cairo_t* cr, double w) {
  // A hand pointing up-left, the index finger extended.
  cairo_save(cr);
  // Everything below is drawn upright around the icon's centre and then leaned left by 0.5
  // radians. The fingertip, 0.44 w above the centre, ends up near (0.29 w, 0.11 w) of the icon.
  cairo_translate(cr, w * 0.5, w * 0.5);
  cairo_rotate(cr, -0.5);
  RoundedRect(cr, -w * 0.08, -w * 0.44, w * 0.16, w * 0.5, w * 0.08);
  Fill(cr, 0xFFE0C0, 0x6A3A1A);
  // The palm comes second so that it covers the finger's lower end, which reaches 0.1 w into it.
  RoundedRect(cr, -w * 0.2, -w * 0.04, w * 0.42, w * 0.42, w * 0.12);
  Fill(cr, 0xFFE0C0, 0x6A3A1A);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, w * (0.0 + i * 0.07), w * 0.02);
    cairo_line_to(cr, w * (0.0 + i * 0.07), w * 0.14);
  }
  SetColor(cr, Hex(0x6A3A1A));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The bow is a ring made as in Gear, its inner circle traced backwards to leave a hole. The
// shank's first corner lies 0.17 w from the ring's centre, inside its radius of 0.18 w, so the two
// parts join.
void Key(cairo_t* cr, double w) {
  cairo_arc(cr, w * 0.32, w * 0.36, w * 0.18, 0, kTwoPi);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, w * 0.32, w * 0.36, w * 0.07, kTwoPi, 0);
  Fill(cr, 0xFFD24A, 0x8A5A06);
  Polygon(cr, w,
          {{0.44f, 0.48f},
           {0.82f, 0.86f},
           {0.74f, 0.94f},
           {0.66f, 0.86f},
           {0.6f, 0.92f},
           {0.38f, 0.56f}});
  Fill(cr, 0xFFD24A, 0x8A5A06);
}

void Box(cairo_t* cr, double w) {
  RoundedRect(cr, w * 0.14, w * 0.42, w * 0.72, w * 0.42, 6);
  Fill(cr, 0xB8642A, 0x5A2E0C);
  cairo_move_to(cr, w * 0.14, w * 0.44);
  // The curve does not reach its control points: with ends at 0.44 w and controls at 0.14 w the
  // lid peaks at 0.25 × 0.44 + 0.75 × 0.14 = 0.215 w.
  cairo_curve_to(cr, w * 0.14, w * 0.14, w * 0.86, w * 0.14, w * 0.86, w * 0.44);
  cairo_close_path(cr);
  Fill(cr, 0xD07A34, 0x5A2E0C);
  // The band spans 0.4 w to 0.48 w and so hides the seam between lid and body; the clasp goes over
  // it.
  cairo_rectangle(cr, w * 0.14, w * 0.4, w * 0.72, w * 0.08);
  Fill(cr, 0xF2C94C, 0x7A5206, 2);
  RoundedRect(cr, w * 0.42, w * 0.4, w * 0.16, w * 0.2, 3);
  Fill(cr, 0xF6E6A0, 0x7A5206, 2);
}

void Wheel(cairo_t* cr, double cx, double cy, double r) {
  const unsigned colors[6] = {0xF0503C, 0xFFD24A, 0x5CC83A, 0x3FA8FF, 0xA872F0, 0xFF9A2E};
  // Angles start at the right and grow clockwise, so wedge 4, from 240 to 300 degrees, is centred
  // under the pointer at the top. The divisor 6, the loop bound and the colour table must change
  // together.
  for (int i = 0; i < 6; ++i) {
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, r, i * kTwoPi / 6, (i + 1) * kTwoPi / 6);
    cairo_close_path(cr);
    SetColor(cr, Hex(colors[i]));
    cairo_fill(cr);
  }
  cairo_arc(cr, cx, cy, r, 0, kTwoPi);
  SetColor(cr, Hex(0x5A2E0C));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, r * 0.18, 0, kTwoPi);
  Fill(cr, 0xFFF4DC, 0x5A2E0C, 2);
  // The pointer starts 6 units above the rim and its tip reaches 10 inside it, so the caller must
  // leave room above the wheel.
  cairo_move_to(cr, cx - 8, cy - r - 6);
  cairo_line_to(cr, cx + 8, cy - r - 6);
  cairo_line_to(cr, cx, cy - r + 10);
  cairo_close_path(cr);
  Fill(cr, 0xF0503C, 0x5A1010, 2);
}

void Star(cairo_t* cr, double cx, double cy, double r, unsigned face) {
  // Ten corners 36 degrees apart, starting straight up: even ones at r are the points, odd ones at
  // 0.45 r the notches.
  for (int i = 0; i < 10; ++i) {
    const double a = -kHalfPi + i * kTwoPi / 10, rr = i % 2 ? r * 0.45 : r;
    i == 0 ? cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a))
           : cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
  Fill(cr, face, 0x8A5A06);
}

void Bolt(cairo_t* cr, double w) {
  Polygon(cr, w,
          {{0.58f, 0.08f},
           {0.22f, 0.56f},
           {0.46f, 0.56f},
           {0.38f, 0.92f},
           {0.78f, 0.4f},
           {0.54f, 0.4f}});
  Fill(cr, 0xFFE066, 0x8A5A06);
}

void Lock(cairo_t* cr, double w) {
  // As the end angle is below the start, cairo adds a full turn to it, so the arc goes over the
  // top. The body is painted afterwards and covers the lower ends of the shackle.
  cairo_arc(cr, w * 0.5, w * 0.42, w * 0.18, kHalfPi * 2, 0);
  SetColor(cr, Hex(0x5E5852));
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
  RoundedRect(cr, w * 0.24, w * 0.42, w * 0.52, w * 0.4, 6);
  Fill(cr, 0xFFD24A, 0x6A4A06);
}

void Video(cairo_t* cr, double w) {
  RoundedRect(cr, w * 0.12, w * 0.26, w * 0.56, w * 0.48, 8);
  Fill(cr, 0x3FA8FF, 0x12406A);
  Polygon(cr, w, {{0.68f, 0.44f}, {0.88f, 0.3f}, {0.88f, 0.7f}, {0.68f, 0.56f}});
  Fill(cr, 0x3FA8FF, 0x12406A);
  // The triangle's centroid, at about 0.393 w, sits near the middle of the camera's body at 0.4 w.
  // It gets a plain fill, without an outline.
  Polygon(cr, w, {{0.34f, 0.38f}, {0.5f, 0.5f}, {0.34f, 0.62f}});
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
}

}  // namespace

/// A sound switch: a pill track (green when on, grey when off) with a white knob at its end
/// (right when on).
void Switch(cairo_t* cr, double w, double h, bool on) {
  // The inset of 3 keeps the outline, 1.5 units outward, within the picture, and a radius of half
  // the height makes the ends round. At 128 × 64 the knob's radius is 25 and its centre sits at x
  // = 96 when on, 32 when off.
  RoundedRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
  Fill(cr, on ? 0x52C23A : 0xA8A29A, on ? 0x2E7A1E : 0x6E6860, 3);
  const double r = (h - 14) / 2;
  cairo_arc(cr, on ? w - 7 - r : 7 + r, h / 2, r, 0, 2 * M_PI);
  Fill(cr, 0xFFFFFF, 0x6E6860, 2);
}

// Registers one painter for each name. The icon painters ignore the size they are passed and use
// w, captured by value so that they do not depend on this function's locals; the switches have
// their own 128 × 64 size and do use the arguments.
void AddIcons(AtlasBuilder& a) {
  const double w = kIcon;
  auto add = [&](const char* name, AtlasBuilder::Painter p) { a.Add(name, kIcon, kIcon, p); };
  // The centre is raised by 2 to balance the shadow below: the outlined face starts at about y = 8
  // and the shadow ends at about 85.5.
  add("icon_gold", [w](cairo_t* cr, double, double) { Coin(cr, w / 2, w / 2 - 2, w * 0.38); });
  add("icon_diamond", [w](cairo_t* cr, double, double) { Diamond(cr, w / 2, w / 2, w * 0.4); });
  add("icon_translife",
      [w](cairo_t* cr, double, double) { CircleArrows(cr, w / 2, w / 2, w * 0.3); });
  add("icon_store", [w](cairo_t* cr, double, double) { Store(cr, w); });
  add("icon_supershop", [w](cairo_t* cr, double, double) { Gift(cr, w); });
  add("icon_settings", [w](cairo_t* cr, double, double) { Gear(cr, w / 2, w / 2, w * 0.38); });
  add("icon_limit", [w](cairo_t* cr, double, double) { Clock(cr, w / 2, w / 2, w * 0.36); });
  add("icon_limit_exit", [w](cairo_t* cr, double, double) { Door(cr, w, true); });
  add("icon_exit", [w](cairo_t* cr, double, double) { Door(cr, w, false); });
  add("icon_carrot", [w](cairo_t* cr, double, double) { Carrot(cr, w); });
  add("icon_finger", [w](cairo_t* cr, double, double) { Finger(cr, w); });
  add("icon_cleaver", [w](cairo_t* cr, double, double) { Cleaver(cr, w); });
  add("icon_key", [w](cairo_t* cr, double, double) { Key(cr, w); });
  add("icon_box", [w](cairo_t* cr, double, double) { Box(cr, w); });
  // The centre is lowered by 4 for the pointer: its top edge is at 52 - 34.56 - 6 = 11.4, before
  // the outline.
  add("icon_wheel", [w](cairo_t* cr, double, double) { Wheel(cr, w / 2, w / 2 + 4, w * 0.36); });
  add("icon_star",
      [w](cairo_t* cr, double, double) { Star(cr, w / 2, w / 2 + 2, w * 0.42, 0xFFD24A); });
  add("icon_boost_perfect", [w](cairo_t* cr, double, double) {
    Star(cr, w / 2, w / 2 + 2, w * 0.42, 0xFFE066);
    StrokedGlyphs(cr, "!", w * 0.38, w * 0.32, w * 0.24, w * 0.36, 7, Hex(0xF0503C), Hex(0xFFFFFF),
                  2);
  });
  add("icon_boost_speed", [w](cairo_t* cr, double, double) { Bolt(cr, w); });
  // The coin is smaller and moved up and left, which leaves the lower right for the multiplier
  // painted over it.
  add("icon_boost_gold", [w](cairo_t* cr, double, double) {
    Coin(cr, w * 0.42, w * 0.46, w * 0.3);
    StrokedGlyphs(cr, "x2", w * 0.46, w * 0.56, w * 0.5, w * 0.4, 6, Hex(0xFFFFFF), Hex(0x8A3A06),
                  3);
  });
  add("icon_lock", [w](cairo_t* cr, double, double) { Lock(cr, w); });
  add("icon_video", [w](cairo_t* cr, double, double) { Video(cr, w); });
  a.Add("switch_on", 128, 64, [](cairo_t* cr, double w, double h) { Switch(cr, w, h, true); });
  a.Add("switch_off", 128, 64, [](cairo_t* cr, double w, double h) { Switch(cr, w, h, false); });
}

void AddDigits(AtlasBuilder& a) {
  // The last step, d = 10, is not a digit: it registers the multiplication sign as digit_x, so the
  // loop adds eleven faces.
  for (int d = 0; d <= 10; ++d) {
    const std::string name = d < 10 ? "digit_" + std::to_string(d) : "digit_x";
    const std::string glyph = d < 10 ? std::to_string(d) : "x";
    // The glyph is captured as a string by value, so the pointer from c_str() stays valid while
    // the painter runs, even after this loop has moved on.
    a.Add(name, 48, 64, [glyph](cairo_t* cr, double w, double h) {
      // Gold with a dark outline and a drop shadow: readable over the play field.
      const double stroke = w * 0.2, edge = w * 0.07;
      // The shadow is the same glyph shifted by (1.5, 3), its face and outline in one translucent
      // brown. It must come first, or it would darken the gold.
      StrokedGlyphs(cr, glyph.c_str(), w * 0.14 + 1.5, h * 0.1 + 3, w * 0.72, h * 0.78, stroke,
                    Hex(0x3A1A00, 0.4f), Hex(0x3A1A00, 0.4f), edge);
      StrokedGlyphs(cr, glyph.c_str(), w * 0.14, h * 0.1, w * 0.72, h * 0.78, stroke, Hex(0xFFD24A),
                    Hex(0x5A2A00), edge);
    });
  }
}

namespace {

/// The sky: a warm gradient from the top and rays from (cx, cy), over the whole w × h.
void PaintSplashSky(cairo_t* cr, double w, double h, double cx, double cy) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, 1.0, 0.74, 0.36);
  cairo_pattern_add_color_stop_rgb(sky, 0.55, 1.0, 0.89, 0.66);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.98, 0.95, 0.86);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // The rays as one path, filled once: the picture is composited once, not once a ray.
  const double reach = 2.0 * std::hypot(w, h);
  // Sixteen rays of 11.25 degrees alternate with gaps of the same width. At twice the diagonal
  // their outer ends fall outside the picture wherever the centre lies within it.
  for (int i = 0; i < 16; ++i) {
    const double a0 = i * kTwoPi / 16, a1 = a0 + kTwoPi / 32;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + reach * std::cos(a0), cy + reach * std::sin(a0));
    cairo_line_to(cr, cx + reach * std::cos(a1), cy + reach * std::sin(a1));
    cairo_close_path(cr);
  }
  cairo_set_source_rgba(cr, 1, 1, 1, 0.13);
  cairo_fill(cr);
}

/// The scene in a portrait frame of 360 × 640 units (its strokes and radii in those units):
/// the board, the fruit, the cleaver and the coins, between 0.33 h and 0.73 h.
void PaintSplashScene(cairo_t* cr) {
  constexpr double w = 360, h = 640;
  // A board with a watermelon slice, an orange and a cleaver: pine as the play field's first
  // board, its front edge showing the end grain, its top the long grain and a juice groove.
  const double edge = h * 0.03, bx = w * 0.12, by = h * 0.5, bw = w * 0.76, bh = h * 0.2 - edge;
  // The front slab is the top's rectangle moved down by edge = 19.2. The top is painted later at y
  // = 320 to 428.8, so the slab stays visible as a strip down to 448.
  RoundedRect(cr, bx, by + edge, bw, bh, 18);
  Fill(cr, 0xB07A40, 0x6A3A14, 4);
  // The clip confines the rings to the slab; the matching restore lifts it again, or the later
  // fruit and coins would be cut off. The outline is traced anew because Fill consumed it.
  cairo_save(cr);
  RoundedRect(cr, bx, by + edge, bw, bh, 18);
  cairo_clip(cr);
  cairo_set_source_rgba(cr, 0.45, 0.28, 0.12, 0.45);
  cairo_set_line_width(cr, 1.2);
  for (int i = 1; i <= 7; ++i) {  // growth rings on the end, their centre below the board
    cairo_save(cr);
    cairo_translate(cr, bx + bw * 0.45, by + bh + edge * 3.5);
    cairo_scale(cr, 3.5, 1.0);
    cairo_arc(cr, 0, 0, edge * (2.2 + 0.32 * i), kHalfPi * 2, kTwoPi);
    // Restoring before the stroke keeps the flattened ellipse already in the path but drops the
    // 3.5 stretch, so the line is equally thick all round.
    cairo_restore(cr);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  RoundedRect(cr, bx, by, bw, bh, 18);
  cairo_pattern_t* top = cairo_pattern_create_linear(0, by, 0, by + bh);
  cairo_pattern_add_color_stop_rgb(top, 0, 0.93, 0.78, 0.53);
  cairo_pattern_add_color_stop_rgb(top, 1, 0.84, 0.66, 0.42);
  cairo_set_source(cr, top);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(top);
  SetColor(cr, Hex(0x6A3A14));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_save(cr);
  RoundedRect(cr, bx, by, bw, bh, 18);
  cairo_clip(cr);
  // The lines are 6.8 apart and waver by at most 1.6 each way, so neighbours do not cross. Opacity
  // cycles over three lines and width over two, so the look repeats after six.
  for (int i = 0; i < 16; ++i) {  // long grain, wavering along the board
    const double y = by + bh * (i + 0.5) / 16;
    cairo_move_to(cr, bx, y);
    for (int k = 1; k <= 8; ++k)
      cairo_line_to(cr, bx + bw * k / 8, y + 1.6 * std::sin(k * 0.8 + i * 1.7));
    cairo_set_source_rgba(cr, 0.62, 0.42, 0.2, 0.16 + 0.12 * (i % 3));
    cairo_set_line_width(cr, 0.8 + 0.4 * (i % 2));
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  RoundedRect(cr, bx + bw * 0.04, by + bh * 0.12, bw * 0.92, bh * 0.76, 12);
  cairo_set_source_rgba(cr, 0.5, 0.3, 0.12, 0.45);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // An arc from half a turn to a full one is the upper half of the circle, and closing it draws
  // the flat cut at 0.58 h. The red half on the same centre leaves a rind of 0.03 w.
  cairo_arc(cr, w * 0.36, h * 0.58, w * 0.17, kHalfPi * 2, kTwoPi);
  cairo_close_path(cr);
  Fill(cr, 0x3E9A2A, 0x1E5A12, 3);
  cairo_arc(cr, w * 0.36, h * 0.58, w * 0.14, kHalfPi * 2, kTwoPi);
  cairo_close_path(cr);
  Fill(cr, 0xF0503C, 0xC02A1E, 2);
  for (int i = 0; i < 5; ++i) {
    cairo_arc(cr, w * (0.27 + i * 0.045), h * (0.56 - (i % 2) * 0.015), 2.5, 0, kTwoPi);
    cairo_set_source_rgb(cr, 0.15, 0.08, 0.05);
    cairo_fill(cr);
  }
  cairo_arc(cr, w * 0.66, h * 0.56, w * 0.11, 0, kTwoPi);
  Fill(cr, 0xFF9A2E, 0xA8500A, 3);
  cairo_arc(cr, w * 0.66, h * 0.56, w * 0.07, 0, kTwoPi);
  cairo_set_source_rgba(cr, 1, 0.85, 0.5, 0.7);
  cairo_fill(cr);
  // The cleaver as the play field models it (the catalogue's first one), chopping down.
  KnifeRecipe cleaver;
  // The blade is given in the recipe's own units with y upward: the cutting edge lies at 0 and the
  // spine at 0.17, with the hole close to the spine.
  cleaver.outline = {{-0.26f, 0.0f}, {0.12f, 0.0f}, {0.12f, 0.17f}, {-0.26f, 0.17f}};
  cleaver.hole = BladeHole{{-0.215f, 0.135f}, 0.014f};
  cleaver.bladeColor = {0.73f, 0.76f, 0.8f, 1.0f};
  cleaver.edgeColor = {0.93f, 0.95f, 0.97f, 1.0f};
  cleaver.handleLength = 0.22f;
  cleaver.handleRadius = 0.022f;
  cleaver.handleColor = {0.42f, 0.24f, 0.12f, 1.0f};
  cleaver.bandColor = {0.78f, 0.8f, 0.82f, 1.0f};
  // The blade's 0.38 plus the handle's 0.22 make 0.6, so the knife spans 0.62 of the frame's
  // width: 223.2 / 0.6 = 372 frame units to one recipe unit.
  const double scale = w * 0.62 / 0.6;
  cairo_save(cr);
  cairo_translate(cr, w * 0.54, h * 0.445);
  cairo_rotate(cr, -0.35);
  // The negative y scale turns the recipe's upward y into cairo's downward one, so the edge faces
  // the board. Points pass through these calls in reverse: centred by the last translate, scaled
  // and flipped, rotated, then moved into place.
  cairo_scale(cr, scale, -scale);
  cairo_translate(cr, -0.04, -0.085);
  PaintKnife(cr, cleaver, 1.0 / scale);
  cairo_restore(cr);
  // Coins flying up from the board.
  for (int i = 0; i < 5; ++i)
    Coin(cr, w * (0.16 + i * 0.17), h * (0.36 + (i % 2) * 0.04), 11 + (i % 3) * 2);
}

}  // namespace

void PaintPrize(cairo_t* cr, double w, bool diamond) {
  // The kit's icon drawn on a larger canvas: the same picture, crisp at a prize's size.
  cairo_save(cr);
  // Scaling the context enlarges line widths and the coin's drop as well: at w = 192 the outline
  // of 3 becomes 6. The centres and radii below repeat those in AddIcons and must stay equal to
  // them for the pictures to match.
  cairo_scale(cr, w / kIcon, w / kIcon);
  if (diamond)
    Diamond(cr, kIcon / 2.0, kIcon / 2.0, kIcon * 0.4);
  else
    Coin(cr, kIcon / 2.0, kIcon / 2.0 - 2, kIcon * 0.38);
  cairo_restore(cr);
}

void PaintSplash(cairo_t* cr, double w, double h) {
  // Portrait: the scene's frame is the picture (the title and the login button lie above and
  // below the board). Landscape: the sky fills the picture and the scene's band (0.33 … 0.73 of
  // a portrait frame) is 0.46 of its height, in the middle between the title at the top and the
  // login button at the bottom.
  const double frameH = w <= h ? h : h * 0.46 / 0.40;
  // The landscape frame keeps 9:16, the ratio of 360 × 640, so the scene scales evenly. For 1600 ×
  // 900 it is about 582 × 1035 and top is -44.55: the frame overhangs the picture, but its band
  // runs from 297 to 711. A square picture takes the portrait branch.
  const double frameW = w <= h ? w : frameH * 9.0 / 16.0;
  const double left = (w - frameW) / 2, top = w <= h ? 0.0 : h * 0.33 - 0.33 * frameH;
  // The sky is painted before the transform, in the picture's own units, so it fills areas beside
  // the frame too. Its rays start at 0.42 of the frame's height, behind the scene.
  PaintSplashSky(cr, w, h, w / 2, top + 0.42 * frameH);
  cairo_save(cr);
  cairo_translate(cr, left, top);
  cairo_scale(cr, frameW / 360.0, frameH / 640.0);
  PaintSplashScene(cr);
  cairo_restore(cr);
}

}  // namespace content::art
