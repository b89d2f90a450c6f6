#include "app/autoplay_policy.h"

#include <cmath>

#include "game/economy/prohit_helper.h"

namespace app::autoplay {

using game::ProhitHelper;

std::optional<Upgrade> BestAffordableUpgrade(const game::PlayerData& scene,
                                             double slicesPerSecond) {
  const double multiple = scene.goldMultiple;
  std::optional<Upgrade> best;
  auto consider = [&](int line, double price, double gain) {
    // An infinite price buys nothing, even with infinite gold.
    if (!(price > 0.0) || !std::isfinite(price) || price > scene.goldNumber || !(gain > 0.0))
      return;
    if (!best || gain / price > best->gain / best->price) best = Upgrade{line, price, gain};
  };
  const std::int32_t slice = scene.sliceProhitLv;
  consider(0, ProhitHelper::GetSliceLvGold(slice),
           ProhitHelper::GetSliceProhitRise(slice) * multiple * slicesPerSecond);
  const std::int32_t levels[] = {scene.autoProhit1Lv, scene.autoProhit2Lv, scene.autoProhit3Lv,
                                 scene.autoProhit4Lv};
  for (int line = 1; line <= 4; ++line) {
    // A line's card is shown only once the line before it is owned: a line out of sight cannot
    // be bought, and wanting it would hold the player up for good.
    if (line > 1 && levels[line - 2] <= 0) break;
    const std::int32_t lv = levels[line - 1];
    consider(line, ProhitHelper::GetAutoLvGold(line, lv),
             ProhitHelper::GetAutoProhitRise(line, lv + 1) * multiple);
  }
  return best;
}

Progress DecideProgress(const ProgressView& v) {
  if (v.limitOpen && !v.limitJoined) return Progress::kJoinLimit;
  if (v.limitOpen && v.limitJoined && v.currentScene == 0) return Progress::kEnterLimit;
  if (v.gold < ProhitHelper::GetTransLifeGold(v.transLifeLv)) return Progress::kNone;
  const double now = ProhitHelper::GetGoldMultiple(v.transLifeLv);
  const double next = ProhitHelper::GetGoldMultiple(v.transLifeLv + 1);
  const bool topped = v.incomePerSecond >= ProhitHelper::kMaxAmount;
  if (next < 2.0 * now && v.secondsWithoutAffordableUpgrade < kStuckSeconds && !topped)
    return Progress::kNone;
  const bool super = v.verssion == "AdsVersion" || v.diamonds >= kSuperTransDiamonds;
  return super ? Progress::kSuperReincarnate : Progress::kReincarnate;
}

}  // namespace app::autoplay
