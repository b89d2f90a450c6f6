// OpenGL 3.3 core backend of the renderer (shaders kept to the GLES 3.0 subset, so the same
// source builds with a "#version 300 es" header): the opaque and transparent mesh passes with
// one directional light and ambient into a multisampled off-screen target, particles as round
// camera-facing quads after the transparent meshes, that target resolved into the frame, the
// UI pass from the UI's draw list into the frame, a copy to the window, and read-back for
// screenshots. GPU copies of meshes and textures are cached by their CPU objects (weak pointers
// detect replaced ones; textures re-upload when their version changes: the rows changed since,
// when the texture knows them). Camera captures draw into a frame buffer of their own made for
// the call. All GL state lives in GlRenderer::State.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <unordered_map>

#include <epoxy/gl.h>

#include "engine/fx/particles.h"
#include "engine/mesh/mesh.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/ui.h"
#include "render/internal/program_cache.h"

namespace engine {
namespace {

/// The depth clear value 1: glClearDepth is desktop GL only, glClearDepthf GLES (and desktop
/// GL from 4.1), so a host's GLES context and the window's 3.3 core one each get theirs.
void ClearDepthToFar() {
  if (epoxy_is_desktop_gl())
    glClearDepth(1.0);
  else
    glClearDepthf(1.0f);
}

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vNormal = uNormalMatrix * aNormal;
  vUv = vec2(aUv.x, 1.0 - aUv.y);
  vColor = aColor;
  gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform float uUseTexture;
uniform float uUseVertexColor;
uniform float uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec4 c = uColor;
  if (uUseTexture > 0.5) c *= texture(uTexture, vUv);
  if (uUseVertexColor > 0.5) c *= vColor;
  if (uLit > 0.5) {
    vec3 n = normalize(vNormal);
    float d = max(dot(n, -uLightDirection), 0.0);
    c.rgb *= uAmbient + uLightColor * d;
  }
  fragColor = c;
}
)";

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// The frame's last two passes on desktop GL: the multisampled colour averaged into the resolve
// target, then that copied to the window, each a full-screen triangle. They do what
// glBlitFramebuffer does (the same average, in the same order), but software GL compiles its
// own blit shaders afresh in every process, while these come from its shader cache.
const char* kScreenVertex = R"(
void main() {
  gl_Position = vec4(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1), 0.0, 1.0);
}
)";

const char* kResolveFragment = R"(
uniform sampler2DMS uColor;
uniform int uSamples;
out vec4 fragColor;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  vec4 sum = vec4(0.0);
  for (int i = 0; i < uSamples; ++i) sum += texelFetch(uColor, p, i);
  fragColor = sum * (1.0 / float(uSamples));
}
)";

const char* kCopyFragment = R"(
uniform sampler2D uColor;
out vec4 fragColor;
void main() { fragColor = texelFetch(uColor, ivec2(gl_FragCoord.xy), 0); }
)";

struct MeshProgram {
  GLuint id = 0;
  GLint model, viewProjection, normalMatrix, color, texture, useTexture, useVertexColor, lit,
      lightDirection, lightColor, ambient;
};

struct UiProgram {
  GLuint id = 0;
  GLint screen, texture;
};

struct GpuMesh {
  std::weak_ptr<const Mesh> source;
  GLuint vao = 0, vbo = 0, ebo = 0;
  std::vector<std::pair<std::size_t, GLsizei>> subMeshes;  // byte offset, index count
};

struct GpuTexture {
  std::weak_ptr<const Texture> source;
  GLuint id = 0;
  std::uint32_t version = 0;
  // What the last full upload set: another size, format or filter takes a new one.
  int width = 0, height = 0;
  TextureFormat format = TextureFormat::Rgba8;
  bool smooth = true;
};

struct DrawItem {
  const MeshRenderer* renderer;
  mat4 model;
  const GpuMesh* gpu;
  std::size_t subMesh;
  const Material* material;
  float depth;  // along the view, for the transparent pass
};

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
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error += log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// The program's whole source as the driver sees it, header included, the key of its kept
// binary: a header that changes must not find the binary built from the old one.
std::string ProgramSource(const char* vs, const char* fs) {
  return std::string(ShaderHeader()) + vs + '\0' + fs;
}

/// Links the program from `vs` and `fs`; with a cache, from the binary kept there when the
/// driver takes it, else from source, keeping the new binary. `fromCache` counts the former.
GLuint Link(const char* vs, const char* fs, std::string& error, const ProgramCache* cache = nullptr,
            int* fromCache = nullptr) {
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
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error += log;
    glDeleteProgram(p);
    return 0;
  }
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

/// The cache of linked programs in `dir`, when the driver can hand binaries out and back.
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

template <class F>
void ForEachActive(SceneObject& o, F&& f) {
  if (!o.ActiveSelf()) return;
  f(o);
  for (Transform* c : o.GetTransform().Children()) ForEachActive(c->Owner(), f);
}

class GlRenderer final : public Renderer {
 public:
  bool Init(std::string& error, const GlRendererOptions& options);
  ~GlRenderer() override;
  void Render(World& world) override;
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
  bool RenderCamera(World& world, const Camera& cam, int width, int height,
                    std::vector<std::uint8_t>& rgba) override;

 private:
  struct State {
    MeshProgram mesh;
    UiProgram ui;
    GLuint white = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint particleVao = 0, particleVbo = 0;
    std::shared_ptr<Texture> particleTexture;  // a soft disc
    std::vector<float> particleVertices;
    // The frame: single-sampled, the size of the screen; the UI is drawn into it and it is
    // what the window shows and screenshots read.
    GLuint frameFbo = 0, frameColor = 0;
    // The scene's multisampled colour and depth, resolved into the frame before the UI is
    // drawn; made for the first frame that draws the scene, else in the one after the first.
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    int width = 0, height = 0, samples = 4;
    int framesOnTargets = 0;  // frames drawn since the frame target was made
    // Desktop GL: the colour targets are textures, resolved and shown by the programs below
    // (false: renderbuffers and glBlitFramebuffer, as on GLES 3.0 or without multisampling).
    GLuint resolveProgram = 0, copyProgram = 0, screenVao = 0;
    GLint resolveSamples = -1;
    bool textureTargets = false;
    bool frameIsTexture = false, msaaIsTexture = false;  // how the current targets were made
    bool noSceneTarget = false;  // no kind of multisampled target could be made: no scene
    bool hasFrame = false;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    std::vector<DrawItem> opaque, transparent;
    // The last texture region found opaque or not by Opaque(), which a covering panel asks
    // about every frame.
    struct {
      std::weak_ptr<const Texture> texture;
      std::uint32_t version = 0;
      vec2 uvMin{0.0f}, uvMax{0.0f};
      bool opaque = false;
    } opaqueRegion;
  } s_;

  void EnsureFrame(int w, int h);
  void EnsureMultisampled();
  void FreeMultisampled();
  void FreeTargets();
  void Resolve();
  void Show();
  /// Copies the colour of frame buffer `from` into `to` (left bound): with `program`, a
  /// full-screen triangle sampling `texture` (bound at `target`), else with glBlitFramebuffer.
  void CopyColor(GLuint from, GLuint to, GLuint program, GLenum target, GLuint texture);
  const GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
  GLuint TextureFor(const std::shared_ptr<const Texture>& tex);
  void Purge();
  void CollectMeshes(World& world, const Camera* cam, vec3& lightDir, vec3& lightColor);
  void DrawMeshes(World& world, const Camera& cam, float aspect, vec3 lightDir, vec3 lightColor);
  void DrawItems(const std::vector<DrawItem>& items);
  void DrawParticles(World& world, const Camera& cam);
  void DrawUi(const UiDrawList& list, std::uint32_t from);
  std::optional<std::uint32_t> HiddenBelow(const UiDrawList& list);
  bool Opaque(const std::shared_ptr<const Texture>& tex, vec2 uvMin, vec2 uvMax);
};

// The mesh program's vertex layout: position 3, normal 3, uv 2, colour 4 floats.
void SetMeshAttributes() {
  const GLsizei stride = 12 * sizeof(float);
  const int sizes[4] = {3, 3, 2, 4};
  std::size_t offset = 0;
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset * sizeof(float)));
    offset += static_cast<std::size_t>(sizes[a]);
  }
}

std::shared_ptr<Texture> SoftDisc(int size) {
  auto t = std::make_shared<Texture>(Texture::Solid(size, size, 0xffffff00u));
  t->name = "particle";
  const float r = size * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      const float a = std::clamp((1.0f - d) * 3.0f, 0.0f, 1.0f);
      t->Pixel(x, y)[3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
    }
  return t;
}

bool GlRenderer::Init(std::string& error, const GlRendererOptions& options) {
  const std::optional<ProgramCache> cache = OpenProgramCache(options.programCache);
  const ProgramCache* kept = cache ? &*cache : nullptr;
  int fromCache = 0;
  s_.mesh.id = Link(kMeshVertex, kMeshFragment, error, kept, &fromCache);
  s_.ui.id = Link(kUiVertex, kUiFragment, error, kept, &fromCache);
  if (!s_.mesh.id || !s_.ui.id) return false;
  auto& m = s_.mesh;
  m.model = glGetUniformLocation(m.id, "uModel");
  m.viewProjection = glGetUniformLocation(m.id, "uViewProjection");
  m.normalMatrix = glGetUniformLocation(m.id, "uNormalMatrix");
  m.color = glGetUniformLocation(m.id, "uColor");
  m.texture = glGetUniformLocation(m.id, "uTexture");
  m.useTexture = glGetUniformLocation(m.id, "uUseTexture");
  m.useVertexColor = glGetUniformLocation(m.id, "uUseVertexColor");
  m.lit = glGetUniformLocation(m.id, "uLit");
  m.lightDirection = glGetUniformLocation(m.id, "uLightDirection");
  m.lightColor = glGetUniformLocation(m.id, "uLightColor");
  m.ambient = glGetUniformLocation(m.id, "uAmbient");
  s_.ui.screen = glGetUniformLocation(s_.ui.id, "uScreen");
  s_.ui.texture = glGetUniformLocation(s_.ui.id, "uTexture");

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s_.white);
  glBindTexture(GL_TEXTURE_2D, s_.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenVertexArrays(1, &s_.uiVao);
  glGenBuffers(1, &s_.uiVbo);
  glBindVertexArray(s_.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s_.uiVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);

  glGenVertexArrays(1, &s_.particleVao);
  glGenBuffers(1, &s_.particleVbo);
  glBindVertexArray(s_.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, s_.particleVbo);
  SetMeshAttributes();
  glBindVertexArray(0);
  s_.particleTexture = SoftDisc(32);

  // Multisampled textures are desktop GL 3.2 (GLES 3.1); elsewhere the blits stay.
  if (epoxy_is_desktop_gl() && epoxy_gl_version() >= 32) {
    std::string ignored;  // without these programs the blits do the same work
    s_.resolveProgram = Link(kScreenVertex, kResolveFragment, ignored, kept, &fromCache);
    s_.copyProgram = Link(kScreenVertex, kCopyFragment, ignored, kept, &fromCache);
    if (s_.resolveProgram && s_.copyProgram) {
      glUseProgram(s_.resolveProgram);
      glUniform1i(glGetUniformLocation(s_.resolveProgram, "uColor"), 0);
      s_.resolveSamples = glGetUniformLocation(s_.resolveProgram, "uSamples");
      glUseProgram(s_.copyProgram);
      glUniform1i(glGetUniformLocation(s_.copyProgram, "uColor"), 0);
      glUseProgram(0);
      glGenVertexArrays(1, &s_.screenVao);
      s_.textureTargets = true;
    } else {
      log::Info("render: resolving with glBlitFramebuffer ({})", ignored);
      glDeleteProgram(s_.resolveProgram);
      glDeleteProgram(s_.copyProgram);
      s_.resolveProgram = s_.copyProgram = 0;
    }
  }
  if (kept)
    log::Info("render: {} GL programs read from {}", fromCache, options.programCache.string());
  return true;
}

GlRenderer::~GlRenderer() {
  Purge();
  for (auto& [k, m] : s_.meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [k, t] : s_.textures) glDeleteTextures(1, &t.id);
  FreeTargets();
  glDeleteBuffers(1, &s_.particleVbo);
  glDeleteVertexArrays(1, &s_.particleVao);
  glDeleteBuffers(1, &s_.uiVbo);
  glDeleteVertexArrays(1, &s_.uiVao);
  glDeleteTextures(1, &s_.white);
  glDeleteProgram(s_.mesh.id);
  glDeleteProgram(s_.ui.id);
  glDeleteProgram(s_.resolveProgram);
  glDeleteProgram(s_.copyProgram);
  glDeleteVertexArrays(1, &s_.screenVao);
}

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
  s_.frameIsTexture = s_.textureTargets;
  if (s_.frameIsTexture) {
    glGenTextures(1, &s_.frameColor);
    glBindTexture(GL_TEXTURE_2D, s_.frameColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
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
  s_.framesOnTargets = 0;
}

void GlRenderer::EnsureMultisampled() {
  if (s_.msaaFbo || s_.noSceneTarget) return;
  for (;;) {
    glGenFramebuffers(1, &s_.msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s_.msaaFbo);
    s_.msaaIsTexture = s_.textureTargets;
    if (s_.msaaIsTexture) {
      glGenTextures(1, &s_.msaaColor);
      glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, s_.msaaColor);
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
      s_.noSceneTarget = true;
      return;
    }
  }
}

const GpuMesh& GlRenderer::Upload(const std::shared_ptr<const Mesh>& mesh) {
  GpuMesh& g = s_.meshes[mesh.get()];
  if (g.vao && g.source.lock() == mesh) return g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  g.source = mesh;
  const Mesh& m = *mesh;
  std::vector<float> v;
  v.reserve(m.positions.size() * 12);
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    const vec3 p = m.positions[i];
    const vec3 n = i < m.normals.size() ? m.normals[i] : vec3(0, 1, 0);
    const vec2 uv = i < m.uvs.size() ? m.uvs[i] : vec2(0);
    const vec4 c = i < m.colors.size() ? m.colors[i] : vec4(1);
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.x, c.y, c.z, c.w});
  }
  std::vector<std::uint32_t> indices;
  g.subMeshes.clear();
  for (const SubMesh& sm : m.subMeshes) {
    g.subMeshes.emplace_back(indices.size() * sizeof(std::uint32_t),
                             static_cast<GLsizei>(sm.indices.size()));
    indices.insert(indices.end(), sm.indices.begin(), sm.indices.end());
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  SetMeshAttributes();
  glBindVertexArray(0);
  return g;
}

GLuint GlRenderer::TextureFor(const std::shared_ptr<const Texture>& tex) {
  if (tex) tex->EnsurePainted();
  if (!tex || tex->width <= 0 || tex->height <= 0 || tex->rgba.size() < tex->ByteSize())
    return s_.white;
  GpuTexture& g = s_.textures[tex.get()];
  const bool same = g.id && g.source.lock() == tex;
  if (same && g.version == tex->version) return g.id;
  const bool alpha = tex->format == TextureFormat::Alpha8;
  const GLenum layout = alpha ? GL_RED : GL_RGBA;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (same && g.width == tex->width && g.height == tex->height && g.format == tex->format &&
      g.smooth == tex->smooth) {
    // The storage stays: only the rows changed since the uploaded version go up.
    const RowRange rows = tex->RowsChangedSince(g.version);
    g.version = tex->version;
    glBindTexture(GL_TEXTURE_2D, g.id);
    if (!rows.Empty())
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.first, tex->width, rows.end - rows.first, layout,
                      GL_UNSIGNED_BYTE, tex->rgba.data() + tex->Offset(0, rows.first));
    return g.id;
  }
  if (!g.id) glGenTextures(1, &g.id);
  g.source = tex;
  g.version = tex->version;
  g.width = tex->width;
  g.height = tex->height;
  g.format = tex->format;
  g.smooth = tex->smooth;
  glBindTexture(GL_TEXTURE_2D, g.id);
  glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, tex->width, tex->height, 0, layout,
               GL_UNSIGNED_BYTE, tex->rgba.data());
  // Alpha8 samples as (1, 1, 1, a), as its RGBA8 twin would; RGBA8 as it is (set again, since
  // this GL texture may have held the other format).
  const GLint swizzle[4] = {alpha ? GL_ONE : GL_RED, alpha ? GL_ONE : GL_GREEN,
                            alpha ? GL_ONE : GL_BLUE, alpha ? GL_RED : GL_ALPHA};
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
  const GLint filter = tex->smooth ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return g.id;
}

void GlRenderer::Purge() {
  for (auto it = s_.meshes.begin(); it != s_.meshes.end();) {
    if (it->second.source.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      it = s_.meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = s_.textures.begin(); it != s_.textures.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = s_.textures.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderer::CollectMeshes(World& world, const Camera* cam, vec3& lightDir, vec3& lightColor) {
  s_.opaque.clear();
  s_.transparent.clear();
  const Light* light = nullptr;
  const mat4 view = cam ? cam->View() : mat4(1.0f);
  for (SceneObject* root : world.Roots()) {
    ForEachActive(*root, [&](SceneObject& o) {
      for (const auto& c : o.Components()) {
        if (c->IsDestroyPending() || !c->Enabled()) continue;
        if (!light)
          if (auto* l = dynamic_cast<const Light*>(c.get())) light = l;
        auto* mr = dynamic_cast<const MeshRenderer*>(c.get());
        if (!mr || !mr->mesh || mr->mesh->positions.empty()) continue;
        const GpuMesh& gpu = Upload(mr->mesh);
        const mat4& model = o.GetTransform().LocalToWorld();
        const float depth = -(view * model[3]).z;
        for (std::size_t i = 0; i < mr->mesh->subMeshes.size(); ++i) {
          const Material* mat = mr->mesh->subMeshes[i].material.get();
          DrawItem item{mr, model, &gpu, i, mat, depth};
          (mat && mat->transparent ? s_.transparent : s_.opaque).push_back(item);
        }
      }
    });
  }
  if (light) {
    lightDir = glm::normalize(light->GetTransform().Forward());
    lightColor = light->color * light->intensity;
  } else {
    lightDir = glm::normalize(world.System<RenderSettings>().defaultLightDirection);
    lightColor = vec3(1.0f);
  }
  std::sort(s_.transparent.begin(), s_.transparent.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

void GlRenderer::DrawItems(const std::vector<DrawItem>& items) {
  static const Material kDefault;
  const auto& m = s_.mesh;
  for (const DrawItem& it : items) {
    const Material& mat = it.material ? *it.material : kDefault;
    const mat3 normal = glm::transpose(glm::inverse(mat3(it.model)));
    glUniformMatrix4fv(m.model, 1, GL_FALSE, &it.model[0][0]);
    glUniformMatrix3fv(m.normalMatrix, 1, GL_FALSE, &normal[0][0]);
    glUniform4fv(m.color, 1, &mat.color[0]);
    glUniform1f(m.useTexture, mat.texture ? 1.0f : 0.0f);
    glUniform1f(m.useVertexColor, mat.vertexColors ? 1.0f : 0.0f);
    glUniform1f(m.lit, mat.lit ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureFor(mat.texture));
    glBindVertexArray(it.gpu->vao);
    const auto [offset, count] = it.gpu->subMeshes[it.subMesh];
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset));
  }
}

void GlRenderer::DrawMeshes(World& world, const Camera& cam, float aspect, vec3 lightDir,
                            vec3 lightColor) {
  const auto& m = s_.mesh;
  const mat4 vp = cam.Projection(aspect) * cam.View();
  glUseProgram(m.id);
  glUniformMatrix4fv(m.viewProjection, 1, GL_FALSE, &vp[0][0]);
  glUniform3fv(m.lightDirection, 1, &lightDir[0]);
  glUniform3fv(m.lightColor, 1, &lightColor[0]);
  const vec3 ambient = world.System<RenderSettings>().ambient;
  glUniform3fv(m.ambient, 1, &ambient[0]);
  glUniform1i(m.texture, 0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the camera's mirrored view turns outward faces clockwise
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  DrawItems(s_.opaque);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawItems(s_.transparent);
  glDisable(GL_CULL_FACE);
  DrawParticles(world, cam);
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawParticles(World& world, const Camera& cam) {
  auto& v = s_.particleVertices;
  v.clear();
  const Transform& ct = cam.GetTransform();
  const vec3 right = ct.Right(), up = ct.Up(), toCamera = -ct.Forward();
  ParticleSystem::ForEach(world, [&](const ParticleSystem& ps) {
    const ParticleView view = ps.Particles();
    for (std::size_t i = 0; i < view.count; ++i) {
      const vec3 p = view.positions[i];
      const float h = view.sizes[i] * 0.5f;
      const vec4 c = view.colors[i];
      const vec3 corners[4] = {p + (-right - up) * h, p + (right - up) * h, p + (right + up) * h,
                               p + (-right + up) * h};
      const vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int k : {0, 1, 2, 0, 2, 3})
        v.insert(v.end(), {corners[k].x, corners[k].y, corners[k].z, toCamera.x, toCamera.y,
                           toCamera.z, uvs[k].x, uvs[k].y, c.x, c.y, c.z, c.w});
    }
  });
  if (v.empty()) return;
  const auto& m = s_.mesh;
  const mat4 identity(1.0f);
  const mat3 normal(1.0f);
  const vec4 white(1.0f);
  glUniformMatrix4fv(m.model, 1, GL_FALSE, &identity[0][0]);
  glUniformMatrix3fv(m.normalMatrix, 1, GL_FALSE, &normal[0][0]);
  glUniform4fv(m.color, 1, &white[0]);
  glUniform1f(m.useTexture, 1.0f);
  glUniform1f(m.useVertexColor, 1.0f);
  glUniform1f(m.lit, 0.0f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, TextureFor(s_.particleTexture));
  glBindVertexArray(s_.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, s_.particleVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 12));
  glBindVertexArray(0);
}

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

void GlRenderer::Render(World& world) {
  const auto screen = world.Screen();
  if (screen.width <= 0 || screen.height <= 0) return;
  EnsureFrame(screen.width, screen.height);
  Purge();
  const Camera* cam = Camera::Main(world);
  if (cam && !cam->IsActiveAndEnabled()) cam = nullptr;
  // A panel that covers the whole screen with opaque pixels hides the scene and the UI drawn
  // before it: those are not drawn (nor their meshes and textures made), and the pixels are
  // the same, since every pixel is overwritten.
  const UiDrawList& ui = world.System<UiSystem>().BuildDrawList();
  const std::optional<std::uint32_t> cover = HiddenBelow(ui);
  // The scene's targets are made for the first frame that draws it, else in the one after the
  // first (a start-up splash hides the scene): the first frame does not wait for them.
  if ((cam && !cover) || s_.framesOnTargets > 0) EnsureMultisampled();
  const bool scene = cam && !cover && s_.msaaFbo;
  ++s_.framesOnTargets;
  const vec4 clear = cam ? cam->clearColor : vec4(0.2f, 0.2f, 0.25f, 1.0f);
  glClearColor(clear.x, clear.y, clear.z, clear.w);
  ClearDepthToFar();
  glViewport(0, 0, s_.width, s_.height);
  if (scene) {
    glBindFramebuffer(GL_FRAMEBUFFER, s_.msaaFbo);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    vec3 lightDir, lightColor;
    CollectMeshes(world, cam, lightDir, lightColor);
    DrawMeshes(world, *cam, static_cast<float>(s_.width) / static_cast<float>(s_.height), lightDir,
               lightColor);
    Resolve();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, s_.frameFbo);
    if (!cover) glClear(GL_COLOR_BUFFER_BIT);  // under a cover nothing shows through
  }
  // The UI is drawn at one sample per pixel over the resolved scene: its edges are smoothed by
  // its textures, and its fragments are a quarter of what they were at four samples.
  DrawUi(ui, cover.value_or(0));
  if (showsFrames_) Show();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  s_.hasFrame = true;
}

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
    ClearDepthToFar();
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

}  // namespace

std::unique_ptr<Renderer> CreateGlRenderer(std::string* error, const GlRendererOptions& options) {
  auto r = std::make_unique<GlRenderer>();
  std::string e;
  if (!r->Init(e, options)) {
    if (error) *error = "shaders: " + e;
    log::Error("render: {}", e);
    return nullptr;
  }
  return r;
}

}  // namespace engine
