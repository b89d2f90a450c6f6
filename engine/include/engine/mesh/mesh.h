#pragma once
// Triangle meshes: per-vertex positions, normals, UVs and colours, and sub-meshes that each
// index a triangle list and carry their own material.
//
// Winding: a triangle (a, b, c) faces the side of cross(b − a, c − a); closed meshes are wound
// so that this points outward.

#include <cstdint>
#include <vector>

#include "engine/draw/material.h"
#include "engine/math/bounds.h"
#include "engine/math/math.h"

namespace engine {

struct SubMesh {
  std::vector<std::uint32_t> indices;  // three per triangle
  MaterialPtr material;
};

struct Mesh {
  std::vector<vec3> positions;
  std::vector<vec3> normals;  // empty or one per position
  std::vector<vec2> uvs;      // empty or one per position
  std::vector<vec4> colors;   // empty or one per position
  std::vector<SubMesh> subMeshes;
  Bounds bounds;

  std::size_t VertexCount() const { return positions.size(); }
  std::size_t TriangleCount() const;
  void RecalculateBounds();
  /// Area-weighted smooth normals from the triangles of every sub-mesh.
  void RecalculateNormals();
};

}  // namespace engine
