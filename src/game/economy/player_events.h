#pragma once
// How the player component announces changes (internal to the economy module).
//
// Argument types are part of an event's key on the bus: a scene's change carries its
// PlayerDataPtr (so that a listener may keep the state it was shown), a game-wide change the
// UserData itself (EventID::Scene and EventID::User keys).

#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/economy/user_data.h"

namespace game {

/// Sends `event` on `bus` with the scene state. The pointer is copied first: a listener that
/// replaces the scene's state does not change what the remaining listeners receive.
inline void SendSceneEvent(EventComponent& bus, const EventID::Scene& event,
                           const PlayerDataPtr& playerData) {
  PlayerDataPtr arg = playerData;
  bus.SendEvent(event, arg);
}

inline void SendUserEvent(EventComponent& bus, const EventID::User& event, UserData& userData) {
  bus.SendEvent(event, userData);
}

}  // namespace game
