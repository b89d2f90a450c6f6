/*
 * Collects progression counters from game events and turns them into the JSON summary of a run.
 * Attach notes the start time and registers three handlers, which update the members as the game
 * plays; Summary joins those members with the player record as it stands at the end. The handlers
 * capture this and are not unregistered here, so the object must stay in place while the bus can
 * still call them.
 */
#include "app/progress_log.h"

#include <algorithm>
#include <string>

#include "engine/scene/world.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/economy/limit_scene.h"
#include "game/economy/player_component.h"

namespace app {
namespace {

// Looked up afresh on each use; null until the player component exists and has its data.
game::UserData* Record() {
  game::PlayerComponent* player = game::PlayerComponent::Instance();
  return player && player->HasUserData() ? &player->GetUserData() : nullptr;
}

}  // namespace

void ProgressLog::Attach(engine::World& world) {
  start_ = world.GetClock().Now();
  game::EventComponent* bus = game::EventComponent::Instance();
  if (!bus) return;
  using game::EventID;
  // Each event counts for the scene the record is in at that moment. In the limited scene the new
  // level is also kept when it equals a mission's level exactly.
  bus->RegisterEvent(EventID::TransLifeLvChange, [this](game::PlayerDataPtr& scene) {
    game::UserData* record = Record();
    if (!record) return;
    ++reincarnations_[record->currentScene];
    if (record->currentScene != game::LimitSceneHelper::kSceneID) return;
    const auto& missions = game::LimitSceneHelper::Missions();
    if (std::any_of(missions.begin(), missions.end(),
                    [&](const game::LimitMission& m) { return m.level == scene->transLifeLv; }))
      missions_.push_back(scene->transLifeLv);
  });
  bus->RegisterEvent(EventID::InitScene, [this](game::PlayerDataPtr&) {
    game::UserData* record = Record();
    // A repeated init of the same scene is not a move. Starting from scene_ 0, the sequence 0,
    // limited, limited, 0 gives one entry and one return.
    if (!record || record->currentScene == scene_) return;
    if (record->currentScene == game::LimitSceneHelper::kSceneID)
      ++entered_;
    else
      ++returned_;
    scene_ = record->currentScene;
  });
  bus->RegisterEvent(EventID::ChangeLimitSceneOpen, [this](game::UserData& record) {
    // Remembers that an end time was once set, so a scene that was never unlocked is not reported
    // as closed. Neither flag is ever reset.
    if (!record.limitEndTime.IsUnset()) sawOpen_ = true;
    if (sawOpen_ && !record.isOpenLitmit &&
        !game::LimitSceneHelper::IsOpen(record, engine::World::Current().GetClock().Now()))
      closed_ = true;
  });
}

nlohmann::json ProgressLog::Summary(engine::World& world) const {
  const engine::DateTime now = world.GetClock().Now();
  // Made an object explicitly, so a run without reincarnations prints {} and not null.
  nlohmann::json reincarnations = nlohmann::json::object();
  for (const auto& [scene, n] : reincarnations_) reincarnations[std::to_string(scene)] = n;
  nlohmann::json limited = {
      {"entered", entered_}, {"returned", returned_}, {"missions", missions_}, {"closed", closed_}};
  // Without a record the keys below are left out, while the counters above are still reported.
  if (game::UserData* record = Record()) {
    limited["unlocked"] = !record->limitEndTime.IsUnset();
    limited["joined"] = record->isOpenLitmit;
    limited["open"] = game::LimitSceneHelper::IsOpen(*record, now);
    if (!record->limitEndTime.IsUnset()) {
      limited["unlocked_at"] = record->litmitTime.ToIso();
      limited["ends_at"] = record->limitEndTime.ToIso();
    }
    limited["scene_at_end"] = record->currentScene;
    // What the missions left in the main scene, to use after the event.
    const game::PlayerData& main = (*record)[0];
    limited["main_scene_fruits"] = main.FruitIds;
    limited["main_scene_boards"] = main.BoardIds;
    limited["diamonds"] = record->DiamondNumber();
  }
  return {{"calendar", {{"start", start_.ToIso()}, {"end", now.ToIso()}}},
          {"reincarnations", std::move(reincarnations)},
          {"limited_scene", std::move(limited)}};
}

}  // namespace app
