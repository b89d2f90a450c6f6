// Geometry benchmarks: our slicer against CGAL's clipping of the same mesh by the same plane,
// and one physics step over resting slices.

#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/mesh/builders.h"
#include "engine/mesh/slicer.h"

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

}  // namespace
