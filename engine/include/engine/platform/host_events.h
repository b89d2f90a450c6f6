#pragma once
// What a host tells a running game between its frames: touches, the back key, pause / resume /
// focus, the surface's size, the end. A phone's activity sends them through the embedding
// (engine/platform/embed.h); the desktop window turns its events into the same calls
// (Window::PumpEvents), so both owners of the loop feed the game one way.

#include "engine/scene/world.h"

namespace engine {

enum class TouchAction { kDown = 0, kMove = 1, kUp = 2 };

class HostEvents {
 public:
  virtual ~HostEvents() = default;
  /// A touch in surface pixels, origin at the top left (as a phone's touch events give it).
  virtual void Touch(int pointerId, TouchAction action, float x, float y) = 0;
  /// A pointer that moves without touching (a desktop mouse), same coordinates.
  virtual void Hover(float x, float y) = 0;
  virtual void Back() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void Focus(bool focused) = 0;
  /// The surface's size in pixels and its density (pixels per density-independent pixel).
  virtual void SurfaceChanged(int width, int height, float density) = 0;
  /// The host ends the game (a closed window): the quit notification, once.
  virtual void Quit() = 0;
};

/// The events applied to a world: touches into its Input (the engine's screen origin is the
/// bottom left), the back key, the pause, focus and quit notifications (each change once), the
/// surface size as the world's screen.
class WorldHostEvents : public HostEvents {
 public:
  explicit WorldHostEvents(World& world) : world_(world) {}
  void Touch(int pointerId, TouchAction action, float x, float y) override;
  void Hover(float x, float y) override;
  void Back() override;
  void Pause() override;
  void Resume() override;
  void Focus(bool focused) override;
  void SurfaceChanged(int width, int height, float density) override;
  void Quit() override;

  bool Paused() const { return paused_; }
  bool Ended() const { return ended_; }
  float Density() const { return density_; }

 private:
  World& world_;
  bool paused_ = false;
  bool ended_ = false;
  float density_ = 1;
};

}  // namespace engine
