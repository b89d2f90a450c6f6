#pragma once
// The mesh slicer: cuts a closed mesh by a plane into two closed hulls.
//
// The plane is given in world space; the mesh and both hulls are in the object's local space
// (the hulls go in the place of the cut object, with its transform). The upper hull is the part
// on the side the plane normal points to, the lower hull the rest. Every sub-mesh keeps its
// material; triangles that cross the plane are split with their attributes interpolated. The cut
// face of each hull is one set of triangles per hull in the last sub-mesh, carrying
// `capMaterial`: a new sub-mesh, or the mesh's last one when that already carries the same
// material (so repeated cuts of one piece do not pile up sub-meshes). Caps use exactly the
// points where the sides were cut, so hulls have no cracks; their normals lie along the plane
// (upper cap −normal, lower cap +normal) and their UVs map the cut face's bounding rectangle
// onto the texture region [start, end].
//
// Cut faces may be several loops (islands), concave, or ring-shaped (a loop inside another is a
// hole, by even-odd nesting). Vertices within a small tolerance of the plane count as on it.

#include <memory>
#include <optional>

#include "engine/mesh/mesh.h"

namespace engine {

struct SlicePlane {
  vec3 point{0.0f};
  vec3 normal{0.0f, 0.0f, 1.0f};  // need not be unit length
};

/// A rectangle of a texture in texture units: start is the lower-left corner, end the upper-right.
struct TextureRegion {
  vec2 start{0.0f};
  vec2 end{1.0f};
};

struct SliceResult {
  Mesh upper;
  Mesh lower;
};

/// Keeps scratch buffers between cuts, so that cutting allocates only the hulls' storage.
/// Not thread-safe: one per thread.
class MeshSlicer {
 public:
  MeshSlicer();
  ~MeshSlicer();
  MeshSlicer(const MeshSlicer&) = delete;
  MeshSlicer& operator=(const MeshSlicer&) = delete;

  /// Cuts `mesh`, placed in the world by `localToWorld`, by `plane`. Returns false, leaving
  /// `out` unspecified, when the plane does not cut the mesh (all of it lies on one side,
  /// touching allowed). Reuses the storage of `out`. Throws std::length_error for a mesh of
  /// more than 2^30 vertices.
  bool Slice(const Mesh& mesh, const mat4& localToWorld, const SlicePlane& plane,
             const TextureRegion& region, const MaterialPtr& capMaterial, SliceResult& out);
  std::optional<SliceResult> Slice(const Mesh& mesh, const mat4& localToWorld,
                                   const SlicePlane& plane, const TextureRegion& region,
                                   const MaterialPtr& capMaterial);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Cuts with a per-thread MeshSlicer (see MeshSlicer::Slice); nothing when the plane misses.
std::optional<SliceResult> SliceMesh(const Mesh& mesh, const mat4& localToWorld,
                                     const SlicePlane& plane, const TextureRegion& region,
                                     const MaterialPtr& capMaterial);

}  // namespace engine
