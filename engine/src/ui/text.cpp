// Text markup, line breaking and glyph placement.

#include <cmath>

#include "engine/ui/ui.h"
#include "ui/internal/font.h"

namespace engine {
namespace {

// x counts from the start of the item's line. glyph stays null for a line break.
struct Item {
  std::uint32_t cp;
  vec4 color;
  float x = 0.0f;
  float advance = 0.0f;
  const FontCache::Glyph* glyph = nullptr;
};

// Such text has few spaces to wrap at, so a line may break before each of these characters.
bool IsBreakBefore(std::uint32_t cp) { return cp >= 0x2E80; }  // CJK and full-width forms

// Decodes one UTF-8 sequence at s[i]; a malformed byte comes out as U+FFFD.
std::uint32_t Decode(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // The leading bits tell how many continuation bytes follow; 0 marks a byte that cannot start a
  // sequence.
  const int n = (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : 0;
  if (n == 0 || i + static_cast<std::size_t>(n) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the payload bits of the lead byte. E4 B8 AD has n = 2, so 0xE4 gives 4, then 0x138, then
  // 0x4E2D.
  std::uint32_t cp = b0 & (0x3F >> n);
  for (int k = 1; k <= n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    // Skips the lead byte alone, so the byte that broke the sequence is decoded in its own right
    // and a tag or line break there is not lost.
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(n) + 1;
  return cp;
}

// Fills `items` (line breaks as '\n') from the text and its colour tags.
void Parse(std::string_view s, bool rich, vec4 base, std::vector<Item>& items) {
  // The base colour is never popped, so back() is always valid; a surplus closing tag is kept as
  // text.
  std::vector<vec4> stack{base};
  std::size_t i = 0;
  while (i < s.size()) {
    if (rich && s[i] == '<') {
      if (s.substr(i, 8) == "</color>" && stack.size() > 1) {
        stack.pop_back();
        i += 8;
        continue;
      }
      if (s.substr(i, 8) == "<color=#") {
        const std::size_t end = s.find('>', i);
        const std::optional<vec4> c = end == std::string_view::npos
                                          ? std::nullopt
                                          : ParseHexColor(s.substr(i + 8, end - i - 8), base.w);
        // A tag without an end or with an unreadable colour falls through and is shown as typed.
        if (c) {
          stack.push_back(*c);
          i = end + 1;
          continue;
        }
      }
    }
    if (s[i] == '\r') {
      items.push_back({'\n', stack.back()});
      i += (i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    const std::uint32_t cp = Decode(s, i);
    items.push_back({cp, stack.back()});
  }
}

struct Line {
  std::size_t first, last;  // items [first, last)
  float width;
};

// Trailing spaces do not count, so they do not shift centred or right-aligned lines.
float LineWidth(const std::vector<Item>& items, std::size_t first, std::size_t last) {
  while (last > first && (items[last - 1].cp == ' ' || items[last - 1].cp == '\n')) --last;
  return last > first ? items[last - 1].x + items[last - 1].advance : 0.0f;
}

// Assigns x positions and splits into lines at breaks and, when wrapping, at the width.
void BreakLines(std::vector<Item>& items, float width, std::vector<Line>& lines) {
  std::size_t start = 0;
  std::size_t breakAt = 0;  // 0: no break opportunity in the current line
  float x = 0.0f;
  for (std::size_t i = 0; i < items.size(); ++i) {
    Item& it = items[i];
    if (it.cp == '\n') {
      lines.push_back({start, i, LineWidth(items, start, i)});
      start = i + 1;
      breakAt = 0;
      x = 0.0f;
      continue;
    }
    if (it.cp != ' ' && width > 0.0f && i > start && x + it.advance > width) {
      const std::size_t cut = breakAt > start ? breakAt : i;
      lines.push_back({start, cut, LineWidth(items, start, cut)});
      const float shift = cut < i ? items[cut].x : x;
      for (std::size_t k = cut; k < i; ++k) items[k].x -= shift;
      x -= shift;
      start = cut;
      breakAt = 0;
    }
    if (IsBreakBefore(it.cp) && i > start) breakAt = i;
    it.x = x;
    x += it.advance;
    if (it.cp == ' ') breakAt = i + 1;
    // A Chinese label's colon ("每秒收益:1.58M金币") ends the label: a line may break after it.
    if (it.cp == ':' && i > start && IsBreakBefore(items[i - 1].cp)) breakAt = i + 1;
  }
  lines.push_back({start, items.size(), LineWidth(items, start, items.size())});
}

}  // namespace

void Text::PrepareGlyphs(float pixelScale) {
  FontCache& fonts = GetWorld().System<UiSystem>().Fonts();
  const float scale = pixelScale > 0.0f ? pixelScale : 1.0f;
  const int px = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  // Per thread, as in Layout: scratch, cleared before use.
  thread_local std::vector<Item> items;
  items.clear();
  Parse(text_, richText, color, items);
  bool number = false;
  for (const Item& it : items) {
    if (it.cp == '\n') continue;
    fonts.Get(it.cp, px);
    number = number || (it.cp >= '0' && it.cp <= '9');
  }
  if (number)
    for (std::uint32_t d = '0'; d <= '9'; ++d) fonts.Get(d, px);
}

const TextLayout& Text::Layout(const Rect& box, float pixelScale) {
  if (cachedScale_ == pixelScale && cachedTextVersion_ == textVersion_ &&
      cachedBox_.min == box.min && cachedBox_.max == box.max && cachedSize_ == fontSize &&
      cachedAlign_ == alignment && cachedWrap_ == wrap && cachedRich_ == richText &&
      cachedSpacing_ == lineSpacing && cachedColor_ == color)
    return layout_;
  cachedScale_ = pixelScale;
  cachedTextVersion_ = textVersion_;
  cachedBox_ = box;
  cachedSize_ = fontSize;
  cachedAlign_ = alignment;
  cachedWrap_ = wrap;
  cachedRich_ = richText;
  cachedSpacing_ = lineSpacing;
  cachedColor_ = color;
  ++layoutVersion_;

  layout_.glyphs.clear();
  layout_.size = vec2(0.0f);
  layout_.lines = 0;
  FontCache& fonts = GetWorld().System<UiSystem>().Fonts();
  const float scale = pixelScale > 0.0f ? pixelScale : 1.0f;
  const int px = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  const float inv = 1.0f / scale;

  // Per thread and shared by every text on it: scratch buffers that keep their capacity from
  // one layout to the next, cleared before use, so nothing of one text reaches another.
  thread_local std::vector<Item> items;
  thread_local std::vector<Line> lines;
  items.clear();
  lines.clear();
  Parse(text_, richText, color, items);
  for (Item& it : items) {
    if (it.cp == '\n') continue;
    it.glyph = &fonts.Get(it.cp, px);
    it.advance = it.glyph->advance * inv;
  }
  BreakLines(items, wrap ? box.Size().x : 0.0f, lines);

  const float lineHeight = fonts.LineHeight(px) * inv * lineSpacing;
  const float total = lineHeight * static_cast<float>(lines.size());
  const int a = static_cast<int>(alignment);
  const int row = a / 3, col = a % 3;
  float top = row == 0 ? box.max.y : row == 1 ? box.Center().y + total * 0.5f : box.min.y + total;
  float widest = 0.0f;
  for (const Line& line : lines) {
    widest = std::max(widest, line.width);
    const float x0 = col == 0   ? box.min.x
                     : col == 1 ? box.Center().x - line.width * 0.5f
                                : box.max.x - line.width;
    for (std::size_t k = line.first; k < line.last; ++k) {
      const Item& it = items[k];
      if (!it.glyph || it.glyph->page < 0) continue;
      const FontCache::Glyph& g = *it.glyph;
      const float gx = x0 + it.x + g.box.min.x * inv;
      const Rect r{{gx, top - g.box.max.y * inv},
                   {gx + g.box.Size().x * inv, top - g.box.min.y * inv}};
      const Rect uv{{g.uv.min.x, g.uv.max.y}, {g.uv.max.x, g.uv.min.y}};
      layout_.glyphs.push_back({r, uv, it.color, g.page});
    }
    top -= lineHeight;
  }
  layout_.size = vec2(widest, total);
  layout_.lines = static_cast<int>(lines.size());
  return layout_;
}

vec2 Text::PreferredSize(float width, float pixelScale) {
  // Measured on a box of the asked width (wrapping there) or unbounded; the drawing lays the
  // text out again for its own box, once, when that differs.
  const float w = width > 0.0f ? width : 1e6f;
  const Rect box{vec2(0.0f), vec2(w, 1e6f)};
  // Layout reads the member, so wrap is switched off for the measurement and put back afterwards.
  const bool keepWrap = wrap;
  if (width <= 0.0f) wrap = false;
  const vec2 size = Layout(box, pixelScale).size;
  wrap = keepWrap;
  return size;
}

bool Text::SameLook(const Rect& rect, float pixelScale) {
  Layout(rect, pixelScale);  // made again (a new version) when its inputs changed
  return CurrentLook() == look_;
}

void Text::KeepLook() { look_ = CurrentLook(); }

void Text::Populate(const Rect& rect, float pixelScale, GraphicMesh& out) {
  const TextLayout& l = Layout(rect, pixelScale);
  const auto& pages = GetWorld().System<UiSystem>().Fonts().Pages();
  const vec4 tint = Tint();
  auto pass = [&](vec2 offset, const vec4* flat) {
    for (const TextLayout::Glyph& g : l.glyphs) {
      out.Begin(pages[static_cast<std::size_t>(g.page)]);
      const Rect r{g.rect.min + offset, g.rect.max + offset};
      // A flat colour keeps the glyph's own alpha: a shadow alpha of 0.5 under a glyph of alpha
      // 0.8 gives 0.4, before the tint.
      vec4 c = flat ? *flat : g.color;
      if (flat) c.w *= g.color.w;
      out.Quad(r, g.uv, c * tint);
    }
  };
  // Shadow, outline and text are added in this order so that the text ends up on top.
  if (shadowColor.w > 0.0f) pass(shadowOffset, &shadowColor);
  if (outlineWidth > 0.0f && outlineColor.w > 0.0f) {
    // Eight offset copies make an outline of the glyph coverage, thick enough at UI sizes.
    static constexpr float kDirs[8][2] = {{1, 0},          {-1, 0},         {0, 1},
                                          {0, -1},         {0.71f, 0.71f},  {-0.71f, 0.71f},
                                          {0.71f, -0.71f}, {-0.71f, -0.71f}};
    // 0.71 is about 1/sqrt(2), so the diagonal copies lie as far out as the straight ones.
    for (const auto& d : kDirs) pass(vec2(d[0], d[1]) * outlineWidth, &outlineColor);
  }
  pass(vec2(0.0f), nullptr);
}

}  // namespace engine
