/*
 * Queues pointer events as they arrive and turns them into touches once per frame, in the input
 * phase. BeginFrame drops ended touches, resets the others to stationary, then applies the queue
 * in order; events that would hide a fresh press go back into the queue for the next frame. The
 * mouse position skips the queue and changes at once.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

Input::Input(World& world) : world_(world) {
  world.AddHook(FramePhase::kInput, [this] { BeginFrame(); });
}

void Input::PointerDown(int fingerId, vec2 position) {
  queue_.push_back({Kind::kDown, fingerId, position});
  mouse_ = position;
}

void Input::PointerMove(int fingerId, vec2 position) {
  queue_.push_back({Kind::kMove, fingerId, position});
  mouse_ = position;
}

void Input::PointerUp(int fingerId, vec2 position) {
  queue_.push_back({Kind::kUp, fingerId, position});
  mouse_ = position;
}

void Input::PressBack() { backQueued_ = true; }

const Touch* Input::FindTouch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

Touch* Input::Find(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void Input::BeginFrame() {
  // A second run in the same frame would erase the phases and deltas the first one set.
  if (frame_ == world_.GetTime().frameCount) return;
  frame_ = world_.GetTime().frameCount;

  // An ended touch stays listed until the following frame, so its release can be seen.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::kEnded; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::kStationary;
    t.deltaPosition = vec2(0.0f);
  }
  began_.clear();

  std::vector<Event> deferred;
  auto events = std::move(queue_);
  queue_.clear();
  for (const Event& e : events) Apply(e, deferred);
  queue_ = std::move(deferred);

  // However many back presses arrive between two frames, they show as one press lasting one frame.
  backPressed_ = backQueued_;
  backQueued_ = false;
}

void Input::Apply(const Event& e, std::vector<Event>& deferred) {
  Touch* t = Find(e.fingerId);
  const bool beganNow = std::find(began_.begin(), began_.end(), e.fingerId) != began_.end();
  // Anything after a press of the same finger in this frame waits for the next frame, so the
  // game sees kBegan first.
  if (beganNow || (!deferred.empty() && std::any_of(deferred.begin(), deferred.end(), [&](auto& d) {
        return d.fingerId == e.fingerId;
      }))) {
    deferred.push_back(e);
    return;
  }
  switch (e.kind) {
    case Kind::kDown:
      if (t) {  // a down without an up: the old touch ends, the new one begins next frame
        t->phase = TouchPhase::kEnded;
        // With this finger in the deferred list, its later events wait too and keep their order.
        deferred.push_back(e);
        return;
      }
      touches_.push_back({e.fingerId, e.position, vec2(0.0f), TouchPhase::kBegan});
      began_.push_back(e.fingerId);
      break;
    case Kind::kMove:
      if (!t || t->phase == TouchPhase::kEnded) return;
      // Moves within a frame add up: from 10 to 13 and then to 18 gives a delta of 8.
      t->deltaPosition += e.position - t->position;
      if (e.position != t->position) t->phase = TouchPhase::kMoved;
      t->position = e.position;
      break;
    case Kind::kUp:
      if (!t || t->phase == TouchPhase::kEnded) return;
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      t->phase = TouchPhase::kEnded;
      break;
  }
}

}  // namespace engine
