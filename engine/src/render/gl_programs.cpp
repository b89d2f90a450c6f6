// Shader programs: compiled and linked from source, or read back from the program cache.

#include <algorithm>

#include "render/internal/gl_state.h"

namespace engine::gl {

namespace {

/// Whether shader or program `id` was built (its `status`, read through `get`); when not, its
/// info log goes to `error` and it is deleted.
template <class Get, class InfoLog, class Delete>
bool Built(GLuint id, GLenum status, Get get, InfoLog infoLog, Delete remove, std::string& error) {
  GLint ok = 0;
  get(id, status, &ok);
  if (ok) return true;
  char log[2048];
  infoLog(id, sizeof log, nullptr, log);
  error += log;
  remove(id);
  return false;
}

/// What goes before every shader's body. GLES asks for high precision: Mesa lowers mediump
/// to 16-bit floats, whose texture coordinates miss a large atlas's texels by one (text and
/// sprite edges then differ from the window's frame by up to a third of a channel).
const char* ShaderHeader() {
  return epoxy_is_desktop_gl() ? "#version 330 core\n"
                               : "#version 300 es\nprecision highp float;\n";
}

GLuint Compile(GLenum type, const char* body, std::string& error) {
  const std::string source = std::string(ShaderHeader()) + body;
  GLuint s = glCreateShader(type);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  if (!Built(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader, error))
    return 0;
  return s;
}

// The program's whole source as the driver sees it, header included, the key of its kept
// binary: a header that changes must not find the binary built from the old one.
std::string ProgramSource(const char* vs, const char* fs) {
  return std::string(ShaderHeader()) + vs + '\0' + fs;
}

}  // namespace

GLuint Link(const char* vs, const char* fs, std::string& error, const ProgramCache* cache,
            int* fromCache) {
  std::string source;
  if (cache) {
    source = ProgramSource(vs, fs);
    if (std::optional<ProgramBinary> kept = cache->Find(source)) {
      GLuint p = glCreateProgram();
      glProgramBinary(p, kept->format, kept->bytes.data(),
                      static_cast<GLsizei>(kept->bytes.size()));
      GLint ok = 0;
      glGetProgramiv(p, GL_LINK_STATUS, &ok);
      if (ok) {
        if (fromCache) ++*fromCache;
        return p;
      }
      glDeleteProgram(p);  // another driver's, or one this driver no longer reads
    }
  }
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  if (cache) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  if (!Built(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram, error))
    return 0;
  GLint length = 0;
  if (cache) glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length > 0) {
    ProgramBinary binary;
    binary.bytes.resize(static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(p, length, &written, &format, binary.bytes.data());
    binary.bytes.resize(static_cast<std::size_t>(std::max(0, written)));
    binary.format = format;
    cache->Keep(source, binary);
  }
  return p;
}

std::optional<ProgramCache> OpenProgramCache(const std::filesystem::path& dir) {
  if (dir.empty()) return std::nullopt;
  if (epoxy_is_desktop_gl() && epoxy_gl_version() < 41 &&
      !epoxy_has_gl_extension("GL_ARB_get_program_binary"))
    return std::nullopt;
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (formats <= 0) return std::nullopt;
  auto text = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s ? s : "");
  };
  return ProgramCache(dir, text(GL_VENDOR) + "\n" + text(GL_RENDERER) + "\n" + text(GL_VERSION));
}

}  // namespace engine::gl
