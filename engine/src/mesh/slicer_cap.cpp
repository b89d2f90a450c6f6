// The cut faces: boundary segments in the plane are welded into loops, triangulated in plane
// coordinates and emitted with the cap's normal and texture region.

#include <algorithm>
#include <bit>
#include <cmath>

#include "mesh/internal/slicer_parts.h"

namespace engine {
namespace {

using glm::dvec2;
using glm::dvec3;

constexpr std::uint32_t kNone = kSliceNone;

/// Where a point's probe starts. The table only finds points; their ids follow the order of
/// first use whatever the hash, so any spread of the bits does.
std::uint32_t HashPosition(vec3 p) {
  const std::uint64_t h = std::bit_cast<std::uint32_t>(p.x) * 0x9E3779B97F4A7C15ull ^
                          std::bit_cast<std::uint32_t>(p.y) * 0xC2B2AE3D27D4EB4Full ^
                          std::bit_cast<std::uint32_t>(p.z) * 0x165667B19E3779F9ull;
  return static_cast<std::uint32_t>(h >> 32);
}

}  // namespace

std::uint32_t MeshSlicer::Impl::PointId(vec3 p) {
  p += vec3(0.0f);  // −0 and +0 are one point
  const auto mask = static_cast<std::uint32_t>(hashTable.size() - 1);
  for (std::uint32_t h = HashPosition(p) & mask;; h = (h + 1) & mask) {
    std::uint32_t& slot = hashTable[h];
    if (slot == kNone) {
      slot = static_cast<std::uint32_t>(points.size());
      points.push_back(p);
      return slot;
    }
    if (points[slot] == p) return slot;
  }
}

void MeshSlicer::Impl::CancelOpposites() {
  // An edge in the plane shared by two triangles of the same hull is no boundary: drop each
  // pair of opposite segments. Rare (only with source edges lying in the plane), so a sort.
  struct Key {
    // The smaller point id fills the high half, so 3→7 and 7→3 share one key and differ only in
    // `forward`.
    std::uint64_t edge;
    bool forward;
    std::uint32_t seg;
  };
  std::vector<Key> keys;
  for (std::uint32_t s = 0; s < segA.size(); ++s) {
    if (used[s]) continue;
    const std::uint32_t a = segA[s], b = segB[s];
    keys.push_back({(std::uint64_t{std::min(a, b)} << 32) | std::max(a, b), a < b, s});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& x, const Key& y) {
    return x.edge != y.edge ? x.edge < y.edge : x.forward < y.forward;
  });
  for (std::size_t i = 0; i < keys.size();) {
    std::size_t j = i;
    while (j < keys.size() && keys[j].edge == keys[i].edge) ++j;
    std::size_t back = i, fwd = i;
    while (fwd < j && !keys[fwd].forward) ++fwd;
    // Backward segments sort first, so each is paired with one forward segment until either kind
    // runs out: two forward and one backward leave one forward.
    for (std::size_t f = fwd; back < fwd && f < j; ++back, ++f) {
      used[keys[back].seg] = 1;
      used[keys[f].seg] = 1;
    }
    i = j;
  }
}

// Follows segments head to tail into closed loops. firstOut and nextOut form a linked list of the
// segments leaving each point, and `used` ensures that a segment joins at most one chain.
void MeshSlicer::Impl::ChainLoops() {
  const auto segCount = static_cast<std::uint32_t>(segA.size());
  firstOut.assign(points.size(), kNone);
  nextOut.resize(segCount);
  // Going backwards puts the lowest segment at the head of each list, so chains prefer input
  // order.
  for (std::uint32_t s = segCount; s-- > 0;) {
    if (used[s]) continue;
    nextOut[s] = firstOut[segA[s]];
    firstOut[segA[s]] = s;
  }
  loopIds.clear();
  loopStarts.clear();
  for (std::uint32_t s0 = 0; s0 < segCount; ++s0) {
    if (used[s0]) continue;
    const auto begin = static_cast<std::uint32_t>(loopIds.size());
    const std::uint32_t start = segA[s0];
    used[s0] = 1;
    loopIds.push_back(start);
    std::uint32_t cur = segB[s0];
    bool closed = true;
    while (cur != start) {
      std::uint32_t next = firstOut[cur];
      while (next != kNone && used[next]) next = nextOut[next];
      if (next == kNone) {
        closed = false;  // an open chain: the source was not closed here
        break;
      }
      used[next] = 1;
      loopIds.push_back(cur);
      cur = segB[next];
    }
    // Open chains and closed ones of two points enclose nothing; cutting loopIds back to `begin`
    // removes them, while their segments stay used.
    if (closed && loopIds.size() - begin >= 3)
      loopStarts.push_back(begin);
    else
      loopIds.resize(begin);
  }
}

bool MeshSlicer::Impl::TriangulateCap(const std::vector<Segment>& segments) {
  std::size_t size = 16;
  while (size < segments.size() * 4) size *= 2;
  hashTable.assign(size, kNone);
  points.clear();
  segA.clear();
  segB.clear();
  for (const Segment& s : segments) {
    const std::uint32_t a = PointId(s.a), b = PointId(s.b);
    if (a == b) continue;
    segA.push_back(a);
    segB.push_back(b);
  }
  used.assign(segA.size(), 0);
  if (planarEdges) CancelOpposites();
  ChainLoops();
  if (loopStarts.empty()) return false;

  // Plane coordinates (u, v) with u × v = normal: counter-clockwise output faces along it.
  const dvec3 ref = std::abs(normal.y) < 0.9 ? dvec3(0, 1, 0) : dvec3(0, 0, 1);
  const dvec3 u = glm::normalize(glm::cross(ref, normal)), v = glm::cross(normal, u);
  flat.resize(loopIds.size());
  for (std::size_t i = 0; i < loopIds.size(); ++i) {
    const dvec3 q(points[loopIds[i]]);
    flat[i] = dvec2(glm::dot(q, u), glm::dot(q, v));
  }
  triangles.clear();
  triangulator.Triangulate(flat, loopStarts, triangles);
  PlanCap();
  return true;
}

void MeshSlicer::Impl::PlanCap() {
  // The cap's vertices in the order its triangles first use them, and each corner as an index
  // into that order: the same for both hulls, which differ only in normal, mirroring and winding.
  dvec2 lo = flat[0], hi = flat[0];
  for (const dvec2& f : flat) {
    lo = glm::min(lo, f);
    hi = glm::max(hi, f);
  }
  const dvec2 extent = hi - lo;
  capVertex.assign(points.size(), kNone);
  capPoints.clear();
  capSt.clear();
  capCorners.resize(triangles.size() / 3 * 3);
  for (std::size_t t = 0; t < capCorners.size(); ++t) {
    const std::uint32_t occurrence = triangles[t];
    std::uint32_t& slot = capVertex[loopIds[occurrence]];
    if (slot == kNone) {
      dvec2 st = (flat[occurrence] - lo);
      st.x = extent.x > 0 ? st.x / extent.x : 0.5;
      st.y = extent.y > 0 ? st.y / extent.y : 0.5;
      slot = static_cast<std::uint32_t>(capPoints.size());
      capPoints.push_back(points[loopIds[occurrence]]);
      capSt.push_back(st);
    }
    capCorners[t] = slot;
  }
}

void MeshSlicer::Impl::EmitCap(Mesh& hull, bool upper, const TextureRegion& region) {
  const vec3 n = vec3(upper ? -normal : normal);
  const auto base = static_cast<std::uint32_t>(hull.positions.size());
  const std::size_t count = capPoints.size();
  hull.positions.insert(hull.positions.end(), capPoints.begin(), capPoints.end());
  // Appended element by element: resize(size, value) kept the value in memory and reloaded it
  // for every element, stalling on the store it had just made, and resize(size) and then
  // writing goes over the new elements twice.
  hull.normals.reserve(base + count);
  for (std::size_t i = 0; i < count; ++i) hull.normals.push_back(n);
  const vec2 from = region.start, to = region.end;  // not reloaded after every store
  hull.uvs.reserve(base + count);
  for (std::size_t i = 0; i < count; ++i) {
    dvec2 st = capSt[i];
    if (upper) st.x = 1.0 - st.x;  // seen from its own side the upper cap is mirrored
    st = glm::clamp(st, 0.0, 1.0);
    hull.uvs.push_back(glm::mix(from, to, vec2(st)));
  }
  if (hasColors) hull.colors.resize(base + count, vec4(1.0f));
  auto& idx = hull.subMeshes.back().indices;
  const std::size_t first = idx.size();
  idx.resize(first + capCorners.size());
  std::uint32_t* out = idx.data() + first;
  for (std::size_t t = 0; t < capCorners.size(); t += 3) {
    out[t] = base + capCorners[t];
    out[t + 1] = base + capCorners[t + (upper ? 2 : 1)];
    out[t + 2] = base + capCorners[t + (upper ? 1 : 2)];
  }
}
}  // namespace engine
