// PNG writing through stb_image_write.

#include <cstdio>
#include <cstdlib>

#include <zlib.h>

namespace {

/// stb's deflate for the image data, replaced by zlib's fastest level: stb's own took longer
/// than the whole start-up of a screenshot run. Returns a malloc'd buffer (stb frees it).
unsigned char* Deflate(unsigned char* data, int length, int* outLength, int /*quality*/) {
  uLongf size = compressBound(static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (!out) return nullptr;
  if (compress2(out, &size, data, static_cast<uLong>(length), Z_BEST_SPEED) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = static_cast<int>(size);
  return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS Deflate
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
