#pragma once
// How the reward panels ask for a rewarded video: through the host bridge (SDKManager), or
// through a stand-in of the host that tests put in its place.

#include <functional>
#include <string_view>

#include "engine/scene/world.h"
#include "game/core/callback.h"

namespace game {

using VideoRequest = std::function<void(std::string_view id, Action onSuccess)>;

/// SDKManager::ShowVideo of `world`'s host bridge with no failure action; nothing without a
/// bridge.
void ShowRewardVideo(engine::World& world, std::string_view id, Action onSuccess);
/// ShowRewardVideo on `world` as a request: the panels' own, set at their Bind (a panel's world
/// outlives it).
VideoRequest RewardVideoOf(engine::World& world);

}  // namespace game
