#pragma once
// The simulated player's economic choices (--autoplay): which upgrade to buy, when and how to
// reincarnate, when to join and enter the limited scene. Pure decisions on a view of the game;
// the player in the headless loop carries them out the way a person would.

#include <cstdint>
#include <optional>
#include <string_view>

#include "game/economy/user_data.h"

namespace app::autoplay {

/// An affordable reincarnation is taken anyway after this long with no affordable upgrade.
inline constexpr double kStuckSeconds = 60.0;
/// The diamonds a super reincarnation costs where it is sold for diamonds.
inline constexpr float kSuperTransDiamonds = 50.0f;

struct Upgrade {
  int line = 0;        // 0: the slice income; 1 … 4: the automatic lines
  double price = 0.0;  // gold
  double gain = 0.0;   // extra gold per second
};

/// The upgrade with the best payback (extra gold per second per gold spent) among those that
/// `scene.goldNumber` affords, the slice line's extra income counted at `slicesPerSecond`;
/// nothing when none is affordable. A level whose price is infinite is never affordable, and
/// line n + 1 is only for sale once line n is owned (its card shows then).
std::optional<Upgrade> BestAffordableUpgrade(const game::PlayerData& scene, double slicesPerSecond);

struct ProgressView {
  double gold = 0.0;
  std::int32_t transLifeLv = 1;
  float diamonds = 0.0f;
  std::string_view verssion = "CostVersion";
  double secondsWithoutAffordableUpgrade = 0.0;
  bool limitOpen = false;    // unlocked and not yet ended
  bool limitJoined = false;  // UserData::isOpenLitmit
  std::int32_t currentScene = 0;
  double incomePerSecond = 0.0;  // the scene's, ProhitHelper::GetProhitPreSec()
};

enum class Progress { kNone, kReincarnate, kSuperReincarnate, kJoinLimit, kEnterLimit };

/// The limited scene first: join it when it opens, enter it while joined. Then reincarnation,
/// when its price is reached and either the next multiple at least doubles the present one (the
/// same gold then buys back at least twice the income, so the income given up is more than
/// made up), or no upgrade has been affordable for kStuckSeconds, or the income has reached the
/// largest amount (no upgrade can raise it any more: staying gains nothing that lasts). The super
/// one where it keeps half the gold for a price the player can pay: a video in the ads-only
/// variant, else 50 diamonds when the player has them.
Progress DecideProgress(const ProgressView& view);

}  // namespace app::autoplay
