#pragma once
// A CPU-side RGBA8 image. Art made in code fills one; the renderer uploads it when its version
// changes. Shared by materials and UI sprites through shared_ptr.

#include <cstdint>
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

  static Texture Solid(int w, int h, std::uint32_t rgba8);
  std::uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

}  // namespace engine
