#include "engine/mesh/slicer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include <glm/gtx/component_wise.hpp>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define IDLECHOP_SLICER_AVX2 1
#endif
#if defined(__GNUC__) || defined(__clang__)
#define IDLECHOP_HOT_LOOP __attribute__((aligned(64)))
#else
#define IDLECHOP_HOT_LOOP
#endif

#include "mesh/internal/slicer_parts.h"

namespace engine {
namespace {

using glm::dvec2;
using glm::dvec3;
using glm::dvec4;

constexpr std::uint32_t kNone = kSliceNone;

/// Relative distance below which a vertex counts as lying on the plane.
constexpr double kPlaneTolerance = 1e-6;

#ifdef IDLECHOP_SLICER_AVX2
#define IDLECHOP_AVX2 __attribute__((target("avx2")))

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");  // a fact of the machine
  return has;
}

/// Bytes of a four-lane mask: 1 (kUp) or −1 (kDown) in byte k for lane k.
constexpr std::array<std::uint32_t, 16> LaneBytes(std::uint32_t value) {
  std::array<std::uint32_t, 16> out{};
  for (std::uint32_t m = 0; m < 16; ++m)
    for (std::uint32_t k = 0; k < 4; ++k)
      if (m & (1u << k)) out[m] |= value << (8 * k);
  return out;
}
constexpr auto kUpBytes = LaneBytes(0x01), kDownBytes = LaneBytes(0xff);
constexpr unsigned char kLanes[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

/// Classify's loop four vertices a step, for the vertices before `count` rounded down to four:
/// each lane computes the scalar expression in double precision (no fused multiply-add), so the
/// distances and sides are the scalar ones. Returns how many vertices it did.
IDLECHOP_AVX2 std::size_t ClassifyAvx2(const vec3* pos, std::size_t count, glm::dvec4 plane,
                                       double tolerance, double* dist, signed char* sides,
                                       std::size_t& above, std::size_t& below) {
  const __m256d nx = _mm256_set1_pd(plane.x), ny = _mm256_set1_pd(plane.y);
  const __m256d nz = _mm256_set1_pd(plane.z), off = _mm256_set1_pd(plane.w);
  const __m256d tol = _mm256_set1_pd(tolerance), neg = _mm256_set1_pd(-tolerance);
  std::size_t i = 0, up = 0, down = 0;
  for (; i + 4 <= count; i += 4) {
    // x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3 into x, y and z of the four.
    const float* f = &pos[i].x;
    const __m128 a = _mm_loadu_ps(f), b = _mm_loadu_ps(f + 4), c = _mm_loadu_ps(f + 8);
    const __m128 x =
        _mm_shuffle_ps(a, _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2)), _MM_SHUFFLE(2, 0, 3, 0));
    const __m128 y =
        _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1)),
                       _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3)), _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 z =
        _mm_shuffle_ps(_mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 2, 2)),
                       _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 0, 0)), _MM_SHUFFLE(2, 0, 2, 0));
    const __m256d d =
        _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(nx, _mm256_cvtps_pd(x)),
                                                  _mm256_mul_pd(ny, _mm256_cvtps_pd(y))),
                                    _mm256_mul_pd(nz, _mm256_cvtps_pd(z))),
                      off);
    _mm256_storeu_pd(dist + i, d);
    const int u = _mm256_movemask_pd(_mm256_cmp_pd(d, tol, _CMP_GT_OQ));
    const int w = _mm256_movemask_pd(_mm256_cmp_pd(d, neg, _CMP_LT_OQ));
    const std::uint32_t bytes = kUpBytes[u] | kDownBytes[w];
    std::memcpy(sides + i, &bytes, 4);
    up += kLanes[u];
    down += kLanes[w];
  }
  above += up;
  below += down;
  return i;
}
#endif

}  // namespace

bool MeshSlicer::Impl::Classify(const Mesh& mesh, const mat4& localToWorld,
                                const SlicePlane& plane) {
  // A world plane (n, −n·p) becomes Mᵀ(n, −n·p) in local space, scale and shear included.
  const dvec3 n(plane.normal);
  const dvec4 world(n, -glm::dot(n, dvec3(plane.point)));
  const dvec4 local = glm::transpose(glm::dmat4(localToWorld)) * world;
  const double len = glm::length(dvec3(local));
  if (!(len > 0) || !std::isfinite(len)) return false;
  normal = dvec3(local) / len;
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
  const double tolerance = kPlaneTolerance * std::max(extent, 1e-30);
  const vec3* pos = mesh.positions.data();
  double* dist = distance.data();
  signed char* sides = side.data();
  const double nx = normal.x, ny = normal.y, nz = normal.z, off = offset;
  std::size_t above = 0, below = 0, i = 0;
#ifdef IDLECHOP_SLICER_AVX2
  if (HasAvx2())
    i = ClassifyAvx2(pos, count, {nx, ny, nz, off}, tolerance, dist, sides, above, below);
#endif
#ifdef __SSE2__
  // Two vertices a step, each lane computing exactly the scalar expression below.
  const __m128d vnx = _mm_set1_pd(nx), vny = _mm_set1_pd(ny), vnz = _mm_set1_pd(nz);
  const __m128d voff = _mm_set1_pd(off), vtol = _mm_set1_pd(tolerance);
  const __m128d vneg = _mm_set1_pd(-tolerance);
  static_assert(sizeof(vec3) == 3 * sizeof(float));
  for (; i + 2 <= count; i += 2) {
    const float* f = &pos[i].x;  // x0 y0 z0 x1 y1 z1
    const __m128 first = _mm_loadu_ps(f);
    const __m128 last = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(f + 4)));
    const __m128d xy0 = _mm_cvtps_pd(first), zx = _mm_cvtps_pd(_mm_movehl_ps(first, first));
    const __m128d yz1 = _mm_cvtps_pd(last);
    const __m128d x = _mm_shuffle_pd(xy0, zx, 0b10), y = _mm_shuffle_pd(xy0, yz1, 0b01);
    const __m128d z = _mm_shuffle_pd(zx, yz1, 0b10);
    const __m128d d = _mm_add_pd(
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(vnx, x), _mm_mul_pd(vny, y)), _mm_mul_pd(vnz, z)), voff);
    _mm_storeu_pd(dist + i, d);
    const int up = _mm_movemask_pd(_mm_cmpgt_pd(d, vtol));
    const int down = _mm_movemask_pd(_mm_cmplt_pd(d, vneg));
    sides[i] = static_cast<signed char>((up & 1) - (down & 1));
    sides[i + 1] = static_cast<signed char>((up >> 1) - (down >> 1));
    above += static_cast<std::size_t>((up & 1) + (up >> 1));
    below += static_cast<std::size_t>((down & 1) + (down >> 1));
  }
#endif
  for (; i < count; ++i) {
    const double d = nx * pos[i].x + ny * pos[i].y + nz * pos[i].z + off;
    dist[i] = d;
    const int up = d > tolerance, down = d < -tolerance;
    sides[i] = static_cast<signed char>(up - down);
    above += static_cast<std::size_t>(up);
    below += static_cast<std::size_t>(down);
  }
  upperCount = count - below;
  lowerCount = count - above;
  return above > 0 && below > 0;
}

void MeshSlicer::Impl::Prepare(Mesh& hull, const MaterialPtr& capMaterial) {
  const auto& from = src->subMeshes;
  const bool merge = capMaterial && !from.empty() && from.back().material == capMaterial;
  hull.subMeshes.resize(from.size() + (merge ? 0 : 1));
  for (std::size_t s = 0; s < hull.subMeshes.size(); ++s) {
    hull.subMeshes[s].indices.clear();
    // Assigned only when it changes: a reused hull mostly has its materials already, and each
    // assignment is two atomic count changes.
    const MaterialPtr& material = s < from.size() ? from[s].material : capMaterial;
    if (hull.subMeshes[s].material != material) hull.subMeshes[s].material = material;
  }
}

void MeshSlicer::Impl::CopyVertices(Mesh& upper, Mesh& lower) {
  // Every vertex on a hull's side or in the plane goes into that hull; the triangles that use it
  // all do, so no lookups are needed while splitting. Vertices come in runs on one side (the
  // meshes are built ring by ring), copied a run at a time into both hulls at once.
  const std::size_t count = src->positions.size();
  keys.resize(count);
  planar.clear();
  Mesh* hulls[2] = {&upper, &lower};
  const std::size_t kept[2] = {upperCount, lowerCount};
  for (int h = 0; h < 2; ++h) {
    Mesh& m = *hulls[h];
    m.positions.resize(kept[h]);
    m.normals.resize(kept[h]);
    m.uvs.resize(kept[h]);
    m.colors.resize(hasColors ? kept[h] : 0);
  }
  const signed char* sides = side.data();
  const vec3* inP = src->positions.data();
  const vec3* inN = hasNormals ? src->normals.data() : nullptr;
  const vec2* inT = hasUvs ? src->uvs.data() : nullptr;
  const vec4* inC = hasColors ? src->colors.data() : nullptr;
  std::uint32_t next[2] = {0, 0};
  for (std::size_t i = 0; i < count;) {
    const signed char s = sides[i];
    std::size_t j = i + 1;
    // The end of the run, eight sides at a time while they all match.
    const std::uint64_t same = 0x0101010101010101ull * static_cast<unsigned char>(s);
    for (std::uint64_t w; j + 8 <= count; j += 8) {
      std::memcpy(&w, sides + j, 8);
      if (w != same) break;
    }
    while (j < count && sides[j] == s) ++j;
    const std::size_t n = j - i;
    std::uint32_t* key = keys.data() + i;
    if (s == 0) {
      auto at = static_cast<std::uint32_t>(planar.size());
      for (std::size_t r = 0; r < n; ++r, ++at) {
        key[r] = at;
        planar.push_back(
            {next[0] + static_cast<std::uint32_t>(r), next[1] + static_cast<std::uint32_t>(r)});
      }
    } else {
      const std::uint32_t flag = (s > 0 ? kAbove : kBelow) | next[s > 0 ? 0 : 1];
      for (std::size_t r = 0; r < n; ++r) key[r] = flag + static_cast<std::uint32_t>(r);
    }
    for (int h = 0; h < 2; ++h) {
      if (s * (h == 0 ? 1 : -1) < 0) continue;
      Mesh& m = *hulls[h];
      const std::uint32_t k = next[h];
      std::copy_n(inP + i, n, m.positions.data() + k);
      if (inN)
        std::copy_n(inN + i, n, m.normals.data() + k);
      else
        std::fill_n(m.normals.data() + k, n, vec3(0.0f));
      if (inT)
        std::copy_n(inT + i, n, m.uvs.data() + k);
      else
        std::fill_n(m.uvs.data() + k, n, vec2(0.0f));
      if (inC) std::copy_n(inC + i, n, m.colors.data() + k);
      hullBounds[h].Add(inP + i, n);
      next[h] += static_cast<std::uint32_t>(n);
    }
    i = j;
  }
}

std::uint32_t MeshSlicer::Impl::Cut(std::uint32_t a, std::uint32_t b) {
  // Always from the vertex above to the one below, so that the two triangles sharing an edge
  // (also across a seam of duplicated vertices) compute the very same point.
  if (side[a] < 0) std::swap(a, b);
  const auto cut = static_cast<std::uint32_t>(cuts.size());
  std::uint32_t& recent = recentCuts[(a * 0x9E3779B1u + b * 0x85EBCA77u) >> 25];
  static_assert(kRecentCuts == 1u << (32 - 25));
  const std::uint32_t seen = recent;
  recent = cut;
  if (seen < cut && cuts[seen].above == a && cuts[seen].below == b) {
    // The same edge cut for another triangle: the same vertex once more.
    const CutEdge copy = cuts[seen];
    const vec3 p = cutPositions[seen];
    cuts.push_back(copy);
    cutPositions.push_back(p);
    return cut;
  }
  const double td = distance[a] / (distance[a] - distance[b]);
  const dvec3 pa(src->positions[a]), pb(src->positions[b]);
  cuts.push_back({static_cast<float>(td), a, b, cut});
  cutPositions.push_back(vec3(pa + (pb - pa) * td));
  return cut;
}

void MeshSlicer::Impl::AppendCuts(Mesh& upper, Mesh& lower) {
  // The attributes of independent cuts one after another, so that their divisions and square
  // roots overlap; then one copy into each hull.
  const std::size_t count = cuts.size();
  cutNormals.resize(count);
  cutUvs.resize(count);
  cutColors.resize(hasColors ? count : 0);
  for (std::size_t c = 0; c < count; ++c) {
    const CutEdge& cut = cuts[c];
    if (cut.first != c) {  // a copy of an earlier cut of the same edge
      cutNormals[c] = cutNormals[cut.first];
      cutUvs[c] = cutUvs[cut.first];
      if (hasColors) cutColors[c] = cutColors[cut.first];
      continue;
    }
    const std::uint32_t a = cut.above, b = cut.below;
    const float t = cut.t;
    vec3 n(0.0f);
    if (hasNormals) {
      n = glm::mix(src->normals[a], src->normals[b], t);
      const float len = glm::length(n);
      n = len > 0 ? n / len : src->normals[a];
    }
    cutNormals[c] = n;
    cutUvs[c] = hasUvs ? glm::mix(src->uvs[a], src->uvs[b], t) : vec2(0.0f);
    if (hasColors) cutColors[c] = glm::mix(src->colors[a], src->colors[b], t);
  }
  for (Mesh* m : {&upper, &lower}) {
    m->positions.insert(m->positions.end(), cutPositions.begin(), cutPositions.end());
    m->normals.insert(m->normals.end(), cutNormals.begin(), cutNormals.end());
    m->uvs.insert(m->uvs.end(), cutUvs.begin(), cutUvs.end());
    if (hasColors) m->colors.insert(m->colors.end(), cutColors.begin(), cutColors.end());
  }
}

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
        planarEdges = true;
      }
    }
    return;
  }

  if (pos + neg == 2) {
    // One vertex in the plane: rotate it first; the opposite edge is cut.
    int r = s[0] == 0 ? 0 : s[1] == 0 ? 1 : 2;
    const std::uint32_t v0 = tri[r], v1 = tri[(r + 1) % 3], v2 = tri[(r + 2) % 3];
    const std::uint32_t cut = Cut(v1, v2);
    const vec3& cp = cutPositions[cut];
    const std::uint32_t cu = UpperCut(cut), cl = LowerCut(cut);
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
  const std::uint32_t v0 = tri[r], v1 = tri[(r + 1) % 3], v2 = tri[(r + 2) % 3];
  const std::uint32_t cut1 = Cut(v0, v1), cut2 = Cut(v0, v2);
  const vec3 &c1 = cutPositions[cut1], &c2 = cutPositions[cut2];
  Hull& lone = side[v0] > 0 ? up : low;
  Hull& pair = side[v0] > 0 ? low : up;
  const std::uint32_t u1 = UpperCut(cut1), d1 = LowerCut(cut1);
  const std::uint32_t u2 = UpperCut(cut2), d2 = LowerCut(cut2);
  const bool loneUp = side[v0] > 0;
  const std::uint32_t l1 = loneUp ? u1 : d1, l2 = loneUp ? u2 : d2;
  const std::uint32_t q1 = loneUp ? d1 : u1, q2 = loneUp ? d2 : u2;
  Emit(lone, Keep(lone, v0), l1, l2);
  const std::uint32_t k1 = Keep(pair, v1), k2 = Keep(pair, v2);
  // The quad (c1, v1, v2, c2) is split along its shorter diagonal.
  const vec3 &pv1 = p[v1], &pv2 = p[v2];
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

// Its own function, aligned, so that the speed of the loops nearly every triangle goes through
// does not shift with the code placed before them (moving SplitSides' start by other changes in
// this file made it 5-8 % slower at 50k triangles).
IDLECHOP_HOT_LOOP const std::uint32_t* MeshSlicer::Impl::CopyWhole(const std::uint32_t* in,
                                                                   const std::uint32_t* end,
                                                                   const std::uint32_t* key,
                                                                   std::uint32_t*& upCursor,
                                                                   std::uint32_t*& lowCursor) {
  // Runs on one side, each through its own tight loop.
  std::uint32_t* upAt = upCursor;  // in registers through the loops
  std::uint32_t* lowAt = lowCursor;
  auto run = [&in, end, key](std::uint32_t flag, std::uint32_t*& at) {
    for (; in != end; in += 3) {
      const std::uint32_t ka = key[in[0]], kb = key[in[1]], kc = key[in[2]];
      if (!(ka & kb & kc & flag)) break;
      at[0] = ka & kIndex;
      at[1] = kb & kIndex;
      at[2] = kc & kIndex;
      at += 3;
    }
  };
  for (;;) {
    run(kAbove, upAt);
    const std::uint32_t* const stop = in;
    run(kBelow, lowAt);
    if (in == stop) break;  // the end, or a triangle on neither side alone
  }
  upCursor = upAt;
  lowCursor = lowAt;
  return in;
}

void MeshSlicer::Impl::SplitSides(Hull& up, Hull& low) {
  const auto& subs = src->subMeshes;
  for (std::uint32_t s = 0; s < subs.size(); ++s) {
    const auto& idx = subs[s].indices;
    // A split triangle gives one hull at most two triangles.
    const std::size_t worst = 2 * idx.size() + 6;
    for (Hull* h : {&up, &low}) {
      if (h->scratch->size() < worst) h->scratch->resize(worst);
      h->cursor = h->scratch->data();
    }
    const std::uint32_t* in = idx.data();
    const std::uint32_t* end = in + idx.size() / 3 * 3;
    while (in != end) {
      in = CopyWhole(in, end, keys.data(), up.cursor, low.cursor);
      if (in == end) break;
      SplitTriangle(in, up, low);
      in += 3;
    }
    for (Hull* h : {&up, &low}) h->mesh->subMeshes[s].indices.assign(h->scratch->data(), h->cursor);
  }
}

bool MeshSlicer::Impl::Run(const Mesh& mesh, const mat4& localToWorld, const SlicePlane& plane,
                           const TextureRegion& region, const MaterialPtr& capMaterial,
                           SliceResult& out) {
  src = &mesh;
  const std::size_t count = mesh.positions.size();
  hasNormals = mesh.normals.size() == count;
  hasUvs = mesh.uvs.size() == count;
  hasColors = mesh.colors.size() == count;
  if (count == 0 || !Classify(mesh, localToWorld, plane)) return false;
  if (count > kIndex) throw std::length_error("MeshSlicer: more than 2^30 vertices");

  Prepare(out.upper, capMaterial);
  Prepare(out.lower, capMaterial);
  hullBounds[0] = hullBounds[1] = {};
  CopyVertices(out.upper, out.lower);
  upperSegments.clear();
  lowerSegments.clear();
  planarEdges = false;
  cuts.clear();
  cutPositions.clear();
  Hull up{&out.upper, true, &upperSegments, &upperScratch};
  Hull low{&out.lower, false, &lowerSegments, &lowerScratch};
  SplitSides(up, low);
  AppendCuts(out.upper, out.lower);
  auto hasTriangles = [](const Mesh& m) {
    for (const SubMesh& sm : m.subMeshes)
      if (!sm.indices.empty()) return true;
    return false;
  };
  if (!hasTriangles(out.upper) || !hasTriangles(out.lower)) return false;

  if (!planarEdges) {
    // Both hulls have the same boundary, run in opposite directions: one triangulation serves
    // both caps.
    if (TriangulateCap(upperSegments)) {
      EmitCap(out.upper, true, region);
      EmitCap(out.lower, false, region);
    }
  } else {
    if (TriangulateCap(upperSegments)) EmitCap(out.upper, true, region);
    if (TriangulateCap(lowerSegments)) EmitCap(out.lower, false, region);
  }
  if (!hasNormals) {
    out.upper.RecalculateNormals();
    out.lower.RecalculateNormals();
  }
  FinishBounds(out.upper, hullBounds[0], upperCount);
  FinishBounds(out.lower, hullBounds[1], lowerCount);
  return true;
}

void MeshSlicer::Impl::FinishBounds(Mesh& hull, BoundsAccumulator& bounds, std::size_t kept) {
  // The kept vertices were measured while copied; the cut and cap vertices follow them.
  bounds.Add(hull.positions.data() + kept, hull.positions.size() - kept);
  vec3 lo, hi;
  if (bounds.Merge(lo, hi))
    hull.bounds = Bounds::FromMinMax(lo, hi);
  else
    hull.RecalculateBounds();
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
  // Per thread, shared by every world on it: the slicer holds only scratch buffers, reused so
  // that a cut allocates nothing after the first; no cut reads what the one before left there.
  thread_local MeshSlicer slicer;
  return slicer.Slice(mesh, localToWorld, plane, region, capMaterial);
}

}  // namespace engine
