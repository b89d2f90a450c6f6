#pragma once
// A CPU-side RGBA8 image. Art made in code fills one, at once or when first drawn; the renderer
// uploads it when its version changes. Shared by materials and UI sprites through shared_ptr.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows from the top
  std::uint32_t version = 1;       // bump after changing the pixels
  bool smooth = true;              // linear filtering (false: nearest)

  /// Art painted when first drawn: fills `rgba` (width and height are set from the start). A
  /// texture that is never drawn — every one in a headless run — is never painted.
  std::function<void(Texture&)> paint;

  static Texture Solid(int w, int h, std::uint32_t rgba8);
  /// Runs `paint` once, if it is set; the renderer calls this before it reads the pixels. (The
  /// texture is shared as const; painting it late does not change what it shows.)
  void EnsurePainted() const;
  std::uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

}  // namespace engine
