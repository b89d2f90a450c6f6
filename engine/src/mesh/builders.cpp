/*
 * Builds meshes with normals and texture coordinates: boxes, turned profiles, tori and extruded
 * outlines. A shape starts with Begin, which makes the one submesh that AddTriangle writes to, and
 * ends in Finish, which computes the bounds. Triangles run counter-clockwise seen from outside.
 * Smooth surfaces share vertices between triangles; a hard edge or texture seam repeats the
 * position with another normal or uv. Ellipsoids are a turned half circle, stretched afterwards.
 */
#include "engine/mesh/builders.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "mesh/internal/triangulate.h"

namespace engine {
namespace {

std::uint32_t AddVertex(Mesh& m, vec3 p, vec3 n, vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

void AddTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  auto& idx = m.subMeshes[0].indices;
  idx.push_back(a);
  idx.push_back(b);
  idx.push_back(c);
}

Mesh Begin(MaterialPtr material) {
  Mesh m;
  m.subMeshes.push_back({{}, std::move(material)});
  return m;
}

Mesh Finish(Mesh m) {
  m.RecalculateBounds();
  return m;
}

/// cos and sin of `segments` equal steps of a turn; entry `segments` repeats entry 0 exactly so
/// that seam vertices weld.
std::vector<vec2> Circle(int segments) {
  std::vector<vec2> c(static_cast<std::size_t>(segments) + 1);
  for (int j = 0; j < segments; ++j) {
    const double a = 2.0 * 3.14159265358979323846 * j / segments;
    c[j] = vec2(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
  }
  c[segments] = c[0];
  return c;
}

// The six faces of a box: normal axis and sign, then the u and v axes with u × v = normal.
struct BoxFace {
  int axis;
  float sign;
  int u, v;
};
// With u × v along the normal, the corners −u−v, +u−v, +u+v run counter-clockwise from outside on
// negative faces too.
constexpr BoxFace kFaces[6] = {{0, 1, 1, 2},  {0, -1, 2, 1}, {1, 1, 2, 0},
                               {1, -1, 0, 2}, {2, 1, 0, 1},  {2, -1, 1, 0}};

/// Grid coordinates along one axis of a rounded box face: the rounding from −h to −(h − r) in
/// `s` steps of equal angle, then from h − r to h. The ends are exactly ±h so that faces weld.
std::vector<float> RoundedGrid(float h, float r, int s) {
  std::vector<float> g(2 * static_cast<std::size_t>(s) + 2);
  for (int k = 0; k <= s; ++k) {
    // The tangent gives equal angles, not equal distances. For h = 1, r = 0.2, s = 2 the offsets
    // are 0.2, 0.083 and 0, which gives −1, −0.883, −0.8 and, mirrored, 0.8, 0.883, 1.
    const float t = r * std::tan(0.25f * kPi * static_cast<float>(s - k) / static_cast<float>(s));
    g[k] = -(h - r) - t;
    g[g.size() - 1 - k] = (h - r) + t;
  }
  g.front() = -h;
  g.back() = h;
  return g;
}

}  // namespace

Mesh BuildBox(vec3 size, MaterialPtr material) {
  Mesh m = Begin(std::move(material));
  const vec3 h = size * 0.5f;
  for (const BoxFace& f : kFaces) {
    vec3 n(0.0f), u(0.0f), v(0.0f);
    n[f.axis] = f.sign;
    u[f.u] = h[f.u];
    v[f.v] = h[f.v];
    const vec3 c = n * h[f.axis];
    const auto a = AddVertex(m, c - u - v, n, {0, 0});
    const auto b = AddVertex(m, c + u - v, n, {1, 0});
    const auto d = AddVertex(m, c + u + v, n, {1, 1});
    const auto e = AddVertex(m, c - u + v, n, {0, 1});
    AddTriangle(m, a, b, d);
    AddTriangle(m, a, d, e);
  }
  return Finish(std::move(m));
}

Mesh BuildRoundedBox(vec3 size, float radius, int segments, MaterialPtr material) {
  const vec3 h = size * 0.5f;
  // Capped below the smallest half side, so that the inner box keeps some thickness: a 2 × 2 × 1
  // box with radius 0.6 gets 0.49.
  const float r = std::min(radius, 0.98f * std::min({h.x, h.y, h.z}));
  if (r <= 0.0f) return BuildBox(size, std::move(material));
  const int s = std::max(segments, 1);
  Mesh m = Begin(std::move(material));
  const std::vector<float> grid[3] = {RoundedGrid(h.x, r, s), RoundedGrid(h.y, r, s),
                                      RoundedGrid(h.z, r, s)};
  const vec3 inner = h - vec3(r);
  const auto count = static_cast<std::uint32_t>(grid[0].size());
  const float last = static_cast<float>(count - 1);
  for (const BoxFace& f : kFaces) {
    const std::uint32_t base = static_cast<std::uint32_t>(m.positions.size());
    for (std::uint32_t j = 0; j < count; ++j) {
      for (std::uint32_t i = 0; i < count; ++i) {
        vec3 q;
        q[f.axis] = f.sign * h[f.axis];
        q[f.u] = grid[f.u][i];
        q[f.v] = grid[f.v][j];
        // The nearest point of the inner box. q lies r beyond it along the face axis, so q − core
        // is never zero; in the flat middle it is the face normal times r, and towards edges and
        // corners it leans outward.
        const vec3 core = glm::clamp(q, -inner, inner);
        const vec3 n = glm::normalize(q - core);
        AddVertex(m, core + n * r, n, {static_cast<float>(i) / last, static_cast<float>(j) / last});
      }
    }
    for (std::uint32_t j = 0; j + 1 < count; ++j) {
      for (std::uint32_t i = 0; i + 1 < count; ++i) {
        const std::uint32_t a = base + j * count + i, b = a + 1, c = a + count + 1, d = a + count;
        AddTriangle(m, a, b, c);
        AddTriangle(m, a, c, d);
      }
    }
  }
  return Finish(std::move(m));
}

// Turns a profile of (z, radius) points about the z axis. z has to rise along it for a tube to
// face outward: from (−1, 1) to (1, 1) the tangent (2, 0) gives the normal (1, 0), away from the
// axis.
Mesh BuildRevolution(std::span<const vec2> profile, int segments, MaterialPtr material) {
  assert(profile.size() >= 2 && segments >= 3 && "a profile needs two points and three segments");
  Mesh m = Begin(std::move(material));
  const std::vector<vec2> circle = Circle(segments);
  const std::size_t rings = profile.size();
  float maxR = 0.0f;
  for (vec2 p : profile) maxR = std::max(maxR, p.y);
  // Relative to the largest radius, so the test does not depend on scale. A pole end closes in a
  // point and gets no cap.
  auto isPole = [&](std::size_t i) { return profile[i].y <= 1e-6f * maxR; };
  const bool startPole = isPole(0), endPole = isPole(rings - 1);

  // v runs along the profile by arc length.
  std::vector<float> along(rings, 0.0f);
  for (std::size_t i = 1; i < rings; ++i)
    along[i] = along[i - 1] + glm::length(profile[i] - profile[i - 1]);
  const float total = along.back() > 0.0f ? along.back() : 1.0f;

  // One more than segments: the seam column exists twice, with u = 0 and u = 1, or the texture
  // would run backwards across the last segment.
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (std::size_t i = 0; i < rings; ++i) {
    const bool pole = (i == 0 && startPole) || (i == rings - 1 && endPole);
    const float r = pole ? 0.0f : profile[i].y, z = profile[i].x;
    // Outward normal in the (radius, z) half plane: the profile tangent turned a quarter.
    const vec2 t = profile[std::min(i + 1, rings - 1)] - profile[i == 0 ? 0 : i - 1];
    // The tangent spans both neighbours, which smooths the normals. Giving a point twice makes a
    // hard edge: in p, q, q, r the first q gets the slope of p–q, the second that of q–r.
    vec2 nrz = glm::length(t) > 0.0f ? glm::normalize(vec2(t.x, -t.y)) : vec2(1, 0);
    if (pole) nrz = vec2(0.0f, i == 0 ? -1.0f : 1.0f);
    for (int j = 0; j <= segments; ++j) {
      const vec2 c = circle[j];
      AddVertex(m, vec3(c * r, z), vec3(c * nrz.x, nrz.y),
                {static_cast<float>(j) / static_cast<float>(segments), along[i] / total});
    }
  }
  for (std::uint32_t i = 0; i + 1 < rings; ++i) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      const std::uint32_t a = i * stride + j, b = a + 1, c = a + stride, d = c + 1;
      // A pole ring is a single point, so one triangle of each quad there has no area and is left
      // out: a b c at the start, b d c at the end.
      if (!(i == 0 && startPole)) AddTriangle(m, a, b, c);
      if (!(i + 2 == rings && endPole)) AddTriangle(m, b, d, c);
    }
  }
  // Flat caps: a centre and a ring of their own, facing −z at the start and +z at the end.
  for (int end = 0; end < 2; ++end) {
    const std::size_t i = end == 0 ? 0 : rings - 1;
    if (end == 0 ? startPole : endPole) continue;
    const vec3 n(0, 0, end == 0 ? -1.0f : 1.0f);
    const float r = profile[i].y, z = profile[i].x;
    const auto centre = AddVertex(m, vec3(0, 0, z), n, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (int j = 0; j <= segments; ++j)
      AddVertex(m, vec3(circle[j] * r, z), n, circle[j] * 0.5f + 0.5f);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      if (end == 0)
        AddTriangle(m, centre, first + j + 1, first + j);
      else
        AddTriangle(m, centre, first + j, first + j + 1);
    }
  }
  return Finish(std::move(m));
}

// The profile is a unit half circle from z = −1 to 1; rings = 4 gives z = −1, −0.707, 0, 0.707, 1.
// Fewer than two rings count as two.
Mesh BuildEllipsoid(vec3 radii, int segments, int rings, MaterialPtr material) {
  std::vector<vec2> profile(static_cast<std::size_t>(std::max(rings, 2)) + 1);
  for (std::size_t i = 0; i < profile.size(); ++i) {
    const double a = 3.14159265358979323846 * static_cast<double>(i) / (profile.size() - 1);
    profile[i] = vec2(static_cast<float>(-std::cos(a)), static_cast<float>(std::sin(a)));
  }
  profile.front() = vec2(-1, 0);
  profile.back() = vec2(1, 0);
  Mesh m = BuildRevolution(profile, segments, std::move(material));
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    m.positions[i] *= radii;
    // Normals divide by the radii where positions multiply, or they would tilt off the stretched
    // surface: with radii (2, 1, 1), (0.707, 0.707, 0) becomes (0.447, 0.894, 0). No radius may be
    // zero.
    m.normals[i] = glm::normalize(m.normals[i] / radii);
  }
  // BuildRevolution took the bounds of the unit sphere, before the stretch.
  return Finish(std::move(m));
}

Mesh BuildSphere(float radius, int segments, int rings, MaterialPtr material) {
  return BuildEllipsoid(vec3(radius), segments, rings, std::move(material));
}

Mesh BuildTorus(float majorRadius, float minorRadius, int segments, int sides,
                MaterialPtr material) {
  assert(segments >= 3 && sides >= 3 && "a torus needs three segments and three sides");
  Mesh m = Begin(std::move(material));
  const std::vector<vec2> around = Circle(segments), tube = Circle(sides);
  const auto stride = static_cast<std::uint32_t>(sides + 1);
  for (int j = 0; j <= segments; ++j) {
    for (int k = 0; k <= sides; ++k) {
      const vec3 n(around[j] * tube[k].x, tube[k].y);
      // The tube's circle stands in the plane through the z axis: with radii 2 and 0.5 it goes
      // from 2.5 at k = 0 to 1.5 half way round.
      const vec3 p(around[j] * (majorRadius + minorRadius * tube[k].x), minorRadius * tube[k].y);
      AddVertex(m, p, n,
                {static_cast<float>(j) / static_cast<float>(segments),
                 static_cast<float>(k) / static_cast<float>(sides)});
    }
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(sides); ++k) {
      const std::uint32_t a = j * stride + k, b = a + stride, c = a + 1, d = b + 1;
      AddTriangle(m, a, b, c);
      AddTriangle(m, b, d, c);
    }
  }
  return Finish(std::move(m));
}

Mesh BuildExtrusion(std::span<const vec2> outline, float depth, MaterialPtr material) {
  assert(outline.size() >= 3 && "an outline needs three points");
  Mesh m = Begin(std::move(material));
  std::vector<vec2> ring(outline.begin(), outline.end());
  double area = 0;
  // Twice the signed area, with j starting at the last point so that the closing edge counts; a
  // counter-clockwise unit square gives 2. Clockwise outlines are reversed, as the side normals
  // and the winding rely on the order.
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    area += static_cast<double>(ring[j].x) * ring[i].y - static_cast<double>(ring[i].x) * ring[j].y;
  if (area < 0) std::reverse(ring.begin(), ring.end());
  const float z0 = -0.5f * depth, z1 = 0.5f * depth;
  vec2 lo = ring[0], hi = ring[0];
  float perimeter = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    lo = glm::min(lo, ring[i]);
    hi = glm::max(hi, ring[i]);
    perimeter += glm::length(ring[(i + 1) % ring.size()] - ring[i]);
  }
  // Sides: one quad per edge with its own flat normal; u runs along the outline.
  float run = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
    const vec2 e = b - a;
    const float len = glm::length(e);
    // The edge turned a quarter clockwise points out of the ring: (1, 0) along the bottom gives
    // (0, −1). A repeated point makes an edge without length, which gets a zero normal instead of
    // a division by zero.
    const vec3 n = len > 0 ? vec3(e.y / len, -e.x / len, 0) : vec3(0);
    const float u0 = run / perimeter, u1 = (run + len) / perimeter;
    run += len;
    const auto v0 = AddVertex(m, vec3(a, z0), n, {u0, 0});
    const auto v1 = AddVertex(m, vec3(b, z0), n, {u1, 0});
    const auto v2 = AddVertex(m, vec3(b, z1), n, {u1, 1});
    const auto v3 = AddVertex(m, vec3(a, z1), n, {u0, 1});
    AddTriangle(m, v0, v1, v2);
    AddTriangle(m, v0, v2, v3);
  }
  // Caps from one triangulation, counter-clockwise seen from +z.
  std::vector<glm::dvec2> pts(ring.begin(), ring.end());
  const std::uint32_t start = 0;
  std::vector<std::uint32_t> tris;
  detail::PolygonTriangulator().Triangulate(pts, std::span(&start, 1), tris);
  const vec2 extent = glm::max(hi - lo, vec2(1e-12f));
  for (int cap = 0; cap < 2; ++cap) {
    const vec3 n(0, 0, cap == 0 ? -1.0f : 1.0f);
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    // Appended in ring order, so base plus a triangulation index is this cap's copy of that point.
    for (vec2 p : ring) AddVertex(m, vec3(p, cap == 0 ? z0 : z1), n, (p - lo) / extent);
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
      // Swapping the last two corners turns the triangle to face −z.
      if (cap == 0)
        AddTriangle(m, base + tris[t], base + tris[t + 2], base + tris[t + 1]);
      else
        AddTriangle(m, base + tris[t], base + tris[t + 1], base + tris[t + 2]);
    }
  }
  return Finish(std::move(m));
}

}  // namespace engine
