#pragma once
// A CPU-side image, RGBA8 or one alpha byte per texel. Art made in code fills one, at once or
// when first drawn; the renderer uploads it when its version changes (only the rows changed since
// the version it holds, when the writer recorded them with MarkRowsChanged). Shared by materials
// and UI sprites through shared_ptr.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

/// How a texture keeps its texels. Alpha8 is a coverage mask: it draws as white with the byte
/// as alpha, exactly like the RGBA8 texel (255, 255, 255, byte).
enum class TextureFormat : std::uint8_t { Rgba8, Alpha8 };

/// The rows [first, end) of an image, from the top; empty when first == end.
struct RowRange {
  int first = 0;
  int end = 0;
  bool Empty() const { return end <= first; }
  bool operator==(const RowRange&) const = default;
};

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  TextureFormat format = TextureFormat::Rgba8;
  /// width * height * BytesPerTexel() bytes, rows from the top (RGBA8: r, g, b, a per texel;
  /// Alpha8: the alpha byte).
  std::vector<std::uint8_t> rgba;
  std::uint32_t version = 1;  // bump after changing the pixels (or call MarkRowsChanged)
  bool smooth = true;         // linear filtering (false: nearest)

  /// Art painted when first drawn: fills `rgba` (width and height are set from the start). A
  /// texture that is never drawn — every one in a headless run — is never painted.
  std::function<void(Texture&)> paint;

  static Texture Solid(int w, int h, std::uint32_t rgba8);
  /// A `w` x `h` Alpha8 texture, white with alpha `alpha` everywhere.
  static Texture Coverage(int w, int h, std::uint8_t alpha = 0);
  /// A `width` x `height` texture whose pixels `paint` makes when it is first drawn (or painted
  /// ahead by a PaintAhead).
  static std::shared_ptr<Texture> WhenDrawn(std::string name, int width, int height,
                                            std::function<void(Texture&)> paint);
  /// Runs `paint` once, if it is set; the renderer calls this before it reads the pixels. (The
  /// texture is shared as const; painting it late does not change what it shows.) Safe to call
  /// from several threads: a second caller waits until the first one has painted.
  /// True when this call painted it (it was not painted before).
  bool EnsurePainted() const;

  std::size_t BytesPerTexel() const { return format == TextureFormat::Alpha8 ? 1 : 4; }
  /// The size `rgba` has once the texture is painted.
  std::size_t ByteSize() const {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BytesPerTexel();
  }
  /// Where the texel at (x, y) starts in `rgba`.
  std::size_t Offset(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
            static_cast<std::size_t>(x)) *
           BytesPerTexel();
  }
  /// The texel at (x, y): BytesPerTexel() bytes.
  std::uint8_t* Pixel(int x, int y) { return &rgba[Offset(x, y)]; }
  /// The alpha byte of the texel at (x, y), in either format.
  std::uint8_t Alpha(int x, int y) const { return rgba[Offset(x, y) + BytesPerTexel() - 1]; }

  /// Bumps the version after the pixels of rows [first, end) changed, and only those. A writer
  /// that changes a few rows at a time (the glyph atlas) calls this instead of bumping the
  /// version, so that a renderer holding an older version uploads only what changed since.
  void MarkRowsChanged(int first, int end);
  /// The rows whose pixels may differ from what they were at version `since`. Exact while every
  /// change since then went through MarkRowsChanged; all rows once the version was bumped in
  /// any other way (or painted), or when `since` is not an older version of this texture.
  RowRange RowsChangedSince(std::uint32_t since) const;

 private:
  /// The version in which each row last changed through MarkRowsChanged (empty until then), and
  /// the version that call left: a version bumped past it changed rows the record does not know.
  std::vector<std::uint32_t> rowVersions_;
  std::uint32_t recordedVersion_ = 0;

  /// Guards `paint` and the pixels while they are painted. A copy gets a lock of its own.
  struct PaintLock {
    PaintLock() = default;
    PaintLock(const PaintLock&) {}
    PaintLock& operator=(const PaintLock&) { return *this; }
    std::mutex mutex;
  };
  mutable PaintLock paintLock_;
};

}  // namespace engine
