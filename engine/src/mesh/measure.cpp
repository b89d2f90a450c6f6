/*
 * Integrates volume, centroid and area over a mesh's indexed triangles in double precision, and
 * tests whether the surface is closed. Volume and centroid sum signed tetrahedra from the origin
 * to each triangle, so they are meaningful only for a closed, consistently wound surface. The
 * closedness test welds vertices by position first, because vertices duplicated for normals or uvs
 * would otherwise look like open edges. Indices must lie within the positions.
 */
#include "engine/mesh/measure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
namespace {

glm::dvec3 D(vec3 v) { return glm::dvec3(v); }

template <class F>
void ForEachTriangle(const Mesh& mesh, const SubMesh& s, F&& f) {
  // Writing `i + 2 < size` skips an incomplete last triangle and avoids the unsigned wrap that
  // `size - 2` would give on an empty list.
  for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3)
    f(D(mesh.positions[s.indices[i]]), D(mesh.positions[s.indices[i + 1]]),
      D(mesh.positions[s.indices[i + 2]]));
}

double Area(const Mesh& mesh, const SubMesh& s) {
  double area = 0;
  ForEachTriangle(mesh, s, [&](glm::dvec3 a, glm::dvec3 b, glm::dvec3 c) {
    area += 0.5 * glm::length(glm::cross(b - a, c - a));
  });
  return area;
}

struct PositionKey {
  std::array<float, 3> v;
  friend bool operator==(const PositionKey&, const PositionKey&) = default;
};
struct PositionHash {
  // −0 and +0 compare equal and std::hash<float> hashes them alike, so both zeros weld to one
  // point.
  std::size_t operator()(const PositionKey& k) const {
    std::size_t h = 0;
    for (float f : k.v) h = h * 1000003u ^ std::hash<float>()(f);
    return h;
  }
};

}  // namespace

double SignedVolume(const Mesh& mesh) {
  double volume = 0;
  for (const SubMesh& s : mesh.subMeshes)
    ForEachTriangle(mesh, s, [&](glm::dvec3 a, glm::dvec3 b, glm::dvec3 c) {
      // This is six times the signed volume of the tetrahedron (origin, a, b, c); the division by
      // 6 waits until the end.
      volume += glm::dot(a, glm::cross(b, c));
    });
  return volume / 6.0;
}

vec3 VolumeCentroid(const Mesh& mesh) {
  double volume = 0;
  glm::dvec3 moment(0.0);
  for (const SubMesh& s : mesh.subMeshes)
    ForEachTriangle(mesh, s, [&](glm::dvec3 a, glm::dvec3 b, glm::dvec3 c) {
      const double v = glm::dot(a, glm::cross(b, c));
      volume += v;
      // A tetrahedron's centroid is (0 + a + b + c) / 4. The factor 6 in v cancels against the one
      // in volume, leaving 4 · volume as the divisor.
      moment += v * (a + b + c);
    });
  // Flat meshes, or ones whose volumes cancel, fall back to the centre of their bounding box.
  if (std::abs(volume) > 1e-30) return vec3(moment / (4.0 * volume));
  if (mesh.positions.empty()) return vec3(0.0f);
  glm::dvec3 lo(mesh.positions[0]), hi = lo;
  for (vec3 p : mesh.positions) {
    lo = glm::min(lo, glm::dvec3(p));
    hi = glm::max(hi, glm::dvec3(p));
  }
  return vec3((lo + hi) * 0.5);
}

double SurfaceArea(const Mesh& mesh) {
  double area = 0;
  for (const SubMesh& s : mesh.subMeshes) area += Area(mesh, s);
  return area;
}

double SubMeshArea(const Mesh& mesh, std::size_t subMesh) {
  return subMesh < mesh.subMeshes.size() ? Area(mesh, mesh.subMeshes[subMesh]) : 0.0;
}

bool IsClosed(const Mesh& mesh) {
  std::unordered_map<PositionKey, std::uint32_t, PositionHash> weld;
  std::vector<std::uint32_t> id(mesh.positions.size());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const vec3 p = mesh.positions[i];
    id[i] = weld.try_emplace(PositionKey{{p.x, p.y, p.z}}, static_cast<std::uint32_t>(weld.size()))
                .first->second;
  }
  // Directed edge → uses; closed means each edge appears once and its reverse once.
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
  std::size_t triangles = 0;
  for (const SubMesh& s : mesh.subMeshes) {
    for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
      const std::uint32_t v[3] = {id[s.indices[i]], id[s.indices[i + 1]], id[s.indices[i + 2]]};
      // A triangle that collapses in the weld has no area, and its edges would upset the counts
      // below.
      if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
      ++triangles;
      for (int e = 0; e < 3; ++e) ++edges[{v[e], v[(e + 1) % 3]}];
    }
  }
  if (triangles == 0) return false;
  for (const auto& [edge, uses] : edges) {
    // Two uses in one direction mean inconsistent winding or more than two triangles on the edge.
    if (uses != 1) return false;
    auto reverse = edges.find({edge.second, edge.first});
    if (reverse == edges.end() || reverse->second != 1) return false;
  }
  return true;
}

}  // namespace engine
