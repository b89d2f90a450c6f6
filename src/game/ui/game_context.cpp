#include "game/ui/game_context.h"

#include <cassert>

#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/task_component.h"
#include "game/economy/player_component.h"
#include "game/host/sdk_manager.h"

namespace game {

void GameContext::Check() const {
  Player();
  Bus();
  Tasks();
}

PlayerComponent& GameContext::Player() const {
  PlayerComponent* player = PlayerComponent::In(world_);
  assert(player && player->HasUserData() &&
         "panels run from the record's step of the start-up on: /Global needs a PlayerComponent "
         "whose Init has run");
  return *player;
}

UserData& GameContext::Record() const { return Player().GetUserData(); }

EventComponent& GameContext::Bus() const {
  EventComponent* bus = EventComponent::In(world_);
  assert(bus && "panels need the event bus on /Global");
  return *bus;
}

TaskComponent& GameContext::Tasks() const {
  TaskComponent* tasks = TaskComponent::In(world_);
  assert(tasks && "panels need the scheduler on /Global");
  return *tasks;
}

AudioComponent* GameContext::Audio() const { return AudioComponent::In(world_); }

SDKManager* GameContext::Sdk() const { return SDKManager::In(world_); }

}  // namespace game
