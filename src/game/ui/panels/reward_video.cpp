/*
 * Forwards a video request to SDKManager; without one the request is dropped and onSuccess never
 * runs.
 */
#include "game/ui/panels/reward_video.h"

#include <string>

#include "game/host/sdk_manager.h"

namespace game {

void ShowRewardVideo(std::string_view id, Action onSuccess) {
  if (SDKManager* sdk = SDKManager::Instance())
    sdk->ShowVideo(std::string(id), [onSuccess] { onSuccess(); });
}

}  // namespace game
