#pragma once
// A picture painted at the size it shows on the screen: the start screen's splash, which fills
// the window and would turn soft if a smaller painting were stretched over it. The image keeps
// the sprite its layout names until a frame knows its size on the screen; from then on it shows
// a painting of exactly that many pixels, made again when the window's size or orientation
// changes (painted when first drawn, or ahead by the world's PaintAhead).

#include <functional>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/ui/ui.h"

namespace content::ui {

class WindowPicture : public engine::Component {
 public:
  /// Makes the sprite for `width` × `height` screen pixels.
  using Painter = std::function<engine::SpritePtr(int width, int height)>;
  Painter painter;

  /// Gives the image the painting of its present size on the screen, when that size differs
  /// from the last one painted (after a layout of the UI: the landscape rectangle of a turned
  /// window counts). False when the image has no size yet.
  bool Refresh();

 protected:
  void Update() override { Refresh(); }

 private:
  int width_ = 0, height_ = 0;
};

/// Adds a WindowPicture painting with `painter` to every image under `root` that shows the
/// sprite `name`, and paints each for the present screen ahead of the first frame.
void PaintAtWindowSize(engine::SceneObject& root, std::string_view name,
                       const WindowPicture::Painter& painter);

}  // namespace content::ui
