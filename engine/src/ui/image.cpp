/*
 * Turns an image's rectangle, sprite, colour and fill settings into textured triangles, and tells
 * whether those made earlier still fit. Populate picks the shape (plain quad, nine slices, cropped
 * bar or radial fan) and its helpers write it to a GraphicMesh, which groups vertices into runs of
 * one texture. BuildDrawList keeps a graphic's old triangles while SameLook holds; otherwise it
 * calls Populate and then KeepLook, so the stored look is the one the triangles were made from.
 */
#include <algorithm>
#include <cmath>

#include "engine/ui/ui.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture) {
  auto s = std::make_shared<Sprite>();
  // The name is read before the next line moves the pointer away; a null texture gives an empty
  // name.
  s->name = texture ? texture->name : std::string();
  s->texture = std::move(texture);
  return s;
}

// Only the last run is compared, so drawing order survives: textures A, B, A give three runs. A
// run left without triangles keeps count 0, which BuildDrawList skips.
void GraphicMesh::Begin(std::shared_ptr<const Texture> texture) {
  if (!runs.empty() && runs.back().texture == texture) return;
  runs.push_back({std::move(texture), vertices.size(), 0});
}

void GraphicMesh::Triangle(const GraphicVertex& a, const GraphicVertex& b, const GraphicVertex& c) {
  // Without a run there would be no back() to count into; a null texture stands for untextured
  // triangles.
  if (runs.empty()) Begin(nullptr);
  vertices.push_back(a);
  vertices.push_back(b);
  vertices.push_back(c);
  // Runs count vertices, not triangles.
  runs.back().count += 3;
}

void GraphicMesh::Quad(const Rect& r, const Rect& uv, vec4 color) {
  const GraphicVertex a{r.min, uv.min, color};
  const GraphicVertex b{{r.max.x, r.min.y}, {uv.max.x, uv.min.y}, color};
  const GraphicVertex c{r.max, uv.max, color};
  const GraphicVertex d{{r.min.x, r.max.y}, {uv.min.x, uv.max.y}, color};
  Triangle(a, b, c);
  Triangle(a, c, d);
}

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

// Gathers what Populate reads from the image and its sprite. A new input to Populate must be added
// here too, or BuildDrawList goes on appending stale triangles after it changes.
Image::Look Image::CurrentLook() const {
  Look l;
  if (const Sprite* s = sprite.get()) {
    l.sprite = true;
    l.texture = s->texture.get();
    l.x = s->x;
    l.y = s->y;
    l.width = s->width;
    l.height = s->height;
    l.border = s->border;
    if (l.texture) {
      l.textureWidth = l.texture->width;
      l.textureHeight = l.texture->height;
    }
  }
  l.color = color;
  l.tint = Tint();
  l.type = type;
  l.fillMethod = fillMethod;
  l.fillOrigin = fillOrigin;
  l.fillClockwise = fillClockwise;
  l.fillAmount = fillAmount_;
  return l;
}

// The rectangle and scale are ignored because BuildDrawList compares those itself. New pixels in
// the same texture do not count as a change, and need not: the triangles hold only positions,
// coordinates and colours.
bool Image::SameLook(const Rect&, float) {
  return lookTexture_.get() == look_.texture && CurrentLook() == look_;
}

void Image::KeepLook() {
  look_ = CurrentLook();
  lookTexture_ = sprite ? sprite->texture : nullptr;
}

namespace {

// The texture coordinates of the sprite's corners: min ↔ the rectangle's bottom-left.
Rect SpriteUv(const Sprite* sprite) {
  if (!sprite || !sprite->texture || sprite->texture->width <= 0 || sprite->texture->height <= 0)
    return {vec2(0.0f, 1.0f), vec2(1.0f, 0.0f)};
  const Texture& t = *sprite->texture;
  const bool whole = sprite->width <= 0 || sprite->height <= 0;
  const float x = whole ? 0.0f : static_cast<float>(sprite->x);
  const float y = whole ? 0.0f : static_cast<float>(sprite->y);
  const float w = whole ? static_cast<float>(t.width) : static_cast<float>(sprite->width);
  const float h = whole ? static_cast<float>(t.height) : static_cast<float>(sprite->height);
  const float W = static_cast<float>(t.width), H = static_cast<float>(t.height);
  // The v axis is flipped, as sprite rows count down from the texture's top: a 32x16 sprite at
  // (64, 32) in a 128x128 texture gives min (0.5, 0.375) and max (0.75, 0.25).
  return {vec2(x / W, (y + h) / H), vec2((x + w) / W, y / H)};
}

vec2 UvAt(const Rect& r, const Rect& uv, vec2 p) {
  const vec2 size = r.Size();
  const vec2 f(size.x != 0.0f ? (p.x - r.min.x) / size.x : 0.0f,
               size.y != 0.0f ? (p.y - r.min.y) / size.y : 0.0f);
  return uv.min + f * (uv.max - uv.min);
}

// Where the ray from the rectangle's centre at `degrees` leaves the rectangle.
vec2 EdgePoint(const Rect& r, float degrees) {
  const vec2 c = r.Center(), half = r.Size() * 0.5f;
  const vec2 d(std::cos(degrees * kDeg2Rad), std::sin(degrees * kDeg2Rad));
  float t = 1e30f;
  // The nearer side wins. A direction almost parallel to a side skips that division; sine and
  // cosine are never both that small, so t is always replaced.
  if (std::abs(d.x) > 1e-6f) t = std::min(t, half.x / std::abs(d.x));
  if (std::abs(d.y) > 1e-6f) t = std::min(t, half.y / std::abs(d.y));
  return c + d * t;
}

// Draws a fan around the centre, from the middle of the side chosen by origin: bottom, right, top,
// left for 0 to 3.
void RadialFill(const Rect& r, const Rect& uv, vec4 color, float amount, int origin, bool clockwise,
                GraphicMesh& out) {
  static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
  const float start = kStart[std::clamp(origin, 0, 3)];
  const float sweep = 360.0f * amount;
  const float dir = clockwise ? -1.0f : 1.0f;
  const vec2 half = r.Size() * 0.5f;
  const float cornerAngle = std::atan2(half.y, half.x) * kRad2Deg;
  const float corners[4] = {cornerAngle, 180.0f - cornerAngle, 180.0f + cornerAngle,
                            360.0f - cornerAngle};
  std::vector<float> steps{0.0f};
  for (float c : corners) {
    // How far along the sweep the corner lies; adding 720 keeps fmod's operand positive. Corners
    // inside the sweep become steps, since a triangle spanning one would cut it off. A square
    // filled clockwise by 0.5 from the bottom gets steps 0, 45, 135, 180: three triangles.
    float delta = std::fmod((c - start) * dir + 720.0f, 360.0f);
    if (delta > 0.0f && delta < sweep) steps.push_back(delta);
  }
  steps.push_back(sweep);
  std::sort(steps.begin(), steps.end());
  const vec2 centre = r.Center();
  const GraphicVertex cv{centre, UvAt(r, uv, centre), color};
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    const vec2 a = EdgePoint(r, start + dir * steps[i]);
    const vec2 b = EdgePoint(r, start + dir * steps[i + 1]);
    out.Triangle(cv, {a, UvAt(r, uv, a), color}, {b, UvAt(r, uv, b), color});
  }
}

// Nine quads: corners at the border's size (shrunk when the rectangle is smaller), edges and
// middle stretched.
void Sliced(const Rect& r, const Rect& uv, const Sprite& s, vec4 color, GraphicMesh& out) {
  const Texture& t = *s.texture;
  const float w = s.width > 0 ? static_cast<float>(s.width) : static_cast<float>(t.width);
  const float h = s.height > 0 ? static_cast<float>(s.height) : static_cast<float>(t.height);
  vec4 b = s.border;  // left, bottom, right, top
  const vec2 size = r.Size();
  // Borders too wide for the rectangle shrink in proportion: 20 + 20 in a width of 30 gives 0.75,
  // so 15 each and an empty middle column, skipped below. The texture coordinates keep the full
  // border.
  const float fx = b.x + b.z > size.x && b.x + b.z > 0 ? size.x / (b.x + b.z) : 1.0f;
  const float fy = b.y + b.w > size.y && b.y + b.w > 0 ? size.y / (b.y + b.w) : 1.0f;
  const float xs[4] = {r.min.x, r.min.x + b.x * fx, r.max.x - b.z * fx, r.max.x};
  const float ys[4] = {r.min.y, r.min.y + b.y * fy, r.max.y - b.w * fy, r.max.y};
  // Texture coordinates per sprite pixel; the y part is negative with SpriteUv's flipped v, which
  // makes the border offsets below run the right way.
  const vec2 du = (uv.max - uv.min) / vec2(w, h);
  const float us[4] = {uv.min.x, uv.min.x + b.x * du.x, uv.max.x - b.z * du.x, uv.max.x};
  const float vs[4] = {uv.min.y, uv.min.y + b.y * du.y, uv.max.y - b.w * du.y, uv.max.y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      out.Quad({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, {{us[i], vs[j]}, {us[i + 1], vs[j + 1]}},
               color);
    }
}

}  // namespace

void Image::Populate(const Rect& rect, float, GraphicMesh& out) {
  const vec4 c = color * Tint();
  const Sprite* s = sprite.get();
  out.Begin(s ? s->texture : nullptr);
  const Rect uv = SpriteUv(s);
  if (type == Type::kSliced && s && s->texture && s->texture->width > 0 && s->texture->height > 0) {
    Sliced(rect, uv, *s, c, out);
    return;
  }
  if (type == Type::kFilled && fillMethod != FillMethod::kRadial360 && s && s->texture &&
      s->texture->width > 0 && s->texture->height > 0) {
    // A bordered sprite fills as a sliced shape: its caps at their size from the first percent
    // on, the rest of the length in proportion, so a low amount reads as a short bar, not as a
    // sliver of the sprite's left edge.
    const bool horizontal = fillMethod == FillMethod::kHorizontal;
    const float caps = horizontal ? s->border.x + s->border.z : s->border.y + s->border.w;
    if (caps > 0.0f) {
      Rect part = rect;
      const float full = horizontal ? rect.Size().x : rect.Size().y;
      // With caps of 20 in a full length of 200, an amount of 0.25 gives 20 + 180 * 0.25 = 65. A
      // rectangle shorter than its caps stays at its full length.
      const float length = std::min(full, caps + std::max(0.0f, full - caps) * fillAmount_);
      float& lo = horizontal ? part.min.x : part.min.y;
      float& hi = horizontal ? part.max.x : part.max.y;
      if (fillOrigin == 1)
        lo = hi - length;
      else
        hi = lo + length;
      if (fillAmount_ > 0.0f) Sliced(part, uv, *s, c, out);
      return;
    }
  }
  // Also catches sliced images without a usable texture, which become a plain quad.
  if (type != Type::kFilled || fillAmount_ >= 1.0f) {
    out.Quad(rect, uv, c);
    return;
  }
  if (fillAmount_ <= 0.0f) return;
  Rect part = rect;
  switch (fillMethod) {
    case FillMethod::kHorizontal:
      if (fillOrigin == 1)
        part.min.x = rect.max.x - rect.Size().x * fillAmount_;
      else
        part.max.x = rect.min.x + rect.Size().x * fillAmount_;
      break;
    case FillMethod::kVertical:
      if (fillOrigin == 1)
        part.min.y = rect.max.y - rect.Size().y * fillAmount_;
      else
        part.max.y = rect.min.y + rect.Size().y * fillAmount_;
      break;
    case FillMethod::kRadial360:
      RadialFill(rect, uv, c, fillAmount_, fillOrigin, fillClockwise, out);
      return;
  }
  // Coordinates are taken at the cut corners, so the sprite is cropped rather than squeezed.
  out.Quad(part, {UvAt(rect, uv, part.min), UvAt(rect, uv, part.max)}, c);
}

}  // namespace engine
