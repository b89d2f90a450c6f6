// PNG writing through stb_image_write.

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <cstdio>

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
  // Encoded in memory and written here, so that a short write or a failing close (a full disk)
  // is reported instead of being taken for success.
  int length = 0;
  unsigned char* png = stbi_write_png_to_mem(rgba.data(), width * 4, width, height, 4, &length);
  if (!png) {
    log::Error("png: cannot encode {}", path);
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(png, 1, static_cast<std::size_t>(length), f) ==
                     static_cast<std::size_t>(length);
  if (f && std::fclose(f) != 0) ok = false;
  STBIW_FREE(png);
  if (!ok) log::Error("png: cannot write {}", path);
  return ok;
}

}  // namespace engine
