/*
 * Keeps an image's sprite painted at exactly the pixels it covers, by comparing its laid-out size
 * with the last painted one on every update and calling the painter only on a change.
 */
#include "content/ui/window_picture.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/render/paint_ahead.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace content::ui {

bool WindowPicture::Refresh() {
  auto* image = Owner().GetComponent<engine::Image>();
  auto* rect = Owner().GetComponent<engine::UiRect>();
  if (!image || !rect || !painter) return false;
  const float scale = GetWorld().System<engine::UiSystem>().ScaleFactor();
  // UI units become whole pixels: a 720 × 1280 rectangle at scale 1.5 asks for 1080 × 1920.
  const int width = static_cast<int>(std::lround(rect->Size().x * scale));
  const int height = static_cast<int>(std::lround(rect->Size().y * scale));
  if (width <= 0 || height <= 0) return false;
  // Makes the call in every Update cheap. The stored size starts at 0 × 0, so the first real size
  // is always painted.
  if (width == width_ && height == height_) return true;
  width_ = width;
  height_ = height;
  image->sprite = painter(width, height);
  if (image->sprite && image->sprite->texture)
    GetWorld().System<engine::PaintAhead>().AddForFirstFrame(image->sprite->texture);
  return true;
}

void PaintAtWindowSize(engine::SceneObject& root, std::string_view name,
                       const WindowPicture::Painter& painter) {
  // The layout sets the rectangles of the present orientation before the sizes are read.
  root.GetWorld().System<engine::UiSystem>().Layout();
  // Images of one size share one painting.
  struct Last {
    int width = 0, height = 0;
    engine::SpritePtr sprite;
  };
  // Held by shared_ptr because each component's copy of the painter outlives this function and
  // uses the same entry. Only the latest size is kept.
  auto last = std::make_shared<Last>();
  const WindowPicture::Painter shared = [last, painter](int width, int height) {
    if (!last->sprite || last->width != width || last->height != height)
      *last = {width, height, painter(width, height)};
    return last->sprite;
  };
  for (engine::Image* image : root.ComponentsInTree<engine::Image>(true)) {
    if (!image->sprite || image->sprite->name != name) continue;
    auto& picture = image->Owner().AddComponent<WindowPicture>();
    // Set before Refresh, which does nothing without a painter.
    picture.painter = shared;
    picture.Refresh();
  }
}

}  // namespace content::ui
