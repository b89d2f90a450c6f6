// idlechop economy: the balance sheet of every level formula as CSV on stdout. Doubles are
// written with 17 significant digits so that a reader gets the exact value back.

#include <cstdio>
#include <string>

#include "app/options.h"
#include "game/core/math_helper.h"
#include "game/economy/prohit_helper.h"

namespace app {
namespace {

using game::ProhitHelper;

/// 17 significant digits; ±∞ as "inf" / "-inf".
void PutDouble(double v) { std::printf(",%.17g", v); }

/// A text cell, quoted when it holds a separator or a quote.
void PutText(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) {
    std::printf(",%s", text.c_str());
    return;
  }
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  std::printf(",%s\"", quoted.c_str());
}

void PutRow(int lv) {
  std::printf("%d", lv);
  const double sliceGold = ProhitHelper::GetSliceLvGold(lv);
  PutDouble(ProhitHelper::GetSliceProhit(lv));
  PutDouble(sliceGold);
  for (int id = 1; id <= 4; ++id) PutDouble(ProhitHelper::GetAutoProhit(id, lv));
  for (int id = 1; id <= 4; ++id) PutDouble(ProhitHelper::GetAutoLvGold(id, lv));
  PutDouble(ProhitHelper::GetTransLifeGold(lv));
  std::printf(",%d", ProhitHelper::GetGoldMultiple(lv));
  PutText(game::MathHelper::ToGoldUnitStr(sliceGold));
  std::printf("\n");
}

}  // namespace

int RunEconomySheet(int levels) {
  std::printf(
      "lv,slice_prohit,slice_lv_gold,auto1_prohit,auto2_prohit,auto3_prohit,auto4_prohit,"
      "auto1_lv_gold,auto2_lv_gold,auto3_lv_gold,auto4_lv_gold,trans_life_gold,gold_multiple,"
      "slice_lv_gold_text\n");
  for (int lv = 1; lv <= levels; ++lv) PutRow(lv);
  return FlushStdout("economy") ? 0 : 1;
}

}  // namespace app
