#pragma once
// Internal to engine/mesh: the slicer's scratch state, shared by its two source files
// (slicer.cpp splits the sides, slicer_cap.cpp builds the caps).

#include <cstdint>
#include <limits>
#include <vector>

#ifdef __SSE2__
#include <xmmintrin.h>
#endif

#include "engine/mesh/slicer.h"
#include "mesh/internal/triangulate.h"

namespace engine {

inline constexpr std::uint32_t kSliceNone = std::numeric_limits<std::uint32_t>::max();

/// Running bounds of a hull's positions, in the order they are written. The positions are read
/// as floats, four vertices (twelve floats) a step into twelve independent lanes (three SSE
/// registers), which breaks the min/max dependency chains.
struct BoundsAccumulator {
  float lo[12], hi[12];
  bool any = false;

  void Add(const vec3* p, std::size_t n) {
    if (n == 0) return;
    if (!any) {
      for (int k = 0; k < 12; ++k) lo[k] = hi[k] = p[0][k % 3];
      any = true;
    }
    static_assert(sizeof(vec3) == 3 * sizeof(float));
    const float* f = &p[0].x;
    std::size_t i = 0;
#ifdef __SSE2__
    // minps(f, lo) is f < lo ? f : lo and maxps(f, hi) is f > hi ? f : hi: the scalar rule.
    __m128 l0 = _mm_loadu_ps(lo), l1 = _mm_loadu_ps(lo + 4), l2 = _mm_loadu_ps(lo + 8);
    __m128 h0 = _mm_loadu_ps(hi), h1 = _mm_loadu_ps(hi + 4), h2 = _mm_loadu_ps(hi + 8);
    for (; i + 4 <= n; i += 4, f += 12) {
      const __m128 a = _mm_loadu_ps(f), b = _mm_loadu_ps(f + 4), c = _mm_loadu_ps(f + 8);
      l0 = _mm_min_ps(a, l0);
      l1 = _mm_min_ps(b, l1);
      l2 = _mm_min_ps(c, l2);
      h0 = _mm_max_ps(a, h0);
      h1 = _mm_max_ps(b, h1);
      h2 = _mm_max_ps(c, h2);
    }
    _mm_storeu_ps(lo, l0);
    _mm_storeu_ps(lo + 4, l1);
    _mm_storeu_ps(lo + 8, l2);
    _mm_storeu_ps(hi, h0);
    _mm_storeu_ps(hi + 4, h1);
    _mm_storeu_ps(hi + 8, h2);
#endif
    for (; i + 4 <= n; i += 4, f += 12) {
      for (int k = 0; k < 12; ++k) {
        lo[k] = f[k] < lo[k] ? f[k] : lo[k];
        hi[k] = hi[k] < f[k] ? f[k] : hi[k];
      }
    }
    for (; i < n; ++i, f += 3) {
      for (int k = 0; k < 3; ++k) {
        lo[k] = f[k] < lo[k] ? f[k] : lo[k];
        hi[k] = hi[k] < f[k] ? f[k] : hi[k];
      }
    }
  }
  /// The merged box. Min and max do not depend on the order except for the sign of a zero (−0
  /// and +0 tie): false when a component of the result is zero, for the caller to recompute in
  /// order.
  bool Merge(vec3& outLo, vec3& outHi) const {
    for (int c = 0; c < 3; ++c) {
      float l = lo[c], h = hi[c];
      for (int k = c + 3; k < 12; k += 3) {
        l = lo[k] < l ? lo[k] : l;
        h = h < hi[k] ? hi[k] : h;
      }
      if (l == 0.0f || h == 0.0f) return false;
      outLo[c] = l;
      outHi[c] = h;
    }
    return true;
  }
};

/// Scratch state of one cut. Hulls are written straight into the output meshes.
struct MeshSlicer::Impl {
  struct Segment {
    vec3 a, b;
  };
  /// One output hull while the sides are split.
  struct Hull {
    Mesh* mesh;
    bool upper;
    std::vector<Segment>* segments;       // open boundary edges in the plane, as wound in the hull
    std::vector<std::uint32_t>* scratch;  // the current sub-mesh's indices, sized for the worst
    std::uint32_t* cursor = nullptr;      // next free index in scratch
  };

  const Mesh* src = nullptr;
  bool hasNormals = false, hasUvs = false, hasColors = false;
  glm::dvec3 normal{0.0};                      // unit plane normal in local space
  double offset = 0;                           // plane: dot(normal, p) + offset = 0
  std::size_t upperCount = 0, lowerCount = 0;  // source vertices each hull keeps
  std::vector<double> distance;
  std::vector<signed char> side;  // −1, 0 or +1 per source vertex
  /// Each source vertex's place in the hulls that keep it: its index in the upper hull with
  /// kAbove set, in the lower hull with kBelow set, or for a vertex in the plane (kept by both)
  /// neither flag and an index into `planar`. One load tells a triangle's side and its indices.
  static constexpr std::uint32_t kAbove = 1u << 31, kBelow = 1u << 30, kIndex = kBelow - 1;
  struct Planar {
    std::uint32_t upper, lower;
  };
  std::vector<std::uint32_t> keys;
  std::vector<Planar> planar;
  std::vector<std::uint32_t> upperScratch, lowerScratch;
  std::vector<Segment> upperSegments, lowerSegments;
  bool planarEdges = false;         // a boundary edge came from a source edge lying in the plane
  BoundsAccumulator hullBounds[2];  // upper, lower

  // The cut vertices in the order they are made. Each goes into both hulls, after the kept
  // vertices: cut c is vertex upperCount + c of the upper hull and lowerCount + c of the lower.
  // A source edge is cut once per triangle using it, and every use gets its own vertex. The
  // position is made while splitting (the split needs it); the other attributes afterwards, in
  // one pass over the cuts that writes both hulls.
  struct CutEdge {
    float t;  // along the edge from `above` to `below`
    std::uint32_t above, below;
    std::uint32_t first;  // the first cut of this edge (itself when none came before)
  };
  std::vector<CutEdge> cuts;
  std::vector<vec3> cutPositions, cutNormals;
  std::vector<vec2> cutUvs;
  std::vector<vec4> cutColors;
  /// Recent cuts by edge, so that the second triangle on an edge copies the first one's vertex
  /// instead of interpolating it again. An entry counts only while it names a cut of this call
  /// made on that edge, so stale entries from earlier calls need no clearing.
  static constexpr std::size_t kRecentCuts = 128;
  std::uint32_t recentCuts[kRecentCuts] = {};

  // Cap building.
  std::vector<std::uint32_t> hashTable;
  std::vector<vec3> points;
  std::vector<std::uint32_t> segA, segB, firstOut, nextOut;
  std::vector<char> used;
  std::vector<std::uint32_t> loopIds, loopStarts;
  std::vector<glm::dvec2> flat;
  std::vector<std::uint32_t> triangles, capVertex, capCorners;
  std::vector<vec3> capPoints;
  std::vector<glm::dvec2> capSt;  // texture coordinates over the cut face's bounds, not mirrored
  detail::PolygonTriangulator triangulator;

  bool Run(const Mesh& mesh, const mat4& localToWorld, const SlicePlane& plane,
           const TextureRegion& region, const MaterialPtr& capMaterial, SliceResult& out);
  bool Classify(const Mesh& mesh, const mat4& localToWorld, const SlicePlane& plane);
  void Prepare(Mesh& hull, const MaterialPtr& capMaterial);
  void SplitSides(Hull& up, Hull& low);
  /// Copies the triangles wholly above or below from `in` on; stops at the first other one.
  static const std::uint32_t* CopyWhole(const std::uint32_t* in, const std::uint32_t* end,
                                        const std::uint32_t* key, std::uint32_t*& upCursor,
                                        std::uint32_t*& lowCursor);
  void SplitTriangle(const std::uint32_t v[3], Hull& up, Hull& low);

  void CopyVertices(Mesh& upper, Mesh& lower);
  void AppendCuts(Mesh& upper, Mesh& lower);
  void FinishBounds(Mesh& hull, BoundsAccumulator& bounds, std::size_t kept);
  /// Vertex v's index in hull h, which keeps it.
  std::uint32_t Keep(const Hull& h, std::uint32_t v) const {
    const std::uint32_t k = keys[v];
    if (k & (kAbove | kBelow)) return k & kIndex;
    return h.upper ? planar[k].upper : planar[k].lower;
  }
  /// Cuts edge (a, b), whose ends lie on opposite sides: the index of the new cut vertex.
  std::uint32_t Cut(std::uint32_t a, std::uint32_t b);
  std::uint32_t UpperCut(std::uint32_t cut) const {
    return static_cast<std::uint32_t>(upperCount) + cut;
  }
  std::uint32_t LowerCut(std::uint32_t cut) const {
    return static_cast<std::uint32_t>(lowerCount) + cut;
  }
  static void Emit(Hull& h, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    h.cursor[0] = a;
    h.cursor[1] = b;
    h.cursor[2] = c;
    h.cursor += 3;
  }
  static void AddSegment(Hull& h, const vec3& a, const vec3& b) {
    if (a != b) h.segments->push_back({a, b});
  }

  std::uint32_t PointId(vec3 p);
  bool TriangulateCap(const std::vector<Segment>& segments);
  void CancelOpposites();
  void ChainLoops();
  void PlanCap();
  void EmitCap(Mesh& hull, bool upper, const TextureRegion& region);
};

}  // namespace engine
