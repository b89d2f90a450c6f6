#pragma once
// Procedural meshes for the fruit, knife, board and box content. Every builder returns a closed
// mesh wound outward (cross(b − a, c − a) points out of the solid), with normals, UVs in [0, 1]
// and one sub-mesh carrying `material`, centred as each function says. Seams repeat vertices
// with equal positions, so the meshes are closed after welding positions (see IsClosed).

#include <span>

#include "engine/mesh/mesh.h"

namespace engine {

/// Axis-aligned box of `size`, centred on the origin; four vertices per face.
Mesh BuildBox(vec3 size, MaterialPtr material = nullptr);
/// Box of `size` whose edges and corners are rounded with `radius` (clamped below half the
/// smallest side), `segments` ≥ 1 steps per eighth of a turn of rounding.
Mesh BuildRoundedBox(vec3 size, float radius, int segments = 3, MaterialPtr material = nullptr);
/// Ellipsoid with semi-axes `radii`, poles on ±z; `segments` ≥ 3 around z, `rings` ≥ 2.
Mesh BuildEllipsoid(vec3 radii, int segments, int rings, MaterialPtr material = nullptr);
Mesh BuildSphere(float radius, int segments, int rings, MaterialPtr material = nullptr);
/// Surface of revolution about the z axis. `profile` holds (z, r) points with z ascending and
/// r ≥ 0; an end with r = 0 closes in a pole, any other end with a flat cap. `segments` ≥ 3.
Mesh BuildRevolution(std::span<const vec2> profile, int segments, MaterialPtr material = nullptr);
/// Torus about the z axis: tube of `minorRadius` around a circle of `majorRadius` in z = 0.
Mesh BuildTorus(float majorRadius, float minorRadius, int segments, int sides,
                MaterialPtr material = nullptr);
/// A simple polygon in the xy plane (either orientation, concave allowed) extruded along z from
/// −depth/2 to +depth/2, with flat side faces and triangulated caps.
Mesh BuildExtrusion(std::span<const vec2> outline, float depth, MaterialPtr material = nullptr);

}  // namespace engine
