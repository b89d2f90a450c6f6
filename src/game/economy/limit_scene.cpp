/*
 * Tells whether the limited scene is open, turns its remaining time into countdown fields and pays
 * out its missions. The calendar functions work from the record and the time passed in and change
 * neither. GrantMission looks a level up in the fixed mission table and writes the reward through
 * the player's ledger.
 */
#include "game/economy/limit_scene.h"

#include <algorithm>
#include <cmath>

#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/economy/player_component.h"
#include "game/economy/user_data.h"

namespace game {

const std::array<LimitMission, LimitSceneHelper::kMissionCount>& LimitSceneHelper::Missions() {
  using R = LimitMission::Reward;
  // Row order matters: Progress derives a row's target as row + 2, so the level in each row must
  // match that. The static storage also keeps the pointer that GrantMission returns valid.
  static const std::array<LimitMission, kMissionCount> missions = {{
      {2, R::Diamond, 50, ShopType::Fruit, 0},
      {3, R::Item, 0, ShopType::Board, 21},
      {4, R::Item, 0, ShopType::Fruit, 31},
      {5, R::Item, 0, ShopType::Fruit, 32},
      {6, R::Item, 0, ShopType::Fruit, 33},
      {7, R::Item, 0, ShopType::Fruit, 34},
      {8, R::Item, 0, ShopType::Fruit, 35},
      {9, R::Item, 0, ShopType::Fruit, 36},
  }};
  return missions;
}

bool LimitSceneHelper::IsOpen(const UserData& record, engine::DateTime now) {
  return !record.limitEndTime.IsUnset() && record.limitEndTime > now;
}

double LimitSceneHelper::RemainingSeconds(const UserData& record, engine::DateTime now) {
  if (record.limitEndTime.IsUnset()) return 0.0;
  // A clock that reads earlier than the unlock (moved back) never adds to the scene's days.
  return std::clamp(record.limitEndTime.SecondsSince(now), 0.0, kOpenDays * 86400.0);
}

LimitSceneHelper::Clock LimitSceneHelper::Split(double remainingSeconds) {
  const double s = std::isfinite(remainingSeconds) ? std::max(0.0, remainingSeconds) : 0.0;
  // For example, 93784.9 seconds floors to 93784, which gives 26 hours, 3 minutes and 4 seconds.
  const auto whole = static_cast<std::int64_t>(std::floor(s));
  return {whole / 3600, static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60)};
}

float LimitSceneHelper::Progress(std::int32_t transLifeLv, std::size_t row) {
  return static_cast<float>(transLifeLv) / static_cast<float>(row + 2);
}

const LimitMission* LimitSceneHelper::GrantMission(PlayerComponent& player, std::int32_t level) {
  const auto& missions = Missions();
  const auto it = std::find_if(missions.begin(), missions.end(),
                               [level](const LimitMission& m) { return m.level == level; });
  if (it == missions.end()) return nullptr;
  if (it->reward == LimitMission::Reward::Diamond) {
    // ChangeDiamond takes the new balance, not an increment: with 20 diamonds held, a reward of 50
    // passes 70.
    player.ChangeDiamond(player.GetUserData().DiamondNumber() + static_cast<float>(it->amount));
    return &*it;
  }
  // The main scene keeps the item after the event; an item already owned is refused there.
  if (it->kind == ShopType::Board)
    player.AddBoard(0, it->id);
  else
    player.AddFruit(0, it->id);
  // Sent after the add, so listeners find the item in the owned list.
  EventComponent::In(player.GetWorld())->SendEvent(EventID::GetItem, it->kind, it->id);
  return &*it;
}

}  // namespace game
