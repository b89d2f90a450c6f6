// Every recipe of the catalogue and the station builds closed, outward-wound meshes in the
// frame the station expects, and a fruit survives being chopped from end to end.

#include "content/models.h"

#include <gtest/gtest.h>

#include "content/catalogue_data.h"
#include "content/data_reader.h"
#include "content/station_data.h"
#include "engine/mesh/measure.h"
#include "engine/mesh/slicer.h"
#include "support/catalogue.h"

namespace {

using testing_support::Catalogue;

// These checks don't stop the test, so one bad mesh reports everything wrong with it and the
// calling loop still reaches the remaining catalogue entries.
void ExpectSolid(const engine::Mesh& m, const std::string& what) {
  EXPECT_TRUE(engine::IsClosed(m)) << what;
  // Signed volume is positive only when the triangles wind outward, and it is a true volume only
  // for a closed mesh, hence the check before it.
  EXPECT_GT(engine::SignedVolume(m), 0.0) << what << ": wound inside out or empty";
  EXPECT_EQ(m.colors.size(), m.positions.size()) << what;
}

TEST(Models, EveryFruitIsASolidLongAlongZRestingOnTheBoard) {
  for (const auto& f : Catalogue().fruits) {
    const engine::Mesh m = content::BuildFruitMesh(f.model, nullptr);
    ExpectSolid(m, f.store.name);
    EXPECT_NEAR(m.bounds.Min().y, 0.0f, 1e-4f) << f.store.name;
    EXPECT_NEAR(m.bounds.center.z, 0.0f, 0.02f) << f.store.name;
    // Length runs along z because the knife steps along z; the longer side must exceed 2.5 times
    // the larger of width and height.
    EXPECT_GT(m.bounds.Size().z, 2.5f * std::max(m.bounds.Size().x, m.bounds.Size().y))
        << f.store.name << " is not long enough for many slices";
  }
}

TEST(Models, EveryKnifeAndBoardAndTheBoxAreSolids) {
  for (const auto& k : Catalogue().knives) {
    const content::KnifeMeshes m = content::BuildKnifeMeshes(k, nullptr, nullptr);
    ExpectSolid(m.blade, k.store.name + " blade");
    ExpectSolid(m.handle, k.store.name + " handle");
    EXPECT_NEAR(m.blade.bounds.Min().y, 0.0f, 1e-4f) << "the edge lies on y = 0";
  }
  // All boards share the station's size and differ here only in their corner, so one load serves
  // the whole loop.
  const auto station = content::LoadStation(content::DataDir() / "station.json");
  for (const auto& b : Catalogue().boards) {
    const engine::Mesh m = content::BuildBoardMesh(station.boardSize, b.corner, nullptr);
    ExpectSolid(m, b.store.name);
    // The fruits' lowest point is also y = 0, so fruit and board meet at that height without an
    // offset.
    EXPECT_NEAR(m.bounds.Max().y, 0.0f, 1e-4f) << "the top lies on y = 0";
    EXPECT_NEAR(m.bounds.Size().x, station.boardSize.x, 1e-4f);
    EXPECT_NEAR(m.bounds.Size().z, station.boardSize.z, 1e-4f);
  }
  const content::BoxMeshes box = content::BuildBoxMeshes(station.box, nullptr);
  EXPECT_TRUE(engine::IsClosed(box.body));
  EXPECT_TRUE(engine::IsClosed(box.lid));
}

TEST(Models, ABladeIsGroundToAThinEdgeAndACleaversHoleGoesThroughIt) {
  for (const auto& k : Catalogue().knives) {
    SCOPED_TRACE(k.store.name);
    const engine::Mesh m = content::BuildKnifeMeshes(k, nullptr, nullptr).blade;
    // With no vertex at y = 0, edge would stay 1 and fail the check below instead of passing
    // unnoticed.
    float edge = 1, body = 0;
    for (const engine::vec3 p : m.positions) {
      if (p.y < 1e-5f) edge = std::min(edge, std::abs(p.z));
      body = std::max(body, std::abs(p.z));
    }
    EXPECT_LE(edge, 0.001f) << "the edge is a hair thick";
    EXPECT_NEAR(body, k.thickness / 2, 1e-5f);
    // Whether any face of the blade covers a point of the x-y plane.
    auto covered = [&](engine::vec2 q) {
      const auto& idx = m.subMeshes[0].indices;
      for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const engine::vec2 a(m.positions[idx[i]]), b(m.positions[idx[i + 1]]),
            c(m.positions[idx[i + 2]]);
        auto side = [&](engine::vec2 u, engine::vec2 v) {
          // The sign tells which side of the line u to v holds q: for u (0,0), v (1,0), q (0,1) it
          // is 1, and for q (0,-1) it is -1.
          return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x);
        };
        const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
        // The three values add up to twice the projected area. Edge-on they cancel, and a q on the
        // triangle's line gives three zeros, which the next test would take as covered.
        if (std::abs(s0) + std::abs(s1) + std::abs(s2) < 1e-9f) continue;  // edge-on
        // Both signs count, because the blade's two faces wind in opposite directions when
        // projected on the x-y plane.
        if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
      }
      return false;
    };
    const content::BladeShape shape(k);
    const float x = (shape.tip + shape.heel) / 2;
    // A point in solid metal must be covered, which shows that a false result at the hole means an
    // opening and not a broken helper.
    EXPECT_TRUE(covered({x, (shape.Edge(x) + shape.Spine(x)) / 2}));
    if (k.hole) {
      EXPECT_FALSE(covered(k.hole->center)) << "the hole is open";
    }
  }
  // The hole check is skipped for knives without one, so this count keeps it from passing with no
  // holes in the catalogue.
  int holes = 0;
  for (const auto& k : Catalogue().knives) holes += k.hole ? 1 : 0;
  EXPECT_GE(holes, 3) << "the cleavers";
}

TEST(Models, TheCarrotHasAGreenStubAtItsTopAndAnOrangePointAtItsTip) {
  const auto& carrot = Catalogue().fruits[1];
  // The carrot is picked by position, so a reordered catalogue stops the test here.
  ASSERT_EQ(carrot.store.name, "胡萝卜");
  const engine::Mesh m = content::BuildFruitMesh(carrot.model, nullptr);
  float maxR = 0;
  for (const engine::vec3 p : m.positions)
    maxR = std::max(maxR, std::hypot(p.x, p.y - m.bounds.center.y));
  // The top is the end with the smallest z. Radii are measured from the bounds' centre height, as
  // the fruit rests on y = 0 and its axis lies above that.
  auto endOf = [&](bool top) {
    // The ring of vertices at the very end: its widest radius and its colour.
    const float z = top ? m.bounds.Min().z : m.bounds.Max().z;
    float r = 0;
    engine::vec4 c{0.0f};
    for (std::size_t i = 0; i < m.positions.size(); ++i)
      if (std::abs(m.positions[i].z - z) < 1e-5f) {
        r = std::max(r, std::hypot(m.positions[i].x, m.positions[i].y - m.bounds.center.y));
        // The last matching vertex sets the colour, so the end ring is taken to have a single
        // colour.
        c = m.colors[i];
      }
    return std::make_pair(r, c);
  };
  const auto [stub, green] = endOf(true);
  EXPECT_LT(stub, 0.35f * maxR) << "a stub, not a flat disc as wide as the carrot";
  EXPECT_GT(green.y, green.x) << "green";
  const auto [tip, orange] = endOf(false);
  EXPECT_LT(tip, 0.02f * maxR) << "a point";
  EXPECT_GT(orange.x, orange.y) << "orange";
  EXPECT_GT(orange.y, orange.z);
}

TEST(Models, AFruitIsChoppedFromEndToEndInClosedPieces) {
  // As the knife does it: every 0.05 along z, the rest cut again.
  const auto& carrot = Catalogue().fruits[1];
  engine::Mesh rest = content::BuildFruitMesh(carrot.model, nullptr);
  const double volume = engine::SignedVolume(rest);
  double sliced = 0;
  int cuts = 0;
  // The start is read once, but the end is read from the current rest. A fruit from -0.4 to 0.4 is
  // cut at -0.35, -0.30 and so on up to 0.35, about 15 cuts.
  for (float z = rest.bounds.Min().z + 0.05f; z < rest.bounds.Max().z; z += 0.05f) {
    auto r = engine::SliceMesh(rest, engine::mat4(1.0f), {{0, 0, z}, {0, 0, 1}}, {{0, 0}, {1, 1}},
                               nullptr);
    // Stops the test on a failed cut, since the result is dereferenced right after.
    ASSERT_TRUE(r) << z;
    ASSERT_TRUE(engine::IsClosed(r->lower)) << z;
    sliced += engine::SignedVolume(r->lower);
    // Each cut works on the output of the one before, so a badly closed cut face would show up in
    // later slices.
    rest = std::move(r->upper);
    ++cuts;
  }
  EXPECT_GE(cuts, 15);
  // The pieces must add up to the whole within 0.01 percent, so material lost or counted twice at
  // a cut is noticed.
  EXPECT_NEAR(sliced + engine::SignedVolume(rest), volume, volume * 1e-4);
}

}  // namespace
