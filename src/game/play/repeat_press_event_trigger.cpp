/*
 * Fires the actions at the press and then from Update, measuring each wait from the last
 * invocation in world time.
 */
#include "game/play/repeat_press_event_trigger.h"

#include "engine/scene/world.h"

namespace game {

float RepeatPressEventTrigger::Now() const { return static_cast<float>(GetWorld().GetTime().time); }

void RepeatPressEventTrigger::Invoke() {
  // A copy: an action may change the list.
  const auto actions = m_OnLongpress;
  for (const auto& action : actions)
    if (action) action();
}

void RepeatPressEventTrigger::OnPointerDown(const engine::PointerEvent&) {
  Invoke();
  isPointDown = true;
  lastInvokeTime = Now();
}

// Missed time is not caught up: with an interval of 0.1 s and frames of 0.04 s, it fires at 0.12 s
// and 0.24 s.
void RepeatPressEventTrigger::Update() {
  if (!isPointDown || Now() - lastInvokeTime <= interval) return;
  Invoke();
  lastInvokeTime = Now();
}

}  // namespace game
