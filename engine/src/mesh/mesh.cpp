/*
 * Derives a mesh's triangle count, bounds and vertex normals from its positions and indices; the
 * stored bounds and normals need recalculating after positions change.
 */
#include "engine/mesh/mesh.h"

namespace engine {

std::size_t Mesh::TriangleCount() const {
  std::size_t n = 0;
  for (const auto& s : subMeshes) n += s.indices.size() / 3;
  return n;
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    bounds = {};
    return;
  }
  vec3 lo = positions[0], hi = positions[0];
  for (const vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), vec3(0.0f));
  for (const auto& s : subMeshes) {
    for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
      const auto a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
      // Left unnormalised, the cross product is twice the triangle's area long, so larger
      // triangles weigh more.
      const vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  }
  for (vec3& n : normals) {
    const float len = glm::length(n);
    // Unused vertices and cancelling normals get +Y instead of a division by zero.
    n = len > 0.0f ? n / len : vec3(0, 1, 0);
  }
}

}  // namespace engine
