/*
 * Turns the host's touch, back, pause, focus, surface and quit events into calls on the world and
 * its input system. Once the quit sets ended_, input, pause and focus events are dropped, and a
 * second quit does nothing. A surface change is judged by its size alone.
 */
#include "engine/platform/host_events.h"

#include "engine/input/input.h"
#include "engine/platform/log.h"

namespace engine {

void WorldHostEvents::Touch(int pointerId, TouchAction action, float x, float y) {
  if (ended_) return;
  Input& in = world_.System<Input>();
  // The y axis is flipped against the screen's height: on a screen 1080 high, y = 100 becomes 980.
  // The result therefore depends on the last accepted surface size.
  const vec2 p{x, static_cast<float>(world_.Screen().height) - y};
  if (pointerId == 0) in.SetMousePosition(p);  // the mouse is finger 0
  switch (action) {
    case TouchAction::kDown:
      in.PointerDown(pointerId, p);
      break;
    case TouchAction::kMove:
      in.PointerMove(pointerId, p);
      break;
    case TouchAction::kUp:
      in.PointerUp(pointerId, p);
      break;
  }
}

void WorldHostEvents::Hover(float x, float y) {
  if (!ended_)
    world_.System<Input>().SetMousePosition({x, static_cast<float>(world_.Screen().height) - y});
}

void WorldHostEvents::Back() {
  if (!ended_) world_.System<Input>().PressBack();
}

void WorldHostEvents::Pause() {
  // A repeated pause stops here, so the world is told only of real changes between paused and
  // running.
  if (paused_ || ended_) return;
  paused_ = true;
  world_.NotifyPause(true);
}

void WorldHostEvents::Resume() {
  if (!paused_ || ended_) return;
  paused_ = false;
  world_.NotifyPause(false);
}

void WorldHostEvents::Focus(bool focused) {
  if (!ended_) world_.NotifyFocus(focused);
}

void WorldHostEvents::SurfaceChanged(int width, int height, float density) {
  // Refusing an empty surface keeps the previous screen size and density in force.
  if (width <= 0 || height <= 0) {
    log::Error("a surface of {} x {} pixels; ignored", width, height);
    return;
  }
  world_.SetScreen({width, height});
  // A density of zero, a negative one or NaN fails the test and becomes 1.
  density_ = density > 0 ? density : 1;
}

void WorldHostEvents::Quit() {
  if (ended_) return;
  // Set before the world is told, so a quit requested during the notification returns at once.
  ended_ = true;
  world_.NotifyQuit();
}

}  // namespace engine
