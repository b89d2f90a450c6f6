#pragma once
// A button that repeats its action while held: once at the press, then in the first frame that
// is more than `interval` seconds after the previous invocation, again and again, until the
// pointer is lifted or leaves the button.

#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/ui.h"

namespace game {

class RepeatPressEventTrigger : public engine::Component, public engine::IPointerHandler {
 public:
  float interval = 0.1f;
  std::vector<std::function<void()>> m_OnLongpress;
  bool isPointDown = false;
  float lastInvokeTime = 0;

  void OnPointerDown(const engine::PointerEvent&) override;
  void OnPointerUp(const engine::PointerEvent&) override { isPointDown = false; }
  void OnPointerExit(const engine::PointerEvent&) override { isPointDown = false; }

 protected:
  void Update() override;

 private:
  void Invoke();
  float Now() const;
};

}  // namespace game
