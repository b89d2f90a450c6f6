/*
 * Builds the chopping station and runs the change from a finished item to the next as a chain of
 * tweens, where the end of one leg starts the following one. ToNextFruit disables input and knife
 * and sends the knife out; then the old and the next fruit move together, and AfterFruitIn hands
 * curPreFruit over to curFruit, refills the belt and starts the knife's return. conveyor_ marks
 * the fruit leg, and SetPreFruit reads it to tell a replacement made in mid-ride from an ordinary
 * refill. InitScene rebuilds the station and must cancel a running chain first.
 */
#include "game/play/player_scene.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "game/core/scene_extensions.h"
#include "game/economy/player_component.h"
#include "game/play/box.h"
#include "game/play/fruit.h"
#include "game/play/knife_ctrl.h"
#include "game/play/player_input.h"
#include "game/play/scene_helper.h"

namespace game {

namespace {

using engine::SceneObject;

void DeactivateAndDestroy(SceneObject* obj) {
  if (!obj) return;
  obj->SetActive(false);
  SceneExtensions::DestroySelf(obj);
}

/// A new instance in `world` of the catalogue's entry `id` of `kind`.
SceneObject& NewItem(engine::World& world, ShopType kind, int id) {
  return world.Instantiate(SceneHelper::GetItem(world, kind, id));
}

void SetInputEnabled(engine::World& world, bool enabled) {
  if (PlayerInput* input = PlayerInput::In(world)) input->SetEnabled(enabled);
}

}  // namespace

engine::TweenSystem& PlayerScene::Tweens() const {
  return GetWorld().System<engine::TweenSystem>();
}

void PlayerScene::StopTweens(const engine::Ref<SceneObject>& obj) const {
  if (SceneObject* o = obj.Get()) Tweens().StopAll(*o);
}

KnifeCtrl* PlayerScene::Knife() const {
  SceneObject* holder = curKnife.Get();
  return holder ? holder->GetComponent<KnifeCtrl>() : nullptr;
}

bool PlayerScene::BoxOnTheBelt() const {
  const SceneObject* next = curPreFruit.Get();
  return next && next->CompareTag(Box::kTag);
}

void PlayerScene::Start() {
  if (SceneObject* holder = curKnife.Get()) holder->GetTransform().SetPosition(knifePoint);
}

void PlayerScene::SetFruit(SceneObject* fruit) {
  if (SceneObject* old = curFruit.Get()) {
    if (Fruit* f = old->GetComponent<Fruit>()) f->SliceEnd();
    DeactivateAndDestroy(old);
  }
  curFruit = fruit;
  if (!fruit) return;
  fruit->GetTransform().SetParent(&GetTransform(), true);
  fruit->GetTransform().SetPosition(fruitPoint);
}

engine::Tween PlayerScene::SetPreFruit(SceneObject& preFruit) {
  SceneObject* old = curPreFruit.Get();
  // On the conveyor leg of a change the next fruit is already riding to the board, and the
  // change goes on when it arrives: the new one takes its place on the belt and its ride.
  const bool riding = old && conveyor_.IsActive();
  // The replacement gets the time that is left of the leg: with 0.4 s elapsed it rides for 0.6 s
  // from the old fruit's position, which is read before that object is destroyed.
  const engine::vec3 at = riding ? old->GetTransform().Position() : engine::vec3(0.0f);
  const float left = riding ? std::max(0.0f, kChangeLegSeconds - conveyor_.Elapsed()) : 0.0f;
  DeactivateAndDestroy(old);
  curPreFruit = &preFruit;
  preFruit.SetActive(true);
  preFruit.GetTransform().SetParent(&GetTransform(), true);
  if (riding) {
    preFruit.GetTransform().SetPosition(at);
    return conveyor_ = Ride(preFruit, left);
  }
  // This slide is not stored in conveyor_, so a fruit replaced while it slides in counts as
  // waiting, not riding, and its successor starts again one unit beyond preFruitPoint.z.
  preFruit.GetTransform().SetPosition(preFruitPoint + engine::vec3(0.0f, 0.0f, 1.0f));
  return Tweens().Move(preFruit, preFruitPoint, kPreFruitSlideSeconds);
}

engine::Tween PlayerScene::Ride(SceneObject& fruit, float seconds) {
  engine::Ref<PlayerScene> self(this);
  return Tweens().MoveZ(fruit, fruitPoint.z, seconds).OnComplete([self] {
    if (PlayerScene* s = self.Get()) s->AfterFruitIn();
  });
}

void PlayerScene::SetKnife(SceneObject& knifeMesh) {
  SceneObject* holder = curKnife.Get();
  if (!holder) {
    engine::log::Error("PlayerScene: no knife holder; the knife model is dropped");
    SceneExtensions::DestroySelf(&knifeMesh);
    return;
  }
  if (holder->GetTransform().ChildCount() > 0)
    DeactivateAndDestroy(&holder->GetTransform().GetChild(0)->Owner());
  knifeMesh.SetActive(true);
  knifeMesh.GetTransform().SetParent(&holder->GetTransform(), false);
  knifeMesh.GetTransform().SetLocalPosition(engine::vec3(0.0f));
  // The new model goes first, so that "the first child" is the model in use.
  knifeMesh.GetTransform().MoveToFirst();
}

void PlayerScene::SetBoard(SceneObject& board) {
  DeactivateAndDestroy(curBoard.Get());
  board.SetActive(true);
  board.GetTransform().SetPosition(boardPoint);
  board.GetTransform().SetParent(&GetTransform(), true);
  curBoard = &board;
}

engine::Tween PlayerScene::FruitIn() {
  SceneObject* pre = curPreFruit.Get();
  if (!pre) return {};
  return Ride(*pre, kChangeLegSeconds);
}

engine::Tween PlayerScene::FruitOut() {
  // The count is updated before the slot is checked, so a change with an empty board counts too.
  // The fruit is only moved here; AfterFruitIn destroys it.
  if (PlayerComponent* player = PlayerComponent::In(GetWorld()))
    player->ChangeSliceFoodNum(CountUp(player->GetUserData().sliceFruitNum));
  SceneObject* fruit = curFruit.Get();
  if (!fruit) return {};
  if (Fruit* f = fruit->GetComponent<Fruit>()) f->SliceEnd();
  return Tweens().MoveZ(*fruit, afterFruitPoint.z, kChangeLegSeconds);
}

engine::Tween PlayerScene::KnifeOut() {
  SceneObject* holder = curKnife.Get();
  if (!holder) return {};
  return Tweens().MoveX(*holder, knifePoint.x + 1.0f, kChangeLegSeconds);
}

engine::Tween PlayerScene::KnifeIn() {
  SceneObject* holder = curKnife.Get();
  if (!holder) return {};
  // The whole position is set, not just x, so that y and z left over from the last fruit are reset
  // as well.
  holder->GetTransform().SetPosition(knifePoint + engine::vec3(1.0f, 0.0f, 0.0f));
  return Tweens().MoveX(*holder, knifePoint.x, kChangeLegSeconds);
}

void PlayerScene::InitScene(const PlayerData& playerData) {
  // Clearing conveyor_ makes SetPreFruit below treat its fruit as a refill, and stopping the ride
  // keeps an old AfterFruitIn from firing into the rebuilt station.
  conveyor_ = {};
  StopTweens(curPreFruit);
  StopTweens(curFruit);
  StopTweens(curKnife);
  const engine::Template& fruit =
      SceneHelper::GetItem(GetWorld(), ShopType::Fruit, playerData.currentFruit);
  SceneObject& onBoard = GetWorld().Instantiate(fruit);
  SetFruit(&onBoard);
  onBoard.GetTransform().DetachChildren();
  SetPreFruit(GetWorld().Instantiate(fruit));
  SetKnife(NewItem(GetWorld(), ShopType::Knife, playerData.currentKnife));
  SetBoard(NewItem(GetWorld(), ShopType::Board, playerData.currentBoard));
  if (SceneObject* holder = curKnife.Get()) {
    holder->GetTransform().SetPosition(knifePoint);
    StopTweens(curKnife);
  }
  if (KnifeCtrl* knife = Knife()) knife->Auto();
}

void PlayerScene::DrawKnife(UserData& record) {
  if (const auto id = SceneHelper::DrawOwned(record.OwnedKnives(), GetWorld().GetRandom()))
    SetKnife(NewItem(GetWorld(), ShopType::Knife, *id));
}

// Unlike DrawKnife, which swaps only the model, this stores the id in the record. A non-zero
// currentFruit is then kept for later changes unless currentScene is 1, while a currentKnife of 0
// stays 0 and leads to a new draw at the next change.
void PlayerScene::DrawFruit(PlayerData& scene) {
  if (const auto id = SceneHelper::DrawOwned(scene.FruitIds, GetWorld().GetRandom()))
    scene.currentFruit = *id;
}

void PlayerScene::ToNextFruit() {
  PlayerComponent* player = PlayerComponent::In(GetWorld());
  try {
    // The player is checked before anything is disabled or moved, so this error, logged and
    // rethrown, leaves the station as it was.
    if (!player) throw std::logic_error("ToNextFruit needs the player component");
    UserData& record = player->GetUserData();
    if (record.Current().currentKnife == 0) DrawKnife(record);
    SetInputEnabled(GetWorld(), false);
    if (KnifeCtrl* knife = Knife()) knife->SetEnabled(false);
  } catch (const std::exception& e) {
    engine::log::Error("ToNextFruit: {}", e.what());
    throw;
  }
  engine::Ref<PlayerScene> self(this);
  KnifeOut().OnComplete([self] {
    PlayerScene* s = self.Get();
    if (!s) return;
    // Both fruits start moving together, but the incoming one drives the change: its arrival calls
    // AfterFruitIn. The direct call below is kept to an inactive tween, since otherwise the
    // handover would run twice.
    s->FruitOut();
    s->conveyor_ = s->FruitIn();
    // Without a next fruit there is nothing to wait for: the change goes on at once.
    if (!s->conveyor_.IsActive()) s->AfterFruitIn();
  });
}

void PlayerScene::AfterFruitIn() {
  // conveyor_ is cleared before SetPreFruit runs, or the new fruit could be taken for a
  // replacement in mid-ride.
  conveyor_ = {};
  DeactivateAndDestroy(curFruit.Get());
  curFruit = curPreFruit;
  // Without this reset SetPreFruit would destroy the object that has just become curFruit.
  curPreFruit.Reset();
  PlayerComponent* player = PlayerComponent::In(GetWorld());
  if (player) {
    UserData& record = player->GetUserData();
    PlayerData& scene = record.Current();
    if (scene.currentFruit == 0 || record.currentScene == 1) DrawFruit(scene);
    SetPreFruit(NewItem(GetWorld(), ShopType::Fruit, scene.currentFruit));
  }
  SceneObject* fruit = curFruit.Get();
  // A box gets no knife: the method returns before KnifeIn, so the knife and input that
  // ToNextFruit disabled are not enabled again here.
  if (fruit && fruit->CompareTag(Box::kTag)) {
    if (Box* box = fruit->GetComponent<Box>()) box->SetEnabled(true);
    return;
  }
  if (fruit) fruit->GetTransform().DetachChildren();
  engine::Ref<PlayerScene> self(this);
  KnifeIn().OnComplete([self] {
    PlayerScene* s = self.Get();
    if (!s) return;
    // Input and chopping come back only once the knife has finished its return to knifePoint.x.
    SetInputEnabled(s->GetWorld(), true);
    if (KnifeCtrl* knife = s->Knife()) {
      knife->SetEnabled(true);
      knife->Auto();
    }
  });
}

}  // namespace game
