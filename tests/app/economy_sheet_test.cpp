// `idlechop economy`: the CSV reads back to exactly the formulas' values, in column order.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/run_program.h"
#include "game/core/math_helper.h"
#include "game/economy/prohit_helper.h"

namespace {

using game::ProhitHelper;

// A nonzero exit only records a failure and the output is still returned, so a run that printed
// nothing stops the test at its header check.
std::string RunProgram(const std::string& args) {
  const test::ProgramRun run = test::RunProgram(args);
  EXPECT_EQ(run.code, 0) << args;
  return run.out;
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line);
  // An empty cell between commas is kept, but a trailing comma adds none: "1,,2" gives three cells
  // and "1,2," gives two.
  for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
  return cells;
}

TEST(EconomySheet, RowsReadBackExactly) {
  std::stringstream out(RunProgram("economy --levels 200"));
  std::string line;
  ASSERT_TRUE(std::getline(out, line));
  EXPECT_EQ(line,
            "lv,slice_prohit,slice_lv_gold,auto1_prohit,auto2_prohit,auto3_prohit,auto4_prohit,"
            "auto1_lv_gold,auto2_lv_gold,auto3_lv_gold,auto4_lv_gold,trans_life_gold,"
            "gold_multiple,slice_lv_gold_text");
  int rows = 0;
  while (std::getline(out, line)) {
    const int lv = ++rows;
    SCOPED_TRACE(line);
    const std::vector<std::string> c = Split(line);
    // Stops the test here, because the reads below index up to c[13] without a bounds check.
    ASSERT_EQ(c.size(), 14u);
    // strtod also parses "inf", so an overflowed price still compares equal to the formula's
    // infinity.
    auto num = [&](int i) { return std::strtod(c[i].c_str(), nullptr); };
    EXPECT_EQ(c[0], std::to_string(lv));
    EXPECT_EQ(num(1), ProhitHelper::GetSliceProhit(lv));
    EXPECT_EQ(num(2), ProhitHelper::GetSliceLvGold(lv));
    for (int id = 1; id <= 4; ++id) {
      // Ids 1 to 4 read columns 3 to 6 here and columns 7 to 10 on the next line.
      EXPECT_EQ(num(2 + id), ProhitHelper::GetAutoProhit(id, lv));
      EXPECT_EQ(num(6 + id), ProhitHelper::GetAutoLvGold(id, lv));
    }
    EXPECT_EQ(num(11), ProhitHelper::GetTransLifeGold(lv));
    EXPECT_EQ(c[12], std::to_string(ProhitHelper::GetGoldMultiple(lv)));
    EXPECT_EQ(c[13], game::MathHelper::ToGoldUnitStr(ProhitHelper::GetSliceLvGold(lv)));
  }
  EXPECT_EQ(rows, 200);
  // str() returns the whole buffer, including the lines getline has already consumed.
  EXPECT_NE(out.str().find(",inf,"), std::string::npos);  // the reincarnation price overflows
}

}  // namespace
