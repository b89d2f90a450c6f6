#pragma once
// Internal to engine/mesh: triangulation of plane regions bounded by closed loops.
//
// The region is the even-odd interior of the loops: a loop inside an even number of other loops
// bounds material from outside, a loop inside an odd number bounds a hole. Loops may come in any
// orientation; they must not cross each other (they may be concave). Holes are joined to their
// outer loop by bridges, then the polygon is cut into ears.
//
// Every input loop edge is used by exactly one output triangle, whatever the geometry, so a cap
// built from the output always closes the boundary it was built from; degenerate input (zero
// area, collinear runs, spikes) gives degenerate triangles instead of gaps.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace engine::detail {

class PolygonTriangulator {
 public:
  /// `points` holds every loop's points; loop k is points[loopStarts[k] … loopStarts[k+1]) (the
  /// last loop runs to the end). Appends triangles as point indices, counter-clockwise in the
  /// (x, y) plane, to `out`. Loops with fewer than three points are ignored. Reuses its scratch
  /// buffers between calls.
  void Triangulate(std::span<const glm::dvec2> points, std::span<const std::uint32_t> loopStarts,
                   std::vector<std::uint32_t>& out);

 private:
  struct Loop {
    std::uint32_t begin, end;  // range in points
    double area;               // signed (counter-clockwise positive)
    glm::dvec2 lo, hi;         // bounding box
    int depth;                 // number of loops containing this one
    int parent;                // innermost containing loop, or -1
  };
  struct Node {
    glm::dvec2 at;  // points[point], held here for the corner tests
    std::uint32_t point;
    std::uint32_t prev, next;
  };

  void MeasureLoops(std::span<const glm::dvec2> points, std::span<const std::uint32_t> starts);
  void Nest(std::span<const glm::dvec2> points);
  void AppendLoop(const Loop& loop, bool counterClockwise);
  void BridgeHole(std::span<const glm::dvec2> points, std::uint32_t holeStart,
                  std::uint32_t holeEnd);
  void ClipEars(std::span<const glm::dvec2> points, std::vector<std::uint32_t>& out);

  double scale_ = 0;  // largest coordinate: the measure of rounding
  std::vector<Loop> loops_;
  std::vector<int> holes_;
  std::vector<std::uint32_t> polygon_;  // point indices of the polygon being built
  std::vector<std::uint32_t> scratch_;
  std::vector<Node> nodes_;
  std::vector<signed char> turns_;  // per node: +1 convex, −1 reflex, 0 flat
};

}  // namespace engine::detail
