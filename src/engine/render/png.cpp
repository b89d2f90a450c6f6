// PNG writing through stb_image_write.

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/platform/log.h"
#include "engine/render/renderer.h"

namespace engine {

bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width,
              int height) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    log::Error("png: no pixels to write to {}", path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    log::Error("png: cannot write {}", path);
    return false;
  }
  return true;
}

}  // namespace engine
