#pragma once
// The play scene's single instance: listens to the event bus and drives the station.

#include "engine/scene/object.h"
#include "game/core/component_singleton.h"
#include "game/economy/user_data.h"
#include "game/play/player_scene.h"

namespace game {

class GameScene : public ComponentSingleton<GameScene> {
 public:
  /// The station (set by the scene).
  engine::Ref<PlayerScene> CurrentScene;

  /// The play scene's step of the start-up, the last listeners to register (after the
  /// panels'): registers the play scene's event handlers.
  void Init() override;

  void InitScene(const PlayerDataPtr& playerData);
  void UseFruit(const PlayerDataPtr& playerData);
  void UseKnife(const PlayerDataPtr& playerData);
  void UseBoard(const PlayerDataPtr& playerData);
  void BoxNumberChange(const PlayerDataPtr& playerData);
  void OpenBoxEnd();

  /// Boxes that have come to their end ("OpenBoxEnd") in this run.
  int BoxesOpened() const { return boxesOpened_; }

 private:
  PlayerScene* Station() const { return CurrentScene.Get(); }
  int boxesOpened_ = 0;
};

}  // namespace game
