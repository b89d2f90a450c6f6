// The draw list: every visible graphic of the layout as screen-space triangles, in drawing
// order, batched by texture and clip.

#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "ui/internal/ui_state.h"

namespace engine {

const UiDrawList& UiSystem::BuildDrawList() {
  Layout();
  State& s = *s_;
  s.layoutFresh = true;  // the next frame starts from this state unless something comes between
  s.drawList.Clear();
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
    s.mesh.Clear();
    g.Populate(n.rect, s.scale, s.mesh);
    const mat4 toScreen = glm::translate(mat4(1.0f), vec3(s.screenCenter, 0.0f)) *
                          glm::scale(mat4(1.0f), vec3(s.scale, s.scale, 1.0f)) * n.toCanvas;
    const vec2 clipMin = n.clipped ? s.screenCenter + n.clip.min * s.scale : vec2(0.0f);
    const vec2 clipMax = n.clipped ? s.screenCenter + n.clip.max * s.scale : vec2(0.0f);
    if (n.clipped && (clipMax.x <= clipMin.x || clipMax.y <= clipMin.y)) continue;
    for (const GraphicMesh::Run& run : s.mesh.runs) {
      if (run.count == 0) continue;
      auto& batches = s.drawList.batches;
      if (batches.empty() || batches.back().texture != run.texture ||
          batches.back().clipped != n.clipped || batches.back().clipMin != clipMin ||
          batches.back().clipMax != clipMax)
        batches.push_back({run.texture, static_cast<std::uint32_t>(s.drawList.vertices.size()), 0,
                           n.clipped, clipMin, clipMax});
      for (std::size_t i = run.first; i < run.first + run.count; ++i) {
        const GraphicVertex& v = s.mesh.vertices[i];
        vec4 col = v.color;
        col.w *= n.alpha;
        const vec4 p = toScreen * vec4(v.position, 0.0f, 1.0f);
        s.drawList.vertices.push_back({vec2(p), v.uv, PackColor(col)});
      }
      batches.back().count += static_cast<std::uint32_t>(run.count);
    }
  }
  return s.drawList;
}

}  // namespace engine
