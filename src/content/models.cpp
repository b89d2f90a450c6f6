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
    const float phase =
        Frac((angle / (2 * engine::kPi) + m.twist * t) * static_cast<float>(m.stripes->count));
    const float w = m.stripes->width, soft = 0.08f;
    float k = 0;
    if (phase < w) k = std::min({1.0f, phase / soft, (w - phase) / soft});
    c = glm::mix(c, m.stripes->color, std::clamp(k, 0.0f, 1.0f));
  }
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
  // Evenly along the length, and also at every control point and on both sides of every band's
  // edge: a stalk, a node or a band stays as sharp as its recipe draws it.
  constexpr int kSamples = 28;
  constexpr float kEdge = 0.004f;
  std::vector<float> ts;
  for (int i = 0; i <= kSamples; ++i) ts.push_back(static_cast<float>(i) / kSamples);
  for (const vec2 p : m.profile) ts.push_back(p.x);
  for (const Band& b : m.bands)
    for (const float t : {b.from - kEdge, b.from, b.to, b.to + kEdge})
      if (t > 0 && t < 1) ts.push_back(t);
  std::sort(ts.begin(), ts.end());
  std::vector<vec2> out;
  for (const float t : ts) {
    if (!out.empty() && t - (out.back().x / m.length + 0.5f) < kEdge * 0.5f) continue;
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
    mesh.colors[i] = SkinColor(m, std::atan2(p.y, p.x) + engine::kPi, p.z / m.length + 0.5f);
  }
  ScaleMesh(mesh, {m.squash.x, m.squash.y, 1.0f}, {0.0f, maxR * m.squash.y, 0.0f});
  if (m.bend != 0) {
    // Bent sideways in an arc, the middle on the axis and the ends `bend` × the length off it;
    // the normals turn with the surface's slope.
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
      const float u = mesh.positions[i].z / (m.length * 0.5f);
      mesh.positions[i].x += m.bend * m.length * u * u;
      const float slope = 4.0f * m.bend * u;  // dx/dz
      vec3& n = mesh.normals[i];
      n = glm::normalize(vec3(n.x, n.y, n.z - slope * n.x));
    }
    mesh.RecalculateBounds();
  }
  return mesh;
}

namespace {

/// Builds a mesh region by region: a region's vertices get the area-weighted normals of its own
/// triangles, so a crease lies where two regions meet (the ridge of a bevel, a blade's spine).
class Regions {
 public:
  explicit Regions(Mesh& mesh) : m_(mesh) {
    if (m_.subMeshes.empty()) m_.subMeshes.emplace_back();
  }
  void Begin() {
    vertexStart_ = m_.positions.size();
    indexStart_ = m_.subMeshes[0].indices.size();
  }
  std::uint32_t Vertex(vec3 p, vec4 color) {
    m_.positions.push_back(p);
    m_.normals.emplace_back(0.0f);
    m_.uvs.emplace_back(p.x, p.y);
    m_.colors.push_back(color);
    return static_cast<std::uint32_t>(m_.positions.size() - 1);
  }
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m_.subMeshes[0].indices.insert(m_.subMeshes[0].indices.end(), {a, b, c});
  }
  /// Two triangles; the quad faces the side of cross(b − a, c − a).
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  void End() {
    const std::vector<std::uint32_t>& idx = m_.subMeshes[0].indices;
    for (std::size_t i = indexStart_; i + 2 < idx.size(); i += 3) {
      const vec3 a = m_.positions[idx[i]], b = m_.positions[idx[i + 1]],
                 c = m_.positions[idx[i + 2]];
      const vec3 n = glm::cross(b - a, c - a);
      for (int k = 0; k < 3; ++k) m_.normals[idx[i + k]] += n;
    }
    for (std::size_t v = vertexStart_; v < m_.normals.size(); ++v) {
      const float len = glm::length(m_.normals[v]);
      m_.normals[v] = len > 0 ? m_.normals[v] / len : vec3(0.0f, 1.0f, 0.0f);
    }
  }

 private:
  Mesh& m_;
  std::size_t vertexStart_ = 0, indexStart_ = 0;
};

vec4 Shade(vec4 c, float k) { return {glm::clamp(vec3(c) * k, 0.0f, 1.0f), c.w}; }
vec4 Toward(vec4 c, vec4 to, float k) { return glm::mix(c, to, std::clamp(k, 0.0f, 1.0f)); }

/// The blade's x-y grid: columns over x from tip to heel, rows from the edge up, the first two
/// rows bounding the bevel and the rest spreading over the flat to the spine. A hole gets one
/// cell of its own, a square kHoleCell × its radius from its centre.
struct BladeGrid {
  BladeGrid(const KnifeRecipe& k, const BladeShape& s) : shape(s) {
    for (const vec2 p : s.edge) xs.push_back(p.x);
    for (const vec2 p : s.spine) xs.push_back(p.x);
    float cellLo = 1e9f, cellHi = -1e9f;
    if (k.hole) {
      cellLo = k.hole->center.x - k.hole->radius * kHoleCell;
      cellHi = k.hole->center.x + k.hole->radius * kHoleCell;
      xs.insert(xs.end(), {cellLo, cellHi});
    }
    std::sort(xs.begin(), xs.end());
    std::vector<float> cols;
    for (const float x : xs) {
      if (!cols.empty() && x - cols.back() < 1e-4f) continue;
      // Columns no wider than 12 mm carry the sheen's gradient, except inside the hole's cell.
      if (!cols.empty() && !(cols.back() >= cellLo - 1e-5f && x <= cellHi + 1e-5f)) {
        const int steps = static_cast<int>(std::ceil((x - cols.back()) / 0.012f));
        const float from = cols.back();
        for (int i = 1; i < steps; ++i) cols.push_back(from + (x - from) * i / steps);
      }
      cols.push_back(x);
    }
    xs = std::move(cols);
    for (int i = 0; i <= 8; ++i) ws.push_back(static_cast<float>(i) / 8.0f);
    if (k.hole) {
      const float x = k.hole->center.x, s0 = k.hole->radius * kHoleCell;
      const float lo = Flat(x, 0.0f).y, hi = Flat(x, 1.0f).y;
      const float wLo = (k.hole->center.y - s0 - lo) / (hi - lo);
      const float wHi = (k.hole->center.y + s0 - lo) / (hi - lo);
      std::erase_if(ws, [&](float w) { return w > wLo - 0.02f && w < wHi + 0.02f; });
      ws.insert(ws.end(), {wLo, wHi});
      std::sort(ws.begin(), ws.end());
      holeCol = static_cast<int>(
          std::find_if(xs.begin(), xs.end(), [&](float c) { return c >= cellLo - 1e-5f; }) -
          xs.begin());
      holeRow = static_cast<int>(std::find(ws.begin(), ws.end(), wLo) - ws.begin()) + 1;
    }
  }
  int Columns() const { return static_cast<int>(xs.size()); }
  int Rows() const { return static_cast<int>(ws.size()) + 1; }
  float Bottom(float x) const { return shape.Edge(x); }
  /// Never quite zero high: a pointed tip keeps a 3 mm column, so no triangle degenerates.
  float Top(float x) const { return std::max(shape.Spine(x), Bottom(x) + 0.003f); }
  float Bevel(float x) const { return std::min(shape.bevel, 0.45f * (Top(x) - Bottom(x))); }
  /// A point of the flat, w from its bottom (the bevel's ridge, 0) to the spine (1).
  vec2 Flat(float x, float w) const {
    const float lo = Bottom(x) + Bevel(x);
    return {x, lo + (Top(x) - lo) * w};
  }
  vec2 At(int col, int row) const {
    const float x = xs[static_cast<std::size_t>(col)];
    return row == 0 ? vec2(x, Bottom(x)) : Flat(x, ws[static_cast<std::size_t>(row - 1)]);
  }

  const BladeShape& shape;
  std::vector<float> xs, ws;
  int holeCol = -1, holeRow = -1;  // the hole's cell: from column holeCol and row holeRow
};

/// The blade's face colour: the metal reflecting a bright sky towards the spine and the dark
/// counter towards the edge, with a diagonal sheen across the middle and, on patterned steel,
/// its waves.
vec4 BladeFaceColor(const KnifeRecipe& k, const BladeShape& s, vec2 p, float up) {
  const float env = 0.8f + 0.34f * up * up * (3 - 2 * up);
  vec4 c = Shade(k.bladeColor, env);
  if (k.pattern && std::sin((p.x - s.tip) * 40.0f + p.y * 90.0f) > 0.55f)
    c = Shade(*k.pattern, env);
  const float band = (p.x - (s.tip + 0.42f * (s.heel - s.tip))) + (p.y - 0.08f) * 0.9f;
  return Toward(c, vec4(1.0f), 0.42f * std::exp(-band * band / (0.045f * 0.045f)));
}

Mesh BuildBlade(const KnifeRecipe& k, engine::MaterialPtr material) {
  const BladeShape shape(k);
  const BladeGrid g(k, shape);
  Mesh mesh;
  mesh.subMeshes.push_back({{}, std::move(material)});
  Regions out(mesh);
  const int cols = g.Columns(), rows = g.Rows();
  const float half = k.thickness / 2, edgeHalf = std::min(half * 0.1f, 0.0006f);
  auto point = [&](int c, int r, float side) {
    const vec2 p = g.At(c, r);
    return vec3(p, side * (r == 0 ? edgeHalf : half));
  };
  auto up = [&](int c, int r) {
    const vec2 p = g.At(c, r);
    const float x = p.x;
    return std::clamp((p.y - g.Bottom(x)) / (g.Top(x) - g.Bottom(x)), 0.0f, 1.0f);
  };
  const vec4 bevel = Toward(Shade(k.bladeColor, 1.12f), k.edgeColor, 0.55f);
  const bool hasHole = g.holeCol >= 0;
  for (const float side : {-1.0f, 1.0f}) {
    // The faces wind towards −z at the front (side −1) and +z at the back.
    auto quad = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
      if (side < 0)
        out.Quad(a, d, c, b);
      else
        out.Quad(a, b, c, d);
    };
    // The bevel: rows 0 and 1, from the edge line up to the ridge.
    out.Begin();
    std::vector<std::uint32_t> ids;
    for (int c = 0; c < cols; ++c)
      for (int r = 0; r < 2; ++r)
        ids.push_back(
            out.Vertex(point(c, r, side), r == 0 ? Toward(k.edgeColor, vec4(1.0f), 0.4f) : bevel));
    for (int c = 0; c + 1 < cols; ++c) {
      const auto i = static_cast<std::size_t>(c) * 2;
      quad(ids[i], ids[i + 2], ids[i + 3], ids[i + 1]);
    }
    out.End();
    // The flat, rows 1 … rows − 1, less the hole's cell.
    out.Begin();
    ids.clear();
    const int flatRows = rows - 1;
    for (int c = 0; c < cols; ++c)
      for (int r = 1; r < rows; ++r)
        ids.push_back(
            out.Vertex(point(c, r, side), BladeFaceColor(k, shape, g.At(c, r), up(c, r))));
    auto id = [&](int c, int r) { return ids[static_cast<std::size_t>(c * flatRows + (r - 1))]; };
    for (int c = 0; c + 1 < cols; ++c)
      for (int r = 1; r + 1 < rows; ++r)
        if (!(c == g.holeCol && r == g.holeRow))
          quad(id(c, r), id(c + 1, r), id(c + 1, r + 1), id(c, r + 1));
    if (hasHole) {
      // The ring between the cell's corners and the hole, counter-clockwise from +z: the corners
      // at −45°, 45°, 135° and 225°, the circle's points every 22.5° from −45°.
      const int c = g.holeCol, r = g.holeRow;
      const std::uint32_t corner[4] = {id(c + 1, r), id(c + 1, r + 1), id(c, r + 1), id(c, r)};
      std::uint32_t ring[17];
      for (int j = 0; j < 16; ++j) {
        const float a = engine::kPi * (-0.25f + j / 8.0f);
        const vec2 p = k.hole->center + k.hole->radius * vec2(std::cos(a), std::sin(a));
        ring[j] = out.Vertex(vec3(p, side * half), BladeFaceColor(k, shape, p, up(c, r)));
      }
      ring[16] = ring[0];
      auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t cc) {
        if (side < 0)
          out.Triangle(a, cc, b);
        else
          out.Triangle(a, b, cc);
      };
      for (int q = 0; q < 4; ++q) {
        const std::uint32_t from = corner[q], to = corner[(q + 1) % 4];
        const int j = 4 * q;
        tri(from, to, ring[j + 2]);
        tri(ring[j + 1], ring[j], from);
        tri(ring[j + 2], ring[j + 1], from);
        tri(ring[j + 3], ring[j + 2], to);
        tri(ring[j + 4], ring[j + 3], to);
      }
    }
    out.End();
  }
  auto metal = [&](int c, int r, float side, float k0) {
    return out.Vertex(point(c, r, side), Shade(k.bladeColor, k0));
  };
  // The edge line (a hair wide), the spine, the tip and the heel close the blade.
  out.Begin();
  for (int c = 0; c + 1 < cols; ++c) {
    const vec4 e = Toward(k.edgeColor, vec4(1.0f), 0.5f);
    out.Quad(out.Vertex(point(c, 0, -1), e), out.Vertex(point(c + 1, 0, -1), e),
             out.Vertex(point(c + 1, 0, 1), e), out.Vertex(point(c, 0, 1), e));
  }
  out.End();
  out.Begin();
  for (int c = 0; c + 1 < cols; ++c)
    out.Quad(metal(c, rows - 1, -1, 0.95f), metal(c, rows - 1, 1, 0.95f),
             metal(c + 1, rows - 1, 1, 0.95f), metal(c + 1, rows - 1, -1, 0.95f));
  out.End();
  for (const int c : {0, cols - 1}) {
    out.Begin();
    for (int r = 0; r + 1 < rows; ++r) {
      const std::uint32_t f0 = metal(c, r, -1, 0.85f), f1 = metal(c, r + 1, -1, 0.85f),
                          b1 = metal(c, r + 1, 1, 0.85f), b0 = metal(c, r, 1, 0.85f);
      if (c == 0)
        out.Quad(f0, b0, b1, f1);
      else
        out.Quad(f0, f1, b1, b0);
    }
    out.End();
  }
  if (hasHole) {
    // The hole's wall, facing its centre.
    out.Begin();
    for (int j = 0; j < 16; ++j) {
      auto at = [&](int i, float side) {
        const float a = engine::kPi * (-0.25f + (i % 16) / 8.0f);
        const vec2 p = k.hole->center + k.hole->radius * vec2(std::cos(a), std::sin(a));
        return out.Vertex(vec3(p, side * half), Shade(k.bladeColor, 0.6f));
      };
      out.Quad(at(j, -1), at(j, 1), at(j + 1, 1), at(j + 1, -1));
    }
    out.End();
  }
  mesh.RecalculateBounds();
  return mesh;
}

/// Vertex colours lit from above: lighter where the normal points up, as a glossy handle is.
void ColourFromAbove(Mesh& mesh, vec4 color, float gloss) {
  mesh.colors.resize(mesh.positions.size());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i)
    mesh.colors[i] = Shade(color, 1.0f - gloss * 0.5f + gloss * std::max(0.0f, mesh.normals[i].y));
}

/// A solid of revolution about the x axis from x = `from`, its cross-section an oval `depth` as
/// thick in z as it is high.
Mesh Rod(const std::vector<vec2>& profile, float from, float y, float depth) {
  Mesh rod = engine::BuildRevolution(profile, 18, nullptr);
  for (vec3& p : rod.positions) p = {p.z + from, p.y + y, -p.x * depth};
  for (vec3& n : rod.normals) n = glm::normalize(vec3(n.z, n.y, -n.x / depth));
  rod.RecalculateBounds();
  return rod;
}

}  // namespace

KnifeMeshes BuildKnifeMeshes(const KnifeRecipe& k, engine::MaterialPtr blade,
                             engine::MaterialPtr handle) {
  KnifeMeshes out;
  out.blade = BuildBlade(k, std::move(blade));
  const BladeShape shape(k);
  float maxY = 0;
  for (const vec2 p : k.outline) maxY = std::max(maxY, p.y);
  // The handle along +x from the heel at two thirds of the blade's height: a metal bolster, the
  // grip (an oval swelling a little towards its rounded butt) and three rivets through it.
  const float r = k.handleRadius, len = k.handleLength, y = maxY * 0.62f;
  const float x0 = shape.heel - 0.004f, bolster = len * 0.14f, depth = 0.72f;
  out.handle.subMeshes.push_back({{}, std::move(handle)});
  Mesh b = Rod({{0.0f, r * 0.95f},
                {bolster * 0.15f, r * 1.16f},
                {bolster * 0.8f, r * 1.16f},
                {bolster, r * 1.02f},
                {bolster, 0.0f}},
               x0, y, 0.8f);
  ColourFromAbove(b, k.bandColor, 0.7f);
  Append(out.handle, b);
  const float g = len - bolster;
  Mesh grip = Rod({{0.0f, r * 0.92f},
                   {g * 0.45f, r * 0.95f},
                   {g * 0.85f, r * 1.08f},
                   {g * 0.96f, r * 0.95f},
                   {g, r * 0.5f},
                   {g, 0.0f}},
                  x0 + bolster - 0.001f, y, depth);
  ColourFromAbove(grip, k.handleColor, 0.6f);
  Append(out.handle, grip);
  for (const float at : {0.2f, 0.5f, 0.8f}) {
    const float rivetR = r * 0.24f, half = r * depth * 1.02f + 0.0015f;
    Mesh rivet = engine::BuildRevolution(
        std::vector<vec2>{{-half, 0.0f}, {-half, rivetR}, {half, rivetR}, {half, 0.0f}}, 12,
        nullptr);
    ScaleMesh(rivet, vec3(1.0f), {x0 + bolster + g * at, y, 0.0f});
    ColourFromAbove(rivet, Toward(k.bandColor, vec4(1.0f), 0.3f), 0.3f);
    Append(out.handle, rivet);
  }
  return out;
}

Mesh BuildBoardMesh(vec3 size, float corner, engine::MaterialPtr top) {
  // A rounded slab whose top edge is chamfered into a rim that catches the light. The texture's
  // bands: the top face and the rim across the whole top band, the long sides along the side
  // band, the ends (the end grain) along the end band.
  const float hx = size.x / 2, hz = size.z / 2, h = size.y;
  const float rc = std::clamp(corner, 0.004f, 0.45f * std::min(hx, hz));
  const float rim = std::min({0.012f, h * 0.3f, rc * 0.8f});
  constexpr int kCornerSteps = 6;
  // The outline, counter-clockwise seen from above (x to z), with its outward normals.
  std::vector<vec2> dir;
  const vec2 centres[4] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  for (int q = 0; q < 4; ++q)
    for (int i = 0; i <= kCornerSteps; ++i) {
      const float a = engine::kPi * (-0.5f + 0.5f * q + 0.5f * i / kCornerSteps);
      dir.emplace_back(std::cos(a), std::sin(a));
    }
  auto ring = [&](std::size_t i, float inset) {
    const float r = rc - inset;
    const vec2 q = centres[i / (kCornerSteps + 1)];
    return vec2(q.x * (hx - rc), q.y * (hz - rc)) + dir[i] * r;
  };
  constexpr float topV0 = 1.0f - kBoardTopShare, sideShare = (1.0f - kBoardTopShare) / 2;
  auto topUv = [&](vec2 p) {
    return vec2((p.x + hx) / size.x, topV0 + kBoardTopShare * (p.y + hz) / size.z);
  };
  Mesh mesh;
  mesh.subMeshes.push_back({{}, std::move(top)});
  Regions out(mesh);
  auto vertex = [&](vec3 p, vec2 uv, float shade) {
    const std::uint32_t v = out.Vertex(p, vec4(vec3(shade), 1.0f));
    mesh.uvs[v] = uv;
    return v;
  };
  const std::size_t n = dir.size();
  // The top face: a fan from the centre.
  out.Begin();
  const std::uint32_t centre = vertex({0.0f, 0.0f, 0.0f}, topUv({0.0f, 0.0f}), 1.0f);
  std::vector<std::uint32_t> inner;
  for (std::size_t i = 0; i < n; ++i) {
    const vec2 p = ring(i, rim);
    inner.push_back(vertex({p.x, 0.0f, p.y}, topUv(p), 1.0f));
  }
  for (std::size_t i = 0; i < n; ++i) out.Triangle(centre, inner[(i + 1) % n], inner[i]);
  out.End();
  // The rim: from the top face's edge out and down to the sides.
  out.Begin();
  std::vector<std::uint32_t> rimIn, rimOut;
  for (std::size_t i = 0; i < n; ++i) {
    const vec2 a = ring(i, rim), b = ring(i, 0.0f);
    rimIn.push_back(vertex({a.x, 0.0f, a.y}, topUv(a), 1.0f));
    rimOut.push_back(vertex({b.x, -rim, b.y}, topUv(b), 0.92f));
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    out.Quad(rimIn[i], rimIn[j], rimOut[j], rimOut[i]);
  }
  out.End();
  // The sides, a quad per step of the outline; each takes the long-side band or the end band
  // by the way it faces, so the corners show where the end grain begins.
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    const vec2 a = ring(i, 0.0f), b = ring(j, 0.0f);
    const vec2 mid = dir[i] + dir[j];
    const bool end = std::abs(mid.y) > std::abs(mid.x);
    auto uv = [&](vec2 p, float y) {
      const float across = (y + h) / (h - rim);  // 0 at the bottom, 1 under the rim
      return end ? vec2((p.x + hx) / size.x, sideShare * across)
                 : vec2((p.y + hz) / size.z, sideShare * (1.0f + across));
    };
    out.Begin();
    const std::uint32_t a0 = vertex({a.x, -rim, a.y}, uv(a, -rim), 0.92f);
    const std::uint32_t b0 = vertex({b.x, -rim, b.y}, uv(b, -rim), 0.92f);
    const std::uint32_t b1 = vertex({b.x, -h, b.y}, uv(b, -h), 0.7f);
    const std::uint32_t a1 = vertex({a.x, -h, a.y}, uv(a, -h), 0.7f);
    out.Quad(a0, b0, b1, a1);
    out.End();
    // Smooth round the corners: the normals of the outline, not of the step.
    for (const std::uint32_t v : {a0, a1}) mesh.normals[v] = {dir[i].x, 0.0f, dir[i].y};
    for (const std::uint32_t v : {b0, b1}) mesh.normals[v] = {dir[j].x, 0.0f, dir[j].y};
  }
  // The bottom.
  out.Begin();
  const std::uint32_t under = vertex({0.0f, -h, 0.0f}, {0.5f, 0.0f}, 0.6f);
  std::vector<std::uint32_t> base;
  for (std::size_t i = 0; i < n; ++i) {
    const vec2 p = ring(i, 0.0f);
    base.push_back(vertex({p.x, -h, p.y}, {0.5f, 0.0f}, 0.6f));
  }
  for (std::size_t i = 0; i < n; ++i) out.Triangle(under, base[i], base[(i + 1) % n]);
  out.End();
  mesh.RecalculateBounds();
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
