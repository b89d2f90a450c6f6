/*
 * Looks up a world's shared components on every call and turns a missing required one into a
 * std::logic_error. Missing builds the list of absent parts, Check throws if that list is not
 * empty, and the accessors for required parts use the same list in their own error. Nothing is
 * cached, so each call reflects the world as it is then.
 */
#include "game/ui/game_context.h"

#include <stdexcept>

#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/task_component.h"
#include "game/economy/player_component.h"
#include "game/host/sdk_manager.h"

namespace game {
namespace {

[[noreturn]] void Fail(const std::string& missing) {
  throw std::logic_error("the panels' world lacks " + missing +
                         " (panels run from the record's step of the start-up on)");
}

}  // namespace

// Collects every absent part instead of stopping at the first, joined by ", ". A player without a
// record counts as missing its record only.
std::string GameContext::Missing() const {
  std::string missing;
  auto add = [&missing](const char* part) {
    if (!missing.empty()) missing += ", ";
    missing += part;
  };
  const PlayerComponent* player = PlayerComponent::In(world_);
  if (!player)
    add("a PlayerComponent on /Global");
  else if (!player->HasUserData())
    add("the PlayerComponent's record (its Init has not run)");
  if (!EventComponent::In(world_)) add("the event bus (an EventComponent on /Global)");
  if (!TaskComponent::In(world_)) add("the scheduler (a TaskComponent on /Global)");
  return missing;
}

void GameContext::Check() const {
  if (const std::string missing = Missing(); !missing.empty()) Fail(missing);
}

PlayerComponent& GameContext::Player() const {
  PlayerComponent* player = PlayerComponent::In(world_);
  // The message comes from Missing, so it names all absent parts, not just the player.
  if (!player || !player->HasUserData()) Fail(Missing());
  return *player;
}

// Goes through Player, so a record that is not loaded throws here too.
UserData& GameContext::Record() const { return Player().GetUserData(); }

EventComponent& GameContext::Bus() const {
  EventComponent* bus = EventComponent::In(world_);
  if (!bus) Fail(Missing());
  return *bus;
}

TaskComponent& GameContext::Tasks() const {
  TaskComponent* tasks = TaskComponent::In(world_);
  if (!tasks) Fail(Missing());
  return *tasks;
}

// No check, unlike the accessors above: callers must handle null.
AudioComponent* GameContext::Audio() const { return AudioComponent::In(world_); }

SDKManager* GameContext::Sdk() const { return SDKManager::In(world_); }

}  // namespace game
