#pragma once
// Merging several meshes, each placed by its own matrix, into one.

#include <span>

#include "engine/mesh/mesh.h"

namespace engine {

/// One part of a combination: a mesh (not owned; must outlive the call) and the matrix that
/// carries its coordinates into the combined mesh's space.
struct MeshPart {
  const Mesh* mesh = nullptr;
  mat4 transform{1.0f};
};

/// One mesh holding every part's vertices and triangles. Positions go through the part's
/// matrix, normals through its inverse transpose (renormalised); UVs and colours are copied.
/// Each source sub-mesh becomes one sub-mesh of the result, in part order, with its material.
/// A matrix that mirrors (negative determinant) would turn the part inside out, so its
/// triangles are rewound to keep facing outward. When some parts have normals, UVs or colours
/// and others do not, the missing ones get the values the renderer draws for absent data:
/// normal +y, UV (0, 0), colour white. Null parts are skipped; the bounds are recalculated.
Mesh CombineMeshes(std::span<const MeshPart> parts);

}  // namespace engine
