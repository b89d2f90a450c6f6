// The reward loop's pictures. Colours follow the screens' palette: cream and brown for cards,
// gold for gold, cyan-blue for diamonds, green for levels.

#include "content/art/reward_art.h"

#include <cmath>

#include "content/art/art.h"
#include "content/art/canvas.h"

namespace content::art {

namespace {

// Radians per degree: sector angles come in degrees, while cairo's arcs and rotations take
// radians.
constexpr double kDeg = 3.14159265358979323846 / 180.0;
const engine::vec4 kBrown{0.478f, 0.290f, 0.118f, 1.0f};
const engine::vec4 kCream{1.0f, 0.957f, 0.863f, 1.0f};
const engine::vec4 kGold{1.0f, 0.784f, 0.239f, 1.0f};
const engine::vec4 kCyan{0.247f, 0.784f, 1.0f, 1.0f};
const engine::vec4 kGreen{0.36f, 0.78f, 0.30f, 1.0f};
constexpr const char* kFont = "WenQuanYi Micro Hei";

/// Text centred at the origin of the current user space, with a dark outline.
void OutlinedText(cairo_t* cr, const std::string& text, double size, engine::vec4 fill, double y) {
  // Works on an empty path and leaves it empty. The font face and size it selects stay set on the
  // context, as do the line join and width, unless the caller wraps the call in save and restore.
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // Centres the inked box, not the advance width, on (0, y). With width 40 and x_bearing 2 the pen
  // starts at -22, so the ink runs from -20 to 20.
  cairo_move_to(cr, -e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
  cairo_text_path(cr, text.c_str());
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgba(cr, 0.25, 0.13, 0.04, 0.9);
  cairo_set_line_width(cr, size * 0.16);
  // Stroked before the fill, which then covers the inner half of the line. About size * 0.08 of
  // outline stays visible outside the glyphs, and their shapes keep full weight.
  cairo_stroke_preserve(cr);
  SetColor(cr, fill);
  cairo_fill(cr);
}

/// A round gradient ball: lighter at the top left.
void Ball(cairo_t* cr, double x, double y, double r, engine::vec4 c) {
  // The inner circle is shifted up and left by 0.35 r on each axis, about 0.49 r in all. With its
  // own radius of 0.1 r it still lies inside the outer circle, so the gradient covers the whole
  // disc.
  cairo_pattern_t* p = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.35, r * 0.1, x, y, r);
  const engine::vec4 hi = Shade(c, 0.45f), lo = Shade(c, -0.2f);
  cairo_pattern_add_color_stop_rgba(p, 0, hi.x, hi.y, hi.z, hi.w);
  cairo_pattern_add_color_stop_rgba(p, 1, lo.x, lo.y, lo.z, lo.w);
  cairo_arc(cr, x, y, r, 0, kTwoPi);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Paints from back to front: a dark disc lowered by 0.08 r that shows as the coin's thickness
// below, the gold ball, an engraved ring and the star.
void StarCoin(cairo_t* cr, double x, double y, double r) {
  cairo_arc(cr, x, y + r * 0.08, r, 0, kTwoPi);
  SetColor(cr, Shade(kGold, -0.35f));
  cairo_fill(cr);
  Ball(cr, x, y, r, kGold);
  cairo_arc(cr, x, y, r * 0.72, 0, kTwoPi);
  SetColor(cr, Shade(kGold, -0.25f));
  cairo_set_line_width(cr, r * 0.1);
  cairo_stroke(cr);
  // A raised star-like mark in the middle.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Ten points 36 degrees apart alternate between radius 0.46 r and 0.2 r, which makes a
  // five-pointed star. Starting at -90 degrees puts the first tip at the top, as y runs down.
  for (int i = 0; i < 10; ++i) {
    const double a = -kHalfPi + i * kTwoPi / 10;
    const double rr = (i % 2 ? 0.2 : 0.46) * r;
    i == 0 ? cairo_move_to(cr, rr * std::cos(a), rr * std::sin(a))
           : cairo_line_to(cr, rr * std::cos(a), rr * std::sin(a));
  }
  cairo_close_path(cr);
  SetColor(cr, Shade(kGold, 0.5f));
  cairo_fill(cr);
  cairo_restore(cr);
}

// The outline is a flat top as wide as r, a girdle 2 r wide at `mid` and a point at the bottom. It
// reaches 0.7 r above y and 0.9 r below, so it is not centred vertically on (x, y).
void Gem(cairo_t* cr, double x, double y, double r) {
  const double top = y - r * 0.7, mid = y - r * 0.2, bottom = y + r * 0.9;
  cairo_move_to(cr, x - r * 0.5, top);
  cairo_line_to(cr, x + r * 0.5, top);
  cairo_line_to(cr, x + r, mid);
  cairo_line_to(cr, x, bottom);
  cairo_line_to(cr, x - r, mid);
  cairo_close_path(cr);
  SetColor(cr, kCyan);
  cairo_fill_preserve(cr);
  SetColor(cr, Shade(kCyan, -0.45f));
  cairo_set_line_width(cr, r * 0.08);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // Facets.
  cairo_move_to(cr, x - r, mid);
  cairo_line_to(cr, x + r, mid);
  // One continuous line from the top left corner through the girdle to the bottom point and back
  // up to the top right, which gives the facet edges on both sides.
  cairo_move_to(cr, x - r * 0.5, top);
  cairo_line_to(cr, x - r * 0.25, mid);
  cairo_line_to(cr, x, bottom);
  cairo_line_to(cr, x + r * 0.25, mid);
  cairo_line_to(cr, x + r * 0.5, top);
  SetColor(cr, Shade(kCyan, -0.3f));
  cairo_set_line_width(cr, r * 0.05);
  cairo_stroke(cr);
  // The upper left facet is whitened last, over the facet lines, as the glint.
  cairo_move_to(cr, x - r * 0.5, top);
  cairo_line_to(cr, x - r * 0.25, mid);
  cairo_line_to(cr, x - r, mid);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  cairo_fill(cr);
}

// The head takes the upper half, from y - r to y, and a shaft 0.7 r wide takes the lower half, so
// the arrow is 2 r tall about (x, y).
void UpArrow(cairo_t* cr, double x, double y, double r, engine::vec4 c) {
  cairo_move_to(cr, x, y - r);
  cairo_line_to(cr, x + r * 0.85, y);
  cairo_line_to(cr, x + r * 0.35, y);
  cairo_line_to(cr, x + r * 0.35, y + r);
  cairo_line_to(cr, x - r * 0.35, y + r);
  cairo_line_to(cr, x - r * 0.35, y);
  cairo_line_to(cr, x - r * 0.85, y);
  cairo_close_path(cr);
  SetColor(cr, c);
  cairo_fill_preserve(cr);
  SetColor(cr, Shade(c, -0.45f));
  cairo_set_line_width(cr, r * 0.1);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

/// A card's drop shadow, then the card's outline as the current path.
void CardOutline(cairo_t* cr) {
  // The shadow ends 4 pixels below the card, which is where it shows. The second outline is left
  // unpainted on purpose: the caller must fill or stroke it before starting another shape, or the
  // two would merge into one path.
  const double w = kCardWidth, h = kCardHeight;
  RoundedRect(cr, 4, 6, w - 8, h - 8, 18);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_fill(cr);
  RoundedRect(cr, 4, 2, w - 8, h - 8, 18);
}

}  // namespace

// Paints outwards in layers: shadow, rim, then each sector with its own text, and the lights last.
// All measures scale with `size`; the shadow reaches 0.492 of it from the centre, so it stays
// inside the picture.
std::shared_ptr<engine::Texture> DrawWheel(const std::vector<WheelSectorArt>& sectors, int size) {
  Canvas canvas(size, size);
  cairo_t* cr = canvas.Cr();
  const double c = size / 2.0, rim = size * 0.48, face = size * 0.42;
  // Shadow and rim.
  cairo_arc(cr, c, c + size * 0.012, rim, 0, kTwoPi);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
  cairo_fill(cr);
  cairo_arc(cr, c, c, rim, 0, kTwoPi);
  SetColor(cr, kBrown);
  cairo_fill(cr);
  cairo_arc(cr, c, c, rim * 0.965, 0, kTwoPi);
  SetColor(cr, Shade(kBrown, 0.15f));
  cairo_fill(cr);
  // Sectors: the pointer at `angle` (counter-clockwise from up, y up) points at cairo angle
  // -(90 + angle) (y down).
  const double half = sectors.empty() ? 0 : 180.0 / static_cast<double>(sectors.size());
  for (const WheelSectorArt& s : sectors) {
    // Angle 0 becomes -90 degrees, straight up, and angle 90 becomes -180, to the left:
    // counter-clockwise as seen.
    const double mid = -(90.0 + s.angle) * kDeg;
    cairo_move_to(cr, c, c);
    cairo_arc(cr, c, c, face, mid - half * kDeg, mid + half * kDeg);
    cairo_close_path(cr);
    // Within a fifth of the face radius the lighter colour is constant, then it blends to the
    // sector's own at the edge. Alpha is fixed at 1, so the alpha of `s.color` has no effect on
    // the wedge.
    cairo_pattern_t* p = cairo_pattern_create_radial(c, c, face * 0.2, c, c, face);
    const engine::vec4 in = Shade(s.color, 0.35f), out = s.color;
    cairo_pattern_add_color_stop_rgba(p, 0, in.x, in.y, in.z, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, out.x, out.y, out.z, 1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, size * 0.008);
    cairo_stroke(cr);
    // The two lines, upright along the radius: the top of the text faces the rim.
    cairo_save(cr);
    cairo_translate(cr, c, c);
    // The first turn lays x along the radius, the shift moves out to 62% of it, and the quarter
    // turn points the text's up at the rim. For the top sector the turns cancel, -90 + 90 = 0, so
    // its text is upright.
    cairo_rotate(cr, mid);
    cairo_translate(cr, face * 0.62, 0);
    cairo_rotate(cr, kHalfPi);
    // Negative y is towards the rim, so the amount stands outside and the kind nearer the hub.
    OutlinedText(cr, s.amount, size * 0.075, {1, 1, 1, 1}, -size * 0.035);
    OutlinedText(cr, s.kind, size * 0.05, {1.0f, 0.97f, 0.85f, 1}, size * 0.045);
    cairo_restore(cr);
  }
  // Lights on the rim.
  for (int i = 0; i < 18; ++i) {
    // Lights sit 20 degrees apart at about 0.446 of the size from the centre, in the band between
    // the face's edge at 0.42 and the rim's inner ring at 0.463. The even count lets the two
    // colours alternate without a clash at the seam.
    const double a = i * kTwoPi / 18;
    Ball(cr, c + std::cos(a) * rim * 0.93, c + std::sin(a) * rim * 0.93, size * 0.014,
         i % 2 ? engine::vec4(1, 1, 0.85f, 1) : kGold);
  }
  return canvas.ToTexture("wheel");
}

// The needle points straight up with its hub at the centre of the picture, so it matches wheel
// angle 0 and can be turned about the middle.
std::shared_ptr<engine::Texture> DrawWheelPointer(int size) {
  Canvas canvas(size, size);
  cairo_t* cr = canvas.Cr();
  const double c = size / 2.0, tip = size * 0.08, base = size * 0.05;
  // The needle, with a shadow, then the hub over its root.
  for (int pass = 0; pass < 2; ++pass) {
    // The first pass draws the same triangle slightly lower as a shadow, the second draws the
    // needle itself. Its root corners lie about 0.054 of the size from the centre, hidden under
    // the hub's 0.085.
    const double dy = pass == 0 ? size * 0.012 : 0;
    cairo_move_to(cr, c, tip + dy);
    cairo_line_to(cr, c + base, c - size * 0.02 + dy);
    cairo_line_to(cr, c - base, c - size * 0.02 + dy);
    cairo_close_path(cr);
    if (pass == 0) {
      cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
      cairo_fill(cr);
    } else {
      // The gradient runs across the needle, light in the middle, so it looks ridged.
      cairo_pattern_t* p = cairo_pattern_create_linear(c - base, 0, c + base, 0);
      cairo_pattern_add_color_stop_rgb(p, 0, 0.86, 0.16, 0.16);
      cairo_pattern_add_color_stop_rgb(p, 0.5, 1.0, 0.42, 0.35);
      cairo_pattern_add_color_stop_rgb(p, 1, 0.70, 0.10, 0.10);
      cairo_set_source(cr, p);
      cairo_fill_preserve(cr);
      cairo_pattern_destroy(p);
      SetColor(cr, kBrown);
      cairo_set_line_width(cr, size * 0.008);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke(cr);
    }
  }
  cairo_arc(cr, c, c + size * 0.01, size * 0.085, 0, kTwoPi);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_fill(cr);
  Ball(cr, c, c, size * 0.085, kGold);
  // The ball's fill has consumed its path, so the circle is laid again for the border.
  cairo_arc(cr, c, c, size * 0.085, 0, kTwoPi);
  SetColor(cr, kBrown);
  cairo_set_line_width(cr, size * 0.01);
  cairo_stroke(cr);
  Ball(cr, c, c, size * 0.035, {0.9f, 0.2f, 0.2f, 1});
  return canvas.ToTexture("wheel-pointer");
}

std::shared_ptr<engine::Texture> DrawCardBack() {
  Canvas canvas(kCardWidth, kCardHeight);
  cairo_t* cr = canvas.Cr();
  const double w = kCardWidth, h = kCardHeight;
  // Leaves the card's outline as the current path. Setting up the gradient does not touch it, so
  // the fill and the border below both use it.
  CardOutline(cr);
  const engine::vec4 back{0.93f, 0.45f, 0.16f, 1};
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  const engine::vec4 top = Shade(back, 0.2f), bottom = Shade(back, -0.15f);
  cairo_pattern_add_color_stop_rgb(p, 0, top.x, top.y, top.z);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.x, bottom.y, bottom.z);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  SetColor(cr, kBrown);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  // A diamond lattice inside a cream frame.
  cairo_save(cr);
  RoundedRect(cr, 16, 14, w - 32, h - 32, 10);
  // The clip keeps the lattice inside the frame and also cuts off the outer half of the frame's
  // own 3 pixel line. The enclosing save and restore remove it again.
  cairo_clip_preserve(cr);
  cairo_set_source_rgba(cr, 1, 0.96, 0.86, 0.9);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.16);
  cairo_set_line_width(cr, 6);
  // Both sets of diagonals move h sideways over the height h, so they run at 45 degrees. Starting
  // at -h lets lines that begin left of the card still cross it. They are stroked as one path, so
  // crossings do not turn whiter than the lines.
  for (double d = -h; d < w + h; d += 26) {
    cairo_move_to(cr, d, 0);
    cairo_line_to(cr, d + h, h);
    cairo_move_to(cr, d, h);
    cairo_line_to(cr, d + h, 0);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  // The question mark in a cream medallion.
  cairo_arc(cr, w / 2, h / 2 - 4, 38, 0, kTwoPi);
  SetColor(cr, kCream);
  cairo_fill_preserve(cr);
  SetColor(cr, kBrown);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_save(cr);
  // The text helper centres on x = 0, so the origin moves to the medallion's centre.
  cairo_translate(cr, w / 2, h / 2 - 4);
  OutlinedText(cr, "?", 56, {1.0f, 0.62f, 0.2f, 1}, 0);
  cairo_restore(cr);
  return canvas.ToTexture("card-back");
}

std::shared_ptr<engine::Texture> DrawCardFace() {
  Canvas canvas(kCardWidth, kCardHeight);
  cairo_t* cr = canvas.Cr();
  const double w = kCardWidth, h = kCardHeight;
  CardOutline(cr);
  SetColor(cr, kCream);
  cairo_fill_preserve(cr);
  SetColor(cr, kGold);
  cairo_set_line_width(cr, 7);
  // The path is kept for a second stroke: the 2 pixel brown line runs down the middle of the 7
  // pixel gold one and leaves 2.5 pixels of gold on either side.
  cairo_stroke_preserve(cr);
  SetColor(cr, kBrown);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Rays behind the prize.
  cairo_save(cr);
  cairo_translate(cr, w / 2, h * 0.4);
  // Twelve rays start every 30 degrees and are 15 wide, so ray and gap are equal. Moving to the
  // origin first gives each ray its own wedge instead of a line from the previous one.
  for (int i = 0; i < 12; ++i) {
    const double a = i * kTwoPi / 12;
    cairo_move_to(cr, 0, 0);
    cairo_arc(cr, 0, 0, w * 0.45, a, a + kTwoPi / 24);
    cairo_close_path(cr);
  }
  cairo_set_source_rgba(cr, 1, 0.8, 0.3, 0.28);
  cairo_fill(cr);
  cairo_restore(cr);
  return canvas.ToTexture("card-face");
}

std::shared_ptr<engine::Texture> DrawRays(int size) {
  Canvas canvas(size, size);
  cairo_t* cr = canvas.Cr();
  const double c = size / 2.0;
  // The glow's alpha falls to 0 at radius c, where the rays end, so they fade out before the
  // picture's edge.
  cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, 0, c, c, c);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.7, 0.95);
  cairo_pattern_add_color_stop_rgba(glow, 0.45, 1, 0.85, 0.4, 0.45);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.8, 0.3, 0);
  // Sixteen rays 22.5 degrees apart, each 9 degrees wide.
  for (int i = 0; i < 16; ++i) {
    const double a = i * kTwoPi / 16;
    cairo_move_to(cr, c, c);
    cairo_arc(cr, c, c, c, a, a + kTwoPi / 40);
    cairo_close_path(cr);
  }
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  // A disc with the same glow goes over the rays' inner part, filling the gaps between them and
  // strengthening the centre.
  cairo_arc(cr, c, c, c * 0.45, 0, kTwoPi);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  return canvas.ToTexture("rays");
}

std::shared_ptr<engine::Texture> DrawLevelIcon() {
  Canvas canvas(kIconSize, kIconSize);
  cairo_t* cr = canvas.Cr();
  const double s = kIconSize, c = s / 2;
  // The arrow spans 0.52 of the icon and the ball 0.84, so the arrow stays well within the green.
  Ball(cr, c, c, s * 0.42, kGreen);
  UpArrow(cr, c, c, s * 0.26, {1, 1, 1, 1});
  return canvas.ToTexture("reward-level");
}

std::shared_ptr<engine::Texture> DrawCarrot(bool diamond) {
  Canvas canvas(kIconSize, kIconSize);
  cairo_t* cr = canvas.Cr();
  const double s = kIconSize;
  // Leaves, then the body pointing down to the right.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int i = -1; i <= 1; ++i) {
    cairo_save(cr);
    cairo_translate(cr, s * 0.36, s * 0.3);
    // The leaves fan out at -1.25, -0.8 and -0.35 radians from one root. Each is drawn pointing
    // up, and the negative turns lean it to the left, away from the body.
    cairo_rotate(cr, -0.8 + i * 0.45);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, -s * 0.08, -s * 0.12, -s * 0.02, -s * 0.26, 0, -s * 0.28);
    cairo_curve_to(cr, s * 0.02, -s * 0.26, s * 0.08, -s * 0.12, 0, 0);
    SetColor(cr, kGreen);
    cairo_fill_preserve(cr);
    SetColor(cr, Shade(kGreen, -0.45f));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, s * 0.38, s * 0.32);
  // The body is drawn pointing down and turned to the lower right. It comes after the leaves so
  // that its domed top covers their root.
  cairo_rotate(cr, -0.75);
  cairo_move_to(cr, -s * 0.16, 0);
  cairo_curve_to(cr, -s * 0.16, s * 0.25, -s * 0.04, s * 0.55, 0, s * 0.62);
  cairo_curve_to(cr, s * 0.04, s * 0.55, s * 0.16, s * 0.25, s * 0.16, 0);
  cairo_curve_to(cr, s * 0.16, -s * 0.07, -s * 0.16, -s * 0.07, -s * 0.16, 0);
  const engine::vec4 orange{1.0f, 0.55f, 0.12f, 1};
  SetColor(cr, orange);
  cairo_fill_preserve(cr);
  SetColor(cr, Shade(orange, -0.5f));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0.6, 0.25, 0.0, 0.6);
  cairo_set_line_width(cr, 2.5);
  // Three short creases at 0.12, 0.24 and 0.36 of the icon's size along the body, all on one side
  // of its axis.
  for (int i = 1; i <= 3; ++i) {
    cairo_move_to(cr, -s * 0.1, s * 0.12 * i);
    cairo_line_to(cr, -s * 0.02, s * 0.12 * i + s * 0.02);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  // The badge of what it brings.
  if (diamond)
    Gem(cr, s * 0.7, s * 0.7, s * 0.2);
  else
    StarCoin(cr, s * 0.7, s * 0.7, s * 0.19);
  return canvas.ToTexture(diamond ? "carrot-diamond" : "carrot-gold");
}

std::shared_ptr<engine::Texture> DrawCarrotWing(bool diamond) {
  Canvas canvas(kIconSize, kIconSize);
  cairo_t* cr = canvas.Cr();
  const double s = kIconSize;
  const engine::vec4 tint =
      diamond ? engine::vec4(0.8f, 0.95f, 1, 1) : engine::vec4(1, 0.95f, 0.75f, 1);
  // Three feathers fan upwards from one root at -0.5, -0.85 and -1.2 radians, each overlapping the
  // one before.
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, s * 0.2, s * 0.75);
    cairo_rotate(cr, -0.5 - i * 0.35);
    cairo_scale(cr, 1, 0.42);
    // The circle's centre lies one radius from the origin, so the flattened feather starts exactly
    // at the root and is 0.72 of the icon long.
    cairo_arc(cr, s * 0.36, 0, s * 0.36, 0, kTwoPi);
    // Restoring drops the squash but keeps the path, so the outline gets an even width of 3 pixels
    // instead of being thinned along with the ellipse.
    cairo_restore(cr);
    // Each later feather is 5% darker, which sets it off from its neighbour; the first keeps the
    // plain tint.
    SetColor(cr, Shade(tint, -0.05f * i));
    cairo_fill_preserve(cr);
    SetColor(cr, Shade(diamond ? kCyan : kGold, -0.4f));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  return canvas.ToTexture(diamond ? "wing-diamond" : "wing-gold");
}

}  // namespace content::art
