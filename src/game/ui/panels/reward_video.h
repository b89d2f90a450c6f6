#pragma once
// How the reward panels ask for a rewarded video: through the host bridge (SDKManager), or
// through a stand-in of the host that tests put in its place.

#include <functional>
#include <string_view>

#include "game/core/callback.h"

namespace game {

using VideoRequest = std::function<void(std::string_view id, Action onSuccess)>;

/// SDKManager::ShowVideo with no failure action; nothing without a bridge.
void ShowRewardVideo(std::string_view id, Action onSuccess);

}  // namespace game
