/*
 * Turns the visible UI elements of a drawn frame into a JSON list, with text colours set beside
 * the colour found behind them. The element list is taken first, then the world is drawn again
 * with texts hidden and its pixels are read back. Each text's ink rectangle is averaged over those
 * pixels. UI rectangles have their origin at the bottom left, while the pixel rows and the report
 * count from the top, so both conversions flip y.
 */
#include "app/layout_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace app {
namespace {

// Components are clamped to 0..1 first, so each prints as two digits and "#rrggbb" with its
// terminator fills the 8 bytes exactly. For example 0.5 gives 127.5, rounded to 128, printed as
// 80.
std::string Hex(engine::vec3 c) {
  char buf[8];
  const auto b = [](float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", b(c.x), b(c.y), b(c.z));
  return buf;
}

/// The names from the canvas root down ("UIRoot/UIMain/…").
std::string PathOf(const engine::SceneObject& o) {
  std::string path = o.Name();
  for (const engine::SceneObject* p = o.Parent(); p; p = p->Parent()) {
    if (p->Name() == "Global") break;  // the scene's root holds every canvas
    path = p->Name() + "/" + path;
  }
  return path;
}

/// The mean colour of `rgba` (rows from the top) over a screen rectangle (origin bottom-left).
engine::vec3 Mean(const std::vector<std::uint8_t>& rgba, int w, int h, const engine::Rect& r) {
  // Edges round outward, so a partly covered pixel counts whole. With h = 100, a rectangle from y
  // 10 to 20 covers rows 80 to 89. Clamping keeps the indices inside the image.
  const int x0 = std::clamp(static_cast<int>(std::floor(r.min.x)), 0, w);
  const int x1 = std::clamp(static_cast<int>(std::ceil(r.max.x)), 0, w);
  const int y0 = std::clamp(h - static_cast<int>(std::ceil(r.max.y)), 0, h);
  const int y1 = std::clamp(h - static_cast<int>(std::floor(r.min.y)), 0, h);
  engine::vec3 sum(0.0f);
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      sum += engine::vec3(p[0], p[1], p[2]) / 255.0f;
      ++n;
    }
  // A rectangle wholly off the image leaves n at 0 and yields black instead of a division by zero.
  return n ? sum / static_cast<float>(n) : sum;
}

}  // namespace

bool WriteLayoutReport(engine::World& world, engine::Renderer& renderer, int width, int height,
                       const std::filesystem::path& file) {
  auto& ui = world.System<engine::UiSystem>();
  const std::vector<engine::UiElement> elements = ui.VisibleElements();
  // The frame once more without texts: what each text is read against.
  std::vector<std::uint8_t> behind;
  int bw = 0, bh = 0;
  // The flag belongs to the UI system, not to this draw, so it must be reset once the draw list is
  // built and drawn.
  ui.SetTextsHidden(true);
  renderer.Render(world, ui.BuildDrawList());
  ui.SetTextsHidden(false);
  // If the read fails or the size differs from the caller's, the pixels cannot be matched to the
  // rectangles, and texts go out without "bg".
  const bool measured = renderer.ReadPixels(behind, bw, bh) && bw == width && bh == height;
  const auto box = [height](const engine::Rect& r) {
    return nlohmann::json::array({std::lround(r.min.x), std::lround(height - r.max.y),
                                  std::lround(r.Size().x), std::lround(r.Size().y)});
  };
  nlohmann::json list = nlohmann::json::array();
  for (const engine::UiElement& e : elements) {
    nlohmann::json j{{"path", PathOf(*e.object)}, {"rect", box(e.rect)}};
    if (e.clipped) j["clipped"] = true;
    switch (e.kind) {
      case engine::UiElement::Kind::kText:
        j["kind"] = "text";
        j["ink"] = box(e.ink);
        j["px"] = std::round(e.px * 10.0f) / 10.0f;
        j["fg"] = Hex(engine::vec3(e.color));
        if (measured) j["bg"] = Hex(Mean(behind, width, height, e.ink));
        j["alpha"] = std::round(e.alpha * 100.0f) / 100.0f;
        if (e.outline.w > 0.0f) {
          j["outline"] = Hex(engine::vec3(e.outline));
          j["outlineWidth"] = std::round(e.outlineWidth * 10.0f) / 10.0f;
        }
        break;
      case engine::UiElement::Kind::kButton:
        j["kind"] = "button";
        j["interactable"] = e.interactable;
        break;
      case engine::UiElement::Kind::kImage:
        j["kind"] = "image";
        j["alpha"] = std::round(e.alpha * 100.0f) / 100.0f;
        break;
    }
    list.push_back(std::move(j));
  }
  const nlohmann::json report{{"size", {width, height}}, {"elements", std::move(list)}};
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << report.dump(1) << '\n';
  // The flush brings out buffered write errors, and a failed open shows up here too, since the
  // stream stays in its failed state.
  if (!out.flush()) {
    std::fprintf(stderr, "idlechop: cannot write the layout report %s\n", file.string().c_str());
    return false;
  }
  return true;
}

}  // namespace app
