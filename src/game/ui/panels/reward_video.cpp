/*
 * Forwards a video request to the world's SDKManager, wrapping the success action in a lambda; the
 * function from RewardVideoOf keeps a reference to its world.
 */
#include "game/ui/panels/reward_video.h"

#include <string>

#include "game/host/sdk_manager.h"

namespace game {

void ShowRewardVideo(engine::World& world, std::string_view id, Action onSuccess) {
  if (SDKManager* sdk = SDKManager::In(world))
    sdk->ShowVideo(std::string(id), [onSuccess] { onSuccess(); });
}

VideoRequest RewardVideoOf(engine::World& world) {
  return [&world](std::string_view id, Action onSuccess) {
    ShowRewardVideo(world, id, std::move(onSuccess));
  };
}

}  // namespace game
