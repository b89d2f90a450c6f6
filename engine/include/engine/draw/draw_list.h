#pragma once
// The UI's draw list: screen-space triangles in drawing order, in batches that share a texture.
// Built by UiSystem::BuildDrawList (no GL needed); the frame hands it to Renderer::Render, which
// draws it over the scene.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/draw/texture.h"
#include "engine/math/math.h"

namespace engine {

struct UiVertex {
  vec2 position;  // screen pixels, origin bottom-left
  vec2 uv;
  std::uint32_t color;  // RGBA8, red in the lowest byte
};

struct UiBatch {
  std::shared_ptr<const Texture> texture;  // null: plain colour
  std::uint32_t first = 0;
  std::uint32_t count = 0;  // vertices, three per triangle
  bool clipped = false;     // draw only inside `clip` (screen pixels)
  vec2 clipMin{0.0f}, clipMax{0.0f};
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<UiBatch> batches;
  void Clear() {
    vertices.clear();
    batches.clear();
  }
};

inline std::uint32_t PackColor(vec4 c) {
  auto b = [](float v) {
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
  };
  return b(c.x) | (b(c.y) << 8) | (b(c.z) << 16) | (b(c.w) << 24);
}

}  // namespace engine
