#pragma once
// The station: a board, the knife holder, the fruit being chopped and the next one waiting,
// and the conveyor that swaps them.
//
// Ownership: the station owns its board, fruit and next-fruit objects and the knife model
// under the holder; replacing one destroys the old one. The holder itself lives as long as the
// game. The conveyor runs along world z (a next fruit slides in from +z, the finished one leaves
// towards afterFruitPoint.z); the knife leaves and returns along world x.

#include "engine/math/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/tween/tween.h"
#include "game/economy/user_data.h"

namespace game {

class KnifeCtrl;

class PlayerScene : public engine::Component {
 public:
  /// Seconds of each leg of a fruit change, and of a next fruit's slide to its place.
  static constexpr float kChangeLegSeconds = 1.0f;
  static constexpr float kPreFruitSlideSeconds = 0.5f;

  engine::vec3 knifePoint{0.0f};
  engine::vec3 boardPoint{0.0f};
  engine::vec3 fruitPoint{0.0f};
  engine::vec3 preFruitPoint{0.0f};
  engine::vec3 afterFruitPoint{0.0f};  // only z is used
  engine::TemplatePtr boxTemplate;

  engine::Ref<engine::SceneObject> curKnife;  // the holder; its first child is the knife model
  engine::Ref<engine::SceneObject> curBoard;
  engine::Ref<engine::SceneObject> curFruit;
  engine::Ref<engine::SceneObject> curPreFruit;

  /// The holder's KnifeCtrl (null before the holder is set).
  KnifeCtrl* Knife() const;
  /// Whether the next item (waiting, or riding to the board) is a treasure box.
  bool BoxOnTheBelt() const;

  void SetFruit(engine::SceneObject* fruit);
  engine::Tween SetPreFruit(engine::SceneObject& preFruit);
  void SetKnife(engine::SceneObject& knifeMesh);
  void SetBoard(engine::SceneObject& board);
  /// Moves curPreFruit to the board; the change goes on when it arrives (also when the next
  /// fruit is replaced on the way: see SetPreFruit).
  engine::Tween FruitIn();
  engine::Tween FruitOut();
  engine::Tween KnifeOut();
  engine::Tween KnifeIn();

  /// Builds the station for a scene (start, scene switch, reincarnation).
  void InitScene(const PlayerData& playerData);
  /// Carries the finished item away and brings the next one in (3 s in all).
  void ToNextFruit();

 protected:
  void Start() override;

 private:
  engine::TweenSystem& Tweens() const;
  void StopTweens(const engine::Ref<engine::SceneObject>& obj) const;
  /// The move of `fruit` to the board in `seconds`, ending in AfterFruitIn.
  engine::Tween Ride(engine::SceneObject& fruit, float seconds);
  void AfterFruitIn();
  void DrawKnife(UserData& record);
  void DrawFruit(PlayerData& scene);

  engine::Tween conveyor_;  // the conveyor leg of a change, while it runs
};

}  // namespace game
