// The UI pass, and the test for a panel that hides what is drawn before it.

#include <algorithm>
#include <cmath>

#include "render/internal/gl_state.h"

namespace engine::gl {

namespace {

/// Whether the two triangles at `v` together cover the whole `width` x `height` screen: each has
/// its corners on three corners of one rectangle that holds the screen, and they are its two
/// halves. Such a pair covers every sample of every pixel.
bool CoversScreen(const UiVertex* v, float width, float height) {
  vec2 lo = v[0].position, hi = v[0].position;
  for (int i = 1; i < 6; ++i) {
    lo = glm::min(lo, v[i].position);
    hi = glm::max(hi, v[i].position);
  }
  if (lo.x > 0.0f || lo.y > 0.0f || hi.x < width || hi.y < height) return false;
  int missing[2];
  for (int t = 0; t < 2; ++t) {
    int seen = 0;
    for (int i = 3 * t; i < 3 * t + 3; ++i) {
      const vec2 p = v[i].position;
      if ((p.x != lo.x && p.x != hi.x) || (p.y != lo.y && p.y != hi.y)) return false;
      seen |= 1 << ((p.x == hi.x ? 1 : 0) | (p.y == hi.y ? 2 : 0));
    }
    if (__builtin_popcount(seen) != 3) return false;
    missing[t] = __builtin_ctz(~seen & 15);
  }
  return missing[1] == 3 - missing[0];  // the corners they leave out are opposite
}

}  // namespace

bool GlRenderer::Opaque(const std::shared_ptr<const Texture>& tex, vec2 uvMin, vec2 uvMax) {
  if (!tex) return true;  // drawn with the white texture
  tex->EnsurePainted();
  auto& cache = s_.opaqueRegion;
  if (cache.texture.lock() == tex && cache.version == tex->version && cache.uvMin == uvMin &&
      cache.uvMax == uvMax)
    return cache.opaque;
  bool opaque = tex->width > 0 && tex->height > 0 && tex->rgba.size() >= tex->ByteSize();
  if (opaque) {
    // Every texel that filtering can read for these coordinates: half a texel beyond them.
    auto texel = [](float uv, int size, float half) {
      return std::clamp(static_cast<int>(std::floor(uv * static_cast<float>(size) + half)), 0,
                        size - 1);
    };
    const int x0 = texel(uvMin.x, tex->width, -0.5f), x1 = texel(uvMax.x, tex->width, 0.5f);
    const int y0 = texel(uvMin.y, tex->height, -0.5f), y1 = texel(uvMax.y, tex->height, 0.5f);
    for (int y = y0; y <= y1 && opaque; ++y)
      for (int x = x0; x <= x1 && opaque; ++x) opaque = tex->Alpha(x, y) == 255;
  }
  cache = {tex, tex->version, uvMin, uvMax, opaque};
  return opaque;
}

std::optional<std::uint32_t> GlRenderer::HiddenBelow(const UiDrawList& list) {
  const float w = static_cast<float>(s_.width), h = static_cast<float>(s_.height);
  for (auto b = list.batches.rbegin(); b != list.batches.rend(); ++b) {
    if (b->clipped || b->count < 6) continue;
    for (std::uint32_t i = b->first + b->count - 6;; i -= 3) {
      const UiVertex* v = &list.vertices[i];
      bool solid = true;
      vec2 uvMin = v[0].uv, uvMax = v[0].uv;
      for (int k = 0; k < 6; ++k) {
        solid = solid && (v[k].color >> 24) == 255;
        uvMin = glm::min(uvMin, v[k].uv);
        uvMax = glm::max(uvMax, v[k].uv);
      }
      if (solid && CoversScreen(v, w, h) && Opaque(b->texture, uvMin, uvMax)) return i;
      if (i < b->first + 3) break;
    }
  }
  return std::nullopt;
}

void GlRenderer::DrawUi(const UiDrawList& list, std::uint32_t from) {
  if (list.vertices.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(s_.ui.id);
  glUniform2f(s_.ui.screen, static_cast<float>(s_.width), static_cast<float>(s_.height));
  glUniform1i(s_.ui.texture, 0);
  glBindVertexArray(s_.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s_.uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
               list.vertices.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const UiBatch& b : list.batches) {
    if (b.first + b.count <= from) continue;
    const std::uint32_t first = std::max(b.first, from);
    if (b.clipped) {
      const auto x0 = static_cast<GLint>(std::floor(b.clipMin.x));
      const auto y0 = static_cast<GLint>(std::floor(b.clipMin.y));
      glEnable(GL_SCISSOR_TEST);
      glScissor(x0, y0, static_cast<GLsizei>(std::ceil(b.clipMax.x)) - x0,
                static_cast<GLsizei>(std::ceil(b.clipMax.y)) - y0);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first),
                 static_cast<GLsizei>(b.first + b.count - first));
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace engine::gl
