// The data files load, hold what the game relies on, and broken copies fail with an error that
// names the file and the field.

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "content/catalogue_data.h"
#include "content/data_reader.h"
#include "content/station_data.h"
#include "engine/scene/world.h"

namespace {

using content::DataError;
using game::PriceType;

// Copies the whole file through the stream buffer, so the text keeps its line breaks and spacing,
// which the literal searches below depend on. A file that can't be opened yields an empty string,
// not an error; Break() then reports the missing text.
std::string ReadText(const std::string& name) {
  std::ifstream in(content::DataDir() / name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The size checks are fatal because the lines after them use fixed indices: with at least 37
// fruits, c.fruits[36] exists, and with at least 22 boards, c.boards[21] does.
TEST(CatalogueData, TheShippedCatalogueHasEveryListInIdOrder) {
  const auto c = content::LoadCatalogue(content::DataDir() / "catalogue.json");
  ASSERT_GE(c.fruits.size(), 37u);
  ASSERT_GE(c.knives.size(), 12u);
  ASSERT_GE(c.boards.size(), 22u);
  // Once each fruit's id equals its position, the checks below can use an id directly as an index.
  for (std::size_t i = 0; i < c.fruits.size(); ++i) EXPECT_EQ(c.fruits[i].store.id, int(i));
  EXPECT_EQ(c.fruits[0].store.priceType, PriceType::Random);
  EXPECT_EQ(c.knives[0].store.priceType, PriceType::Random);
  EXPECT_EQ(c.fruits[0].store.name, "随机");
  // Together with the loop over 1 to 30 this pins the split: fruits 31 to 36 are the mission ones,
  // and no fruit from 1 to 30 may be. Fruits added after 36 are not constrained here.
  for (int id = 31; id <= 36; ++id) EXPECT_EQ(c.fruits[id].store.priceType, PriceType::Mission);
  EXPECT_EQ(c.boards[21].store.priceType, PriceType::Mission);
  for (int id = 1; id <= 30; ++id) EXPECT_NE(c.fruits[id].store.priceType, PriceType::Mission);
}

TEST(StationData, TheShippedStationLoads) {
  const auto s = content::LoadStation(content::DataDir() / "station.json");
  EXPECT_GE(s.juice.size(), 3u);
  // Compares the whole list, so a second layer in the mask would fail as well as a different name.
  EXPECT_EQ(s.knife.layerMask, std::vector<std::string>{"Fruit"});
  EXPECT_GT(s.knife.upPoint.y, s.knife.downPoint.y);
  // Both z values are compared directly: the shipped text quoted further down has endPoint z 0.46
  // against knifePoint z -0.47.
  EXPECT_GT(s.knife.endPoint.z, s.knifePoint.z);
}

// One edit to a good data file, made on its raw text. Because the match is literal, reformatting
// the JSON or changing a quoted value means updating the case too.
struct Breakage {
  const char* what;
  const char* from;   // first occurrence replaced …
  const char* to;     // … by this
  const char* error;  // text the error must contain
};

// Takes the text by value, so the caller's good copy stays intact for the next case. If the search
// text is absent, it records a non-fatal failure and returns the text unchanged; a fatal ASSERT
// can't be used in a function that returns a value.
std::string Break(std::string text, const Breakage& b) {
  const auto at = text.find(b.from);
  EXPECT_NE(at, std::string::npos) << b.what;
  if (at != std::string::npos) text.replace(at, std::string(b.from).size(), b.to);
  return text;
}

TEST(CatalogueData, BrokenCopiesNameTheFileAndTheField) {
  const std::string good = ReadText("catalogue.json");
  const Breakage cases[] = {
      {"syntax", "\"fruits\": [", "\"fruits\": [[", "catalogue.json: not valid JSON"},
      {"missing member", "\"name\": \"胡萝卜\", ", "", "catalogue.json: fruits[1].name: missing"},
      {"wrong type", "\"length\": 0.9, \"radius\": 0.075",
       "\"length\": \"long\", \"radius\": 0.075",
       "fruits[1].model.length: expected a number, found string"},
      {"id order", "{\"id\": 2, \"name\": \"黄瓜\"", "{\"id\": 3, \"name\": \"黄瓜\"",
       "fruits[2].id: entries must be in id order"},
      {"unknown member", "\"skin\": \"#EE7B22\"", "\"skinn\": \"#EE7B22\"",
       "fruits[1].model.skinn: unknown member"},
      {"bad colour", "\"skin\": \"#EE7B22\"", "\"skin\": \"#EE7B2Z\"",
       "fruits[1].model.skin: bad hex"},
      {"bad enum", "\"priceType\": \"Gold\", \"price\": 2000",
       "\"priceType\": \"Golden\", \"price\": 2000",
       "fruits[2].priceType: unknown value \"Golden\""},
      {"margins too wide",
       "\"hVector\": [16, 16], \"vVector\": [16, 16], \"size\": [512, 512]},\n     \"icon\": "
       "{\"background\": \"#FFE7CC\"}",
       "\"hVector\": [300, 300], \"vVector\": [16, 16], \"size\": [512, 512]},\n     \"icon\": "
       "{\"background\": \"#FFE7CC\"}",
       "fruits[1].cut.hVector: margins"},
      {"profile backwards", "[[0, 0.22], [0.035, 0.26]", "[[0, 0.22], [0, 0.26]",
       "fruits[1].model.profile[1]: t must increase"},
      {"layers inside out", "[[1, \"#D8621A\"], [0.9,", "[[0.5, \"#D8621A\"], [0.9,",
       "fruits[1].cut.layers[1]"},
      {"random entry moved", "\"name\": \"胡萝卜\", \"priceType\": \"Gold\"",
       "\"name\": \"胡萝卜\", \"priceType\": \"Random\"", "fruits[1].priceType: only entry 0"},
      {"clockwise blade", "[[-0.26, 0], [0.12, 0], [0.12, 0.17], [-0.26, 0.17]]",
       "[[-0.26, 0.17], [0.12, 0.17], [0.12, 0], [-0.26, 0]]",
       "knives[1].blade.outline: the outline must be counter-clockwise"},
      {"blade not from its tip", "[[-0.26, 0], [0.12, 0], [0.12, 0.17], [-0.26, 0.17]]",
       "[[0.12, 0], [0.12, 0.17], [-0.26, 0.17], [-0.26, 0]]",
       "knives[1].blade.outline: the outline runs from the tip"},
      {"blade spine turning back", "[0.12, 0.12], [-0.05, 0.1], [-0.24, 0.05]]",
       "[0.12, 0.12], [-0.05, 0.1], [0.02, 0.08], [-0.24, 0.05]]",
       "knives[2].blade.outline: the outline runs from the tip"},
      {"hole in the bevel", "\"center\": [-0.215, 0.135]", "\"center\": [-0.215, 0.03]",
       "knives[1].blade.hole: the hole"},
      {"hole past the tip", "\"center\": [-0.215, 0.135]", "\"center\": [-0.25, 0.135]",
       "knives[1].blade.hole: the hole"},
      {"negative price", "\"price\": 2000,", "\"price\": -2000,",
       "fruits[2].price: a price must not be negative"},
      {"price not finite", "\"price\": 2000,", "\"price\": 1e400,",
       "catalogue.json: line 17: 1e400 is not a finite number"},
      {"price not a number", "\"price\": 2000,", "\"price\": \"2000\",",
       "fruits[2].price: expected a number"},
      {"unknown price type", "\"priceType\": \"Ads\", \"price\": 3",
       "\"priceType\": \"Video\", \"price\": 3", "fruits[9].priceType: unknown value \"Video\""},
  };
  for (const Breakage& b : cases) {
    // Starts from the good text each time, so every case carries exactly one fault.
    const std::string text = Break(good, b);
    // Getting past the parse is itself the failure. Only DataError is caught; any other exception
    // leaves the loop and fails the test without trying the remaining cases.
    try {
      content::ParseCatalogue(text, "catalogue.json");
      ADD_FAILURE() << b.what << ": loaded";
    } catch (const DataError& e) {
      // A substring match, so a case may quote just the part of the message it cares about.
      EXPECT_NE(std::string(e.what()).find(b.error), std::string::npos)
          << b.what << ": " << e.what();
    }
  }
}

TEST(CatalogueData, AShortListIsRefused) {
  std::string text = ReadText("catalogue.json");
  const auto first = text.find("    {\"id\": 36,");
  const auto end = text.find("  ],\n  \"knives\"");
  ASSERT_NE(first, std::string::npos);
  // The match starts at the entry's indent, so stepping back 2 characters takes the comma and line
  // feed too; otherwise a trailing comma would make the JSON invalid and a different error would
  // appear. Everything up to the closing bracket goes, leaving ids 0 to 35, hence "found 36" even
  // if more fruits follow id 36.
  text.erase(first - 2, end - first + 2);  // drop ",\n" before fruit 36 and the entry itself
  try {
    content::ParseCatalogue(text, "catalogue.json");
    FAIL() << "loaded";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("fruits: expected at least 37 entries, found 36"),
              std::string::npos)
        << e.what();
  }
}

TEST(StationData, BrokenCopiesNameTheFileAndTheField) {
  const std::string good = ReadText("station.json");
  // The curve-order case moves the second key from 0, 1 to 0, 0 in time, so equal times count as
  // out of order. An endPoint z of -0.6 lies behind the knife's -0.47. The burst case inserts a
  // new element at the front of the list, which is why the error names juice[0].
  const Breakage cases[] = {
      {"short vector", "\"knifePoint\": [-0.03, 0.27, -0.47]", "\"knifePoint\": [-0.03, 0.27]",
       "station.json: station.knifePoint: expected an array of 3 numbers"},
      {"stroke upside down", "\"downPoint\": [0, 0.004, 0]", "\"downPoint\": [0, 0.5, 0]",
       "knife.downPoint: downPoint must not lie above upPoint"},
      {"curve order", "[[0, 0, 0, 0], [1, 1, 0, 0]]", "[[0, 0, 0, 0], [0, 1, 0, 0]]",
       "knife.sliceCurve[1]: key times must increase"},
      {"curve short of its end", "[[0, 0, 0, 0], [1, 1, 0, 0]]", "[[0, 0, 0, 0], [1, 0.8, 0, 0]]",
       "knife.sliceCurve[1]: an easing curve ends at value 1"},
      {"layer of nothing", "\"LayerMask\": [\"Fruit\"]", "\"LayerMask\": [\"Fruits\"]",
       "knife.LayerMask[0]: no layer is named \"Fruits\""},
      {"end behind the knife", "\"endPoint\": [0, 0, 0.46]", "\"endPoint\": [0, 0, -0.6]",
       "knife.endPoint: endPoint must lie ahead of the knife"},
      {"empty burst", "\"juice\": [",
       "\"juice\": [{\"name\": \"Dry\", \"count\": 0, \"speed\": 1, "
       "\"spread\": 1, \"size\": 0.01, \"lifetime\": 1, \"gravity\": 1},",
       "juice[0].count: expected an integer in [1, 2000]"},
  };
  for (const Breakage& b : cases) {
    try {
      content::ParseStation(Break(good, b), "station.json");
      ADD_FAILURE() << b.what << ": loaded";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(b.error), std::string::npos)
          << b.what << ": " << e.what();
    }
  }
}

TEST(DataReader, AMissingFileIsAnErrorNotACrash) {
  EXPECT_THROW(content::LoadCatalogue("/nonexistent/catalogue.json"), DataError);
  EXPECT_THROW(content::ParseCatalogue("", "empty.json"), DataError);
  EXPECT_THROW(content::ParseCatalogue("[]", "array.json"), DataError);
  // 1e999 is well-formed JSON but exceeds the range of a double, whose largest value is about
  // 1.8e308.
  EXPECT_THROW(content::ParseCatalogue("{\"fruits\": 1e999}", "huge.json"), DataError);
}

TEST(DataDir, AWorldGivenItsOwnDirectoryKeepsItWhileOthersReadTheProgramsDirectory) {
  // Read before any world in this test exists, as the value to compare with later.
  const std::filesystem::path program = content::DataDir();
  engine::World first;
  engine::World second;
  // Sets the directory on first while second, the world constructed last, is current. The next
  // check would therefore catch a setting that leaked to the current world or to all of them.
  content::SetDataDir(first, "/elsewhere");
  EXPECT_EQ(content::DataDir(), program) << "the current world (second) has none of its own";
  {
    // Makes first the current world for this block, so the same DataDir() call now answers with
    // first's own directory.
    engine::World::CurrentScope scope(first);
    EXPECT_EQ(content::DataDir(), "/elsewhere");
  }
}

}  // namespace
