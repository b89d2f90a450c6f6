#pragma once
// Draws a world: the main camera's view of every enabled MeshRenderer (opaque pass with depth
// test, then a transparent pass back to front), then the UI draw list the frame hands it over it.
//
// Texture coordinates of meshes have v = 0 at the bottom of the image (Texture rows run from
// the top); UI sprites address pixels directly. A null renderer serves headless runs.
//
// Scene code reaches the drawing renderer through its world's RenderSystem, which the window
// loop fills; headless worlds leave it empty.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/texture.h"
#include "engine/math/rect.h"
#include "engine/scene/world.h"

namespace engine {

class Camera;
struct UiDrawList;

/// What a renderer did in its last frame beyond drawing what it already held: the work that
/// makes a frame slow the first time something shows (frame statistics report it).
struct RenderWork {
  int texturesPainted = 0;   // textures made "when drawn" that this frame had to paint
  int texturesUploaded = 0;  // textures (or their changed rows) sent to the GL
  int meshesUploaded = 0;
  int copiesReleased = 0;  // GPU copies of meshes and textures freed at its start (ReleaseCaches)
  /// The scene was drawn: shown, or once under a covering panel after what it shows was made
  /// ready there (the GL driver's first draws of it happen unseen, not when the cover lifts).
  bool sceneDrawn = false;
  /// Milliseconds Render spent waiting for the GL to draw what it was given (the resolve of
  /// the scene, which reads the scene's pixels): the driver's time, not the game's.
  double waitMs = 0;
  /// CPU milliseconds of the game thread in the renderer's own passes, which call no GL:
  /// finding the camera, the covering panel and the meshes to draw, and forgetting GPU copies
  /// of what is gone. The rest of Render is the GL driver's work on the game thread.
  double ownMs = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  /// Renders one frame at the world's screen size into the renderer's frame buffer — the scene,
  /// then `ui` (the world's UI draw list, UiSystem::BuildDrawList) over it — and, unless told
  /// otherwise (SetShowsFrames), shows it in the current GL context's window.
  virtual void Render(World& world, const UiDrawList& ui) = 0;
  /// Whether Render shows its frame in the window (the default). A run that only reads its
  /// frames back (ReadPixels) and shows none turns this off: it spares the copy to the window
  /// each frame, and the window's own buffer is never drawn.
  void SetShowsFrames(bool show) { showsFrames_ = show; }
  /// Makes the frame's targets for a screen of `size` now rather than in the first frames
  /// (the scene's multisampled ones are most of a frame's time on a software GL driver): a
  /// window run calls it while its scene is still being built.
  virtual void PrepareTargets(World::ScreenSize /*size*/) {}
  /// Waits until the GL has carried out the frames rendered so far (a run that times its
  /// frames without showing them calls it; showing a frame waits by itself).
  virtual void Finish() {}
  /// Lets go of the GPU copies of meshes and textures when the next frame begins (a host low
  /// on memory; the caller need not have the GL context current): that frame makes again the
  /// ones it draws from their CPU objects, with the same pixels, and the others are made when
  /// they are drawn again. Its work counts the copies freed.
  virtual void ReleaseCaches() {}
  /// The work of the last Render call (nothing for a renderer that does not count it).
  virtual RenderWork LastWork() const { return {}; }
  /// The last rendered frame as RGBA8, rows from the top; false when there is none.
  virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;
  /// Renders `cam`'s view of `world` (meshes and particles; the UI belongs to the screen, not
  /// to a camera) into a temporary target of width × height pixels, and reads it back as RGBA8,
  /// rows from the top, alpha opaque. The frame that ReadPixels returns is left as it was.
  /// False when this renderer does not draw (the default) or the target cannot be made.
  virtual bool RenderCamera(World& /*world*/, const Camera& /*cam*/, int /*width*/, int /*height*/,
                            std::vector<std::uint8_t>& /*rgba*/) {
    return false;
  }

 protected:
  bool showsFrames_ = true;
};

class NullRenderer : public Renderer {
 public:
  void Render(World&, const UiDrawList&) override {}
  bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }
};

/// The renderer that draws a world, for scene code that needs pixels. Not owned: whoever
/// installs a renderer keeps it alive while it is installed (the window loop's renderer
/// outlives its world). Null until one is installed.
class RenderSystem : public WorldSystem {
 public:
  explicit RenderSystem(World&) {}
  void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* GetRenderer() const { return renderer_; }

 private:
  Renderer* renderer_ = nullptr;
};

/// Renders `cam` into a temporary target of the size of `r` (whole pixels, fractions dropped)
/// and returns the pixels of `r` in that target (origin bottom-left, the target's pixel
/// coordinates) as a new opaque texture: the colour of each pixel in RGB, alpha 255, rows from
/// the top. The parts of `r` outside the target are black. Null when `r` holds no whole pixel
/// (logged), and null without a log line when the camera's world has no drawing renderer
/// (headless runs): there are no pixels to capture there.
std::shared_ptr<Texture> CaptureScreen(const Camera& cam, const Rect& r);

struct GlRendererOptions {
  /// Where the linked GL programs are kept between runs (made when first written); empty:
  /// nowhere, every program is built from its source. A program read back from there skips
  /// the GLSL compiler, which a software GL driver starts up in about ten milliseconds and six
  /// megabytes; one the driver refuses is built from source and kept anew.
  std::filesystem::path programCache;
};

/// The OpenGL renderer; needs a current GL 3.3 core context (Window::Open makes one). Null,
/// with `error` set, when its shaders do not build.
std::unique_ptr<Renderer> CreateGlRenderer(std::string* error = nullptr,
                                           const GlRendererOptions& options = {});

/// The bytes of a PNG file holding RGBA8 pixels (rows from the top), encoded on up to eight
/// threads for a large image. Empty when `rgba` does not hold `width` x `height` pixels or a
/// band cannot be deflated (memory for zlib's state or the band's output runs out).
std::vector<std::uint8_t> EncodePng(const std::vector<std::uint8_t>& rgba, int width, int height);

/// Writes RGBA8 pixels (rows from the top) as a PNG file; false (logged) when the buffer does not
/// hold `width` x `height` pixels or the file cannot be written in full and closed.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width,
              int height);

}  // namespace engine
