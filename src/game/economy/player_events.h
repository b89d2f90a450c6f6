#pragma once
// How the player component announces changes (internal to the economy module).
//
// Argument types are part of an event's identity on the bus: a scene's change carries its
// PlayerDataPtr (so that a listener may keep the state it was shown), a game-wide change the
// UserData itself. Listeners register with exactly these types.

#include <string_view>

#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/economy/user_data.h"

namespace game {

/// Sends `name` with the scene state. The pointer is copied first: a listener that replaces
/// the scene's state does not change what the remaining listeners receive.
inline void SendSceneEvent(std::string_view name, const PlayerDataPtr& playerData) {
  PlayerDataPtr arg = playerData;
  EventComponent::Instance()->SendEvent(name, arg);
}

inline void SendUserEvent(std::string_view name, UserData& userData) {
  EventComponent::Instance()->SendEvent(name, userData);
}

}  // namespace game
