#pragma once
// The limited scene (scene 1): its calendar and its missions.
//
// Calendar: the mode unlocks once, when a slice level above 50 is first reached
// (PlayerComponent::OpenLimitScene), and stays open for two days from then; the player joins it
// (UserData::isOpenLitmit) and may play there until the end, when the main screen's countdown
// closes it and brings the player back to the main scene.
//
// Missions: counted in the limited scene's reincarnation level. Row i asks for level i + 2.
// A mission's reward is granted once, when a reincarnation in the limited scene reaches its
// level ("TransLifeLvChange"); never on a refresh ("InitScene") and never in the main scene.
// Items won go to the main scene's owned lists, so they stay usable after the event.

#include <array>
#include <cstdint>

#include "engine/platform/clock.h"
#include "game/economy/item_types.h"

namespace game {

class PlayerComponent;
class UserData;

struct LimitMission {
  enum class Reward { Diamond, Item };
  std::int32_t level;  // the limited scene's reincarnation level that completes it
  Reward reward;
  std::int32_t amount;  // diamonds (Reward::Diamond)
  ShopType kind;        // the item (Reward::Item)
  std::int32_t id;
};

class LimitSceneHelper {
 public:
  LimitSceneHelper() = delete;

  static constexpr std::int32_t kSceneID = 1;
  static constexpr double kOpenDays = 2.0;
  static constexpr std::size_t kMissionCount = 8;

  /// The eight missions in row order: 50 diamonds at level 2, board 21 at 3, fruits 31 … 36 at
  /// 4 … 9.
  static const std::array<LimitMission, kMissionCount>& Missions();

  /// The mode has unlocked and its end lies after `now`.
  static bool IsOpen(const UserData& record, engine::DateTime now);
  /// Seconds until the mode closes, at most its two days; 0 once the end has passed, so no
  /// clock (moved back, moved on past the end) ever gives a negative time or more than the
  /// scene has. 0 before the mode unlocks.
  static double RemainingSeconds(const UserData& record, engine::DateTime now);

  struct Clock {
    std::int64_t hours;  // whole hours in all
    int minutes;         // 0 … 59
    int seconds;         // 0 … 59
  };
  /// The countdown's fields of a remaining time (negative counts as 0).
  static Clock Split(double remainingSeconds);

  /// Row `row`'s progress at reincarnation level `transLifeLv`: level / (row + 2) in single
  /// precision (above 1 once the mission is passed; the slider clamps).
  static float Progress(std::int32_t transLifeLv, std::size_t row);

  /// Grants the mission completed at `level`, if one is: diamonds through the ledger, or the
  /// item added to the main scene's owned list and announced with "GetItem" (kind, id) for the
  /// reward tip. Returns the mission granted, or null for a level without one.
  static const LimitMission* GrantMission(PlayerComponent& player, std::int32_t level);
};

}  // namespace game
