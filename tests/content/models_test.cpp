// Every recipe of the catalogue and the station builds closed, outward-wound meshes in the
// frame the station expects, and a fruit survives being chopped from end to end.

#include "content/models.h"

#include <gtest/gtest.h>

#include "content/catalogue_data.h"
#include "content/data_reader.h"
#include "content/station_data.h"
#include "engine/mesh/measure.h"
#include "engine/mesh/slicer.h"

namespace {

// Loaded on the first call and shared by all tests here; the static keeps references into it, such
// as the carrot below, valid until the program ends.
const content::CatalogueData& Catalogue() {
  static const auto c = content::LoadCatalogue(content::DataDir() / "catalogue.json");
  return c;
}

// Closedness comes first because a signed volume means little on an open mesh. Its sign then gives
// the winding: a unit cube wound outwards measures +1, the same cube wound inwards -1.
void ExpectSolid(const engine::Mesh& m, const std::string& what) {
  EXPECT_TRUE(engine::IsClosed(m)) << what;
  EXPECT_GT(engine::SignedVolume(m), 0.0) << what << ": wound inside out or empty";
  EXPECT_EQ(m.colors.size(), m.positions.size()) << what;
}

TEST(Models, EveryFruitIsASolidLongAlongZRestingOnTheBoard) {
  for (const auto& f : Catalogue().fruits) {
    const engine::Mesh m = content::BuildFruitMesh(f.model, nullptr);
    ExpectSolid(m, f.store.name);
    EXPECT_NEAR(m.bounds.Min().y, 0.0f, 1e-4f) << f.store.name;
    EXPECT_NEAR(m.bounds.center.z, 0.0f, 0.02f) << f.store.name;
    // The length along z is compared with the thicker of the other two sides: a fruit 0.4 across
    // has to be longer than 1.0.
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
  const auto station = content::LoadStation(content::DataDir() / "station.json");
  for (const auto& b : Catalogue().boards) {
    // All boards share the station's size and differ here by their corner. Their top, not their
    // underside, is at y = 0, the height on which the fruits rest.
    const engine::Mesh m = content::BuildBoardMesh(station.boardSize, b.corner, nullptr);
    EXPECT_TRUE(engine::IsClosed(m)) << b.store.name;
    EXPECT_NEAR(m.bounds.Max().y, 0.0f, 1e-4f) << "the top lies on y = 0";
  }
  const content::BoxMeshes box = content::BuildBoxMeshes(station.box, nullptr);
  EXPECT_TRUE(engine::IsClosed(box.body));
  EXPECT_TRUE(engine::IsClosed(box.lid));
}

TEST(Models, AFruitIsChoppedFromEndToEndInClosedPieces) {
  // As the knife does it: every 0.05 along z, the rest cut again.
  const auto& carrot = Catalogue().fruits[1];
  engine::Mesh rest = content::BuildFruitMesh(carrot.model, nullptr);
  const double volume = engine::SignedVolume(rest);
  double sliced = 0;
  int cuts = 0;
  // The first plane lies one step inside the near end, so that it meets the mesh. The far bound is
  // read from what remains on each pass.
  for (float z = rest.bounds.Min().z + 0.05f; z < rest.bounds.Max().z; z += 0.05f) {
    auto r = engine::SliceMesh(rest, engine::mat4(1.0f), {{0, 0, z}, {0, 0, 1}}, {{0, 0}, {1, 1}},
                               nullptr);
    ASSERT_TRUE(r) << z;
    ASSERT_TRUE(engine::IsClosed(r->lower)) << z;
    sliced += engine::SignedVolume(r->lower);
    // The remainder, with the face the last cut closed, is the input of the next cut, so a gap or
    // a lost sliver would carry through all later cuts.
    rest = std::move(r->upper);
    ++cuts;
  }
  // Guards against a loop that ends early: the 15th plane lies 0.75 from the near end, so the
  // carrot must be longer than that.
  EXPECT_GE(cuts, 15);
  // The slices and the last remainder together must give back the uncut volume to within 0.01
  // percent.
  EXPECT_NEAR(sliced + engine::SignedVolume(rest), volume, volume * 1e-4);
}

}  // namespace
