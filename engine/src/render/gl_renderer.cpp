// The GL renderer's start-up (programs, buffers, the particle texture), its end, and the frame:
// the passes in order. render/internal/gl_state.h describes the backend.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "render/internal/gl_state.h"

namespace engine {
namespace gl {
namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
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

}  // namespace

void ClearDepthToFar(bool desktop) {
  if (desktop)
    glClearDepth(1.0);
  else
    glClearDepthf(1.0f);
}

bool GlRenderer::Init(std::string& error, const GlRendererOptions& options) {
  s_.desktopGl = epoxy_is_desktop_gl();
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
  m.cameraPosition = glGetUniformLocation(m.id, "uCameraPosition");
  m.shine = glGetUniformLocation(m.id, "uShine");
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
  if (s_.desktopGl && epoxy_gl_version() >= 32) {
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
  Forget(true);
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

void GlRenderer::Render(World& world, const UiDrawList& ui) {
  s_.work = {};
  const auto screen = world.Screen();
  if (screen.width <= 0 || screen.height <= 0) return;
  EnsureFrame(screen.width, screen.height);
  double ownFrom = ThreadCpuMs();
  // GPU copies of what is gone are forgotten every so many frames rather than looked for in
  // every one: a copy kept a little longer is never taken for a new object at the same
  // address (Upload and TextureFor compare their source).
  constexpr int kFramesPerPurge = 30;
  if (++s_.framesSincePurge >= kFramesPerPurge) {
    s_.framesSincePurge = 0;
    Forget(false);
  }
  // Copies let go of for a host low on memory: this frame makes again those it draws, from
  // their CPU objects (which keep their pixels), and the rest wait until they are drawn.
  if (s_.releaseCopies) {
    s_.releaseCopies = false;
    s_.work.copiesReleased = Forget(true);
    log::Info("render: {} GPU copies of meshes and textures let go of", s_.work.copiesReleased);
  }
  const Camera* cam = Camera::Main(world);
  if (cam && !cam->IsActiveAndEnabled()) cam = nullptr;
  // A panel that covers the whole screen with opaque pixels hides the scene and the UI drawn
  // before it: those are not drawn (nor their meshes and textures made), and the pixels are
  // the same, since every pixel is overwritten.
  const std::optional<std::uint32_t> cover = HiddenBelow(ui);
  s_.work.ownMs = ThreadCpuMs() - ownFrom;
  // The scene's targets are made for the first frame that draws it, else in the one after the
  // first (a start-up splash hides the scene): the first frame does not wait for them.
  if ((cam && !cover) || s_.framesOnTargets > 0) EnsureMultisampled();
  const bool scene = cam && !cover && s_.msaaFbo;
  ++s_.framesOnTargets;
  const vec4 clear = cam ? cam->clearColor : vec4(0.2f, 0.2f, 0.25f, 1.0f);
  glClearColor(clear.x, clear.y, clear.z, clear.w);
  ClearDepthToFar(s_.desktopGl);
  glViewport(0, 0, s_.width, s_.height);
  if (scene) {
    DrawScene(world, *cam, false);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, s_.frameFbo);
    if (!cover) glClear(GL_COLOR_BUFFER_BIT);  // under a cover nothing shows through
    // Not in the first frame, which has enough to do.
    if (cam && cover && s_.msaaFbo && s_.framesOnTargets > 1) ReadyUnderCover(world, *cam);
  }
  // The UI is drawn at one sample per pixel over the resolved scene: its edges are smoothed by
  // its textures, and its fragments are a quarter of what they were at four samples.
  DrawUi(ui, cover.value_or(0));
  if (showsFrames_) Show();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  s_.hasFrame = true;
}

void GlRenderer::DrawScene(World& world, const Camera& cam, bool unseen) {
  s_.readiedUnderCover = false;
  s_.work.sceneDrawn = true;
  glBindFramebuffer(GL_FRAMEBUFFER, s_.msaaFbo);
  // Unseen, the scene's pixels are one: the driver's work of a first draw is the same (its
  // shader variants do not depend on the scissor), its filling of the screen is spared.
  if (unseen) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
  }
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  vec3 lightDir, lightColor;
  const double ownFrom = ThreadCpuMs();
  CollectMeshes(world, &cam, lightDir, lightColor);
  s_.work.ownMs += ThreadCpuMs() - ownFrom;
  DrawMeshes(world, cam, static_cast<float>(s_.width) / static_cast<float>(s_.height), lightDir,
             lightColor);
  if (unseen) glDisable(GL_SCISSOR_TEST);
  // The resolve reads the scene's pixels: here a software driver draws them, and Render
  // waits for it.
  const auto resolving = std::chrono::steady_clock::now();
  Resolve();
  s_.work.waitMs +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - resolving)
          .count();
}

void GlRenderer::ReadyUnderCover(World& world, const Camera& cam) {
  // What the scene will show when the cover lifts (a loading screen's, which lifts onto a scene
  // built under it) is made ready a few pieces a frame: meshes uploaded, textures painted and
  // uploaded. Once a covered frame finds nothing left to make, the scene is drawn once behind
  // the cover, so that the GL driver's own work of a first draw (a software driver builds its
  // shader variants then) is done too; the cover's pixels overwrite it all.
  constexpr int kPiecesPerFrame = 3;
  const auto made = [this] {
    return s_.work.meshesUploaded + s_.work.texturesUploaded + s_.work.texturesPainted;
  };
  const double ownFrom = ThreadCpuMs();
  s_.sceneMeshes.Collect(world, s_.drawn);
  const int before = made();
  for (const MeshRenderer* mr : s_.drawn) {
    if (made() - before >= kPiecesPerFrame) break;
    if (!mr->mesh || mr->mesh->positions.empty()) continue;
    Upload(mr->mesh);  // a lookup once uploaded
    for (const SubMesh& sm : mr->mesh->subMeshes)
      if (sm.material && sm.material->texture) TextureFor(sm.material->texture);
  }
  s_.work.ownMs += ThreadCpuMs() - ownFrom;
  if (made() > before) {
    s_.readiedUnderCover = true;
    return;
  }
  if (!s_.readiedUnderCover) return;
  DrawScene(world, cam, true);
  glBindFramebuffer(GL_FRAMEBUFFER, s_.frameFbo);
}

}  // namespace gl

std::unique_ptr<Renderer> CreateGlRenderer(std::string* error, const GlRendererOptions& options) {
  auto r = std::make_unique<gl::GlRenderer>();
  std::string e;
  if (!r->Init(e, options)) {
    if (error) *error = "shaders: " + e;
    log::Error("render: {}", e);
    return nullptr;
  }
  return r;
}

}  // namespace engine
