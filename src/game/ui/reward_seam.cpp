/*
 * Finds the reward tip by way of the UI manager and the main screen, stopping at the first null,
 * and shows it with the arguments wrapped as one array.
 */
#include "game/ui/reward_seam.h"

#include "game/ui/panels/ui_reward_tip.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"

namespace game::reward {

UIRewardTip* TipOf(engine::World& world) {
  UIManager* ui = UIManager::In(world);
  UIMain* main = ui ? ui->Get<UIMain>() : nullptr;
  return main ? main->Get<UIRewardTip>() : nullptr;
}

void Announce(engine::World& world, UiArgs args) {
  if (UIRewardTip* tip = TipOf(world)) tip->OnShow(UiArg(std::move(args)));
}

}  // namespace game::reward
