#pragma once
// Measurements of triangle meshes, in double precision: enclosed volume, surface area and the
// closedness check that physics and the slicer's tests rely on.

#include <cstddef>

#include "engine/mesh/mesh.h"

namespace engine {

/// Volume enclosed by the triangles of every sub-mesh (positive for outward winding; only
/// meaningful for a closed mesh).
double SignedVolume(const Mesh& mesh);
/// Centre of the enclosed volume of a closed mesh (the bounds' centre when it encloses none).
vec3 VolumeCentroid(const Mesh& mesh);
/// Total area of the triangles of every sub-mesh.
double SurfaceArea(const Mesh& mesh);
/// Area of the triangles of one sub-mesh.
double SubMeshArea(const Mesh& mesh, std::size_t subMesh);
/// True when, after welding vertices with equal positions, every edge is used by exactly two
/// triangles, once in each direction (closed and consistently wound). Triangles that weld to
/// fewer than three distinct vertices cover no surface and are skipped.
bool IsClosed(const Mesh& mesh);

}  // namespace engine
