#pragma once
// Number display and the random draws of rewards and boosts.
//
// Gold amounts are shown with three significant digits and a unit: "K" 1e3, "M" 1e6, "B" 1e9,
// "T" 1e12, then "aa" 1e15, "ab" 1e18 … "az" 1e90. Every random draw goes through the current
// world's one random source, so a seeded run repeats.

#include <span>
#include <string>
#include <vector>

#include "engine/platform/random.h"
#include "engine/scene/world.h"

namespace game {

class MathHelper {
 public:
  /// The display text of a gold amount. Below 1000 (and for every negative amount): the nearest
  /// integer, ties to even, in plain digits ("999", "1000" for 999.5, "-5000"). From 1000 on:
  /// QFormat of the amount over the largest unit not above it plus the unit ("1.23K",
  /// "1E+03K" for 999600, "1.5E+03az"), the quotient taken in decimal on the amount's digits
  /// (1075 → "1.08K", 2675 → "2.68K"). +∞ shows "∞", −∞ "-∞", NaN "NaN".
  static std::string ToGoldUnitStr(double num);

  /// Three significant digits in the general format. Rounds the value as a person reads it —
  /// the shortest decimal that reads back as the same double — with ties away from zero
  /// (12.35 → "12.4", 1.125 → "1.13", 9.995 → "10"); trailing zeros dropped, '.' as decimal point;
  /// scientific ("1E+03", "1.23E-05") when the rounded value's decimal exponent is 3 or more, or
  /// below −4. +∞ "∞", −∞ "-∞", NaN "NaN", −0 "0".
  static std::string QFormat(double dblQ);

  /// A 32-bit value with one decimal ("0.0"): the shortest decimal that reads back as the same
  /// float, rounded at its second decimal with ties away from zero ("1.0", "33.3", "0.3" for
  /// 0.25f, "-1.5" for -1.45f). +∞ "∞", −∞ "-∞", NaN "NaN".
  static std::string ToOneDecimalStr(float value);

  // The draws take the random source of the world they serve (World::GetRandom); the forms
  // without one, the names of the game's design, draw from the current world's.

  /// True when a uniform draw from [0, 1] (both ends included) is <= rate.
  static bool GetRandom(engine::Random& random, float rate);
  static bool GetRandom(float rate) { return GetRandom(Source(), rate); }
  /// A weighted random index in steps of 1/1000 (32-bit float arithmetic); 0 when no index
  /// matches (all rates 0, an empty list).
  static int GetRandom(engine::Random& random, std::span<const float> rates);
  static int GetRandom(std::span<const float> rates) { return GetRandom(Source(), rates); }

  /// The elements of `list` in random order; `list` is left empty. The last element of `list`
  /// is never drawn while two or more remain, so it always ends up last.
  template <class T>
  static std::vector<T> RandomSort(engine::Random& random, std::vector<T>& list);
  template <class T>
  static std::vector<T> RandomSort(std::vector<T>& list) {
    return RandomSort(Source(), list);
  }

  /// The random source of the current world.
  static engine::Random& Source() { return engine::World::Current().GetRandom(); }
};

template <class T>
std::vector<T> MathHelper::RandomSort(engine::Random& random, std::vector<T>& list) {
  std::vector<T> result;
  result.reserve(list.size());
  while (!list.empty()) {
    // Range(0, 0) gives 0 when one element is left.
    const int index = random.Range(0, static_cast<int>(list.size()) - 1);
    result.push_back(std::move(list[static_cast<std::size_t>(index)]));
    list.erase(list.begin() + index);
  }
  return result;
}

}  // namespace game
