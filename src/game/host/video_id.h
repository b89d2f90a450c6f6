#pragma once
// The rewarded videos the game asks the host for, by the id the host's ShowVideo receives (and
// its success or failure call names back). One id per place that offers a video; the ids are
// the host's contract, so they never change, only new ones are added.

namespace game {

struct VideoID {
  /// The offline income offer's "×2" (UIOfflineProhit).
  static constexpr const char* OfflineDouble = "1";
  /// Reincarnation's super form in the ads-only build (UITransLife).
  static constexpr const char* SuperTransLife = "2";
  /// The free level-up offer (UIFreeLevelUp).
  static constexpr const char* FreeLevelUp = "3";
  /// The main screen's bonuses: diamonds, half an hour of income, the boost in the ads-only
  /// build (UIMainBonus).
  static constexpr const char* BonusDiamonds = "4";
  static constexpr const char* BonusIncome = "5";
  static constexpr const char* BonusBoost = "6";
  /// A store entry priced in videos, one video at a time (ShopItem).
  static constexpr const char* StoreEntry = "7";
  /// The reward panel's four takes: the trial knife, the gold, the wheel and the card boxes
  /// (UIReward).
  static constexpr const char* RewardTrial = "8";
  static constexpr const char* RewardGold = "9";
  static constexpr const char* RewardWheel = "10";
  static constexpr const char* RewardCards = "11";
};

}  // namespace game
