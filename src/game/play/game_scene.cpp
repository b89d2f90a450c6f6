#include "game/play/game_scene.h"

#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/economy/player_component.h"
#include "game/play/scene_helper.h"

namespace game {

namespace {

/// Whether `playerData` is the scene the station shows. The item events of the other scene
/// (the limited scene's mission prizes go to the main scene's lists) leave the field alone.
bool OnTheStation(engine::World& world, const PlayerDataPtr& playerData) {
  PlayerComponent* player = PlayerComponent::In(world);
  if (!playerData) return false;
  return !player || !player->HasUserData() || &player->GetUserData().Current() == playerData.get();
}

}  // namespace

void GameScene::Init() {
  EventComponent* bus = EventComponent::In(GetWorld());
  assert(bus && "the event bus starts before the play scene");
  bus->RegisterEvent(EventID::InitScene, this, &GameScene::InitScene);
  bus->RegisterEvent(EventID::FruitsChange, this, &GameScene::UseFruit);
  bus->RegisterEvent(EventID::KnifesChange, this, &GameScene::UseKnife);
  bus->RegisterEvent(EventID::BoardsChange, this, &GameScene::UseBoard);
  bus->RegisterEvent(EventID::BoxNumberChange, this, &GameScene::BoxNumberChange);
  bus->RegisterEvent(EventID::OpenBoxEnd, this, &GameScene::OpenBoxEnd);
}

void GameScene::InitScene(const PlayerDataPtr& playerData) {
  if (PlayerScene* s = Station()) s->InitScene(*playerData);
}

void GameScene::UseFruit(const PlayerDataPtr& playerData) {
  PlayerScene* s = Station();
  if (!s || !OnTheStation(GetWorld(), playerData) || playerData->currentFruit == 0) return;
  // A box waiting on the belt (or riding to the board) is the reward of a hundred slices: it
  // keeps its place, and the chosen fruit is the one the change after the box brings in.
  if (s->BoxOnTheBelt()) return;
  const engine::Template& fruit =
      SceneHelper::GetItem(GetWorld(), ShopType::Fruit, playerData->currentFruit);
  if (s->curPreFruit && s->curPreFruit->Name() == fruit.name) return;  // as for the knife below
  s->SetPreFruit(GetWorld().Instantiate(fruit, false));
}

// "KnifesChange" and "BoardsChange" also tell of a longer owned list: the model in use is
// rebuilt only when the choice names another one.
void GameScene::UseKnife(const PlayerDataPtr& playerData) {
  PlayerScene* s = Station();
  if (!s || !OnTheStation(GetWorld(), playerData) || playerData->currentKnife == 0) return;
  const engine::Template& knife =
      SceneHelper::GetItem(GetWorld(), ShopType::Knife, playerData->currentKnife);
  engine::SceneObject* holder = s->curKnife.Get();
  if (holder && holder->GetTransform().ChildCount() > 0 &&
      holder->GetTransform().GetChild(0)->Owner().Name() == knife.name)
    return;
  s->SetKnife(GetWorld().Instantiate(knife, false));
}

void GameScene::UseBoard(const PlayerDataPtr& playerData) {
  PlayerScene* s = Station();
  if (!s || !OnTheStation(GetWorld(), playerData)) return;
  const engine::Template& board =
      SceneHelper::GetItem(GetWorld(), ShopType::Board, playerData->currentBoard);
  if (s->curBoard && s->curBoard->Name() == board.name) return;
  s->SetBoard(GetWorld().Instantiate(board, false));
}

void GameScene::BoxNumberChange(const PlayerDataPtr& playerData) {
  PlayerScene* s = Station();
  const int n = playerData->boxNumber;
  if (!s || !s->boxTemplate || (n != 100 && n != 200 && n != 300)) return;
  s->SetPreFruit(GetWorld().Instantiate(*s->boxTemplate, false));
}

void GameScene::OpenBoxEnd() {
  ++boxesOpened_;
  if (PlayerScene* s = Station()) s->ToNextFruit();
}

}  // namespace game
