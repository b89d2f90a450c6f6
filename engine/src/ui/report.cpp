// The visible elements of the cached layout, for layout checks (UiSystem::VisibleElements).

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "ui/internal/ui_state.h"

namespace engine {

using namespace ui_internal;

namespace {

// Boxes that do not meet give a min beyond max, which IsEmpty recognises.
Rect Intersect(const Rect& a, const Rect& b) {
  return {glm::max(a.min, b.min), glm::min(a.max, b.max)};
}

bool IsEmpty(const Rect& r) { return r.max.x <= r.min.x || r.max.y <= r.min.y; }

}  // namespace

void UiSystem::SetTextsHidden(bool hidden) { s_->textsHidden = hidden; }

std::vector<UiElement> UiSystem::VisibleElements() {
  // Laid out afresh rather than through EnsureLayout, so changes made earlier in the same frame
  // are in the report.
  Layout();
  State& s = *s_;
  const auto toScreen = [&s](const Rect& canvas) {
    return Rect{s.screenCenter + canvas.min * s.scale, s.screenCenter + canvas.max * s.scale};
  };
  // A node's rectangle on the screen and the part of it its masks let through.
  const auto place = [&](const State::Node& n, const Rect& local, Rect& out, bool* cut = nullptr) {
    Rect c = ui_internal::Bounds(n.toCanvas, local);
    if (n.clipped) {
      const Rect whole = c;
      c = Intersect(c, n.clip);
      if (cut) *cut = c.min != whole.min || c.max != whole.max;
    }
    out = toScreen(c);
    // A rectangle of size zero on both axes passes although it is empty, so a text whose box has
    // no size still gets as far as the test of its ink.
    return !IsEmpty(c) || (local.Size().x == 0.0f && local.Size().y == 0.0f);
  };
  std::vector<UiElement> out;
  // Runs alongside i, as graphics are recorded in node order. A fully faded node must skip its
  // graphics too, or g would stop there and no later node would match.
  std::size_t g = 0;
  for (std::size_t i = 0; i < s.nodes.size(); ++i) {
    const State::Node& n = s.nodes[i];
    if (n.alpha <= 0.0f) {
      while (g < s.graphics.size() && s.graphics[g].node == i) ++g;
      continue;
    }
    if (const auto* b = n.object->GetComponent<Button>(); b && b->Enabled()) {
      UiElement e{.object = n.object, .kind = UiElement::Kind::kButton};
      e.interactable = b->IsInteractable();
      e.alpha = n.alpha;
      if (place(n, n.rect, e.rect, &e.clipped)) out.push_back(e);
    }
    for (; g < s.graphics.size() && s.graphics[g].node == i; ++g) {
      Graphic& gr = *s.graphics[g].graphic;
      if (!gr.Enabled()) continue;
      const vec4 color = gr.color * gr.Tint();
      UiElement e{.object = n.object, .alpha = color.w * n.alpha};
      if (e.alpha <= 0.0f || !place(n, n.rect, e.rect, &e.clipped)) continue;
      if (auto* t = dynamic_cast<Text*>(&gr)) {
        const TextLayout& l = t->Layout(n.rect, s.scale);
        if (l.glyphs.empty()) continue;
        Rect ink = l.glyphs.front().rect;
        for (const TextLayout::Glyph& gl : l.glyphs)
          ink = {glm::min(ink.min, gl.rect.min), glm::max(ink.max, gl.rect.max)};
        // A text whose ink is masked away entirely is left out, even if part of its rectangle
        // shows.
        if (!place(n, ink, e.ink)) continue;
        // The font size through the transforms above it (a scaled panel scales its texts).
        const float unit = glm::length(vec3(n.toCanvas * vec4(0.0f, 1.0f, 0.0f, 0.0f)));
        e.kind = UiElement::Kind::kText;
        e.px = static_cast<float>(t->fontSize) * unit * s.scale;
        e.color = color;
        if (t->outlineWidth > 0.0f) {
          e.outline = t->outlineColor;
          e.outlineWidth = t->outlineWidth * unit * s.scale;
        }
      }
      out.push_back(e);
    }
  }
  return out;
}

}  // namespace engine
