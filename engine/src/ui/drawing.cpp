// The draw list: every visible graphic of the layout as screen-space triangles, in drawing
// order, batched by texture and clip.

#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "ui/internal/ui_state.h"

namespace engine {

// A graphic's triangles as the draw list last made them, on the screen, and what placed them
// there. While the placement, the rectangle, the scale, the groups' alpha and the graphic's own
// look (SameLook) are unchanged, a frame appends these instead of populating and mapping the
// graphic again: on a main screen in play nearly every graphic is such a one.
struct Graphic::Drawn {
  mat4 toScreen{1.0f};
  Rect rect;
  float scale = 0.0f;
  float alpha = 0.0f;
  std::uint64_t made = 0;  // UiSystem::State::trianglesMade when these were made
  struct Run {
    std::shared_ptr<const Texture> texture;
    std::uint32_t count = 0;
  };
  std::vector<Run> runs;
  std::vector<UiVertex> vertices;
};

Graphic::Graphic() { MarkFamily(this); }

Graphic::~Graphic() = default;

bool Graphic::SameLook(const Rect&, float) { return false; }

const UiDrawList& UiSystem::BuildDrawList() {
  Layout();
  State& s = *s_;
  s.layoutFresh = true;  // the next frame starts from this state unless something comes between
  auto& batches = s.drawList.batches;
  auto& vertices = s.drawList.vertices;
  // The list is kept from the last build as long as the same graphics, with the same kept
  // triangles and clips, come in the same order: from the first that differs on, it is cut
  // back to what it held before that one and built anew.
  std::vector<State::Listed>& listed = s.listed;
  std::size_t same = 0;  // the listed graphics matched so far
  bool diverged = false;
  auto cutAt = [&](std::size_t k) {
    diverged = true;
    if (k < listed.size()) {
      const State::Listed& at = listed[k];
      vertices.resize(at.vertices);
      batches.resize(at.batches);
      if (!batches.empty()) batches.back().count = at.lastBatchCount;
      listed.resize(k);
    }
  };
  for (const auto& e : s.graphics) {
    const State::Node& n = s.nodes[e.node];
    Graphic& g = *e.graphic;
    if (!g.Enabled() || n.alpha <= 0.0f) continue;
    if (s.textsHidden && dynamic_cast<const Text*>(&g)) continue;
    if (n.clipped) {
      // A graphic wholly outside its mask is not drawn at all: a long scroll list costs what
      // shows, not its length.
      vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
      for (const vec2 corner : {n.rect.min, n.rect.max, vec2(n.rect.min.x, n.rect.max.y),
                                vec2(n.rect.max.x, n.rect.min.y)}) {
        const vec2 c(n.toCanvas * vec4(corner, 0.0f, 1.0f));
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
      }
      if (hi.x < n.clip.min.x || lo.x > n.clip.max.x || hi.y < n.clip.min.y || lo.y > n.clip.max.y)
        continue;
    }
    const vec2 clipMin = n.clipped ? s.screenCenter + n.clip.min * s.scale : vec2(0.0f);
    const vec2 clipMax = n.clipped ? s.screenCenter + n.clip.max * s.scale : vec2(0.0f);
    if (n.clipped && (clipMax.x <= clipMin.x || clipMax.y <= clipMin.y)) continue;
    const mat4 toScreen = glm::translate(mat4(1.0f), vec3(s.screenCenter, 0.0f)) *
                          glm::scale(mat4(1.0f), vec3(s.scale, s.scale, 1.0f)) * n.toCanvas;
    Graphic::Drawn* d = g.drawn_.get();
    if (!d || d->toScreen != toScreen || d->rect.min != n.rect.min || d->rect.max != n.rect.max ||
        d->scale != s.scale || d->alpha != n.alpha || !g.SameLook(n.rect, s.scale)) {
      if (!d) d = (g.drawn_ = std::make_unique<Graphic::Drawn>()).get();
      s.mesh.Clear();
      g.Populate(n.rect, s.scale, s.mesh);
      g.KeepLook();
      d->made = ++s.trianglesMade;
      d->toScreen = toScreen;
      d->rect = n.rect;
      d->scale = s.scale;
      d->alpha = n.alpha;
      d->runs.clear();
      d->vertices.clear();
      for (const GraphicMesh::Run& run : s.mesh.runs) {
        if (run.count == 0) continue;
        d->runs.push_back({run.texture, static_cast<std::uint32_t>(run.count)});
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
          const GraphicVertex& v = s.mesh.vertices[i];
          vec4 col = v.color;
          col.w *= n.alpha;
          const vec4 p = toScreen * vec4(v.position, 0.0f, 1.0f);
          d->vertices.push_back({vec2(p), v.uv, PackColor(col)});
        }
      }
    }
    if (!diverged) {
      if (same < listed.size()) {
        const State::Listed& l = listed[same];
        if (l.graphic == &g && l.made == d->made && l.clipped == n.clipped &&
            l.clipMin == clipMin && l.clipMax == clipMax) {
          ++same;
          continue;
        }
      }
      cutAt(same);
    }
    listed.push_back(
        {&g, d->made, n.clipped, clipMin, clipMax, static_cast<std::uint32_t>(vertices.size()),
         static_cast<std::uint32_t>(batches.size()), batches.empty() ? 0u : batches.back().count});
    std::size_t from = 0;
    for (const Graphic::Drawn::Run& run : d->runs) {
      if (batches.empty() || batches.back().texture != run.texture ||
          batches.back().clipped != n.clipped || batches.back().clipMin != clipMin ||
          batches.back().clipMax != clipMax)
        batches.push_back({run.texture, static_cast<std::uint32_t>(vertices.size()), 0, n.clipped,
                           clipMin, clipMax});
      vertices.insert(vertices.end(), d->vertices.begin() + static_cast<std::ptrdiff_t>(from),
                      d->vertices.begin() + static_cast<std::ptrdiff_t>(from + run.count));
      from += run.count;
      batches.back().count += run.count;
    }
  }
  if (!diverged) cutAt(same);  // fewer graphics than the last list held
  return s.drawList;
}

}  // namespace engine
