#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/mesh/builders.h"
#include "engine/mesh/combine.h"
#include "engine/mesh/measure.h"
#include "engine/mesh/slicer.h"
#include "mesh/internal/triangulate.h"

using namespace engine;

namespace {

Mesh Append(Mesh a, const Mesh& b, vec3 offset) {
  const auto base = static_cast<std::uint32_t>(a.positions.size());
  for (vec3 p : b.positions) a.positions.push_back(p + offset);
  a.normals.insert(a.normals.end(), b.normals.begin(), b.normals.end());
  a.uvs.insert(a.uvs.end(), b.uvs.begin(), b.uvs.end());
  for (std::uint32_t i : b.subMeshes[0].indices) a.subMeshes[0].indices.push_back(base + i);
  a.RecalculateBounds();
  return a;
}

Mesh Fruit(int rings, int segments) {
  // A pear-like profile along z with poles at both ends.
  std::vector<vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    const float a = kPi * static_cast<float>(i) / static_cast<float>(rings);
    const float z = -std::cos(a) * 1.2f;
    profile.push_back({z, std::sin(a) * (0.7f + 0.2f * std::sin(2.0f * z))});
  }
  return BuildRevolution(profile, segments);
}

Mesh Star() {
  std::vector<vec2> outline;
  for (int i = 0; i < 10; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / 10.0f;
    const float r = i % 2 == 0 ? 1.0f : 0.4f;
    outline.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return BuildExtrusion(outline, 0.5f);
}

int RandomPlaneCount() {
  const char* n = std::getenv("IDLECHOP_SLICE_PLANES");  // more for a long exploratory run
  return n ? std::atoi(n) : 40;
}

double RelativeError(double a, double b) { return std::abs(a - b) / std::max(std::abs(b), 1e-12); }

glm::dvec3 VectorArea(const Mesh& m, std::size_t sub) {
  glm::dvec3 sum(0.0);
  const auto& idx = m.subMeshes[sub].indices;
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    const glm::dvec3 a(m.positions[idx[i]]), b(m.positions[idx[i + 1]]), c(m.positions[idx[i + 2]]);
    sum += 0.5 * glm::cross(b - a, c - a);
  }
  return sum;
}

struct MeshCase {
  const char* name;
  std::function<Mesh()> build;
};

const std::vector<MeshCase>& Meshes() {
  static const std::vector<MeshCase> cases = {
      {"sphere", [] { return BuildSphere(1.0f, 32, 16); }},
      {"ellipsoid",
       [] {
         return BuildEllipsoid({1.0f, 0.6f, 1.5f}, 24, 14);
       }},
      {"torus", [] { return BuildTorus(1.0f, 0.35f, 40, 16); }},
      // Cut at z = 0: four nested circles, two annuli one inside the other.
      {"nested rings",
       [] { return Append(BuildTorus(2.0f, 0.3f, 48, 12), BuildTorus(1.0f, 0.3f, 32, 12), {}); }},
      {"fruit", [] { return Fruit(30, 28); }},
      {"two islands",
       [] {
         return Append(BuildSphere(0.8f, 16, 8), BuildEllipsoid({0.5f, 0.7f, 0.9f}, 20, 10),
                       {1.9f, 0.2f, 0.1f});
       }},
      {"cube",
       [] {
         return BuildBox({2.0f, 2.0f, 2.0f});
       }},
      {"rounded box",
       [] {
         return BuildRoundedBox({2.0f, 1.0f, 0.6f}, 0.2f, 3);
       }},
      {"star", [] { return Star(); }},
      // Its step lies in the plane y = 0.2: a face in the plane closes part of the lower hull.
      {"L block",
       [] {
         const std::vector<vec2> l = {{-1, -1}, {1, -1}, {1, 0.2f}, {0, 0.2f}, {0, 1}, {-1, 1}};
         return BuildExtrusion(l, 0.8f);
       }},
  };
  return cases;
}

// Planes in the mesh's local space. Several pass through vertices, edges or faces exactly:
// z = 0 holds a ring of the sphere and fruit and cuts the torus into a ring with a hole;
// x = z and x + y + z = 1 run through cube vertices and face diagonals.
const std::vector<SlicePlane>& Planes() {
  static const std::vector<SlicePlane> planes = {
      {{0, 0, 0}, {0, 0, 1}},
      {{0.1f, 0.05f, 0.2f}, {0.3f, 0.5f, 0.8f}},
      {{0.35f, 0, 0}, {-1, 0, 0}},
      {{0, 0, 0}, {1, 0, -1}},
      {{1, 0, 0}, {1, 1, 1}},
      {{0, 0.2f, 0}, {0, 1, 0}},
      {{0, 0, 0.1f + 1e-7f}, {0, 0, 1}},
  };
  return planes;
}

/// Places a mesh in the world: the slicer takes the plane in world space, the checks run in
/// local space.
struct Placement {
  mat4 localToWorld;
  SlicePlane ToWorld(const SlicePlane& local) const {
    const vec3 p = vec3(localToWorld * vec4(local.point, 1.0f));
    const vec3 n = glm::transpose(glm::inverse(mat3(localToWorld))) * local.normal;
    return {p, n};
  }
};

Placement Identity() { return {mat4(1.0f)}; }
Placement Skewed() {
  mat4 m = glm::translate(mat4(1.0f), vec3(0.3f, -2.0f, 5.0f));
  m = m * glm::mat4_cast(AngleAxis(30.0f, vec3(1, 1, 0)));
  return {glm::scale(m, vec3(1.5f, 0.8f, 1.2f))};
}

const auto kCap = std::make_shared<Material>(Material{"cap"});
const TextureRegion kRegion{{0.25f, 0.5f}, {0.5f, 0.75f}};

void CheckHull(const Mesh& hull, const SlicePlane& local, bool upper, std::size_t capSub) {
  ASSERT_EQ(hull.subMeshes.size(), capSub + 1);
  EXPECT_EQ(hull.subMeshes[capSub].material, kCap);
  EXPECT_TRUE(IsClosed(hull));
  const glm::dvec3 n = glm::normalize(glm::dvec3(local.normal));
  const double d0 = glm::dot(n, glm::dvec3(local.point));
  // Every vertex lies on its own side (up to the on-plane tolerance).
  for (vec3 p : hull.positions) {
    const double d = glm::dot(n, glm::dvec3(p)) - d0;
    ASSERT_TRUE(upper ? d > -1e-5 : d < 1e-5) << "vertex on the wrong side, distance " << d;
  }
  // The cap tiles the cut face: it faces away from its hull, and no triangle is inverted or
  // overlapping (the unsigned area equals the area along the normal).
  const glm::dvec3 vec = VectorArea(hull, capSub);
  const double along = glm::dot(vec, upper ? -n : n);
  EXPECT_NEAR(along, SubMeshArea(hull, capSub),
              1e-6 * along + 1e-8);  // rounding, flat-corner slivers
  std::vector<char> isCap(hull.positions.size(), 0);
  for (std::uint32_t i : hull.subMeshes[capSub].indices) isCap[i] = 1;
  for (std::size_t i = 0; i < hull.positions.size(); ++i) {
    if (isCap[i]) {
      const vec2 uv = hull.uvs[i];
      ASSERT_TRUE(uv.x >= kRegion.start.x && uv.x <= kRegion.end.x && uv.y >= kRegion.start.y &&
                  uv.y <= kRegion.end.y)
          << "cap UV outside the region: " << uv.x << ", " << uv.y;
      EXPECT_NEAR(glm::dot(glm::dvec3(hull.normals[i]), upper ? -n : n), 1.0, 1e-5);
    } else {
      EXPECT_NEAR(glm::length(hull.normals[i]), 1.0f, 1e-3f);  // interpolated, renormalised
    }
  }
}

TEST(MeshBuilders, ClosedOutwardAndCloseToTheShapeTheyApproximate) {
  struct Expect {
    const char* name;
    Mesh mesh;
    double volume, area, tolerance;
  };
  const double pi = 3.14159265358979323846;
  const Expect cases[] = {
      {"box", BuildBox({1, 2, 3}), 6.0, 22.0, 1e-9},
      {"sphere", BuildSphere(1, 64, 32), 4.0 / 3.0 * pi, 4 * pi, 0.01},
      {"ellipsoid", BuildEllipsoid({1, 2, 3}, 64, 32), 4.0 / 3.0 * pi * 6, -1, 0.01},
      {"torus", BuildTorus(1, 0.25f, 64, 32), 2 * pi * pi * 0.0625, 4 * pi * pi * 0.25, 0.01},
      {"rounded box", BuildRoundedBox({2, 2, 2}, 0.5f, 4),
       // core + slabs on the faces + quarter cylinders on the edges + the corner sphere
       1 + 2 * 0.5 * 3 + pi * 0.25 * 3 + 4.0 / 3.0 * pi * 0.125, -1, 0.01},
      {"cylinder", BuildRevolution(std::vector<vec2>{{-1, 0.5f}, {1, 0.5f}}, 64), pi * 0.5,
       2 * pi * 0.5 * 2 + 2 * pi * 0.25, 0.01},
      {"star", Star(), -1, -1, 0},
  };
  for (const Expect& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(IsClosed(c.mesh));
    EXPECT_GT(SignedVolume(c.mesh), 0.0);
    ASSERT_EQ(c.mesh.normals.size(), c.mesh.positions.size());
    ASSERT_EQ(c.mesh.uvs.size(), c.mesh.positions.size());
    if (c.volume > 0) {
      EXPECT_LT(RelativeError(SignedVolume(c.mesh), c.volume), c.tolerance);
    }
    if (c.area > 0) {
      EXPECT_LT(RelativeError(SurfaceArea(c.mesh), c.area), c.tolerance);
    }
    // Normals point out of the solid: same side as the triangle's own winding normal.
    const auto& idx = c.mesh.subMeshes[0].indices;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
      const vec3 a = c.mesh.positions[idx[i]], b = c.mesh.positions[idx[i + 1]],
                 d = c.mesh.positions[idx[i + 2]];
      const vec3 face = glm::cross(b - a, d - a);
      if (glm::length(face) < 1e-9f) continue;
      ASSERT_GT(glm::dot(face, c.mesh.normals[idx[i]]), 0.0f) << "triangle " << i / 3;
    }
  }
}

TEST(MeshMeasure, OpenOrInconsistentMeshesAreNotClosed) {
  Mesh open = BuildBox({1, 1, 1});
  open.subMeshes[0].indices.resize(open.subMeshes[0].indices.size() - 3);
  EXPECT_FALSE(IsClosed(open));
  Mesh flipped = BuildBox({1, 1, 1});
  std::swap(flipped.subMeshes[0].indices[0], flipped.subMeshes[0].indices[1]);
  EXPECT_FALSE(IsClosed(flipped));
  EXPECT_FALSE(IsClosed(Mesh{}));
}

TEST(PolygonTriangulator, TilesRegionsWithHolesConcavityAndCollinearRuns) {
  using Loop = std::vector<glm::dvec2>;
  auto square = [](double x, double y, double s, bool ccw) {
    Loop l = {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
    if (!ccw) std::reverse(l.begin(), l.end());
    return l;
  };
  Loop comb = {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1},
               {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  Loop straight = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
  struct Case {
    const char* name;
    std::vector<Loop> loops;
    double area;
  } cases[] = {
      {"three holes",
       {square(0, 0, 10, true), square(1, 1, 2, true), square(5, 1, 2, false),
        square(2, 6, 3, true)},
       100 - 4 - 4 - 9},
      // An island in a hole: even-odd nesting, whatever the loops' orientation.
      {"island in a hole",
       {square(0, 0, 10, false), square(2, 2, 6, false), square(4, 4, 2, false)},
       100 - 36 + 4},
      {"comb", {comb}, 15 - 4},
      {"collinear runs", {straight}, 6},
      {"holes on one line",
       {square(0, 0, 9, true), square(1, 4, 1, true), square(4, 4, 1, true), square(7, 4, 1, true)},
       81 - 3},
  };
  detail::PolygonTriangulator triangulator;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<glm::dvec2> points;
    std::vector<std::uint32_t> starts, tris;
    for (const Loop& l : c.loops) {
      starts.push_back(static_cast<std::uint32_t>(points.size()));
      points.insert(points.end(), l.begin(), l.end());
    }
    triangulator.Triangulate(points, starts, tris);
    double area = 0;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
      const glm::dvec2 a = points[tris[t]], b = points[tris[t + 1]], d = points[tris[t + 2]];
      const double twice = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
      EXPECT_GE(twice, 0.0) << "inverted triangle " << t / 3;
      area += 0.5 * twice;
      for (int e = 0; e < 3; ++e) ++edges[{tris[t + e], tris[t + (e + 1) % 3]}];
    }
    EXPECT_NEAR(area, c.area, 1e-9);
    // Each loop edge is used once, in one direction or the other, by the tiling.
    for (std::size_t k = 0; k < starts.size(); ++k) {
      const std::uint32_t b = starts[k];
      const std::uint32_t e =
          k + 1 < starts.size() ? starts[k + 1] : static_cast<std::uint32_t>(points.size());
      for (std::uint32_t i = b; i < e; ++i) {
        const std::uint32_t j = i + 1 < e ? i + 1 : b;
        const int uses = edges[{i, j}] + edges[{j, i}];
        EXPECT_EQ(uses, 1) << "loop " << k << " edge " << i - b;
      }
    }
  }
}

TEST(MeshSlicer, HullsAreClosedAndConserveVolumeAndArea) {
  MeshSlicer slicer;
  int cuts = 0;
  for (const MeshCase& mc : Meshes()) {
    const Mesh mesh = mc.build();
    const double volume = SignedVolume(mesh), area = SurfaceArea(mesh);
    for (const Placement& place : {Identity(), Skewed()}) {
      for (std::size_t k = 0; k < Planes().size(); ++k) {
        const SlicePlane& local = Planes()[k];
        SCOPED_TRACE(std::string(mc.name) + ", plane " + std::to_string(k));
        auto result = slicer.Slice(mesh, place.localToWorld, place.ToWorld(local), kRegion, kCap);
        if (!result) {
          // Only a plane that leaves the mesh on one side may miss it.
          const glm::dvec3 n(local.normal);
          double lo = 1e300, hi = -1e300;
          for (vec3 p : mesh.positions) {
            const double d = glm::dot(n, glm::dvec3(p - local.point));
            lo = std::min(lo, d);
            hi = std::max(hi, d);
          }
          EXPECT_TRUE(lo >= -1e-5 || hi <= 1e-5) << "a cutting plane returned nothing";
          continue;
        }
        ++cuts;
        CheckHull(result->upper, local, true, mesh.subMeshes.size());
        CheckHull(result->lower, local, false, mesh.subMeshes.size());
        const double vu = SignedVolume(result->upper), vl = SignedVolume(result->lower);
        EXPECT_GT(vu, 0.0);
        EXPECT_GT(vl, 0.0);
        EXPECT_LE(RelativeError(vu + vl, volume), 1e-6);
        const std::size_t cap = mesh.subMeshes.size();
        const double capUp = SubMeshArea(result->upper, cap);
        EXPECT_NEAR(capUp, SubMeshArea(result->lower, cap), 1e-6 * capUp);
        EXPECT_LE(RelativeError(SurfaceArea(result->upper) + SurfaceArea(result->lower),
                                area + 2 * capUp),
                  1e-5);
      }
    }
  }
  EXPECT_GT(cuts, 80);
}

TEST(MeshSlicer, RandomPlanesKeepEveryInvariant) {
  // Planes through random points near the centre with random normals, on skewed placements.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  MeshSlicer slicer;
  const int perMesh = RandomPlaneCount();
  for (const MeshCase& mc : Meshes()) {
    const Mesh mesh = mc.build();
    const double volume = SignedVolume(mesh);
    for (int k = 0; k < perMesh; ++k) {
      const SlicePlane local{vec3(u(rng), u(rng), u(rng)) * 0.6f, {u(rng), u(rng), u(rng)}};
      if (glm::length(local.normal) < 0.1f) continue;
      SCOPED_TRACE(std::string(mc.name) + ", random plane " + std::to_string(k));
      const Placement place = k % 2 ? Skewed() : Identity();
      auto r = slicer.Slice(mesh, place.localToWorld, place.ToWorld(local), kRegion, kCap);
      if (!r) continue;
      CheckHull(r->upper, local, true, mesh.subMeshes.size());
      CheckHull(r->lower, local, false, mesh.subMeshes.size());
      EXPECT_LE(RelativeError(SignedVolume(r->upper) + SignedVolume(r->lower), volume), 1e-6);
      if (HasFailure()) return;
    }
  }
}

/// Bit for bit: −0 and +0 differ, as do NaNs of other payloads.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

void ExpectSameHull(const Mesh& got, const Mesh& want) {
  EXPECT_TRUE(SameBits(got.positions, want.positions));
  EXPECT_TRUE(SameBits(got.normals, want.normals));
  EXPECT_TRUE(SameBits(got.uvs, want.uvs));
  EXPECT_TRUE(SameBits(got.colors, want.colors));
  ASSERT_EQ(got.subMeshes.size(), want.subMeshes.size());
  for (std::size_t s = 0; s < got.subMeshes.size(); ++s) {
    EXPECT_EQ(got.subMeshes[s].indices, want.subMeshes[s].indices) << "sub-mesh " << s;
    EXPECT_EQ(got.subMeshes[s].material, want.subMeshes[s].material) << "sub-mesh " << s;
  }
  EXPECT_EQ(got.bounds.Min(), want.bounds.Min());
  EXPECT_EQ(got.bounds.Max(), want.bounds.Max());
}

TEST(MeshSlicer, AReusedSlicerCutsAsAFreshOne) {
  // The slicer keeps tables between cuts (recent cuts by edge, scratch sized for earlier meshes)
  // and writes into a result that holds the last cut's hulls: consecutive cuts of different
  // meshes, colours included, must give what a fresh slicer gives, to the bit.
  std::vector<Mesh> meshes;
  for (const MeshCase& mc : Meshes()) meshes.push_back(mc.build());
  meshes[0].colors.assign(meshes[0].positions.size(), vec4(0.1f, 0.2f, 0.3f, 1.0f));
  MeshSlicer reused;
  SliceResult out;
  int cuts = 0;
  for (std::size_t k = 0; k < Planes().size(); ++k) {
    for (std::size_t m = 0; m < meshes.size(); ++m) {
      SCOPED_TRACE(std::string(Meshes()[m].name) + ", plane " + std::to_string(k));
      const Placement place = (k + m) % 2 ? Skewed() : Identity();
      const SlicePlane world = place.ToWorld(Planes()[k]);
      const MaterialPtr cap = m % 3 == 0 ? nullptr : kCap;
      MeshSlicer fresh;
      SliceResult want;
      const bool cut = fresh.Slice(meshes[m], place.localToWorld, world, kRegion, cap, want);
      ASSERT_EQ(reused.Slice(meshes[m], place.localToWorld, world, kRegion, cap, out), cut);
      if (!cut) continue;
      ++cuts;
      ExpectSameHull(out.upper, want.upper);
      ExpectSameHull(out.lower, want.lower);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(cuts, 40);
}

TEST(MeshSlicer, RingCrossSectionKeepsItsHole) {
  const Mesh torus = BuildTorus(1.0f, 0.35f, 48, 24);
  auto r = SliceMesh(torus, mat4(1.0f), {{0, 0, 0}, {0, 0, 1}}, kRegion, kCap);
  ASSERT_TRUE(r);
  // The annulus between radii 0.65 and 1.35, as polygons inscribed in the tube.
  const double pi = 3.14159265358979323846;
  const double annulus = pi * (1.35 * 1.35 - 0.65 * 0.65);
  EXPECT_LT(RelativeError(SubMeshArea(r->upper, 1), annulus), 0.01);
}

TEST(MeshSlicer, PlanesThatMissOrOnlyTouchReturnNothing) {
  const Mesh sphere = BuildSphere(1.0f, 16, 8);
  const Mesh cube = BuildBox({2, 2, 2});
  MeshSlicer slicer;
  EXPECT_FALSE(slicer.Slice(sphere, mat4(1.0f), {{0, 0, 3}, {0, 0, 1}}, kRegion, kCap));
  EXPECT_FALSE(slicer.Slice(sphere, mat4(1.0f), {{0, 0, 1}, {0, 0, 1}}, kRegion, kCap));  // pole
  EXPECT_FALSE(slicer.Slice(cube, mat4(1.0f), {{0, 1, 0}, {0, 1, 0}}, kRegion, kCap));    // face
  EXPECT_FALSE(slicer.Slice(cube, mat4(1.0f), {{0, -1, 0}, {0, 1, 0}}, kRegion, kCap));
  EXPECT_FALSE(slicer.Slice(cube, mat4(1.0f), {{1, 1, 1}, {1, 1, 1}}, kRegion, kCap));  // corner
  // The object's transform counts: the same plane cuts the sphere once it is moved onto it.
  const mat4 moved = glm::translate(mat4(1.0f), vec3(0, 0, 3));
  EXPECT_TRUE(slicer.Slice(sphere, moved, {{0, 0, 3}, {0, 0, 1}}, kRegion, kCap));
  EXPECT_FALSE(slicer.Slice(Mesh{}, mat4(1.0f), {{0, 0, 0}, {0, 0, 1}}, kRegion, kCap));
}

TEST(MeshSlicer, SlicingAPieceAgainAndAgainAddsUp) {
  // The knife's pattern: each stroke cuts a slice off the remaining upper hull.
  const Mesh fruit = Fruit(40, 32);
  const double volume = SignedVolume(fruit);
  MeshSlicer slicer;
  Mesh rest = fruit;
  double slices = 0;
  int count = 0;
  for (float z = -1.15f; z < 1.2f; z += 0.1f) {
    auto r = slicer.Slice(rest, mat4(1.0f), {{0, 0, z}, {0, 0, 1}}, kRegion, kCap);
    if (!r) continue;
    ++count;
    ASSERT_TRUE(IsClosed(r->lower));
    ASSERT_TRUE(IsClosed(r->upper));
    ASSERT_EQ(r->upper.subMeshes.size(), 2u) << "repeated cuts reuse the cap sub-mesh";
    slices += SignedVolume(r->lower);
    rest = std::move(r->upper);
  }
  EXPECT_GT(count, 20);
  EXPECT_LE(RelativeError(slices + SignedVolume(rest), volume), 1e-6);
}

TEST(MeshSlicer, CutTrianglesInterpolateAttributes) {
  // A box's face UVs run linearly, so a cut at x = 0.25 of a unit box lands at u = 0.75 or 0.25
  // on the faces it crosses, and the cut vertices carry the face's normal.
  Mesh box = BuildBox({1, 1, 1});
  box.colors.assign(box.positions.size(), vec4(0.2f, 0.4f, 0.6f, 1.0f));
  auto r = SliceMesh(box, mat4(1.0f), {{0.25f, 0, 0}, {1, 0, 0}}, kRegion, kCap);
  ASSERT_TRUE(r);
  const Mesh& up = r->upper;
  ASSERT_EQ(up.colors.size(), up.positions.size());
  int cutVertices = 0;
  for (std::size_t i = 0; i < up.positions.size(); ++i) {
    if (std::abs(up.positions[i].x - 0.25f) > 1e-6f || std::abs(up.normals[i].x) > 0.5f)
      continue;  // not a cut vertex on a side face
    ++cutVertices;
    const float u = up.uvs[i].x, v = up.uvs[i].y;
    EXPECT_TRUE(std::abs(u - 0.75f) < 1e-5f || std::abs(u - 0.25f) < 1e-5f ||
                std::abs(v - 0.75f) < 1e-5f || std::abs(v - 0.25f) < 1e-5f)
        << u << ", " << v;
    EXPECT_NEAR(up.colors[i].y, 0.4f, 1e-6f);
  }
  EXPECT_GE(cutVertices, 8);
}

TEST(MeshCombine, MirroredPartsStayOutwardAndMissingAttributesGetDrawDefaults) {
  auto red = std::make_shared<Material>();
  const Mesh box = BuildBox({1, 1, 1}, red);
  Mesh bare;  // a single triangle with positions only
  bare.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  bare.subMeshes.push_back({{0, 1, 2}, nullptr});
  const mat4 mirror = glm::scale(glm::translate(mat4(1.0f), vec3(5, 0, 0)), vec3(-2, 1, 1));
  const MeshPart parts[] = {{&box, mat4(1.0f)}, {nullptr, mat4(1.0f)}, {&box, mirror}, {&bare}};

  const Mesh m = CombineMeshes(parts);
  ASSERT_EQ(m.VertexCount(), 51u);
  ASSERT_EQ(m.subMeshes.size(), 3u);
  EXPECT_EQ(m.subMeshes[1].material, red);
  EXPECT_EQ(m.subMeshes[1].indices[0], 24u) << "indices shifted past the first part";
  EXPECT_NEAR(SignedVolume(m), 1.0 + 2.0, 1e-5) << "the mirrored box turned inside out";
  EXPECT_NEAR(m.bounds.Max().x, 6.0f, 1e-6f);
  EXPECT_NEAR(m.bounds.Min().x, -0.5f, 1e-6f);
  ASSERT_EQ(m.normals.size(), 51u);
  ASSERT_EQ(m.colors.size(), 0u) << "no part has colours";
  for (std::size_t i = 24; i < 48; ++i) {
    // Mirrored and stretched along x: normals flip in x and stay unit length.
    const vec3 source = box.normals[i - 24];
    EXPECT_NEAR(glm::distance(m.normals[i], vec3(-source.x, source.y, source.z)), 0.0f, 1e-6f);
  }
  EXPECT_EQ(m.normals[50], vec3(0, 1, 0));
  EXPECT_EQ(m.uvs[50], vec2(0.0f));
  EXPECT_EQ(m.uvs[5], box.uvs[5]);
  EXPECT_EQ(CombineMeshes({}).VertexCount(), 0u);
}

}  // namespace
