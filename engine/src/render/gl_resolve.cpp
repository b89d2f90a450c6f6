// The multisampled scene resolved into the frame, and the frame copied to the window.

#include <algorithm>

#include "render/internal/gl_state.h"

namespace engine::gl {

// The multisampled scene averaged into the frame, which is left bound.
void GlRenderer::Resolve() {
  if (s_.msaaIsTexture && s_.resolveProgram) {
    glUseProgram(s_.resolveProgram);
    glUniform1i(s_.resolveSamples, std::max(1, s_.samples));
  }
  CopyColor(s_.msaaFbo, s_.frameFbo, s_.msaaIsTexture ? s_.resolveProgram : 0,
            GL_TEXTURE_2D_MULTISAMPLE, s_.msaaColor);
}

// The frame copied to the window's back buffer.
void GlRenderer::Show() {
  CopyColor(s_.frameFbo, 0, s_.frameIsTexture ? s_.copyProgram : 0, GL_TEXTURE_2D, s_.frameColor);
}

void GlRenderer::CopyColor(GLuint from, GLuint to, GLuint program, GLenum target, GLuint texture) {
  if (!program) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, s_.width, s_.height, 0, 0, s_.width, s_.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, to);
    return;
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, to);
  glBindVertexArray(s_.screenVao);
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(program);
  glBindTexture(target, texture);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace engine::gl
