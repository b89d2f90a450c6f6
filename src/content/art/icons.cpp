// Store icons, kIconSize square: a rounded tile in the entry's background colour with the item
// drawn on it. The random entries carry a question mark.

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "content/art/art.h"
#include "content/art/canvas.h"
#include "content/art/paint.h"

namespace content::art {

namespace {

constexpr double kS = kIconSize;

std::string IconName(const char* kind, int id) { return kind + std::to_string(id); }
std::string KnifeIconName(const KnifeRecipe& knife, int size) {
  const std::string name = IconName("KnifeIcon_", knife.store.id);
  return size == kIconSize ? name : name + "@" + std::to_string(size);
}

void Tile(cairo_t* cr, engine::vec4 background) {
  // The 3 pixel border is centred on this edge, so it covers 1.5 to 4.5 pixels from the icon's
  // side and is not cut off by the canvas.
  RoundedRect(cr, 3, 3, kS - 6, kS - 6, 22);
  SetColor(cr, background);
  cairo_fill_preserve(cr);
  SetColor(cr, Shade(background, -0.25f));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void QuestionMark(cairo_t* cr) {
  cairo_arc(cr, kS * 0.74, kS * 0.27, 20, 0, kTwoPi);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.55, 0.36, 0.84);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // The mark as strokes, so it needs no font.
  cairo_set_line_width(cr, 5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Sweeps from 180 degrees over the top to 45 degrees below the right side. The line that follows
  // continues from the arc's end into the stem.
  cairo_arc(cr, kS * 0.74, kS * 0.245, 7, -kHalfPi * 2, kHalfPi * 0.5);
  cairo_line_to(cr, kS * 0.74, kS * 0.305);
  cairo_stroke(cr);
  cairo_arc(cr, kS * 0.74, kS * 0.35, 3, 0, kTwoPi);
  cairo_fill(cr);
}

/// Radius factor of the profile at t (linear between points).
double ProfileAt(const std::vector<vec2>& profile, double t) {
  // Finds the first point at or beyond t, so the points must be sorted by x and there must be at
  // least one. Between (0, 0.2) and (0.5, 1.0), t = 0.25 gives u = 0.5 and a factor of 0.6. Past
  // the last point its factor holds.
  for (std::size_t i = 1; i < profile.size(); ++i)
    if (t <= profile[i].x) {
      const double u = (t - profile[i - 1].x) / (profile[i].x - profile[i - 1].x);
      return profile[i - 1].y + (profile[i].y - profile[i - 1].y) * u;
    }
  return profile.back().y;
}

/// The side view in a frame where x runs along the fruit (0 … len) and y across it.
void FruitSilhouette(cairo_t* cr, const FruitModel& m, double len, double halfWidth) {
  // Goes along the upper edge and back along the lower one, 65 points each, and only leaves the
  // path behind. The caller decides whether to clip, fill or stroke it.
  constexpr int kSteps = 64;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = static_cast<double>(i) / kSteps;
    const double y = -halfWidth * ProfileAt(m.profile, t) * m.squash.y;
    i == 0 ? cairo_move_to(cr, t * len, y) : cairo_line_to(cr, t * len, y);
  }
  for (int i = kSteps; i >= 0; --i) {
    const double t = static_cast<double>(i) / kSteps;
    cairo_line_to(cr, t * len, halfWidth * ProfileAt(m.profile, t) * m.squash.y);
  }
  cairo_close_path(cr);
}

/// The closed path of the blade's outline (model units).
void BladePath(cairo_t* cr, const std::vector<vec2>& outline) {
  for (std::size_t i = 0; i < outline.size(); ++i)
    i == 0 ? cairo_move_to(cr, outline[i].x, outline[i].y)
           : cairo_line_to(cr, outline[i].x, outline[i].y);
  cairo_close_path(cr);
}

}  // namespace

std::shared_ptr<engine::Texture> DrawFruitIcon(const FruitRecipe& fruit) {
  Canvas canvas(kIconSize, kIconSize);
  cairo_t* cr = canvas.Cr();
  Tile(cr, fruit.store.iconBackground);
  const FruitModel& m = fruit.model;
  // Lay the fruit along the diagonal, its thickness in proportion to its length.
  const double len = kS * 0.78;
  const double halfWidth = std::clamp(len * m.radius / m.length, kS * 0.08, kS * 0.2);
  cairo_save(cr);
  cairo_translate(cr, kS * 0.16, kS * 0.8);
  cairo_rotate(cr, -kHalfPi / 2);
  FruitSilhouette(cr, m, len, halfWidth);
  cairo_clip_preserve(cr);
  // A relief darkens the skin about kSkinBase, as the play field's material makes up for.
  SetColor(cr,
           m.relief ? engine::vec4(glm::min(vec3(m.skin) / kSkinBase, vec3(1.0f)), 1.0f) : m.skin);
  cairo_fill(cr);
  if (m.stripes) {
    engine::vec4 c = m.stripes->color;
    c.w *= 0.8f;
    SetColor(cr, c);
    const int visible = std::max(2, m.stripes->count / 2);
    for (int i = 0; i < visible; ++i) {
      const double y = -halfWidth + (i + 0.5) * 2 * halfWidth / visible;
      cairo_rectangle(cr, 0, y - halfWidth / visible * m.stripes->width, len,
                      2 * halfWidth / visible * m.stripes->width);
    }
    cairo_fill(cr);
  }
  for (const Band& b : m.bands) {
    SetColor(cr, b.color);
    cairo_rectangle(cr, b.from * len, -kS, (b.to - b.from) * len, 2 * kS);
    cairo_fill(cr);
  }
  if (m.relief) {
    // The half of the skin that faces us, its top along the middle: the relief's rows along the
    // fruit, its columns across it, multiplied over the colours.
    cairo_push_group(cr);
    cairo_matrix_t along;
    cairo_matrix_init(&along, 0, 4 * halfWidth / kSkinTextureWidth, len / kSkinTextureHeight, 0, 0,
                      -halfWidth);
    cairo_save(cr);
    cairo_transform(cr, &along);
    PaintSkinRelief(cr, fruit);
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  }
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, -halfWidth, 0, halfWidth);
  cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.35);
  cairo_pattern_add_color_stop_rgba(shade, 0.45, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.3);
  cairo_set_source(cr, shade);
  cairo_paint(cr);
  cairo_pattern_destroy(shade);
  cairo_reset_clip(cr);
  FruitSilhouette(cr, m, len, halfWidth);
  SetColor(cr, Shade(m.skin, -0.45f));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_restore(cr);
  // A slice lying in front shows the cut face.
  const double r = kS * 0.17;
  PaintCutFace(cr, fruit.cut, kS * 0.72, kS * 0.73, r * m.squash.x, r * m.squash.y,
               static_cast<std::uint32_t>(fruit.store.id) + 1);
  cairo_save(cr);
  cairo_translate(cr, kS * 0.72, kS * 0.73);
  cairo_scale(cr, r * m.squash.x, r * m.squash.y);
  cairo_arc(cr, 0, 0, 1, 0, kTwoPi);
  cairo_restore(cr);
  SetColor(cr, Shade(fruit.cut.layers.front().second, -0.4f));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  if (fruit.store.priceType == game::PriceType::Random) QuestionMark(cr);
  return canvas.ToTexture(IconName("FruitIcon_", fruit.store.id));
}

namespace {

void AddStops(cairo_pattern_t* p, std::initializer_list<std::pair<double, engine::vec4>> stops) {
  for (const auto& [at, c] : stops) cairo_pattern_add_color_stop_rgba(p, at, c.x, c.y, c.z, c.w);
}

/// The blade's outline with the hole as a second loop (filled even-odd, the hole stays open).
void BladeWithHole(cairo_t* cr, const KnifeRecipe& knife) {
  BladePath(cr, knife.outline);
  if (knife.hole) {
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, knife.hole->center.x, knife.hole->center.y, knife.hole->radius, kTwoPi,
                       0);
    cairo_close_path(cr);
  }
}

}  // namespace

void PaintKnife(cairo_t* cr, const KnifeRecipe& knife, double pixel) {
  const BladeShape shape(knife);
  double maxY = 0;
  for (const vec2 p : knife.outline) maxY = std::max<double>(maxY, p.y);
  const double r = knife.handleRadius, len = knife.handleLength, hy = maxY * 0.62;
  const double x0 = shape.heel - 0.004, bolster = len * 0.14;
  const engine::vec4 dark = Shade(knife.bladeColor, -0.55f);
  // The grip, lit from above (y up here), with three rivets.
  // The current path filled from its top (y = hy + r) down through `stops` (shades of `c` at
  // 0 … 1) and outlined darker.
  auto litFill = [&](engine::vec4 c, float top, double mid, float middle, float bottom,
                     float outline) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, hy + r, 0, hy - r);
    AddStops(p, {{0, Shade(c, top)}, {mid, Shade(c, middle)}, {1, Shade(c, bottom)}});
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColor(cr, Shade(c, outline));
    cairo_set_line_width(cr, 1.5 * pixel);
    cairo_stroke(cr);
  };
  RoundedRect(cr, x0 + bolster * 0.9, hy - r * 0.95, len - bolster * 0.9, 1.9 * r, r * 0.9);
  litFill(knife.handleColor, 0.35f, 0.35, 0.0f, -0.4f, -0.55f);
  for (const double at : {0.2, 0.5, 0.8}) {
    cairo_arc(cr, x0 + bolster + (len - bolster) * at, hy, std::max(r * 0.26, 2.2 * pixel), 0,
              kTwoPi);
    SetColor(cr, Shade(knife.bandColor, 0.3f));
    cairo_fill_preserve(cr);
    SetColor(cr, Shade(knife.bandColor, -0.45f));
    cairo_set_line_width(cr, pixel);
    cairo_stroke(cr);
  }
  // The bolster: polished metal, light in the middle band.
  RoundedRect(cr, x0, hy - r * 1.16, bolster, 2.32 * r, r * 0.35);
  litFill(knife.bandColor, 0.2f, 0.45, 0.55f, -0.35f, -0.5f);
  // The blade: the flat reflecting a sky towards the spine, a diagonal sheen, patterned steel's
  // waves, then the bevel along the edge with its bright edge line.
  cairo_save(cr);
  BladeWithHole(cr, knife);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  cairo_pattern_t* flat = cairo_pattern_create_linear(0, 0, 0, maxY);
  AddStops(flat, {{0, Shade(knife.bladeColor, -0.2f)}, {1, Shade(knife.bladeColor, 0.3f)}});
  cairo_set_source(cr, flat);
  cairo_paint(cr);
  cairo_pattern_destroy(flat);
  if (knife.pattern) {
    SetColor(cr, *knife.pattern);
    cairo_set_line_width(cr, maxY * 0.06);
    for (int w = 1; w <= 4; ++w) {
      const double y = maxY * w / 5.0;
      cairo_move_to(cr, shape.tip, y);
      for (double x = shape.tip; x <= shape.heel; x += 0.01)
        cairo_line_to(cr, x, y + std::sin((x - shape.tip) * 40) * maxY * 0.05);
      cairo_stroke(cr);
    }
  }
  const double mid = shape.tip + 0.42 * (shape.heel - shape.tip);
  cairo_pattern_t* sheen = cairo_pattern_create_linear(mid - 0.06, maxY, mid + 0.06, 0);
  AddStops(sheen, {{0, {1, 1, 1, 0}}, {0.5, {1, 1, 1, 0.5}}, {1, {1, 1, 1, 0}}});
  cairo_set_source(cr, sheen);
  cairo_paint(cr);
  cairo_pattern_destroy(sheen);
  // The bevel: between the edge and a line a bevel's height above it.
  for (std::size_t i = 0; i < shape.edge.size(); ++i)
    i == 0 ? cairo_move_to(cr, shape.edge[i].x, shape.edge[i].y - 0.01)
           : cairo_line_to(cr, shape.edge[i].x, shape.edge[i].y - 0.01);
  for (std::size_t i = shape.edge.size(); i-- > 0;)
    cairo_line_to(cr, shape.edge[i].x, shape.edge[i].y + shape.bevel);
  cairo_close_path(cr);
  SetColor(cr, glm::mix(Shade(knife.bladeColor, 0.15f), knife.edgeColor, 0.55f));
  cairo_fill(cr);
  for (std::size_t i = 0; i < shape.edge.size(); ++i)
    i == 0 ? cairo_move_to(cr, shape.edge[i].x, shape.edge[i].y + shape.bevel)
           : cairo_line_to(cr, shape.edge[i].x, shape.edge[i].y + shape.bevel);
  SetColor(cr, {dark.x, dark.y, dark.z, 0.35f});
  cairo_set_line_width(cr, 1.2 * pixel);
  cairo_stroke(cr);
  for (std::size_t i = 0; i < shape.edge.size(); ++i)
    i == 0 ? cairo_move_to(cr, shape.edge[i].x, shape.edge[i].y)
           : cairo_line_to(cr, shape.edge[i].x, shape.edge[i].y);
  SetColor(cr, Shade(knife.edgeColor, 0.5f));
  cairo_set_line_width(cr, 3.0 * pixel);
  cairo_stroke(cr);
  cairo_restore(cr);
  BladeWithHole(cr, knife);
  SetColor(cr, dark);
  cairo_set_line_width(cr, 2.0 * pixel);
  cairo_stroke(cr);
}

std::shared_ptr<engine::Texture> DrawKnifeIcon(const KnifeRecipe& knife, int size) {
  Canvas canvas(size, size);
  cairo_t* cr = canvas.Cr();
  cairo_scale(cr, size / kS, size / kS);  // drawn in the icon's units
  Tile(cr, knife.store.iconBackground);
  // Fit blade and handle (x from the blade's tip to the handle's end) into the tile.
  double minX = 0, maxX = 0, maxY = 0;
  for (const vec2 p : knife.outline) {
    minX = std::min<double>(minX, p.x);
    maxX = std::max<double>(maxX, p.x);
    maxY = std::max<double>(maxY, p.y);
  }
  const double handleEnd = maxX + knife.handleLength;
  const double scale = kS * 0.95 / (handleEnd - minX);
  cairo_save(cr);
  cairo_translate(cr, kS * 0.5, kS * 0.5);
  cairo_rotate(cr, -kHalfPi / 2);
  cairo_scale(cr, scale, -scale);  // y up as in the model
  cairo_translate(cr, -(minX + handleEnd) / 2, -maxY / 2);
  PaintKnife(cr, knife, 1.0 / scale);
  cairo_restore(cr);
  if (knife.store.priceType == game::PriceType::Random) QuestionMark(cr);
  return canvas.ToTexture(KnifeIconName(knife, size));
}

std::shared_ptr<engine::Texture> DrawBoardIcon(const BoardRecipe& board) {
  Canvas canvas(kIconSize, kIconSize);
  cairo_t* cr = canvas.Cr();
  Tile(cr, board.store.iconBackground);
  const double w = kS * 0.5, h = kS * 0.78, x = (kS - w) / 2, y = (kS - h) / 2;
  // Edge (thickness) first, then the top.
  RoundedRect(cr, x, y + 6, w, h, board.corner * 200);
  // The same shape 6 pixels lower; the top covers all but a strip at the bottom, which reads as
  // the board's thickness.
  SetColor(cr, Shade(board.color, -0.35f));
  cairo_fill(cr);
  cairo_save(cr);
  RoundedRect(cr, x, y, w, h, board.corner * 200);
  cairo_clip(cr);
  // PaintBoardPattern fills a rectangle that starts at (0, 0), so the origin moves to the board's
  // corner. The clip set before stays where it was.
  cairo_translate(cr, x, y);
  PaintBoardPattern(cr, board, w, h);
  cairo_restore(cr);
  RoundedRect(cr, x, y, w, h, board.corner * 200);
  SetColor(cr, Shade(board.color, -0.45f));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  return canvas.ToTexture(IconName("BoardIcon_", board.store.id));
}

std::shared_ptr<engine::Texture> FruitIconWhenDrawn(const FruitRecipe& fruit) {
  // Copies the recipe into the closure, because the drawing runs later, when the texture's paint
  // is called.
  return WhenDrawn(IconName("FruitIcon_", fruit.store.id), kIconSize, kIconSize,
                   [fruit] { return DrawFruitIcon(fruit); });
}

std::shared_ptr<engine::Texture> KnifeIconWhenDrawn(const KnifeRecipe& knife, int size) {
  return WhenDrawn(KnifeIconName(knife, size), size, size,
                   [knife, size] { return DrawKnifeIcon(knife, size); });
}

std::shared_ptr<engine::Texture> BoardIconWhenDrawn(const BoardRecipe& board) {
  return WhenDrawn(IconName("BoardIcon_", board.store.id), kIconSize, kIconSize,
                   [board] { return DrawBoardIcon(board); });
}

}  // namespace content::art
