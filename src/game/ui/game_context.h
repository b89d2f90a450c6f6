#pragma once
// What a panel works with besides its own tree: the /Global components of its world (the record's
// owner, the bus, the scheduler, the sound and the host bridge). The start-up makes them before
// the panels' step, so from a panel's OnInit on they exist: the panel manager checks that once,
// and each accessor checks its own part, a missing one being a programmer error (a world built
// without the start-up), not a state to skip over. The checks stay in every build and throw
// std::logic_error naming what is missing. Looked up in the panel's own world, never through
// the current one.

#include <string>

#include "engine/scene/world.h"

namespace game {

class AudioComponent;
class EventComponent;
class PlayerComponent;
class SDKManager;
class TaskComponent;
class UserData;

class GameContext : public engine::WorldSystem {
 public:
  explicit GameContext(engine::World& world) : world_(world) {}

  /// The context of `world`.
  static GameContext& Of(engine::World& world) { return world.System<GameContext>(); }

  /// Checks what every panel needs: the record's owner with its record, the bus and the
  /// scheduler; throws std::logic_error naming each part that is missing. The panel manager
  /// calls it before the panels' OnInit.
  void Check() const;

  /// The record's owner, its record loaded. These throw as Check does when their part is
  /// missing.
  PlayerComponent& Player() const;
  UserData& Record() const;
  EventComponent& Bus() const;
  TaskComponent& Tasks() const;
  /// The sound and the host bridge may be absent (a world without sound, a build without a
  /// host activity): null then.
  AudioComponent* Audio() const;
  SDKManager* Sdk() const;

 private:
  /// What is missing of the parts Check requires, "" when nothing is.
  std::string Missing() const;

  engine::World& world_;
};

}  // namespace game
