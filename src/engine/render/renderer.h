#pragma once
// Draws a world: the main camera's view of every enabled MeshRenderer (opaque pass with depth
// test, then a transparent pass back to front), then the UI's draw list over it.
//
// Texture coordinates of meshes have v = 0 at the bottom of the image (Texture rows run from
// the top); UI sprites address pixels directly. A null renderer serves headless runs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/world.h"

namespace engine {

class Renderer {
 public:
  virtual ~Renderer() = default;
  /// Renders one frame at the world's screen size into the renderer's frame buffer and shows
  /// it in the current GL context's window.
  virtual void Render(World& world) = 0;
  /// The last rendered frame as RGBA8, rows from the top; false when there is none.
  virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;
};

class NullRenderer : public Renderer {
 public:
  void Render(World&) override {}
  bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }
};

/// The OpenGL renderer; needs a current GL 3.3 core context (Window::Open makes one). Null,
/// with `error` set, when its shaders do not build.
std::unique_ptr<Renderer> CreateGlRenderer(std::string* error = nullptr);

/// Writes RGBA8 pixels (rows from the top) as a PNG; false (logged) on failure.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width,
              int height);

}  // namespace engine
