// The level formulas of ProhitHelper. Compiled with -ffp-contract=off (see CMakeLists.txt):
// a fused multiply-add would skip a rounding that the published values contain.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "game/economy/prohit_helper.h"

namespace game {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

/// 2^n exactly; +∞ above the double range.
double Pow2(std::int64_t n) {
  if (n >= 0 && n <= 1023) return std::bit_cast<double>(static_cast<std::uint64_t>(n + 1023) << 52);
  if (n > 1023) return kInf;
  return std::ldexp(1.0, static_cast<int>(std::max<std::int64_t>(n, -2000)));
}

/// 2^n in 32-bit floating point, widened; +∞ beyond 2^127.
double Pow2Single(std::int64_t n) {
  if (n > 127) return kInf;
  return static_cast<double>(static_cast<float>(Pow2(n)));
}

// Line 4's factors: 3.5e22 rounded to single precision, and exactly 15 times that value.
constexpr double kLine4Low = static_cast<double>(3.5e22f);
constexpr double kLine4High = kLine4Low * 15.0;
static_assert(kLine4Low == 3.499999922368708e22);
static_assert(kLine4High == 5.249999883553062e23);

double SliceRise(std::int64_t x) {
  const std::int64_t a = x + 1;
  if (a % 10 != 0) return Pow2(a / 10);
  return 15.0 * Pow2(x / 10);
}

double AutoRise(std::int32_t id, std::int64_t k) {
  const std::int64_t a = k + 1;
  const std::int64_t q = a / 10;
  const bool oddDecade = q % 2 != 0;
  // Level 0 is never asked for by the game; lines 2–4 treat it as a low level.
  const bool low = (a % 10 != 0 && oddDecade) || (k == 0 && id != 1);
  switch (id) {
    case 1:
      return low ? 50.0 * Pow2(q) : 750.0 * Pow2(k / 10);
    case 2:
      return low ? 1e5 * 1.5 * Pow2(q) : 1e5 * 2.25 * Pow2(q);
    case 3:
      return low ? 1e13 * 2.5 * Pow2(q) : 1e14 * 3.75 * Pow2(q);
    case 4:
      return Pow2Single(q) * (low ? kLine4Low : kLine4High);
    default:
      return 0;
  }
}

/// The sums of the first n terms of a level series, kept as they are first asked for (per
/// thread, shared by every world on it: the memo of a pure function of the level, so what one
/// world asked for never changes what another gets, only how soon). Each is
/// the previous one plus the next term, saturated: the additions of a loop from the first term,
/// in the same order, so the same bits. A series reaches the largest amount within about ten
/// thousand levels; from there every sum is kMaxAmount and nothing more is kept. The panels ask
/// for these sums at every level-up and redraw, at levels in the thousands.
class LevelSums {
 public:
  template <class Term>
  double Sum(std::int64_t n, Term term) {
    if (n <= 0) return 0;
    constexpr double kTop = ProhitHelper::kMaxAmount;
    while (static_cast<std::int64_t>(sums_.size()) <= n && sums_.back() < kTop)
      sums_.push_back(ProhitHelper::Saturated(sums_.back() +
                                              term(static_cast<std::int64_t>(sums_.size()) - 1)));
    return n < static_cast<std::int64_t>(sums_.size()) ? sums_[static_cast<std::size_t>(n)] : kTop;
  }

 private:
  std::vector<double> sums_{0.0};  // sums_[n]: the first n terms
};

}  // namespace

double ProhitHelper::GetSliceProhitRise(std::int32_t x) { return Saturated(SliceRise(x)); }

double ProhitHelper::GetSliceProhit(std::int32_t lv) {
  thread_local LevelSums sums;  // terms SliceRise(0), SliceRise(1), …
  return sums.Sum(lv, SliceRise);
}

double ProhitHelper::GetAutoProhitRise(std::int32_t id, std::int32_t lv) {
  return Saturated(AutoRise(id, lv));
}

double ProhitHelper::GetAutoProhit(std::int32_t id, std::int32_t lv) {
  if (id < 1 || id > 4) return 0;
  thread_local LevelSums sums[4];  // per line, terms AutoRise(id, 1), AutoRise(id, 2), …
  return sums[id - 1].Sum(lv, [id](std::int64_t i) { return AutoRise(id, i + 1); });
}

double ProhitHelper::Saturated(double amount) {
  return std::clamp(amount, -kMaxAmount, kMaxAmount);  // NaN passes unchanged
}

double ProhitHelper::GetSliceLvGold(std::int32_t lv) { return std::exp(lv * 0.0951) * 22.771; }

double ProhitHelper::GetAutoLvGold(std::int32_t id, std::int32_t lv) {
  const double a = static_cast<double>(lv) + 1.0;
  switch (id) {
    case 1:
      return std::exp(a * 0.0677) * 467.18;
    case 2:
      return std::exp(a * 0.0676) * 10.78 * 1e6;
    case 3:
      return std::exp(a * 0.0681) * 6.0704 * 1e15;
    case 4:
      return std::exp(a * 0.0681) * 11.6733 * 1e24;
    default:
      return 0;
  }
}

double ProhitHelper::GetTransLifeGold(std::int32_t x) {
  const double s = static_cast<double>(static_cast<float>(x) * 1.5f);
  const double xd = x;
  const double e = s + xd * xd * 1.5 + 6.0;
  return std::pow(1.5, xd - 1.0) * 680.0 * std::pow(10.0, e);
}

std::int32_t ProhitHelper::GetGoldMultiple(std::int32_t x) {
  // One rounding to single precision after every step; volatile keeps each step a float.
  const float xf = static_cast<float>(x);
  const float cube = static_cast<float>(std::pow(static_cast<double>(xf), 3.0));
  volatile float t = xf * xf;
  t = t * -4.0f;
  const float cubeTerm = cube * 0.8333f;
  t = t + cubeTerm;
  const float linear = xf * 7.1667f;
  t = t + linear;
  t = t + -3.0f;
  const float rounded = std::nearbyint(static_cast<float>(t));  // ties to even
  constexpr float kLimit = 2147483648.0f;                       // 2^31
  if (rounded >= kLimit) return std::numeric_limits<std::int32_t>::max();
  if (rounded < -kLimit) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

double ProhitHelper::GetOffLineGold(double second, double x, double y1, double y2, double y3,
                                    double y4) {
  return (x / 3 + y1 + y2 + y3 + y4) * second;
}

}  // namespace game
