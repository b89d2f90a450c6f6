// The frame's targets: the single-sampled frame and the scene's multisampled colour and depth.

#include "engine/platform/log.h"
#include "render/internal/gl_state.h"

namespace engine::gl {

// Makes, resizes and frees the two off-screen targets the passes draw into. EnsureFrame sets the
// size that EnsureMultisampled then reads from s_, so it has to run first, and a new size drops
// both targets. How each target was made is kept beside it, because its colour name must go back
// through the matching delete call. Names are zeroed once freed, so freeing twice is harmless (GL
// ignores name 0) and a zero name means the target must be made.
void GlRenderer::FreeMultisampled() {
  glDeleteFramebuffers(1, &s_.msaaFbo);
  (s_.msaaIsTexture ? glDeleteTextures : glDeleteRenderbuffers)(1, &s_.msaaColor);
  glDeleteRenderbuffers(1, &s_.msaaDepth);
  s_.msaaFbo = s_.msaaColor = s_.msaaDepth = 0;
}

void GlRenderer::FreeTargets() {
  FreeMultisampled();
  glDeleteFramebuffers(1, &s_.frameFbo);
  (s_.frameIsTexture ? glDeleteTextures : glDeleteRenderbuffers)(1, &s_.frameColor);
  s_.frameFbo = s_.frameColor = 0;
  s_.width = s_.height = 0;
}

void GlRenderer::EnsureFrame(int w, int h) {
  if (w == s_.width && h == s_.height && s_.frameFbo) return;
  FreeTargets();
  glGenFramebuffers(1, &s_.frameFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, s_.frameFbo);
  // Kept apart from textureTargets, which EnsureMultisampled may turn off while this frame is
  // still a texture.
  s_.frameIsTexture = s_.textureTargets;
  if (s_.frameIsTexture) {
    glGenTextures(1, &s_.frameColor);
    glBindTexture(GL_TEXTURE_2D, s_.frameColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete for the copy program.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s_.frameColor, 0);
  } else {
    glGenRenderbuffers(1, &s_.frameColor);
    glBindRenderbuffer(GL_RENDERBUFFER, s_.frameColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s_.frameColor);
  }
  s_.width = w;
  s_.height = h;
  // Render reads this zero as leave to put the multisampled target off by a frame when no scene is
  // drawn.
  s_.framesOnTargets = 0;
}

void GlRenderer::EnsureMultisampled() {
  // A total failure is remembered, so later frames don't repeat the attempts and the error log.
  if (s_.msaaFbo || s_.noSceneTarget) return;
  // At most three tries: textures at 4 samples, renderbuffers at 4, renderbuffers at 0. Textures
  // are given up before samples drops to 0, a count glTexImage2DMultisample rejects.
  for (;;) {
    glGenFramebuffers(1, &s_.msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s_.msaaFbo);
    s_.msaaIsTexture = s_.textureTargets;
    if (s_.msaaIsTexture) {
      glGenTextures(1, &s_.msaaColor);
      glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, s_.msaaColor);
      // Fixed sample locations (GL_TRUE) are required when a multisampled texture shares a frame
      // buffer with a renderbuffer, here the depth.
      glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, s_.samples, GL_RGBA8, s_.width, s_.height,
                              GL_TRUE);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE,
                             s_.msaaColor, 0);
    } else {
      glGenRenderbuffers(1, &s_.msaaColor);
      glBindRenderbuffer(GL_RENDERBUFFER, s_.msaaColor);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, s_.samples, GL_RGBA8, s_.width, s_.height);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                s_.msaaColor);
    }
    glGenRenderbuffers(1, &s_.msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, s_.msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s_.samples, GL_DEPTH_COMPONENT24, s_.width,
                                     s_.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s_.msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) break;
    FreeMultisampled();
    if (s_.textureTargets) {  // a multisampled texture target failed: renderbuffers and blits
      log::Info("render: no multisampled texture target; resolving with glBlitFramebuffer");
      s_.textureTargets = false;
    } else if (s_.samples > 0) {
      log::Info("render: no multisampling; drawing without it");
      s_.samples = 0;
    } else {
      log::Error("render: no frame buffer for the scene; it is not drawn");
      // msaaFbo stays 0, which makes Render skip the scene and still draw the UI.
      s_.noSceneTarget = true;
      return;
    }
  }
}

void GlRenderer::PrepareTargets(World::ScreenSize size) {
  if (size.width <= 0 || size.height <= 0) return;
  EnsureFrame(size.width, size.height);
  EnsureMultisampled();
  // Cleared once and waited for: a software driver gives the targets their memory when they
  // are first written, tens of megabytes at four samples.
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  ClearDepthToFar(s_.desktopGl);
  glViewport(0, 0, s_.width, s_.height);
  // Without this test, binding 0 would clear the window's own buffer.
  if (s_.msaaFbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, s_.msaaFbo);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, s_.frameFbo);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFinish();
}

}  // namespace engine::gl
