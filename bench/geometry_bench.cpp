// Geometry benchmarks: our slicer against CGAL's clipping of the same mesh by the same plane,
// and one physics step over resting slices.

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/clip.h>
#include <CGAL/Surface_mesh.h>
#include <benchmark/benchmark.h>

#include "engine/mesh/builders.h"
#include "engine/mesh/slicer.h"
#include "engine/physics/physics.h"
#include "engine/scene/world.h"

namespace {

using namespace engine;

/// A fruit-like surface of revolution along z with about `triangles` triangles.
Mesh FruitMesh(int triangles) {
  const int segments = std::max(8, static_cast<int>(std::lround(std::sqrt(triangles / 2.0))));
  const int rings = std::max(3, triangles / (2 * segments) + 1);
  std::vector<vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    const float a = kPi * static_cast<float>(i) / static_cast<float>(rings);
    const float z = -std::cos(a) * 1.2f;
    profile.push_back({z, std::sin(a) * (0.7f + 0.2f * std::sin(2.0f * z))});
  }
  return BuildRevolution(profile, segments);
}

const SlicePlane kMiddle{{0.0f, 0.0f, 0.013f}, {0.0f, 0.0f, 1.0f}};

void BM_Slice(benchmark::State& state) {
  const Mesh fruit = FruitMesh(static_cast<int>(state.range(0)));
  const auto cap = std::make_shared<Material>();
  MeshSlicer slicer;
  SliceResult out;
  for (auto _ : state) {
    const bool cut = slicer.Slice(fruit, mat4(1.0f), kMiddle, {{0, 0}, {1, 1}}, cap, out);
    benchmark::DoNotOptimize(cut);
    benchmark::DoNotOptimize(out.upper.positions.data());
  }
  state.counters["triangles"] = static_cast<double>(fruit.TriangleCount());
}
BENCHMARK(BM_Slice)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The reference: CGAL clips two copies of the same closed mesh by the same plane, one from each
// side, keeping volumes closed, which gives the same two hulls.
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;

SurfaceMesh ToSurfaceMesh(const Mesh& mesh) {
  // CGAL needs a welded manifold: seam and pole copies become one vertex.
  SurfaceMesh out;
  std::map<std::array<float, 3>, SurfaceMesh::Vertex_index> weld;
  std::vector<SurfaceMesh::Vertex_index> id(mesh.positions.size());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const vec3 p = mesh.positions[i];
    auto [it, added] = weld.try_emplace({p.x, p.y, p.z});
    if (added) it->second = out.add_vertex(Kernel::Point_3(p.x, p.y, p.z));
    id[i] = it->second;
  }
  for (const SubMesh& s : mesh.subMeshes) {
    for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
      const auto a = id[s.indices[i]], b = id[s.indices[i + 1]], c = id[s.indices[i + 2]];
      if (a != b && b != c && a != c) out.add_face(a, b, c);
    }
  }
  return out;
}

void BM_CgalSlice(benchmark::State& state) {
  namespace pmp = CGAL::Polygon_mesh_processing;
  const Mesh fruit = FruitMesh(static_cast<int>(state.range(0)));
  const SurfaceMesh source = ToSurfaceMesh(fruit);
  const Kernel::Point_3 at(kMiddle.point.x, kMiddle.point.y, kMiddle.point.z);
  const Kernel::Vector_3 n(kMiddle.normal.x, kMiddle.normal.y, kMiddle.normal.z);
  const Kernel::Plane_3 keepBelow(at, n), keepAbove(at, -n);
  bool closed = true;
  for (auto _ : state) {
    SurfaceMesh lower = source, upper = source;
    pmp::clip(lower, keepBelow, CGAL::parameters::clip_volume(true));
    pmp::clip(upper, keepAbove, CGAL::parameters::clip_volume(true));
    closed = closed && CGAL::is_closed(lower) && CGAL::is_closed(upper);
    benchmark::DoNotOptimize(lower.number_of_faces() + upper.number_of_faces());
  }
  if (!closed) state.SkipWithError("CGAL left a hull open");
  state.counters["triangles"] = static_cast<double>(fruit.TriangleCount());
}
BENCHMARK(BM_CgalSlice)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// One 1/60 s step of a board with slices resting on it, cut from a fruit stroke by stroke.
void BM_PhysicsStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  World world;
  PhysicsSystem& physics = world.System<PhysicsSystem>();
  SceneObject& board = world.CreateObject("board");
  board.GetTransform().SetPosition({0, -0.1f, 0});
  board.AddComponent<BoxCollider>().SetSize({12, 0.2f, 12});

  Mesh rest = FruitMesh(2000);
  MeshSlicer slicer;
  const int columns = 8;
  for (int i = 0; i < count; ++i) {
    const float z = -1.0f + 2.0f * static_cast<float>(i % 20 + 1) / 21.0f;
    if (i % 20 == 0) rest = FruitMesh(2000);
    auto cut = slicer.Slice(rest, mat4(1.0f), {{0, 0, z}, {0, 0, 1}}, {}, nullptr);
    if (!cut) continue;
    rest = std::move(cut->upper);
    SceneObject& piece = world.CreateObject("slice");
    // Lying flat: the slab's axis turned onto y, its centre lifted off the board.
    piece.GetTransform().SetEulerAngles({-90, 0, 0});
    piece.GetTransform().SetPosition(
        {1.3f * static_cast<float>(i % columns) - 4.5f, 0.3f - z, 1.3f * (i / columns) - 3.0f});
    auto& collider = piece.AddComponent<MeshCollider>();
    collider.SetSharedMesh(std::make_shared<const Mesh>(std::move(cut->lower)));
    collider.SetConvex(true);
    piece.AddComponent<Rigidbody>();
  }
  for (int i = 0; i < 300; ++i) physics.Step(1.0f / 60.0f);  // let them settle
  for (auto _ : state) physics.Step(1.0f / 60.0f);
  state.counters["bodies"] = static_cast<double>(physics.BodyCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
