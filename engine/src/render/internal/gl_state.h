#pragma once
// OpenGL 3.3 core backend of the renderer (shaders kept to the GLES 3.0 subset, so the same
// source builds with a "#version 300 es" header): the opaque and transparent mesh passes with
// one directional light and ambient into a multisampled off-screen target, particles as round
// camera-facing quads after the transparent meshes, that target resolved into the frame, the
// UI pass from the UI's draw list into the frame, a copy to the window, and read-back for
// screenshots. GPU copies of meshes and textures are cached by their CPU objects (weak pointers
// detect replaced ones; textures re-upload when their version changes: the rows changed since,
// when the texture knows them). Camera captures draw into a frame buffer of their own made for
// the call. All GL state lives in GlRenderer::State.
//
// The backend's files: gl_shaders.cpp the GLSL sources, gl_programs.cpp building programs (through
// the program cache), gl_renderer.cpp start-up and the frame, gl_targets.cpp the frame and
// multisampled targets, gl_caches.cpp the GPU copies of meshes and textures, gl_mesh_passes.cpp
// the opaque and transparent passes with the particles, gl_ui_pass.cpp the UI pass and the cover
// test, gl_resolve.cpp the resolve and the copy to the window, gl_readback.cpp read-back and
// camera captures.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <epoxy/gl.h>

#include "engine/draw/draw_list.h"
#include "engine/draw/material.h"
#include "engine/draw/texture.h"
#include "engine/math/math.h"
#include "engine/mesh/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "render/internal/program_cache.h"
#include "render/internal/scene_meshes.h"

namespace engine::gl {

// The programs' GLSL bodies, below a version line that Link puts first (gl_shaders.cpp).
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kScreenVertex;
extern const char* const kResolveFragment;
extern const char* const kCopyFragment;

struct MeshProgram {
  GLuint id = 0;
  GLint model, viewProjection, normalMatrix, color, texture, useTexture, useVertexColor, lit,
      lightDirection, lightColor, ambient, cameraPosition, shine;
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

/// Links the program from `vs` and `fs`; with a cache, from the binary kept there when the
/// driver takes it, else from source, keeping the new binary. `fromCache` counts the former.
GLuint Link(const char* vs, const char* fs, std::string& error, const ProgramCache* cache = nullptr,
            int* fromCache = nullptr);

/// The cache of linked programs in `dir`, when the driver can hand binaries out and back.
std::optional<ProgramCache> OpenProgramCache(const std::filesystem::path& dir);

/// The mesh program's vertex layout, set on the bound vertex array: position 3, normal 3, uv 2,
/// colour 4 floats.
void SetMeshAttributes();
/// The depth clear value 1: glClearDepth is desktop GL only, glClearDepthf GLES (and desktop
/// GL from 4.1), so a host's GLES context and the window's 3.3 core one each get theirs.
/// `desktop`: the context is desktop GL (State::desktopGl; asking libepoxy looks it up anew
/// at every call, a dlsym each time).
void ClearDepthToFar(bool desktop);

/// The colour of frame buffer `fbo` as RGBA8, rows from the top, alpha opaque.
void ReadBack(GLuint fbo, int width, int height, std::vector<std::uint8_t>& rgba);

class GlRenderer final : public Renderer {
 public:
  bool Init(std::string& error, const GlRendererOptions& options);
  ~GlRenderer() override;
  void Render(World& world, const UiDrawList& ui) override;
  void PrepareTargets(World::ScreenSize size) override;
  void Finish() override { glFinish(); }
  RenderWork LastWork() const override { return s_.work; }
  void ReleaseCaches() override { s_.releaseCopies = true; }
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
    bool desktopGl = false;  // the renderer's context is desktop GL (not GLES), asked at Init
    bool textureTargets = false;
    bool frameIsTexture = false, msaaIsTexture = false;  // how the current targets were made
    bool noSceneTarget = false;  // no kind of multisampled target could be made: no scene
    bool hasFrame = false;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    std::vector<DrawItem> opaque, transparent;
    SceneMeshes sceneMeshes;
    std::vector<const MeshRenderer*> drawn;  // this frame's, from sceneMeshes
    RenderWork work;                         // of the frame being rendered
    // Something of the scene was made ready under a cover since the scene was last drawn.
    bool readiedUnderCover = false;
    int framesSincePurge = 0;
    bool releaseCopies = false;  // ReleaseCaches was called: the next frame frees every copy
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
  /// Frees the GPU copies whose CPU object is gone, or every copy when `all`; returns how many.
  int Forget(bool all);
  void CollectMeshes(World& world, const Camera* cam, vec3& lightDir, vec3& lightColor);
  void ReadyUnderCover(World& world, const Camera& cam);
  void DrawScene(World& world, const Camera& cam, bool unseen);
  void DrawMeshes(World& world, const Camera& cam, float aspect, vec3 lightDir, vec3 lightColor);
  void DrawItems(const std::vector<DrawItem>& items);
  void DrawParticles(World& world, const Camera& cam);
  void DrawUi(const UiDrawList& list, std::uint32_t from);
  std::optional<std::uint32_t> HiddenBelow(const UiDrawList& list);
  bool Opaque(const std::shared_ptr<const Texture>& tex, vec2 uvMin, vec2 uvMax);
};

}  // namespace engine::gl
