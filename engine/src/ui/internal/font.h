#pragma once
// Glyphs for the UI's texts. Internal to engine/ui: the renderer sees only the atlas pages.
//
// One CJK font, found through fontconfig (a Chinese sans-serif; fonts-wqy-microhei on Debian)
// unless IDLECHOP_FONT or SetFontPath names a file. Each glyph is rendered once per pixel size
// into Alpha8 atlas pages (its coverage; drawn as white with that alpha). A new glyph marks only
// the rows it lands on as changed, so the renderer uploads just those.
// Works without a window: SDL2_ttf needs no video subsystem.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/texture.h"
#include "engine/ui/ui.h"

namespace engine {

class FontCache {
 public:
  struct Glyph {
    float advance = 0.0f;  // pixels at the glyph's size
    Rect box;              // pixels relative to (pen x, line top), y down
    Rect uv;
    int page = -1;  // -1: nothing to draw (space)
  };

  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  /// Whether a font file could be opened (texts draw nothing otherwise; logged once).
  bool Available();
  /// The glyph of `codepoint` at `pixelSize`, rendered into the atlas on first use.
  const Glyph& Get(std::uint32_t codepoint, int pixelSize);
  float LineHeight(int pixelSize);
  const std::vector<std::shared_ptr<Texture>>& Pages() const;
  /// Glyphs rendered so far (each once per pixel size).
  std::int64_t GlyphsMade() const;

  /// The font file used from now on by caches that have not opened one yet (a setting).
  static void SetFontPath(std::string path);
  /// The file that would be opened: IDLECHOP_FONT, the set path, else fontconfig's match.
  static std::string ResolveFontPath();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace engine
