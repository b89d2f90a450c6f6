#include "game/game_main.h"

#include "engine/scene/scene_object.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/game.h"
#include "game/core/task_component.h"
#include "game/economy/player_component.h"
#include "game/host/sdk_manager.h"
#include "game/play/game_scene.h"
#include "game/play/player_input.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_start.h"

namespace game {

int GameMain::ChooseVariantIndex(const HostSwitches& switches) {
  if (!switches.adSwitch || !switches.adSwitch()) return 0;
  return switches.paySwitch && switches.paySwitch() ? 1 : 2;
}

GameMain::HostSwitches GameMain::Switches() const {
  // Without a host bridge on this object both switches read false: a "CostVersion" run.
  SDKManager* sdk = Owner().GetComponent<SDKManager>();
  if (!sdk) return {};
  return {[sdk] { return sdk->GetSwitch(); }, [sdk] { return sdk->GetPaySwitch(); }};
}

void GameMain::StartUp() {
  engine::SceneObject& global = Owner();
  // 1. The root object survives scene loads.
  global.MarkSurvivesSceneLoads();
  // 2. The host bridge finds the running host activity, before anything asks a switch.
  if (auto* sdk = global.GetComponent<SDKManager>()) sdk->InitSDK();
  // 3–4. The build variant from the host's switches; later steps read it.
  Game::SwitchVerssion(GetWorld(), ChooseVariantIndex(Switches()));
  // 5. The player component loads or creates the record and registers its listeners first.
  if (auto* player = global.GetComponent<PlayerComponent>()) player->Init();
  // 6–7. The scheduler and the bus need no set-up beyond their creation.
  if (auto* tasks = global.GetComponent<TaskComponent>()) tasks->Init();
  if (auto* events = global.GetComponent<EventComponent>()) events->Init();
  // 8. The panel manager initialises every panel under "UIRoot" (their listeners come next).
  if (auto* ui = global.GetComponent<UIManager>()) ui->Init();
  // 9. The play scene registers its listeners last.
  if (auto* scene = global.GetComponent<GameScene>()) scene->Init();
  // 10. Input.
  if (auto* input = global.GetComponent<PlayerInput>()) input->Init();
  // 11. The start screen is shown; its login button sends the first "InitScene".
  if (auto* ui = global.GetComponent<UIManager>())
    if (auto* start = ui->Get<UIStart>()) start->OnShow({});
}

}  // namespace game
