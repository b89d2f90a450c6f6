/*
 * Bakes transformed mesh parts into one mesh, skipping entries without a mesh. The first pass
 * finds which optional attributes occur and how many vertices to reserve; the second transforms
 * vertices, fills in missing attributes and shifts indices. Each source sub-mesh stays separate,
 * even when materials match.
 */
#include "engine/mesh/combine.h"

#include <cassert>
#include <cstdint>
#include <limits>
#include <utility>

namespace engine {

Mesh CombineMeshes(std::span<const MeshPart> parts) {
  Mesh out;
  bool anyNormals = false, anyUvs = false, anyColors = false;
  std::size_t vertexCount = 0;
  for (const MeshPart& part : parts) {
    if (!part.mesh) continue;
    // One part with an attribute gives it to the whole output, because the arrays are indexed
    // together with positions.
    anyNormals |= !part.mesh->normals.empty();
    anyUvs |= !part.mesh->uvs.empty();
    anyColors |= !part.mesh->colors.empty();
    vertexCount += part.mesh->positions.size();
  }
  assert(vertexCount <= std::numeric_limits<std::uint32_t>::max() &&
         "too many vertices for 32-bit indices");
  out.positions.reserve(vertexCount);
  if (anyNormals) out.normals.reserve(vertexCount);
  if (anyUvs) out.uvs.reserve(vertexCount);
  if (anyColors) out.colors.reserve(vertexCount);

  for (const MeshPart& part : parts) {
    if (!part.mesh) continue;
    const Mesh& m = *part.mesh;
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale.
    const mat3 normalMatrix = glm::transpose(glm::inverse(mat3(part.transform)));
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
      out.positions.emplace_back(part.transform * vec4(m.positions[i], 1.0f));
      if (anyNormals) {
        const vec3 n = normalMatrix * (i < m.normals.size() ? m.normals[i] : vec3(0, 1, 0));
        const float length = glm::length(n);
        out.normals.push_back(length > 0.0f ? n / length : n);
      }
      if (anyUvs) out.uvs.push_back(i < m.uvs.size() ? m.uvs[i] : vec2(0.0f));
      if (anyColors) out.colors.push_back(i < m.colors.size() ? m.colors[i] : vec4(1.0f));
    }
    const bool mirrored = glm::determinant(mat3(part.transform)) < 0.0f;
    for (const SubMesh& sm : m.subMeshes) {
      SubMesh& dst = out.subMeshes.emplace_back();
      dst.material = sm.material;
      dst.indices.reserve(sm.indices.size());
      // After a first part of 24 vertices, index 3 of the second becomes 27.
      for (std::uint32_t index : sm.indices) dst.indices.push_back(base + index);
      // A mirroring transform, such as a scale of (-1, 1, 1), reverses the winding; the swap turns
      // it back.
      if (mirrored)
        for (std::size_t t = 0; t + 2 < dst.indices.size(); t += 3)
          std::swap(dst.indices[t + 1], dst.indices[t + 2]);
    }
  }
  out.RecalculateBounds();
  return out;
}

}  // namespace engine
