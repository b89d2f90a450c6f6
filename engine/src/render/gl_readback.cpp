// Pixels read back: the last frame, and a camera's view drawn into a target of its own.

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "render/internal/gl_state.h"

namespace engine::gl {

// The alpha byte of an RGBA8 pixel read as a native word.
constexpr std::uint32_t kAlphaBits =
    std::endian::native == std::endian::little ? 0xff000000u : 0x000000ffu;

// The colour of frame buffer `fbo` as RGBA8, rows from the top, alpha opaque.
// Read in place and turned over row by row: a frame is megabytes, and a second buffer of its
// size would be allocated and faulted in for every read.
void ReadBack(GLuint fbo, int width, int height, std::vector<std::uint8_t>& rgba) {
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  rgba.resize(row * static_cast<std::size_t>(height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // One pass: rows swapped pairwise and their alpha set (the window is opaque), a pixel a word.
  auto opaque = [row](std::uint8_t* p) {
    for (std::size_t i = 0; i < row; i += 4) {
      std::uint32_t px;
      std::memcpy(&px, p + i, 4);
      px |= kAlphaBits;
      std::memcpy(p + i, &px, 4);
    }
  };
  for (int y = 0, z = height - 1; y <= z; ++y, --z) {
    std::uint8_t* top = &rgba[static_cast<std::size_t>(y) * row];
    std::uint8_t* bottom = &rgba[static_cast<std::size_t>(z) * row];
    if (y != z) std::swap_ranges(top, top + row, bottom);
    opaque(top);
    if (y != z) opaque(bottom);
  }
}

bool GlRenderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  if (!s_.hasFrame) return false;
  width = s_.width;
  height = s_.height;
  ReadBack(s_.frameFbo, width, height, rgba);
  return true;
}

bool GlRenderer::RenderCamera(World& world, const Camera& cam, int width, int height,
                              std::vector<std::uint8_t>& rgba) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
    log::Error("render: cannot capture {}x{} pixels (at most {} a side)", width, height, maxSize);
    return false;
  }
  // Single-sampled: a capture is read once, straight from its target.
  GLuint fbo = 0, color = 0, depth = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    glViewport(0, 0, width, height);
    const vec4 clear = cam.clearColor;
    glClearColor(clear.x, clear.y, clear.z, clear.w);
    ClearDepthToFar(s_.desktopGl);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    vec3 lightDir, lightColor;
    CollectMeshes(world, &cam, lightDir, lightColor);
    DrawMeshes(world, cam, static_cast<float>(width) / static_cast<float>(height), lightDir,
               lightColor);
    ReadBack(fbo, width, height, rgba);
  } else {
    log::Error("render: no frame buffer for a {}x{} capture", width, height);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &color);
  glDeleteRenderbuffers(1, &depth);
  return ok;
}

}  // namespace engine::gl
