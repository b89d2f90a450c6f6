#pragma once
// Meshes made from the catalogue's recipes and the station's data, in model space:
//   fruit  — long along z, centred on z = 0, resting on y = 0 (its lowest point);
//   knife  — the blade in the x-y plane, its edge on y = 0, centred on z = 0, handle towards +x;
//   board  — its top face on y = 0, centred in x and z;
//   box    — body resting on y = 0; the lid is a separate mesh hinged at its back top edge.
// Every mesh is closed and wound outward, with normals and vertex colours where it needs them.

#include <memory>

#include "content/catalogue_data.h"
#include "content/station_data.h"
#include "engine/draw/material.h"
#include "engine/mesh/mesh.h"

namespace content {

/// The fruit's smooth side profile: (z, radius) points, z ascending, before the squash.
std::vector<vec2> FruitProfile(const FruitModel& model);
/// The fruit's skin mesh with vertex colours (stripes, bands); one sub-mesh with `skin`.
engine::Mesh BuildFruitMesh(const FruitModel& model, engine::MaterialPtr skin);

struct KnifeMeshes {
  engine::Mesh blade;
  engine::Mesh handle;
};
KnifeMeshes BuildKnifeMeshes(const KnifeRecipe& knife, engine::MaterialPtr blade,
                             engine::MaterialPtr handle);

/// The share of the board texture's rows, from its top, that the board's top face and rim show;
/// the rest is two bands of equal height: the long sides' grain, then the ends' (the bottom
/// band of the image).
inline constexpr float kBoardTopShare = 0.8f;
/// The board: its top face on y = 0 with a chamfered rim, rounded corners of radius `corner`,
/// textured from the three bands of one image, vertex colours darkening it towards the bottom.
engine::Mesh BuildBoardMesh(vec3 size, float corner, engine::MaterialPtr material);

struct BoxMeshes {
  engine::Mesh body;
  engine::Mesh lid;  // in the lid's frame: the hinge on its origin, the lid towards −z
  vec3 hinge{0.0f};  // the lid's origin in the body's frame
};
/// Body and lid in vertex colours over one material.
BoxMeshes BuildBoxMeshes(const BoxLook& look, engine::MaterialPtr material);

}  // namespace content
