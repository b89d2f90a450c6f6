/*
 * Turns recipe numbers into vertex data. Each builder asks the engine for a simple solid (a
 * revolution, an extrusion or a box), then shifts its vertices into the model's own frame.
 * Painting is per vertex and often reads the vertex position, so whether a mesh is painted before
 * or after it is moved is part of the result. Parts sharing a material are merged by Append, and
 * nothing is kept between calls.
 */
#include "content/models.h"

#include <algorithm>
#include <cmath>

#include "engine/mesh/builders.h"

namespace content {

namespace {

using engine::Mesh;

/// Catmull-Rom through the profile's control points, clamped to r ≥ 0.
float SmoothRadius(const std::vector<vec2>& p, float t) {
  // The search stops at the last segment, so a t past the final point still has a valid pair; the
  // profile needs at least two points. With points at 0, 0.5 and 1, t = 0.7 ends on i = 2, the
  // segment from 0.5 to 1.
  std::size_t i = 1;
  while (i + 1 < p.size() && t > p[i].x) ++i;
  const vec2 p1 = p[i - 1], p2 = p[i];
  // At either end the missing neighbour is the segment continued in a straight line, which makes
  // the tangent there the segment's own slope.
  const vec2 p0 = i >= 2 ? p[i - 2] : p1 - (p2 - p1);
  const vec2 p3 = i + 1 < p.size() ? p[i + 1] : p2 + (p2 - p1);
  const float u = std::clamp((t - p1.x) / std::max(1e-6f, p2.x - p1.x), 0.0f, 1.0f);
  // Tangents scaled to the segment's length in t keep the curve from overshooting.
  const float d = p2.x - p1.x;
  const float m1 = (p2.y - p0.y) / std::max(1e-6f, p2.x - p0.x) * d;
  const float m2 = (p3.y - p1.y) / std::max(1e-6f, p3.x - p1.x) * d;
  const float u2 = u * u, u3 = u2 * u;
  const float r = (2 * u3 - 3 * u2 + 1) * p1.y + (u3 - 2 * u2 + u) * m1 +
                  (-2 * u3 + 3 * u2) * p2.y + (u3 - u2) * m2;
  return std::max(0.0f, r);
}

float Frac(float x) { return x - std::floor(x); }

vec4 SkinColor(const FruitModel& m, float angle, float t) {
  vec4 c = m.skin;
  if (m.stripes) {
    // A soft-edged stripe: blend over a tenth of a period at both edges.
    const float phase = Frac(angle / (2 * engine::kPi) * static_cast<float>(m.stripes->count));
    // With a width of 0.3, phase 0.04 gives k = 0.5 and phase 0.15 gives 1. A stripe narrower than
    // 0.16 never reaches its full colour: at width 0.1 the middle peaks at 0.625.
    const float w = m.stripes->width, soft = 0.08f;
    float k = 0;
    if (phase < w) k = std::min({1.0f, phase / soft, (w - phase) / soft});
    c = glm::mix(c, m.stripes->color, std::clamp(k, 0.0f, 1.0f));
  }
  // Bands cover the stripes, and where two bands overlap the later one wins. The small margin
  // keeps a vertex lying on a band's edge inside it despite rounding.
  for (const Band& b : m.bands)
    if (t >= b.from - 1e-4f && t <= b.to + 1e-4f) c = b.color;
  return c;
}

void ScaleMesh(Mesh& mesh, vec3 scale, vec3 offset) {
  for (vec3& p : mesh.positions) p = p * scale + offset;
  // Normals are divided by the scale to stay perpendicular to the stretched surface, so no scale
  // component may be zero.
  for (vec3& n : mesh.normals) n = glm::normalize(n / scale);
  mesh.RecalculateBounds();
}

void Colour(Mesh& mesh, vec4 color) { mesh.colors.assign(mesh.positions.size(), color); }

/// Appends `part` to `into` (same material assumed: indices go to sub-mesh 0).
void Append(Mesh& into, const Mesh& part) {
  // Taken before the insert: with 24 vertices already there, the part's index 3 becomes 27. Both
  // meshes must be coloured by now, or the colours would fall out of step with the positions.
  const auto base = static_cast<std::uint32_t>(into.positions.size());
  into.positions.insert(into.positions.end(), part.positions.begin(), part.positions.end());
  into.normals.insert(into.normals.end(), part.normals.begin(), part.normals.end());
  into.uvs.insert(into.uvs.end(), part.uvs.begin(), part.uvs.end());
  into.colors.insert(into.colors.end(), part.colors.begin(), part.colors.end());
  for (const auto& sub : part.subMeshes)
    for (std::uint32_t i : sub.indices) into.subMeshes[0].indices.push_back(base + i);
  into.RecalculateBounds();
}

}  // namespace

std::vector<vec2> FruitProfile(const FruitModel& m) {
  constexpr int kSamples = 28;
  std::vector<vec2> out;
  out.reserve(kSamples + 1);
  for (int i = 0; i <= kSamples; ++i) {
    const float t = static_cast<float>(i) / kSamples;
    out.emplace_back((t - 0.5f) * m.length, m.radius * SmoothRadius(m.profile, t));
  }
  return out;
}

Mesh BuildFruitMesh(const FruitModel& m, engine::MaterialPtr skin) {
  const std::vector<vec2> profile = FruitProfile(m);
  Mesh mesh = engine::BuildRevolution(profile, 16, std::move(skin));
  float maxR = 0;
  for (const vec2 p : profile) maxR = std::max(maxR, p.y);
  // Colour before squashing: the angle is that of the round cross-section.
  mesh.colors.resize(mesh.positions.size());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const vec3 p = mesh.positions[i];
    // Undoes the z mapping of FruitProfile to get t back, and shifts atan2's −π..π to 0..2π for
    // the stripe phase.
    mesh.colors[i] = SkinColor(m, std::atan2(p.y, p.x) + engine::kPi, p.z / m.length + 0.5f);
  }
  // The lift equals the squashed radius at the widest point: with maxR 0.1 and squash.y 0.8 the
  // underside lies at −0.08 and is raised to 0.
  ScaleMesh(mesh, {m.squash.x, m.squash.y, 1.0f}, {0.0f, maxR * m.squash.y, 0.0f});
  return mesh;
}

KnifeMeshes BuildKnifeMeshes(const KnifeRecipe& k, engine::MaterialPtr blade,
                             engine::MaterialPtr handle) {
  KnifeMeshes out;
  out.blade = engine::BuildExtrusion(k.outline, k.thickness, std::move(blade));
  float minX = 0, maxX = 0, maxY = 0;
  for (const vec2 p : k.outline) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  out.blade.colors.resize(out.blade.positions.size());
  for (std::size_t i = 0; i < out.blade.positions.size(); ++i) {
    const vec3 p = out.blade.positions[i];
    vec4 c = k.bladeColor;
    if (k.pattern && std::sin((p.x - minX) * 40.0f + p.y * 90.0f) > 0.55f) c = *k.pattern;
    if (p.y < maxY * 0.16f) c = k.edgeColor;
    out.blade.colors[i] = c;
  }
  // The handle: a rounded rod along +x from the heel, at two thirds of the blade's height.
  const float r = k.handleRadius, len = k.handleLength;
  const std::vector<vec2> rod = {{0.0f, r * 0.9f},        {len * 0.02f, r}, {len * 0.9f, r},
                                 {len * 0.97f, r * 0.8f}, {len, r * 0.35f}, {len, 0.0f}};
  out.handle = engine::BuildRevolution(rod, 14, std::move(handle));
  // A quarter turn about y lays the rod's z axis along x; being a rotation, it keeps the winding.
  // The 0.004 pulls the rod's start back past the blade's end so that the two overlap.
  for (vec3& p : out.handle.positions) p = {p.z + maxX - 0.004f, p.y + maxY * 0.62f, -p.x};
  for (vec3& n : out.handle.normals) n = {n.z, n.y, -n.x};
  out.handle.colors.resize(out.handle.positions.size());
  for (std::size_t i = 0; i < out.handle.positions.size(); ++i)
    out.handle.colors[i] =
        out.handle.positions[i].x < maxX + len * 0.14f ? k.bandColor : k.handleColor;
  out.handle.RecalculateBounds();
  return out;
}

Mesh BuildBoardMesh(vec3 size, float corner, engine::MaterialPtr top) {
  Mesh mesh = engine::BuildRoundedBox(size, std::min(corner, size.y * 0.45f), 2, std::move(top));
  ScaleMesh(mesh, vec3(1.0f), {0.0f, -size.y / 2, 0.0f});
  return mesh;
}

BoxMeshes BuildBoxMeshes(const BoxLook& look, engine::MaterialPtr wood) {
  const engine::MaterialPtr& trim = wood;
  BoxMeshes out;
  const vec3 s = look.size;
  const float bodyH = s.y - look.lidHeight;
  out.body = engine::BuildRoundedBox({s.x, bodyH, s.z}, 0.012f, 2, wood);
  ScaleMesh(out.body, vec3(1.0f), {0.0f, bodyH / 2, 0.0f});
  // Colour repaints every vertex, so the body has to be painted before the bands and the lock are
  // appended.
  Colour(out.body, look.color);
  // Metal bands round the body and a lock on its front.
  for (float x : {-s.x * 0.32f, s.x * 0.32f}) {
    // Slightly larger than the body, so the band's faces stand clear of it instead of flickering
    // in the same plane.
    Mesh band = engine::BuildBox({s.x * 0.07f, bodyH * 1.01f, s.z * 1.03f}, trim);
    ScaleMesh(band, vec3(1.0f), {x, bodyH / 2, 0.0f});
    Colour(band, look.trim);
    Append(out.body, band);
  }
  Mesh lock = engine::BuildBox({s.x * 0.14f, bodyH * 0.4f, 0.02f}, trim);
  ScaleMesh(lock, vec3(1.0f), {0.0f, bodyH * 0.75f, -s.z / 2 - 0.008f});
  Colour(lock, look.lock);
  Append(out.body, lock);
  // The lid, built hinged at its back top edge (+z), lying towards −z.
  out.hinge = {0.0f, bodyH, s.z / 2};
  out.lid = engine::BuildRoundedBox({s.x, look.lidHeight, s.z}, 0.02f, 2, wood);
  ScaleMesh(out.lid, vec3(1.0f), {0.0f, look.lidHeight / 2, -s.z / 2});
  Colour(out.lid, {glm::min(vec3(look.color) * 1.12f, vec3(1.0f)), 1.0f});
  for (float x : {-s.x * 0.32f, s.x * 0.32f}) {
    Mesh band = engine::BuildBox({s.x * 0.07f, look.lidHeight * 1.04f, s.z * 1.03f}, trim);
    ScaleMesh(band, vec3(1.0f), {x, look.lidHeight / 2, -s.z / 2});
    Colour(band, look.trim);
    Append(out.lid, band);
  }
  return out;
}

}  // namespace content
