#pragma once
// Touch input and the back key, in the engine's own types.
//
// The platform layer (or a test) queues raw pointer events at any time between frames; the
// world's input phase turns them into this frame's touches. Positions are screen pixels with the
// origin at the bottom-left corner, y up (the convention of Camera::WorldToScreenPoint). On the
// desktop the mouse acts as finger 0.
//
// Phases: a touch is kBegan in the first frame it exists, kMoved in a frame where its position
// changed, kStationary otherwise, and kEnded in the frame it was lifted; it is gone the frame
// after. A touch that goes down and up between two frames is still seen as kBegan, and ends
// in the following frame, so every press reaches the game.

#include <vector>

#include "engine/math/math.h"
#include "engine/scene/world.h"

namespace engine {

enum class TouchPhase { kBegan, kMoved, kStationary, kEnded };

struct Touch {
  int fingerId = 0;
  vec2 position{0.0f};
  vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::kBegan;
};

class Input : public WorldSystem {
 public:
  explicit Input(World& world);

  // Raw events (platform layer, tests). They take effect at the next input phase.
  void PointerDown(int fingerId, vec2 position);
  void PointerMove(int fingerId, vec2 position);
  void PointerUp(int fingerId, vec2 position);
  void PressBack();
  /// Where the mouse is, pressed or not (IsPointerOverUI asks about it).
  void SetMousePosition(vec2 position) { mouse_ = position; }

  // This frame's state (game side).
  const std::vector<Touch>& Touches() const { return touches_; }
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch* FindTouch(int fingerId) const;
  /// True in the frame after the back key (Escape on the desktop) went down.
  bool BackPressed() const { return backPressed_; }
  /// The last position any pointer was seen at (the mouse, or the latest touch).
  vec2 PointerPosition() const { return mouse_; }

  /// Applies the queued events; run once per frame by the input phase (idempotent per frame).
  void BeginFrame();

 private:
  enum class Kind { kDown, kMove, kUp };
  struct Event {
    Kind kind;
    int fingerId;
    vec2 position;
  };
  Touch* Find(int fingerId);
  void Apply(const Event& e, std::vector<Event>& deferred);

  World& world_;
  std::vector<Event> queue_;
  std::vector<Touch> touches_;
  std::vector<int> began_;  // fingers that began this frame
  vec2 mouse_{0.0f};
  bool backQueued_ = false;
  bool backPressed_ = false;
  std::int64_t frame_ = -1;
};

}  // namespace engine
