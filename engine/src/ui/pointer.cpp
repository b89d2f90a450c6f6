// The UI ray cast over the cached layout, pointer dispatch to handlers, and the pointer queries.

#include <algorithm>

#include "engine/input/input.h"
#include "ui/internal/ui_state.h"

namespace engine {

using namespace ui_internal;

// Targets stand in the order Visit recorded them, so the walk from the end meets the topmost one
// first. The object returned is the one hit, which need not handle pointers itself.
SceneObject* UiSystem::Raycast(vec2 screenPoint) {
  State& s = *s_;
  s.EnsureLayout(*this);
  const vec2 c = (screenPoint - s.screenCenter) / s.scale;
  const ObjectTable& objects = s.world.Objects();
  for (auto it = s.targets.rbegin(); it != s.targets.rend(); ++it) {
    const State::Node& n = s.nodes[it->node];
    // The clip is in canvas space and is tested with c; the rectangle is local and needs the
    // converted point.
    if (n.clipped && !n.clip.Contains(c)) continue;
    const std::optional<vec2> p = CanvasToLocalInv(it->fromCanvas, c);
    if (!p || !n.rect.Contains(*p)) continue;
    // Entries outlive their frame between two layouts: a destroyed object is no hit.
    if (objects.Resolve(n.handle) != n.object) continue;
    return n.object;
  }
  return nullptr;
}

namespace {

// Screen pixels a press must travel before it becomes a drag (at the reference scale).
constexpr float kDragThreshold = 10.0f;

// Climbs from the hit to the nearest object with such a handler, so a press on a button's label
// reaches the button. A disabled handler still ends the climb; SendTo then calls nothing on it.
template <class H>
SceneObject* FindHandlerObject(SceneObject* hit) {
  for (SceneObject* o = hit; o; o = o->Parent())
    for (const auto& c : o->Components())
      if (dynamic_cast<H*>(c.get()) && !c->IsDestroyPending()) return o;
  return nullptr;
}

// Handlers are gathered as references first and looked up again before each call, because a
// handler may add, disable or destroy components while the event goes out.
template <class H, class F>
void SendTo(SceneObject* target, F&& f) {
  if (!target) return;
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->Components())
    if (dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
  for (auto& h : handlers) {
    Component* c = h.Get();
    if (c && c->IsActiveAndEnabled()) f(*dynamic_cast<H*>(c));
  }
}

bool Within(SceneObject* hit, SceneObject* target) {
  return hit && target && (hit == target || hit->GetTransform().IsChildOf(target->GetTransform()));
}

}  // namespace

SceneObject* UiSystem::PointerTarget(SceneObject* hit) {
  return FindHandlerObject<IPointerHandler>(hit);
}

// A finger's targets are stored when its press begins, and its later events go to those, wherever
// the finger has moved since.
void UiSystem::DispatchPointers() {
  Input& input = s_->world.System<Input>();
  input.BeginFrame();
  auto& presses = s_->presses;
  for (const Touch& t : input.Touches()) {
    if (t.phase == TouchPhase::kBegan) {
      SceneObject* hit = Raycast(t.position);
      SceneObject* target = FindHandlerObject<IPointerHandler>(hit);
      SceneObject* drag = FindHandlerObject<IDragHandler>(hit);
      presses[t.fingerId] = {Ref<SceneObject>(target), Ref<SceneObject>(drag), t.position,
                             t.position};
      const PointerEvent ev{t.fingerId, t.position, vec2(0.0f), t.position};
      SendTo<IPointerHandler>(target, [&](IPointerHandler& h) { h.OnPointerDown(ev); });
      continue;
    }
    auto it = presses.find(t.fingerId);
    if (it == presses.end()) continue;
    State::Press& p = it->second;
    // Built before lastPosition is moved on in the next step; the other way round the delta would
    // be zero.
    const PointerEvent ev{t.fingerId, t.position, t.position - p.lastPosition, p.pressPosition};
    p.lastPosition = t.position;
    SceneObject* target = p.target.Get();
    SceneObject* drag = p.dragTarget.Get();
    // The threshold grows with the scale: at a factor of 2 the finger must travel more than 20
    // pixels.
    if (t.phase == TouchPhase::kMoved && drag && !p.dragging &&
        glm::length(t.position - p.pressPosition) > kDragThreshold * ScaleFactor()) {
      p.dragging = true;
      // An object that handles both keeps its press, so it can still be clicked when a drag ends
      // inside it.
      if (target && target != drag) {  // the press turns into a drag: no click
        SendTo<IPointerHandler>(target, [&](IPointerHandler& h) { h.OnPointerUp(ev); });
        p.target.Reset();
        target = nullptr;
      }
      const PointerEvent begin{t.fingerId, t.position, vec2(0.0f), p.pressPosition};
      SendTo<IDragHandler>(drag, [&](IDragHandler& h) { h.OnBeginDrag(begin); });
    }
    if (p.dragging && ev.delta != vec2(0.0f))
      SendTo<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(ev); });
    if (t.phase == TouchPhase::kEnded) {
      const bool over = target && p.inside && Within(Raycast(t.position), target);
      const bool dragging = p.dragging;
      // The entry goes before the handlers run, and p dies with it; `over` and `dragging` are
      // copied out above for that reason.
      presses.erase(it);
      SendTo<IPointerHandler>(target, [&](IPointerHandler& h) { h.OnPointerUp(ev); });
      if (over) SendTo<IPointerHandler>(target, [&](IPointerHandler& h) { h.OnPointerClick(ev); });
      if (dragging) SendTo<IDragHandler>(drag, [&](IDragHandler& h) { h.OnEndDrag(ev); });
      continue;
    }
    if (t.phase == TouchPhase::kMoved && target && p.inside &&
        !Within(Raycast(t.position), target)) {
      // Stays false for the rest of the press: sliding back in brings no click and no second exit.
      p.inside = false;
      SendTo<IPointerHandler>(target, [&](IPointerHandler& h) { h.OnPointerExit(ev); });
    }
  }
}

// Returns false when the point has no local counterpart, and then leaves `local` untouched.
bool UiSystem::ScreenToLocal(const Transform& rt, vec2 screenPoint, vec2& local) {
  const vec2 c = (screenPoint - ScreenCenter(s_->world.Screen())) / ScaleFactor();
  const std::optional<vec2> p = CanvasToLocal(ToCanvas(rt.Owner()), c);
  if (!p) return false;
  local = *p;
  return true;
}

vec2 UiSystem::LocalToScreen(const Transform& rt, vec2 local) {
  return ScreenCenter(s_->world.Screen()) +
         vec2(ToCanvas(rt.Owner()) * vec4(local, 0.0f, 1.0f)) * ScaleFactor();
}

// The camera is accepted but not used: the screen maps to the canvas by its centre and scale
// alone.
bool ScreenPointToLocalPointInRectangle(const UiRect& rect, vec2 screenPoint, const Camera*,
                                        vec2& localPoint) {
  return rect.GetWorld().System<UiSystem>().ScreenToLocal(rect.GetTransform(), screenPoint,
                                                          localPoint);
}

bool ScreenPointToLocalPointInRectangle(const Transform& rect, vec2 screenPoint, const Camera*,
                                        vec2& localPoint) {
  return rect.Owner().GetWorld().System<UiSystem>().ScreenToLocal(rect, screenPoint, localPoint);
}

bool ScreenPointToWorldPointInRectangle(const Transform& rect, vec2 screenPoint, const Camera* cam,
                                        vec3& worldPoint) {
  vec2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
  worldPoint = rect.TransformPoint(vec3(local, 0.0f));
  return true;
}

bool IsPointerOverUI(World& world) {
  return world.System<UiSystem>().Raycast(world.System<Input>().PointerPosition()) != nullptr;
}

// A finger without a current touch is over nothing, so the answer is false.
bool IsPointerOverUI(World& world, int fingerId) {
  const Touch* t = world.System<Input>().FindTouch(fingerId);
  return t && world.System<UiSystem>().Raycast(t->position) != nullptr;
}

}  // namespace engine
