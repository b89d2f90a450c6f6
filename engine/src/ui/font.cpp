// SDL2_ttf + fontconfig backend of the UI's glyph cache: font discovery, one TTF_Font per pixel
// size, glyph rasterisation and shelf packing into Alpha8 atlas pages. All state lives in
// FontCache::State; TTF_Init is reference-counted by SDL_ttf itself.

#include "ui/internal/font.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/log.h"

namespace engine {
namespace {

constexpr int kPageSize = 1024;
constexpr int kPadding = 1;

// The font file the process was told to use (SetFontPath), shared by every world's font cache:
// process-wide like the command line it comes from.
std::mutex gPathMutex;
std::string& SetPath() {
  static std::string path;
  return path;
}

std::string FontconfigMatch() {
  std::string result;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return result;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult res;
  if (FcPattern* match = FcFontMatch(config, pattern, &res)) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      result = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return result;
}

}  // namespace

struct FontCache::State {
  bool tried = false;
  bool ttfInit = false;
  std::string path;
  // The font file mapped into memory (read-only), shared by the fonts of every size: FreeType
  // reads a file through SDL's stream with a seek and a read call for each piece of a glyph,
  // which made the system calls most of a glyph's cost. Unmapped after the fonts are closed.
  void* mapped = MAP_FAILED;
  std::size_t mappedSize = 0;
  bool mapTried = false;
  std::unordered_map<int, TTF_Font*> fonts;  // by pixel size
  std::unordered_map<std::uint64_t, Glyph> glyphs;
  std::vector<std::shared_ptr<Texture>> pages;
  int shelfX = 0, shelfY = 0, shelfHeight = 0;
  Glyph empty;

  TTF_Font* Font(int size) {
    auto it = fonts.find(size);
    if (it != fonts.end()) return it->second;
    if (!mapTried) {
      mapTried = true;
      Map();
    }
    TTF_Font* f =
        mapped != MAP_FAILED
            ? TTF_OpenFontRW(SDL_RWFromConstMem(mapped, static_cast<int>(mappedSize)), 1, size)
            : TTF_OpenFont(path.c_str(), size);
    if (!f) log::Error("ui: cannot open font {} at {} px: {}", path, size, TTF_GetError());
    fonts.emplace(size, f);
    return f;
  }

  // Maps `path`; left unmapped (the fonts read the file) when that fails.
  void Map() {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < (1 << 30)) {
      mappedSize = static_cast<std::size_t>(st.st_size);
      mapped = mmap(nullptr, mappedSize, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    close(fd);
  }

  bool Place(int w, int h, int& x, int& y) {
    if (w + kPadding > kPageSize || h + kPadding > kPageSize) return false;
    if (pages.empty() || shelfX + w + kPadding > kPageSize) {
      shelfY += shelfHeight;
      shelfX = 0;
      shelfHeight = 0;
    }
    if (pages.empty() || shelfY + h + kPadding > kPageSize) {
      auto page = std::make_shared<Texture>(Texture::Coverage(kPageSize, kPageSize));
      page->name = "font atlas";
      pages.push_back(std::move(page));
      shelfX = shelfY = shelfHeight = 0;
    }
    x = shelfX;
    y = shelfY;
    shelfX += w + kPadding;
    shelfHeight = std::max(shelfHeight, h + kPadding);
    return true;
  }

  Glyph Render(std::uint32_t cp, int size) {
    Glyph g;
    TTF_Font* font = Font(size);
    if (!font) return g;
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
    g.advance = static_cast<float>(advance);
    if (maxx <= minx || maxy <= miny) return g;
    SDL_Surface* surf = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    if (!surf) return g;
    const SDL_PixelFormat& format = *surf->format;
    int x, y;
    if (format.BytesPerPixel == 4 && format.Amask && Place(surf->w, surf->h, x, y)) {
      // The coverage is the alpha of the white glyph; only the rows it lands on change.
      Texture& page = *pages.back();
      for (int row = 0; row < surf->h; ++row) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surf->pixels) + row * surf->pitch);
        std::uint8_t* dst = page.Pixel(x, y + row);
        for (int col = 0; col < surf->w; ++col)
          dst[col] = static_cast<std::uint8_t>((src[col] & format.Amask) >> format.Ashift);
      }
      page.MarkRowsChanged(y, y + surf->h);
      // The rendered surface starts at the pen position and at the line's top.
      g.box = {vec2(0.0f), vec2(static_cast<float>(surf->w), static_cast<float>(surf->h))};
      const float inv = 1.0f / kPageSize;
      g.uv = {vec2(x * inv, y * inv), vec2((x + surf->w) * inv, (y + surf->h) * inv)};
      g.page = static_cast<int>(pages.size()) - 1;
    }
    SDL_FreeSurface(surf);
    return g;
  }

  ~State() {
    for (auto& [size, f] : fonts)
      if (f) TTF_CloseFont(f);
    if (ttfInit) TTF_Quit();
    if (mapped != MAP_FAILED) munmap(mapped, mappedSize);
  }
};

FontCache::FontCache() : s_(std::make_unique<State>()) {}
FontCache::~FontCache() = default;

void FontCache::SetFontPath(std::string path) {
  std::lock_guard lock(gPathMutex);
  SetPath() = std::move(path);
}

std::string FontCache::ResolveFontPath() {
  if (const char* env = std::getenv("IDLECHOP_FONT"); env && *env) return env;
  {
    std::lock_guard lock(gPathMutex);
    if (!SetPath().empty()) return SetPath();
  }
  return FontconfigMatch();
}

bool FontCache::Available() {
  if (!s_->tried) {
    s_->tried = true;
    if (TTF_Init() != 0) {
      log::Error("ui: SDL_ttf does not start: {}", TTF_GetError());
      return false;
    }
    s_->ttfInit = true;
    s_->path = ResolveFontPath();
    if (s_->path.empty()) {
      log::Error("ui: no font found (set IDLECHOP_FONT); texts stay empty");
    } else if (TTF_Font* f = s_->Font(32); !f) {
      s_->path.clear();
    }
  }
  return !s_->path.empty();
}

const FontCache::Glyph& FontCache::Get(std::uint32_t cp, int size) {
  const std::uint64_t key = (static_cast<std::uint64_t>(size) << 32) | cp;
  auto it = s_->glyphs.find(key);
  if (it != s_->glyphs.end()) return it->second;
  if (!Available()) return s_->empty;
  return s_->glyphs.emplace(key, s_->Render(cp, size)).first->second;
}

float FontCache::LineHeight(int size) {
  if (!Available()) return static_cast<float>(size);
  TTF_Font* f = s_->Font(size);
  return f ? static_cast<float>(TTF_FontLineSkip(f)) : static_cast<float>(size);
}

const std::vector<std::shared_ptr<Texture>>& FontCache::Pages() const { return s_->pages; }

std::int64_t FontCache::GlyphsMade() const { return static_cast<std::int64_t>(s_->glyphs.size()); }

}  // namespace engine
