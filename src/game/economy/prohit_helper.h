#pragma once
// Every number of the economy: incomes and prices per level, the income per second of the
// current scene, the reincarnation price and multiplier, and the checks before paying
// (forwards to the Wallet, game/economy/wallet.h).
//
// Gold and incomes are doubles. Where a formula rounds through 32-bit floats that rounding is
// part of the result players see, so those steps are written out one by one and this file's
// implementation is compiled without floating-point contraction.
//
// The level formulas are pure. The state-reading operations (GetProhitPreSec onwards) read and
// change the record they are handed (or its owner's); the forms without one, the names of the
// game's design, forward with the current world's PlayerComponent and are kept for the
// simulated player and the tests.
//
// Incomes are finite at every level: a rise or a sum past the double range saturates at
// kMaxAmount, and the sums stop there (every term is positive, so they would stay there), which
// bounds their loops at about ten thousand terms. The formulas run away (2^(lv / 10) per level):
// line 1 reaches the largest amount at level 10,121, line 4 near 1,280 (its 2^q is a 32-bit
// float). Prices are left as the formulas give them: past the double range (line 1 from level
// 10,393, the slice line from 7,431, reincarnation from level 14) a price is +∞, which no
// balance pays, so that is where the levels stop. The ledger keeps every balance at most
// kMaxAmount, so no play stores an amount the record store refuses.

#include <cstdint>
#include <limits>

namespace game {

class PlayerComponent;
class UserData;

/// `Prohit` (profit), here and in every name: the record's stored member names (sliceProhit,
/// autoProhit1 …) spell it so, and the code's names follow the record's.
class ProhitHelper {
 public:
  ProhitHelper() = delete;

  /// The largest amount of gold or income: the largest finite double.
  static constexpr double kMaxAmount = std::numeric_limits<double>::max();
  /// `amount` clamped to ±kMaxAmount (NaN stays NaN).
  static double Saturated(double amount);

  /// Income added by slice level x + 1 (x ≥ 0).
  static double GetSliceProhitRise(std::int32_t x);
  /// Gold per slice at level `lv`, before the multiplier; 0 when lv < 1.
  static double GetSliceProhit(std::int32_t lv);
  /// Income per second added by level `lv` (≥ 1) of automatic line `id` (1–4; others give 0).
  static double GetAutoProhitRise(std::int32_t id, std::int32_t lv);
  /// Gold per second of line `id` at level `lv`, before the multiplier; 0 when lv < 1.
  static double GetAutoProhit(std::int32_t id, std::int32_t lv);

  /// Price of raising the slice level from `lv` to `lv` + 1.
  static double GetSliceLvGold(std::int32_t lv);
  /// Price of raising line `id` from `lv` to `lv` + 1; 0 for a line id other than 1–4.
  static double GetAutoLvGold(std::int32_t id, std::int32_t lv);

  /// Gold needed to reincarnate at reincarnation level `x`.
  static double GetTransLifeGold(std::int32_t x);
  /// Income multiplier at reincarnation level `x`. Saturates at the int32 range (reached near
  /// level 1370), where the 32-bit polynomial no longer fits.
  static std::int32_t GetGoldMultiple(std::int32_t x);

  /// (x / 3 + y1 + y2 + y3 + y4) × second.
  static double GetOffLineGold(double second, double x, double y1, double y2, double y3, double y4);

  // --- Operations on a live record.

  /// Income per second of the record's current scene: the cached line incomes plus one slice
  /// per 3 s (at most kMaxAmount).
  static double GetProhitPreSec(UserData& record);
  /// One hour of that income.
  static double HourOfProhit(UserData& record) { return GetProhitPreSec(record) * 3600; }
  /// Credits `multi` hours of income to the current scene (through the ledger).
  static void GetGoldProhit(PlayerComponent& player, float multi);
  /// Raises the current scene's slice level by `value` (through the ledger; saturates at the
  /// int32 range).
  static void GetSliceLvProhit(PlayerComponent& player, std::int32_t value);

  // The same on the current world's record (PlayerComponent::Instance()).
  static double GetProhitPreSec();
  /// One hour of income; the argument is not used.
  static double GetGoldProhit(std::int32_t boxNumber);
  /// One hour of income; the argument is not used.
  static double GetGoldProhitStage(std::int32_t stage);
  static void GetGoldProhit(float multi);
  static void GetSliceLvProhit(std::int32_t value);

  /// Whether the player has `diamond` diamonds; pays them when `isConsume`. A shortage shows
  /// the toast "钻石不足" and changes nothing. Forwards to the world's Wallet.
  static bool CheckDiamond(float diamond, bool isConsume);
  /// Whether scene `sceneID` has `gold` gold; pays it when `isConsume`. A shortage shows the
  /// toast "金币不足" and changes nothing. Forwards to the world's Wallet.
  static bool CheckGold(std::int32_t sceneID, float gold, bool isConsume);
};

}  // namespace game
