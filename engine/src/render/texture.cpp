/*
 * Fills textures with a single colour and runs a texture's deferred paint callback once.
 */
#include "engine/render/texture.h"

namespace engine {

Texture Texture::Solid(int w, int h, std::uint32_t rgba8) {
  Texture t;
  t.width = w;
  t.height = h;
  t.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < t.rgba.size(); i += 4) {
    // The highest byte goes first: 0xFF800040 is stored as 255, 128, 0, 64.
    t.rgba[i] = static_cast<std::uint8_t>(rgba8 >> 24);
    t.rgba[i + 1] = static_cast<std::uint8_t>(rgba8 >> 16);
    t.rgba[i + 2] = static_cast<std::uint8_t>(rgba8 >> 8);
    t.rgba[i + 3] = static_cast<std::uint8_t>(rgba8);
  }
  return t;
}

void Texture::EnsurePainted() const {
  if (!paint) return;
  auto& self = const_cast<Texture&>(*this);  // made non-const; painted once, then fixed
  const std::function<void(Texture&)> p = std::move(self.paint);
  // Cleared before the call, so a callback that reaches EnsurePainted again does not recurse.
  self.paint = nullptr;
  p(self);
  ++self.version;
}

}  // namespace engine
