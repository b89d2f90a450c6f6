// Layout, ray casts, pointer dispatch and the draw list of the world's canvases.

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/font.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

mat4 LocalMatrix(const Transform& t) {
  mat4 m = glm::mat4_cast(t.LocalRotation());
  m[0] *= t.LocalScale().x;
  m[1] *= t.LocalScale().y;
  m[2] *= t.LocalScale().z;
  m[3] = vec4(t.LocalPosition(), 1.0f);
  return m;
}

bool IsRootCanvas(const SceneObject& o) {
  const Canvas* c = o.GetComponent<Canvas>();
  return c && c->IsRoot();
}

// The canvas size for a screen: the reference canvas grown to the screen's aspect.
vec2 FitCanvas(World::ScreenSize s, float& scale) {
  // A side of zero counts as one pixel, so the scale stays above zero and the divisions below are
  // defined.
  const float w = static_cast<float>(std::max(1, s.width));
  const float h = static_cast<float>(std::max(1, s.height));
  // The smaller ratio wins, so the whole reference area fits. A screen twice the reference width
  // and three times its height gets scale 2 and a canvas one reference width wide and 1.5
  // reference heights high.
  scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
  return {w / scale, h / scale};
}

Rect CenteredRect(vec2 size) { return {-size * 0.5f, size * 0.5f}; }

vec2 ScreenCenter(World::ScreenSize s) {
  return vec2(static_cast<float>(s.width), static_cast<float>(s.height)) * 0.5f;
}

// The point of a rectangle's own plane (z = 0 under `toCanvas`) seen at canvas point `c`, looking
// along the canvas's z; empty when that plane is seen edge-on.
std::optional<vec2> CanvasToLocal(const mat4& toCanvas, vec2 c) {
  // The point and the viewing direction are both taken into local space, giving a line o + t * d
  // that meets z = 0 at t = -o.z / d.z.
  const mat4 inv = glm::inverse(toCanvas);
  const vec4 o = inv * vec4(c, 0.0f, 1.0f);
  const vec4 d = inv * vec4(0.0f, 0.0f, 1.0f, 0.0f);
  if (std::abs(d.z) < 1e-6f * glm::length(vec3(d))) return std::nullopt;
  return vec2(o) + (-o.z / d.z) * vec2(d);
}

// The point in the parent's space from which an anchored position is measured: the pivot's share
// of the way between the anchors. With a parent from x = -100 to 100, anchors 0.5 and 1 and pivot
// 0.5, the fraction is 0.75 and x is 50.
vec2 AnchorRef(const RectTransform& rt, const Rect& parent) {
  return parent.min + parent.Size() * (rt.anchorMin + (rt.anchorMax - rt.anchorMin) * rt.pivot);
}

Rect RectIn(const RectTransform& rt, const Rect& parent) {
  // sizeDelta adds to the span of the anchors. A parent 200 wide with anchors 0 and 1 and
  // sizeDelta -20 gives 180, and pivot 0.5 places it from -90 to 90 around the local origin.
  const vec2 size = parent.Size() * (rt.anchorMax - rt.anchorMin) + rt.sizeDelta;
  return {-rt.pivot * size, (vec2(1.0f) - rt.pivot) * size};
}

// The rectangle of `o` in its own local space, computed up the hierarchy.
Rect NodeRect(const SceneObject& o);

Rect ParentRect(const SceneObject& o) {
  const SceneObject* p = o.Parent();
  return p ? NodeRect(*p) : Rect{};
}

// Recurses through ParentRect until a root canvas gives its size or the parents run out, so it
// needs no earlier Layout and reads the transforms as they are now.
Rect NodeRect(const SceneObject& o) {
  if (IsRootCanvas(o)) {
    float scale;
    return CenteredRect(FitCanvas(o.GetWorld().Screen(), scale));
  }
  const Rect parent = ParentRect(o);
  if (const auto* rt = o.GetComponent<RectTransform>()) return RectIn(*rt, parent);
  // Without a RectTransform the object takes its parent's rectangle, moved into its own space by
  // position only. A parent from -50 to 50 seen from x = 10 becomes -60 to 40.
  const vec2 off(o.GetTransform().LocalPosition());
  return {parent.min - off, parent.max - off};
}

// Local space of `o` to its root canvas's space (reference pixels, canvas centre at the origin).
mat4 ToCanvas(const SceneObject& o) {
  mat4 m(1.0f);
  // Stops before the root canvas, so that canvas's own position and world scale stay out of the
  // result.
  for (const SceneObject* n = &o; n && !IsRootCanvas(*n); n = n->Parent())
    m = LocalMatrix(n->GetTransform()) * m;
  return m;
}

}  // namespace

// ---- RectTransform -------------------------------------------------------------------------

vec2 RectTransform::AnchoredPosition() const {
  return vec2(GetTransform().LocalPosition()) - AnchorRef(*this, ParentRect(Owner()));
}

void RectTransform::SetAnchoredPosition(vec2 p) {
  const vec2 ref = AnchorRef(*this, ParentRect(Owner()));
  const vec3 lp = GetTransform().LocalPosition();
  GetTransform().SetLocalPosition(vec3(ref + p, lp.z));
  SceneObject* parent = Owner().Parent();
  // Storing the parent and the reference point marks this placement as current, so the next
  // PlaceAnchored moves the object only if the reference has changed since.
  placedParent_ = parent ? parent->GetHandle() : Handle{};
  placedRef_ = ref;
  placed_ = true;
}

Rect RectTransform::GetRect() const { return NodeRect(Owner()); }

// Inverts the size step of RectIn: with a parent 200 wide and anchors 0 and 1, asking for 180
// stores -20. The local position is untouched, so the rectangle grows around its pivot.
void RectTransform::SetSize(vec2 size) {
  const Rect parent = ParentRect(Owner());
  sizeDelta = size - parent.Size() * (anchorMax - anchorMin);
}

void RectTransform::Stretch() {
  anchorMin = vec2(0.0f);
  anchorMax = vec2(1.0f);
  pivot = vec2(0.5f);
  sizeDelta = vec2(0.0f);
  // Comes last because the reference point it uses is computed from the anchors and pivot set
  // above.
  SetAnchoredPosition(vec2(0.0f));
}

// ---- UiSystem state ------------------------------------------------------------------------

struct UiSystem::State {
  World& world;
  FontCache fonts;
  struct CanvasEntry {
    Ref<Canvas> canvas;
    std::uint64_t seq;
  };
  std::vector<CanvasEntry> canvases;
  std::uint64_t nextSeq = 0;

  struct Node {
    SceneObject* object;
    mat4 toCanvas;
    Rect rect;
    float alpha;  // product of the canvas groups' alphas
    bool blocks;  // every group above lets ray casts through to it
    bool clipped;
    Rect clip;  // canvas space, when clipped
  };
  struct GraphicEntry {
    Graphic* graphic;
    // An index and not a pointer, because `nodes` grows during Visit and may move its elements.
    std::size_t node;
  };
  std::vector<Node> nodes;
  std::vector<GraphicEntry> graphics;
  std::vector<const Canvas*> order;
  float scale = 1.0f;
  vec2 canvasSize{kReferenceWidth, kReferenceHeight};
  vec2 screenCenter{0.0f};

  GraphicMesh mesh;
  UiDrawList drawList;

  struct Press {
    Ref<SceneObject> target;      // the pointer handlers' object
    Ref<SceneObject> dragTarget;  // the drag handlers' object
    vec2 pressPosition{0.0f};
    vec2 lastPosition{0.0f};
    // Turns false the first time the pointer is seen off the target and is not set back during the
    // press, so a press that wanders off and returns gives no click.
    bool inside = true;
    bool dragging = false;
  };
  std::unordered_map<int, Press> presses;

  explicit State(World& w) : world(w) {}

  // Passed to Visit by value, so what a group or mask changes reaches its own object and the
  // descendants but not the siblings.
  struct Inherited {
    float alpha = 1.0f;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
  };
  void Visit(SceneObject& o, const mat4& parentM, const Rect& parentRect, Inherited in, bool root);
  void PlaceAnchored(SceneObject& o, RectTransform& rt, const Rect& parentRect);
};

void UiSystem::State::PlaceAnchored(SceneObject& o, RectTransform& rt, const Rect& parentRect) {
  const vec2 ref = AnchorRef(rt, parentRect);
  SceneObject* parent = o.Parent();
  const Handle ph = parent ? parent->GetHandle() : Handle{};
  // Moves the object by the shift of its reference point, which keeps the anchored offset when the
  // parent is resized. A reference going from 100 to 120 takes a position of 90 to 110, still 10
  // short of it. On a first layout or under a new parent the position stays and only the reference
  // is recorded.
  if (rt.placed_ && rt.placedParent_ == ph && rt.placedRef_ != ref) {
    const vec3 lp = o.GetTransform().LocalPosition();
    o.GetTransform().SetLocalPosition(lp + vec3(ref - rt.placedRef_, 0.0f));
  }
  rt.placed_ = true;
  rt.placedParent_ = ph;
  rt.placedRef_ = ref;
}

// The canvas-space bounding box of `r` (local to `m`).
Rect Bounds(const mat4& m, const Rect& r) {
  Rect out{vec2(1e30f), vec2(-1e30f)};
  // All four corners are needed because a rotated rectangle can have its extremes at any of them.
  // The result is axis-aligned, so a rotated mask clips to its enclosing box.
  for (vec2 c : {r.min, r.max, vec2(r.min.x, r.max.y), vec2(r.max.x, r.min.y)}) {
    const vec2 p(m * vec4(c, 0.0f, 1.0f));
    out.min = glm::min(out.min, p);
    out.max = glm::max(out.max, p);
  }
  return out;
}

void UiSystem::State::Visit(SceneObject& o, const mat4& parentM, const Rect& parentRect,
                            Inherited in, bool root) {
  float& alpha = in.alpha;
  bool& blocks = in.blocks;
  // Returning here drops the whole subtree from both drawing and ray casts.
  if (!o.ActiveSelf() || o.IsDestroyPending()) return;
  Rect rect;
  mat4 m;
  if (root) {
    rect = CenteredRect(canvasSize);
    m = mat4(1.0f);
    const vec3 unit(kWorldUnitsPerPixel);
    if (o.GetTransform().LocalScale() != unit) o.GetTransform().SetLocalScale(unit);
  } else {
    RectTransform* rt = o.GetComponent<RectTransform>();
    if (rt) {
      // Must come before LocalMatrix below, since it may change the local position that goes into
      // the matrix.
      PlaceAnchored(o, *rt, parentRect);
      rect = RectIn(*rt, parentRect);
    } else {
      const vec2 off(o.GetTransform().LocalPosition());
      rect = {parentRect.min - off, parentRect.max - off};
    }
    m = parentM * LocalMatrix(o.GetTransform());
  }
  Graphic* firstGraphic = nullptr;
  for (const auto& c : o.Components()) {
    if (c->IsDestroyPending()) continue;
    if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->Enabled()) {
      // A group that ignores its parents replaces the inherited values; otherwise they combine.
      // Alpha 0.5 inside 0.5 gives 0.25, or 0.5 when the parents are ignored.
      if (g->ignoreParentGroups) {
        alpha = g->alpha;
        blocks = g->blocksRaycasts;
      } else {
        alpha *= g->alpha;
        blocks = blocks && g->blocksRaycasts;
      }
    } else if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && !firstGraphic) {
      firstGraphic = gr;
    } else if (auto* mask = dynamic_cast<RectMask*>(c.get()); mask && mask->Enabled()) {
      const Rect b = Bounds(m, rect);
      // Nested masks intersect. Masks that do not overlap give a maximum below the minimum, which
      // BuildDrawList skips.
      in.clip = in.clipped ? Rect{glm::max(in.clip.min, b.min), glm::min(in.clip.max, b.max)} : b;
      in.clipped = true;
    }
  }
  const std::size_t index = nodes.size();
  // Stored after the component loop, so a group or mask listed behind a graphic on the same object
  // still applies to it, and before the children, so they draw over their parent.
  nodes.push_back({&o, m, rect, alpha, blocks, in.clipped, in.clip});
  if (firstGraphic) {
    for (const auto& c : o.Components())
      if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && !c->IsDestroyPending())
        graphics.push_back({gr, index});
  }
  for (Transform* child : o.GetTransform().Children()) Visit(child->Owner(), m, rect, in, false);
}

UiSystem::UiSystem(World& world) : s_(std::make_unique<State>(world)) {
  world.System<Input>();  // its input hook runs before ours
  world.AddHook(FramePhase::kInput, [this] { DispatchPointers(); });
}

UiSystem::~UiSystem() = default;

FontCache& UiSystem::Fonts() { return s_->fonts; }

float UiSystem::ScaleFactor() const {
  float scale;
  FitCanvas(s_->world.Screen(), scale);
  return scale;
}

vec2 UiSystem::CanvasSize() const {
  float scale;
  return FitCanvas(s_->world.Screen(), scale);
}

void Canvas::Awake() {
  auto& s = *GetWorld().System<UiSystem>().s_;
  s.canvases.push_back({Ref<Canvas>(this), s.nextSeq++});
}

void Canvas::OnDestroy() {
  if (auto* ui = GetWorld().FindSystem<UiSystem>()) {
    auto& list = ui->s_->canvases;
    std::erase_if(list, [&](const auto& e) { return e.canvas.Get() == this || !e.canvas; });
  }
}

void UiSystem::Layout() {
  State& s = *s_;
  s.canvasSize = FitCanvas(s.world.Screen(), s.scale);
  s.screenCenter = ScreenCenter(s.world.Screen());
  s.nodes.clear();
  s.graphics.clear();
  std::erase_if(s.canvases, [](const auto& e) { return !e.canvas; });
  // These point into `s.canvases`, so that list must not grow until the visits are done.
  std::vector<State::CanvasEntry*> roots;
  for (auto& e : s.canvases)
    if (e.canvas->IsActiveAndEnabled() && e.canvas->IsRoot()) roots.push_back(&e);
  // Canvases visited later cover earlier ones. Sort orders 5, 0, 0 with registration numbers 0, 2,
  // 1 are visited as numbers 1, 2, 0.
  std::stable_sort(roots.begin(), roots.end(), [](const auto* a, const auto* b) {
    if (a->canvas->sortOrder != b->canvas->sortOrder)
      return a->canvas->sortOrder < b->canvas->sortOrder;
    return a->seq < b->seq;
  });
  for (auto* e : roots) s.Visit(e->canvas->Owner(), mat4(1.0f), Rect{}, {}, true);
}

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

// Walks the graphics against their drawing order, so the first hit is the topmost one. Each call
// costs a full Layout.
SceneObject* UiSystem::Raycast(vec2 screenPoint) {
  Layout();
  State& s = *s_;
  const vec2 c = (screenPoint - s.screenCenter) / s.scale;
  for (auto it = s.graphics.rbegin(); it != s.graphics.rend(); ++it) {
    const State::Node& n = s.nodes[it->node];
    const Graphic& g = *it->graphic;
    if (!g.raycastTarget || !g.Enabled() || !n.blocks || n.alpha <= 0.0f) continue;
    if (n.clipped && !n.clip.Contains(c)) continue;
    const std::optional<vec2> p = CanvasToLocal(n.toCanvas, c);
    if (p && n.rect.Contains(*p)) return n.object;
  }
  return nullptr;
}

const UiDrawList& UiSystem::BuildDrawList() {
  Layout();
  State& s = *s_;
  s.drawList.Clear();
  for (const auto& e : s.graphics) {
    const State::Node& n = s.nodes[e.node];
    Graphic& g = *e.graphic;
    if (!g.Enabled() || n.alpha <= 0.0f) continue;
    s.mesh.Clear();
    g.Populate(n.rect, s.scale, s.mesh);
    const mat4 toScreen = glm::translate(mat4(1.0f), vec3(s.screenCenter, 0.0f)) *
                          glm::scale(mat4(1.0f), vec3(s.scale, s.scale, 1.0f)) * n.toCanvas;
    // Unclipped graphics share one fixed value here, so the comparison below can put neighbours
    // into the same batch.
    const vec2 clipMin = n.clipped ? s.screenCenter + n.clip.min * s.scale : vec2(0.0f);
    const vec2 clipMax = n.clipped ? s.screenCenter + n.clip.max * s.scale : vec2(0.0f);
    if (n.clipped && (clipMax.x <= clipMin.x || clipMax.y <= clipMin.y)) continue;
    for (const GraphicMesh::Run& run : s.mesh.runs) {
      if (run.count == 0) continue;
      auto& batches = s.drawList.batches;
      // Only the last batch can be extended, since joining an earlier one would change the drawing
      // order.
      if (batches.empty() || batches.back().texture != run.texture ||
          batches.back().clipped != n.clipped || batches.back().clipMin != clipMin ||
          batches.back().clipMax != clipMax)
        batches.push_back({run.texture, static_cast<std::uint32_t>(s.drawList.vertices.size()), 0,
                           n.clipped, clipMin, clipMax});
      for (std::size_t i = run.first; i < run.first + run.count; ++i) {
        const GraphicVertex& v = s.mesh.vertices[i];
        vec4 col = v.color;
        // The group alpha goes into the vertices, so graphics of different alpha can share a
        // batch.
        col.w *= n.alpha;
        const vec4 p = toScreen * vec4(v.position, 0.0f, 1.0f);
        s.drawList.vertices.push_back({vec2(p), v.uv, PackColor(col)});
      }
      batches.back().count += static_cast<std::uint32_t>(run.count);
    }
  }
  return s.drawList;
}

// ---- Pointer dispatch -----------------------------------------------------------------------

namespace {

// Screen pixels a press must travel before it becomes a drag (at the reference scale).
constexpr float kDragThreshold = 10.0f;

// Finds the nearest object, from the hit one upwards, that has a handler of type H. A disabled
// handler still ends the search; SendTo tests for that when it delivers.
template <class H>
SceneObject* FindHandlerObject(SceneObject* hit) {
  for (SceneObject* o = hit; o; o = o->Parent())
    for (const auto& c : o->Components())
      if (dynamic_cast<H*>(c.get()) && !c->IsDestroyPending()) return o;
  return nullptr;
}

template <class H, class F>
void SendTo(SceneObject* target, F&& f) {
  if (!target) return;
  // Weak references are gathered before the first call because a handler may destroy components or
  // change the target's list. Each one is checked again just before its turn.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->Components())
    if (dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
  for (auto& h : handlers) {
    Component* c = h.Get();
    if (c && c->IsActiveAndEnabled()) f(*dynamic_cast<H*>(c));
  }
}

// A hit on a descendant counts as well, so a label on top of a button still belongs to the button.
// A null on either side gives false.
bool Within(SceneObject* hit, SceneObject* target) {
  return hit && target && (hit == target || hit->GetTransform().IsChildOf(target->GetTransform()));
}

}  // namespace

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
    // Built before lastPosition is overwritten, or the delta would be zero. A last position of
    // (100, 50) and a new one of (104, 50) give (4, 0).
    const PointerEvent ev{t.fingerId, t.position, t.position - p.lastPosition, p.pressPosition};
    p.lastPosition = t.position;
    SceneObject* target = p.target.Get();
    SceneObject* drag = p.dragTarget.Get();
    // The distance is measured from the press point and scales with the canvas: at scale 2 the
    // pointer must be more than 20 screen pixels away.
    if (t.phase == TouchPhase::kMoved && drag && !p.dragging &&
        glm::length(t.position - p.pressPosition) > kDragThreshold * ScaleFactor()) {
      p.dragging = true;
      if (target && target != drag) {  // the press turns into a drag: no click
        SendTo<IPointerHandler>(target, [&](IPointerHandler& h) { h.OnPointerUp(ev); });
        // Forgetting the target keeps later frames from sending it a second OnPointerUp.
        p.target.Reset();
        target = nullptr;
      }
      // The start carries no movement; this frame's delta follows in the OnDrag below.
      const PointerEvent begin{t.fingerId, t.position, vec2(0.0f), p.pressPosition};
      SendTo<IDragHandler>(drag, [&](IDragHandler& h) { h.OnBeginDrag(begin); });
    }
    if (p.dragging && ev.delta != vec2(0.0f))
      SendTo<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(ev); });
    if (t.phase == TouchPhase::kEnded) {
      // Decided before OnPointerUp is sent, since its handlers may move or hide the target.
      const bool over = target && p.inside && Within(Raycast(t.position), target);
      // Copied because the erase below destroys the entry that `p` refers to.
      const bool dragging = p.dragging;
      presses.erase(it);
      SendTo<IPointerHandler>(target, [&](IPointerHandler& h) { h.OnPointerUp(ev); });
      if (over) SendTo<IPointerHandler>(target, [&](IPointerHandler& h) { h.OnPointerClick(ev); });
      if (dragging) SendTo<IDragHandler>(drag, [&](IDragHandler& h) { h.OnEndDrag(ev); });
      continue;
    }
    // Being covered by a graphic outside the target counts as leaving, just like moving off it.
    // Clearing `inside` makes the exit a single event and spares the later ray casts of this
    // press.
    if (t.phase == TouchPhase::kMoved && target && p.inside &&
        !Within(Raycast(t.position), target)) {
      p.inside = false;
      SendTo<IPointerHandler>(target, [&](IPointerHandler& h) { h.OnPointerExit(ev); });
    }
  }
}

// ---- Free functions ---------------------------------------------------------------------------

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, vec2 screenPoint, const Camera*,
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

bool IsPointerOverUI(World& world, int fingerId) {
  const Touch* t = world.System<Input>().FindTouch(fingerId);
  // A finger without a current touch is over nothing, so the answer is false.
  return t && world.System<UiSystem>().Raycast(t->position) != nullptr;
}

}  // namespace engine
