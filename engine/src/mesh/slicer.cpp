/*
 * Cuts a mesh in two along a world-space plane and caps both halves. Run drives the steps in a
 * fixed order: classify the vertices, copy each side's vertices, split the triangles while
 * recording boundary segments, then turn those segments into caps and recompute the bounds. The
 * steps hand data on through buffers in Impl that are reused between calls, so one slicer must not
 * serve two threads at once.
 */
#include "engine/mesh/slicer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtx/component_wise.hpp>

#include "mesh/internal/slicer_parts.h"

namespace engine {
namespace {

using glm::dvec2;
using glm::dvec3;
using glm::dvec4;

constexpr std::uint32_t kNone = kSliceNone;

/// Relative distance below which a vertex counts as lying on the plane.
constexpr double kPlaneTolerance = 1e-6;

}  // namespace

// Stores each vertex's signed distance and side (1, 0 or −1) and returns whether vertices lie
// strictly on both sides. In-plane vertices belong to both hulls, so each count subtracts only the
// opposite side: 10 vertices with 4 above and 5 below give upperCount 5 and lowerCount 6.
bool MeshSlicer::Impl::Classify(const Mesh& mesh, const mat4& localToWorld,
                                const SlicePlane& plane) {
  // A world plane (n, −n·p) becomes Mᵀ(n, −n·p) in local space, scale and shear included.
  const dvec3 n(plane.normal);
  const dvec4 world(n, -glm::dot(n, dvec3(plane.point)));
  const dvec4 local = glm::transpose(glm::dmat4(localToWorld)) * world;
  const double len = glm::length(dvec3(local));
  // The negated test also rejects NaN; a zero normal ends here before the division.
  if (!(len > 0) || !std::isfinite(len)) return false;
  normal = dvec3(local) / len;
  // Scaling the offset with the normal leaves the plane where it is and makes distances local
  // units: (0, 2, 0, −6) becomes normal (0, 1, 0) with offset −3.
  offset = local.w / len;

  const std::size_t count = mesh.positions.size();
  distance.resize(count);
  side.resize(count);
  // The tolerance scales with the mesh's size (its bounds, or its positions if it has none).
  const vec3 far = glm::max(glm::abs(mesh.bounds.Min()), glm::abs(mesh.bounds.Max()));
  double extent = std::max(far.x, std::max(far.y, far.z));
  if (mesh.bounds.extents == vec3(0.0f)) {
    for (const vec3& p : mesh.positions)
      extent = std::max(extent, static_cast<double>(glm::compMax(glm::abs(p))));
  }
  // An extent of 100 gives a tolerance of 1e-4. The floor keeps it positive when all positions are
  // at the origin.
  const double tolerance = kPlaneTolerance * std::max(extent, 1e-30);
  const vec3* pos = mesh.positions.data();
  double* dist = distance.data();
  signed char* sides = side.data();
  std::size_t above = 0, below = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const vec3 p = pos[i];
    const double d = normal.x * p.x + normal.y * p.y + normal.z * p.z + offset;
    dist[i] = d;
    const int sd = (d > tolerance) - (d < -tolerance);
    sides[i] = static_cast<signed char>(sd);
    above += sd > 0;
    below += sd < 0;
  }
  upperCount = count - below;
  lowerCount = count - above;
  return above > 0 && below > 0;
}

// Gives the hull the source's submeshes in order, with the cap's triangles going into the last
// one. That is an extra submesh, unless the source's last submesh already uses capMaterial.
// EmitCap relies on this by writing to subMeshes.back().
void MeshSlicer::Impl::Prepare(Mesh& hull, const MaterialPtr& capMaterial) {
  const auto& from = src->subMeshes;
  const bool merge = capMaterial && !from.empty() && from.back().material == capMaterial;
  hull.subMeshes.resize(from.size() + (merge ? 0 : 1));
  for (std::size_t s = 0; s < hull.subMeshes.size(); ++s) {
    hull.subMeshes[s].indices.clear();
    hull.subMeshes[s].material = s < from.size() ? from[s].material : capMaterial;
  }
}

void MeshSlicer::Impl::CopyVertices(Mesh& hull, std::vector<std::uint32_t>& remap, int sign) {
  // Every vertex on the hull's side or in the plane goes into the hull; the triangles that use
  // it all do, so no lookups are needed while splitting.
  const std::size_t count = src->positions.size();
  // Must equal the number of vertices the loop below keeps, since it writes through raw pointers
  // without growing the arrays.
  const std::size_t kept = sign > 0 ? upperCount : lowerCount;
  remap.resize(count);
  hull.positions.resize(kept);
  hull.normals.resize(kept);
  hull.uvs.resize(kept);
  hull.colors.resize(hasColors ? kept : 0);
  std::uint32_t* map = remap.data();
  const signed char* sides = side.data();
  const vec3* inP = src->positions.data();
  const vec3* inN = hasNormals ? src->normals.data() : nullptr;
  const vec2* inT = hasUvs ? src->uvs.data() : nullptr;
  const vec4* inC = hasColors ? src->colors.data() : nullptr;
  vec3* outP = hull.positions.data();
  vec3* outN = hull.normals.data();
  vec2* outT = hull.uvs.data();
  vec4* outC = hull.colors.data();
  std::uint32_t k = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Only vertices strictly on the other side are dropped; a side of 0 passes for both signs.
    if (sides[i] * sign < 0) {
      map[i] = kNone;
      continue;
    }
    map[i] = k;
    outP[k] = inP[i];
    // Zeros stand in for missing normals and uvs so that the arrays stay parallel to the
    // positions; Run recalculates the normals at the end.
    outN[k] = inN ? inN[i] : vec3(0.0f);
    outT[k] = inT ? inT[i] : vec2(0.0f);
    if (inC) outC[k] = inC[i];
    ++k;
  }
}

vec3 MeshSlicer::Impl::CutPoint(std::uint32_t a, std::uint32_t b, float& t) const {
  // Always from the vertex above to the one below, so that the two triangles sharing an edge
  // (also across a seam of duplicated vertices) compute the very same point.
  if (side[a] < 0) std::swap(a, b);
  // a and b must be on opposite sides, which makes the divisor positive and keeps t between 0 and
  // 1: distances 3 and −1 give 3 / 4, measured from the upper vertex.
  const double td = distance[a] / (distance[a] - distance[b]);
  t = static_cast<float>(td);
  const dvec3 pa(src->positions[a]), pb(src->positions[b]);
  return vec3(pa + (pb - pa) * td);
}

// Appends the cut vertex to one hull and returns its index. Each split triangle adds its own
// copies, even along shared edges; the cap later welds them by position.
std::uint32_t MeshSlicer::Impl::AddCut(Mesh& m, std::uint32_t a, std::uint32_t b, vec3 p, float t) {
  // t runs from the upper vertex, so the ends need the same order as in CutPoint or the attributes
  // would be mixed with reversed weights.
  if (side[a] < 0) std::swap(a, b);
  const auto index = static_cast<std::uint32_t>(m.positions.size());
  m.positions.push_back(p);
  if (hasNormals) {
    const vec3 n = glm::mix(src->normals[a], src->normals[b], t);
    const float len = glm::length(n);
    // Opposite normals can cancel to zero length; the upper vertex's normal is used then.
    m.normals.push_back(len > 0 ? n / len : src->normals[a]);
  } else {
    m.normals.push_back(vec3(0.0f));
  }
  m.uvs.push_back(hasUvs ? glm::mix(src->uvs[a], src->uvs[b], t) : vec2(0.0f));
  if (hasColors) m.colors.push_back(glm::mix(src->colors[a], src->colors[b], t));
  return index;
}

// Handles each triangle that is not strictly on one side. Rotating the vertices cyclically keeps
// the winding, and each recorded segment runs in the direction of the hull triangle's own edge, so
// the two hulls get opposite segments along a cut.
void MeshSlicer::Impl::SplitTriangle(const std::uint32_t tri[3], Hull& up, Hull& low) {
  const int s[3] = {side[tri[0]], side[tri[1]], side[tri[2]]};
  const int pos = (s[0] > 0) + (s[1] > 0) + (s[2] > 0);
  const int neg = (s[0] < 0) + (s[1] < 0) + (s[2] < 0);
  const vec3* p = src->positions.data();

  if (pos == 0 || neg == 0) {
    // Wholly on one side. A triangle lying in the plane belongs to the hull it closes: facing
    // along the normal it is the top of the material below.
    Hull* h = pos > 0 ? &up : &low;
    if (pos == 0 && neg == 0) {
      const vec3 a = p[tri[0]], b = p[tri[1]], c = p[tri[2]];
      h = glm::dot(dvec3(glm::cross(b - a, c - a)), normal) > 0 ? &low : &up;
    }
    Emit(*h, Keep(*h, tri[0]), Keep(*h, tri[1]), Keep(*h, tri[2]));
    for (int e = 0; e < 3; ++e) {
      if (s[e] == 0 && s[(e + 1) % 3] == 0) {
        AddSegment(*h, p[tri[e]], p[tri[(e + 1) % 3]]);
        // Such an edge is recorded only for the hull that owns this triangle, so the two
        // boundaries may now differ and Run must build the caps separately.
        planarEdges = true;
      }
    }
    return;
  }

  // Both signs are present here, so a sum of 2 means one vertex above, one below and one in the
  // plane.
  if (pos + neg == 2) {
    // One vertex in the plane: rotate it first; the opposite edge is cut.
    int r = s[0] == 0 ? 0 : s[1] == 0 ? 1 : 2;
    const std::uint32_t v0 = tri[r], v1 = tri[(r + 1) % 3], v2 = tri[(r + 2) % 3];
    float t;
    const vec3 cp = CutPoint(v1, v2, t);
    const std::uint32_t cu = AddCut(*up.mesh, v1, v2, cp, t);
    const std::uint32_t cl = AddCut(*low.mesh, v1, v2, cp, t);
    if (side[v1] > 0) {
      Emit(up, Keep(up, v0), Keep(up, v1), cu);
      Emit(low, Keep(low, v0), cl, Keep(low, v2));
      AddSegment(up, cp, p[v0]);
      AddSegment(low, p[v0], cp);
    } else {
      Emit(low, Keep(low, v0), Keep(low, v1), cl);
      Emit(up, Keep(up, v0), cu, Keep(up, v2));
      AddSegment(low, cp, p[v0]);
      AddSegment(up, p[v0], cp);
    }
    return;
  }

  // No vertex in the plane: rotate the lone vertex first; both its edges are cut.
  const int r = s[0] * s[1] > 0 ? 2 : s[0] * s[2] > 0 ? 1 : 0;
  // For sides (−1, 1, −1) the product s[0] * s[2] is positive, so r is 1 and the order becomes
  // tri[1], tri[2], tri[0].
  const std::uint32_t v0 = tri[r], v1 = tri[(r + 1) % 3], v2 = tri[(r + 2) % 3];
  float t1, t2;
  // Each point is computed once and given to both hulls, so their cut edges match exactly.
  const vec3 c1 = CutPoint(v0, v1, t1), c2 = CutPoint(v0, v2, t2);
  Hull& lone = side[v0] > 0 ? up : low;
  Hull& pair = side[v0] > 0 ? low : up;
  const std::uint32_t l1 = AddCut(*lone.mesh, v0, v1, c1, t1);
  const std::uint32_t l2 = AddCut(*lone.mesh, v0, v2, c2, t2);
  const std::uint32_t q1 = AddCut(*pair.mesh, v0, v1, c1, t1);
  const std::uint32_t q2 = AddCut(*pair.mesh, v0, v2, c2, t2);
  Emit(lone, Keep(lone, v0), l1, l2);
  const std::uint32_t k1 = Keep(pair, v1), k2 = Keep(pair, v2);
  // The quad (c1, v1, v2, c2) is split along its shorter diagonal.
  const vec3 pv1 = p[v1], pv2 = p[v2];
  if (glm::dot(pv2 - c1, pv2 - c1) <= glm::dot(pv1 - c2, pv1 - c2)) {
    Emit(pair, q1, k1, k2);
    Emit(pair, q1, k2, q2);
  } else {
    Emit(pair, q1, k1, q2);
    Emit(pair, k1, k2, q2);
  }
  AddSegment(lone, c1, c2);
  AddSegment(pair, c2, c1);
}

// Emit writes through each hull's cursor into a scratch buffer sized for the worst case, and the
// used part is then copied into the submesh. Four source triangles (12 indices) reserve 30 slots
// and fill at most 24.
void MeshSlicer::Impl::SplitSides(Hull& up, Hull& low) {
  const auto& subs = src->subMeshes;
  const signed char* sides = side.data();
  const std::uint32_t* upMap = upperRemap.data();
  const std::uint32_t* lowMap = lowerRemap.data();
  for (std::uint32_t s = 0; s < subs.size(); ++s) {
    const auto& idx = subs[s].indices;
    // A split triangle gives one hull at most two triangles.
    const std::size_t worst = 2 * idx.size() + 6;
    for (Hull* h : {&up, &low}) {
      if (h->scratch->size() < worst) h->scratch->resize(worst);
      // Taken after the resize, which may move the buffer.
      h->cursor = h->scratch->data();
    }
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
      const std::uint32_t tri[3] = {idx[i], idx[i + 1], idx[i + 2]};
      // Only three vertices strictly on one side reach ±3. Sides (1, 1, 0) or (1, 0, 0) take the
      // slow path, since an edge in the plane must be recorded.
      const int sum = sides[tri[0]] + sides[tri[1]] + sides[tri[2]];
      if (sum == 3) {  // the common cases first
        Emit(up, upMap[tri[0]], upMap[tri[1]], upMap[tri[2]]);
      } else if (sum == -3) {
        Emit(low, lowMap[tri[0]], lowMap[tri[1]], lowMap[tri[2]]);
      } else {
        SplitTriangle(tri, up, low);
      }
    }
    // This replaces the submesh's indices, so caps may only be added after the split.
    for (Hull* h : {&up, &low}) h->mesh->subMeshes[s].indices.assign(h->scratch->data(), h->cursor);
  }
}

bool MeshSlicer::Impl::Run(const Mesh& mesh, const mat4& localToWorld, const SlicePlane& plane,
                           const TextureRegion& region, const MaterialPtr& capMaterial,
                           SliceResult& out) {
  // The source is borrowed and read until the end of the split, so it must not be one of the hulls
  // in `out`, which Prepare starts clearing.
  src = &mesh;
  const std::size_t count = mesh.positions.size();
  // An attribute counts only when it has one entry per vertex; otherwise it is treated as absent.
  hasNormals = mesh.normals.size() == count;
  hasUvs = mesh.uvs.size() == count;
  hasColors = mesh.colors.size() == count;
  if (count == 0 || !Classify(mesh, localToWorld, plane)) return false;

  Prepare(out.upper, capMaterial);
  Prepare(out.lower, capMaterial);
  CopyVertices(out.upper, upperRemap, 1);
  CopyVertices(out.lower, lowerRemap, -1);
  upperSegments.clear();
  lowerSegments.clear();
  planarEdges = false;
  Hull up{&out.upper, &upperRemap, &upperSegments, &upperScratch};
  Hull low{&out.lower, &lowerRemap, &lowerSegments, &lowerScratch};
  SplitSides(up, low);
  auto hasTriangles = [](const Mesh& m) {
    for (const SubMesh& sm : m.subMeshes)
      if (!sm.indices.empty()) return true;
    return false;
  };
  // Classify also counts vertices that no triangle uses, so a hull can still come out empty. `out`
  // has already been overwritten by then.
  if (!hasTriangles(out.upper) || !hasTriangles(out.lower)) return false;

  if (!planarEdges) {
    // Both hulls have the same boundary, run in opposite directions: one triangulation serves
    // both caps.
    if (TriangulateCap(upperSegments)) {
      EmitCap(out.upper, true, region);
      EmitCap(out.lower, false, region);
    }
  } else {
    // Both calls share the loop and triangle buffers, so the upper cap must be emitted before the
    // lower one is triangulated.
    if (TriangulateCap(upperSegments)) EmitCap(out.upper, true, region);
    if (TriangulateCap(lowerSegments)) EmitCap(out.lower, false, region);
  }
  for (Mesh* m : {&out.upper, &out.lower}) {
    // Done after the caps, whose vertices are not shared with the sides, so the edge between them
    // stays sharp.
    if (!hasNormals) m->RecalculateNormals();
    m->RecalculateBounds();
  }
  return true;
}

MeshSlicer::MeshSlicer() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
MeshSlicer::~MeshSlicer() = default;

// On false the contents of `out` are unspecified. Passing the same result again lets its vectors
// reuse their capacity.
bool MeshSlicer::Slice(const Mesh& mesh, const mat4& localToWorld, const SlicePlane& plane,
                       const TextureRegion& region, const MaterialPtr& capMaterial,
                       SliceResult& out) {
  return impl_->Run(mesh, localToWorld, plane, region, capMaterial, out);
}

std::optional<SliceResult> MeshSlicer::Slice(const Mesh& mesh, const mat4& localToWorld,
                                             const SlicePlane& plane, const TextureRegion& region,
                                             const MaterialPtr& capMaterial) {
  SliceResult result;
  if (!Slice(mesh, localToWorld, plane, region, capMaterial, result)) return std::nullopt;
  return result;
}

std::optional<SliceResult> SliceMesh(const Mesh& mesh, const mat4& localToWorld,
                                     const SlicePlane& plane, const TextureRegion& region,
                                     const MaterialPtr& capMaterial) {
  // One slicer per thread keeps the scratch buffers warm between calls without locking; they are
  // freed when the thread ends.
  thread_local MeshSlicer slicer;
  return slicer.Slice(mesh, localToWorld, plane, region, capMaterial);
}

}  // namespace engine
