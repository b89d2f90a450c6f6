#include "mesh/internal/triangulate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {
namespace {

using glm::dvec2;

constexpr std::uint32_t kRemoved = std::numeric_limits<std::uint32_t>::max();

/// Twice the signed area of (o, a, b): positive when counter-clockwise.
double Cross(dvec2 o, dvec2 a, dvec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// Inside or on the boundary of triangle (a, b, c), whatever its orientation.
bool InTriangle(dvec2 a, dvec2 b, dvec2 c, dvec2 p) {
  const double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  const bool hasNeg = d1 < 0 || d2 < 0 || d3 < 0;
  const bool hasPos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(hasNeg && hasPos);
}

/// Even-odd point-in-polygon test against points[begin, end).
bool InLoop(std::span<const dvec2> pts, std::uint32_t begin, std::uint32_t end, dvec2 p) {
  bool inside = false;
  for (std::uint32_t i = begin, j = end - 1; i < end; j = i++) {
    const dvec2 a = pts[i], b = pts[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

}  // namespace

void PolygonTriangulator::Triangulate(std::span<const dvec2> points,
                                      std::span<const std::uint32_t> loopStarts,
                                      std::vector<std::uint32_t>& out) {
  MeasureLoops(points, loopStarts);
  if (loops_.empty()) return;
  if (loops_.size() > 1) Nest(points);
  for (std::size_t o = 0; o < loops_.size(); ++o) {
    if (loops_[o].depth % 2 != 0) continue;
    polygon_.clear();
    AppendLoop(loops_[o], true);
    holes_.clear();
    for (std::size_t h = 0; h < loops_.size(); ++h)
      if (loops_[h].parent == static_cast<int>(o) && loops_[h].depth % 2 != 0)
        holes_.push_back(static_cast<int>(h));
    // Rightmost holes first, so that later bridges may end on holes already joined.
    std::sort(holes_.begin(), holes_.end(),
              [&](int a, int b) { return loops_[a].hi.x > loops_[b].hi.x; });
    for (int h : holes_) {
      const std::size_t holeStart = polygon_.size();
      AppendLoop(loops_[h], false);
      scratch_.assign(polygon_.begin() + holeStart, polygon_.end());
      polygon_.resize(holeStart);
      BridgeHole(points, 0, static_cast<std::uint32_t>(scratch_.size()));
    }
    ClipEars(points, out);
  }
}

void PolygonTriangulator::MeasureLoops(std::span<const dvec2> pts,
                                       std::span<const std::uint32_t> starts) {
  loops_.clear();
  scale_ = 0;
  for (const dvec2& p : pts) scale_ = std::max({scale_, std::abs(p.x), std::abs(p.y)});
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::uint32_t begin = starts[k];
    const std::uint32_t end =
        k + 1 < starts.size() ? starts[k + 1] : static_cast<std::uint32_t>(pts.size());
    if (end < begin + 3) continue;
    Loop loop{begin, end, 0.0, pts[begin], pts[begin], 0, -1};
    for (std::uint32_t i = begin, j = end - 1; i < end; j = i++) {
      loop.area += pts[j].x * pts[i].y - pts[i].x * pts[j].y;
      loop.lo = glm::min(loop.lo, pts[i]);
      loop.hi = glm::max(loop.hi, pts[i]);
    }
    loop.area *= 0.5;
    loops_.push_back(loop);
  }
}

void PolygonTriangulator::Nest(std::span<const dvec2> pts) {
  // Loops do not cross, so one point of a loop tells whether another loop contains it; the
  // innermost container is the one of smallest area.
  for (std::size_t k = 0; k < loops_.size(); ++k) {
    Loop& inner = loops_[k];
    const dvec2 p = pts[inner.begin];
    double parentArea = std::numeric_limits<double>::infinity();
    for (std::size_t m = 0; m < loops_.size(); ++m) {
      const Loop& outer = loops_[m];
      if (m == k || p.x < outer.lo.x || p.x > outer.hi.x || p.y < outer.lo.y || p.y > outer.hi.y)
        continue;
      if (!InLoop(pts, outer.begin, outer.end, p)) continue;
      ++inner.depth;
      if (std::abs(outer.area) < parentArea) {
        parentArea = std::abs(outer.area);
        inner.parent = static_cast<int>(m);
      }
    }
  }
}

void PolygonTriangulator::AppendLoop(const Loop& loop, bool counterClockwise) {
  if ((loop.area >= 0) == counterClockwise) {
    for (std::uint32_t i = loop.begin; i < loop.end; ++i) polygon_.push_back(i);
  } else {
    for (std::uint32_t i = loop.end; i-- > loop.begin;) polygon_.push_back(i);
  }
}

void PolygonTriangulator::BridgeHole(std::span<const dvec2> pts, std::uint32_t holeStart,
                                     std::uint32_t holeEnd) {
  // The hole (clockwise, in scratch_) is joined to the outer polygon (counter-clockwise) by a
  // two-way edge from its rightmost point M to a polygon vertex that M sees along +x.
  std::uint32_t m = holeStart;
  for (std::uint32_t i = holeStart; i < holeEnd; ++i)
    if (pts[scratch_[i]].x > pts[scratch_[m]].x) m = i;
  const dvec2 mp = pts[scratch_[m]];
  const std::size_t n = polygon_.size();
  auto at = [&](std::size_t i) { return pts[polygon_[i % n]]; };

  double qx = std::numeric_limits<double>::infinity();
  std::size_t hitEdge = n;
  for (std::size_t i = 0; i < n; ++i) {
    const dvec2 a = at(i), b = at(i + 1);
    if (!(a.y <= mp.y && b.y >= mp.y && a.y != b.y)) continue;  // edges facing M from the right
    const double x = a.x + (mp.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x >= mp.x && x < qx) {
      qx = x;
      hitEdge = i;
    }
  }
  dvec2 target;
  if (hitEdge == n) {
    // No edge found (degenerate input): the nearest vertex keeps the boundary closed.
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
      const double d = glm::dot(at(i) - mp, at(i) - mp);
      if (d < best) best = d, target = at(i);
    }
  } else {
    const dvec2 a = at(hitEdge), b = at(hitEdge + 1);
    target = a.y == mp.y ? a : b.y == mp.y ? b : (a.x > b.x ? a : b);
  }
  const dvec2 hit(qx, mp.y);

  // Any vertex inside triangle (M, hit, target) blocks the view; the one nearest in angle to the
  // ray is visible. Among copies of one point (earlier bridges), take the one whose corner opens
  // towards M.
  auto locallyInside = [&](std::size_t i) {
    const dvec2 p = at(i + n - 1), c = at(i), q = at(i + 1);
    if (Cross(p, c, q) >= 0) return Cross(p, c, mp) >= 0 && Cross(c, q, mp) >= 0;
    return Cross(p, c, mp) >= 0 || Cross(c, q, mp) >= 0;
  };
  std::size_t best = n, fallback = n;
  double bestTan = std::numeric_limits<double>::infinity(), bestDist = bestTan;
  for (std::size_t i = 0; i < n; ++i) {
    const dvec2 r = at(i);
    const bool isTarget = r == target;
    if (!isTarget && (hitEdge == n || r.x < mp.x || !InTriangle(mp, hit, target, r))) continue;
    if (isTarget && fallback == n) fallback = i;
    if (!locallyInside(i)) continue;
    const double dx = r.x - mp.x, dy = std::abs(r.y - mp.y);
    const double tan = dx > 0 ? dy / dx : (dy == 0 ? 0.0 : std::numeric_limits<double>::max());
    const double dist = dx * dx + dy * dy;
    if (tan < bestTan || (tan == bestTan && dist < bestDist)) {
      best = i;
      bestTan = tan;
      bestDist = dist;
    }
  }
  if (best == n) best = fallback == n ? 0 : fallback;

  // polygon[0 … best], M … (around the hole) … M, polygon[best …]
  const std::size_t holeCount = holeEnd - holeStart;
  std::vector<std::uint32_t>& poly = polygon_;
  const std::uint32_t bridgeVertex = poly[best];
  poly.insert(poly.begin() + static_cast<std::ptrdiff_t>(best) + 1, holeCount + 2, 0u);
  std::size_t w = best + 1;
  for (std::size_t k = 0; k <= holeCount; ++k)
    poly[w++] = scratch_[holeStart + (m - holeStart + k) % holeCount];
  poly[w] = bridgeVertex;
}

void PolygonTriangulator::ClipEars(std::span<const dvec2> pts, std::vector<std::uint32_t>& out) {
  const auto n = static_cast<std::uint32_t>(polygon_.size());
  if (n < 3) return;
  nodes_.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    // Field by field: a whole Node built on the stack was reloaded across its parts' stores.
    Node& node = nodes_[i];
    node.at = pts[polygon_[i]];
    node.point = polygon_[i];
    node.prev = i == 0 ? n - 1 : i - 1;
    node.next = i + 1 == n ? 0 : i + 1;
  }
  auto pos = [&](std::uint32_t node) { return nodes_[node].at; };
  // The turn at a corner: +1 convex, −1 reflex, 0 flat. Points come from single precision, so
  // a corner within rounding of a straight line counts as flat; it is clipped at once, which
  // keeps it in the cap (no crack against the sides) at the cost of a sliver.
  const double tol2 = (1e-6 * scale_) * (1e-6 * scale_);
  auto turn = [&](std::uint32_t node) {
    const dvec2 a = pos(nodes_[node].prev), b = pos(node), c = pos(nodes_[node].next);
    const double cr = Cross(a, b, c);
    const double e = std::max(glm::dot(b - a, b - a), glm::dot(c - b, c - b));
    if (cr * cr <= tol2 * e) return 0;
    return cr > 0 ? 1 : -1;
  };
  // Each corner's turn, kept up to date: it changes only when a neighbour is clipped. Only
  // reflex corners can lie inside an ear; they are the ones checked.
  turns_.resize(n);
  scratch_.clear();
  for (std::uint32_t i = 0; i < n; ++i) {
    turns_[i] = static_cast<signed char>(turn(i));
    if (turns_[i] < 0) scratch_.push_back(i);
  }

  auto emit = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const std::uint32_t pa = nodes_[a].point, pb = nodes_[b].point, pc = nodes_[c].point;
    if (pa == pb || pb == pc || pa == pc) return;  // its edges cancel each other
    out.push_back(pa);
    out.push_back(pb);
    out.push_back(pc);
  };
  auto isEar = [&](std::uint32_t cur, int pass) {
    const std::uint32_t p = nodes_[cur].prev, q = nodes_[cur].next;
    const int t = turns_[cur];
    if (pass >= 2 || t == 0) return true;
    if (t < 0) return false;
    if (pass == 1) return true;
    const dvec2 a = pos(p), b = pos(cur), c = pos(q);
    for (std::uint32_t r : scratch_) {
      if (nodes_[r].next == kRemoved || r == p || r == cur || r == q || turns_[r] >= 0) continue;
      const dvec2 x = pos(r);
      if (x == a || x == b || x == c) continue;
      if (InTriangle(a, b, c, x)) return false;
    }
    return true;
  };

  std::uint32_t remaining = n, cur = 0, stall = 0;
  int pass = 0;
  while (remaining > 3) {
    if (isEar(cur, pass)) {
      const std::uint32_t p = nodes_[cur].prev, q = nodes_[cur].next;
      emit(p, cur, q);
      nodes_[p].next = q;
      nodes_[q].prev = p;
      nodes_[cur].next = kRemoved;
      --remaining;
      for (std::uint32_t nb : {p, q}) {
        turns_[nb] = static_cast<signed char>(turn(nb));
        if (turns_[nb] < 0) scratch_.push_back(nb);
      }
      cur = q;
      stall = 0;
      pass = 0;
    } else {
      cur = nodes_[cur].next;
      if (++stall > remaining) {
        ++pass;  // nothing clips cleanly: relax the test rather than leave a gap
        stall = 0;
      }
    }
  }
  emit(nodes_[cur].prev, cur, nodes_[cur].next);
}

}  // namespace engine::detail
