#include "game/ui/reward_seam.h"

#include "game/ui/panels/ui_reward_tip.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"

namespace game::reward {

void Announce(engine::World& world, UiArgs args) {
  UIManager* ui = UIManager::In(world);
  UIMain* main = ui ? ui->Get<UIMain>() : nullptr;
  if (UIRewardTip* tip = main ? main->Get<UIRewardTip>() : nullptr)
    tip->OnShow(UiArg(std::move(args)));
}

}  // namespace game::reward
