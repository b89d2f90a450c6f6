// The layout pass: rectangles placed by their anchors, child layouts and fit-to-contents, press
// feedback, fade groups and masks, cached once per frame for ray casts and the draw list.

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/input.h"
#include "ui/internal/ui_state.h"

namespace engine {

using namespace ui_internal;

namespace {

bool Live(const Component* c) { return c && c->Enabled() && !c->IsDestroyPending(); }

template <class T>
T* LiveComponent(const SceneObject& o) {
  T* c = o.GetComponent<T>();
  return Live(c) ? c : nullptr;
}

// The children a child layout places: active, with a UI rect.
void LaidOutChildren(SceneObject& o, std::vector<std::pair<SceneObject*, UiRect*>>& out) {
  out.clear();
  for (Transform* child : o.GetTransform().Children()) {
    SceneObject& c = child->Owner();
    // A child skipped here takes neither room nor a gap in the block, so hiding a row closes the
    // space it held.
    if (!c.ActiveSelf() || c.IsDestroyPending()) continue;
    if (auto* rt = c.GetComponent<UiRect>()) out.emplace_back(&c, rt);
  }
}

// Solves for sizeDelta, the size beyond what the anchors span: in a 200-wide parent with anchors 0
// to 1, a wanted width of 150 stores -50. Returns the whole size, in which an axis not chosen
// keeps its present value.
vec2 SetSizeIn(UiRect& rt, const Rect& parent, vec2 size, glm::bvec2 axes) {
  const vec2 anchorSpan = parent.Size() * (rt.anchorMax - rt.anchorMin);
  if (axes.x) rt.sizeDelta.x = size.x - anchorSpan.x;
  if (axes.y) rt.sizeDelta.y = size.y - anchorSpan.y;
  return anchorSpan + rt.sizeDelta;
}

// The answer is at least 1, because BlockSize and Arrange divide by it. A positive constraintCount
// wins even when there are fewer children than that.
int GridColumns(const ChildLayout& g, float innerWidth, std::size_t n) {
  if (g.constraintCount > 0) return g.constraintCount;
  const float step = g.cellSize.x + g.spacing.x;
  // One spacing is added to the width since the last column has no gap after it: width 320, cells
  // of 100 and spacing 10 give floor(330 / 110) = 3 columns. A step of zero or less falls back to
  // one.
  const int fit = step > 0 ? static_cast<int>(std::floor((innerWidth + g.spacing.x) / step)) : 1;
  return std::max(1, std::min(fit, static_cast<int>(std::max<std::size_t>(1, n))));
}

// The block the group's children form, padding included, for children of the given sizes.
vec2 BlockSize(const ChildLayout& g, const std::vector<vec2>& sizes, float innerWidth) {
  const auto n = sizes.size();
  vec2 block(0.0f);
  if (g.kind == ChildLayout::Kind::kGrid) {
    const int cols = GridColumns(g, innerWidth, n);
    const int rows = n == 0 ? 0 : static_cast<int>((n + cols - 1) / static_cast<std::size_t>(cols));
    // With a constraintCount of 5 and only 2 children the block is 2 cells wide, so Arrange aligns
    // the cells in use rather than empty columns.
    const int usedCols = std::min<int>(cols, static_cast<int>(n));
    block = {usedCols * g.cellSize.x + std::max(0, usedCols - 1) * g.spacing.x,
             rows * g.cellSize.y + std::max(0, rows - 1) * g.spacing.y};
  } else {
    const bool vertical = g.kind == ChildLayout::Kind::kVertical;
    for (vec2 s : sizes) {
      if (vertical) {
        block.x = std::max(block.x, s.x);
        block.y += s.y;
      } else {
        block.x += s.x;
        block.y = std::max(block.y, s.y);
      }
    }
    // Spacing goes between children, one gap fewer than there are sizes. The test also keeps the
    // unsigned n - 1 from wrapping round when the list is empty.
    if (n > 1) (vertical ? block.y : block.x) += (vertical ? g.spacing.y : g.spacing.x) * (n - 1);
  }
  // Padding holds left, right, top and bottom in x, y, z and w, the order Arrange relies on too.
  return block + vec2(g.padding.x + g.padding.y, g.padding.z + g.padding.w);
}

}  // namespace

// ---- Content fitting ------------------------------------------------------------------------

namespace {

// Declared ahead because fitting recurses: ApplyFit asks PreferredSize, which fits the children
// through ApplyFit before it measures them. Nested fits are thus settled from the innermost object
// outwards.
void ApplyFit(SceneObject& o, UiRect& rt, const Rect& parentRect, float scale);

// The children's sizes inside `rect`, after their own fitting.
void ChildSizes(SceneObject& o, const Rect& rect, float scale, std::vector<vec2>& sizes) {
  std::vector<std::pair<SceneObject*, UiRect*>> children;
  LaidOutChildren(o, children);
  sizes.clear();
  for (auto& [c, crt] : children) {
    ApplyFit(*c, *crt, rect, scale);
    sizes.push_back(RectIn(*crt, rect).Size());
  }
}

vec2 PreferredSize(SceneObject& o, UiRect& rt, const Rect& parentRect, const Rect& own,
                   float scale) {
  // The first source found decides: a live child layout, then a live text, then the children's
  // bounds. A layout therefore outranks a text on the same object.
  if (auto* g = LiveComponent<ChildLayout>(o)) {
    std::vector<vec2> sizes;
    ChildSizes(o, own, scale, sizes);
    return BlockSize(*g, sizes, own.Size().x - g->padding.x - g->padding.y);
  }
  if (auto* t = LiveComponent<Text>(o)) {
    // Width 0 asks the text for its unwrapped size. When only the height is fitted, the text is
    // measured at the width it already has, and the height follows from the lines.
    const auto* f = o.GetComponent<FitToContent>();
    return t->PreferredSize(f && f->fitWidth ? 0.0f : own.Size().x, scale);
  }
  // The bounds of the children's rectangles around this object's pivot.
  Rect b{vec2(0.0f), vec2(0.0f)};
  bool any = false;
  for (Transform* child : o.GetTransform().Children()) {
    SceneObject& c = child->Owner();
    auto* crt = c.GetComponent<UiRect>();
    if (!crt || !c.ActiveSelf()) continue;
    ApplyFit(c, *crt, own, scale);
    const Rect r = RectIn(*crt, own);
    const vec2 p(c.GetTransform().LocalPosition());
    // The first child replaces the zero rectangle instead of widening it; otherwise the pivot
    // would be drawn into the bounds even where no child reaches it.
    b = any ? Rect{glm::min(b.min, p + r.min), glm::max(b.max, p + r.max)}
            : Rect{p + r.min, p + r.max};
    any = true;
  }
  (void)parentRect;
  (void)rt;
  return any ? b.Size() : own.Size();
}

void ApplyFit(SceneObject& o, UiRect& rt, const Rect& parentRect, float scale) {
  const auto* f = LiveComponent<FitToContent>(o);
  if (!f || (!f->fitWidth && !f->fitHeight)) return;
  const vec2 pref = PreferredSize(o, rt, parentRect, RectIn(rt, parentRect), scale);
  SetSizeIn(rt, parentRect, pref, glm::bvec2(f->fitWidth, f->fitHeight));
}

// Places the group's children in `rect` (the group's own rectangle, local space).
void Arrange(SceneObject& o, const ChildLayout& g, const Rect& rect, float scale) {
  std::vector<std::pair<SceneObject*, UiRect*>> children;
  LaidOutChildren(o, children);
  const Rect inner{rect.min + vec2(g.padding.x, g.padding.w),
                   rect.max - vec2(g.padding.y, g.padding.z)};
  // Padding wider than the rectangle would make a negative size, which would then be stored in the
  // children that the group stretches.
  const vec2 innerSize = glm::max(inner.Size(), vec2(0.0f));
  std::vector<vec2> sizes;
  for (auto& [c, crt] : children) {
    // Fitting runs first so that a size the group controls overwrites the fitted one; on an axis
    // the group leaves alone, the fitted size stands.
    ApplyFit(*c, *crt, rect, scale);
    vec2 size = RectIn(*crt, rect).Size();
    if (g.kind == ChildLayout::Kind::kGrid && g.controlChildSize)
      size = SetSizeIn(*crt, rect, g.cellSize, glm::bvec2(true));
    else if (g.kind == ChildLayout::Kind::kVertical && g.controlChildWidth)
      size = SetSizeIn(*crt, rect, {innerSize.x, size.y}, glm::bvec2(true, false));
    else if (g.kind == ChildLayout::Kind::kHorizontal && g.controlChildHeight)
      size = SetSizeIn(*crt, rect, {size.x, innerSize.y}, glm::bvec2(false, true));
    sizes.push_back(size);
  }
  const vec2 block =
      BlockSize(g, sizes, innerSize.x) - vec2(g.padding.x + g.padding.y, g.padding.z + g.padding.w);
  // The alignment value is read as a cell of a 3 by 3 table, top row first: 5 gives row 1 and
  // column 2, centred vertically and held to the right.
  const int a = static_cast<int>(g.childAlignment);
  const int row = a / 3, col = a % 3;
  const float left = col == 0   ? inner.min.x
                     : col == 1 ? inner.Center().x - block.x * 0.5f
                                : inner.max.x - block.x;
  const float top = row == 0   ? inner.max.y
                    : row == 1 ? inner.Center().y + block.y * 0.5f
                               : inner.min.y + block.y;
  const int cols = GridColumns(g, innerSize.x, children.size());
  vec2 cursor(left, top);
  for (std::size_t i = 0; i < children.size(); ++i) {
    auto [c, crt] = children[i];
    const vec2 size = sizes[i];
    vec2 boxMin(0.0f);  // bottom-left of the child's box
    switch (g.kind) {
      case ChildLayout::Kind::kVertical: {
        const float x = col == 0   ? left
                        : col == 1 ? left + (block.x - size.x) * 0.5f
                                   : left + block.x - size.x;
        boxMin = {x, cursor.y - size.y};
        cursor.y -= size.y + g.spacing.y;
        break;
      }
      case ChildLayout::Kind::kHorizontal: {
        // The middle row puts the child's centre on the block's: block height 100 and child height
        // 40 put its bottom 70 below the top, leaving 30 above and 30 below.
        const float y = row == 0   ? top - size.y
                        : row == 1 ? top - (block.y + size.y) * 0.5f
                                   : top - block.y;
        boxMin = {cursor.x, y};
        cursor.x += size.x + g.spacing.x;
        break;
      }
      case ChildLayout::Kind::kGrid: {
        const int ci = static_cast<int>(i) % cols, ri = static_cast<int>(i) / cols;
        boxMin = vec2(left + ci * (g.cellSize.x + g.spacing.x),
                      top - ri * (g.cellSize.y + g.spacing.y) - g.cellSize.y) +
                 (g.cellSize - size) * 0.5f;
        break;
      }
    }
    // The local position is where the pivot sits, so the corner moves by the pivot's share of the
    // size: corner 10, size 80 and pivot 0.5 give 50.
    const vec2 pivotAt = boxMin + crt->pivot * size;
    Transform& t = c->GetTransform();
    const vec3 lp = t.LocalPosition();
    if (vec2(lp) != pivotAt) t.SetLocalPosition(vec3(pivotAt, lp.z));
  }
}

}  // namespace

// ---- The pass -------------------------------------------------------------------------------

void UiSystem::State::PlaceAnchored(SceneObject& o, UiRect& rt, const Rect& parentRect) {
  const vec2 ref = AnchorRef(rt, parentRect);
  SceneObject* parent = o.Parent();
  const Handle ph = parent ? parent->GetHandle() : Handle{};
  // When the reference moves under the same parent, the object moves by the same step and keeps
  // its offset: a reference going from x 100 to 150 takes position 110 to 160. On the first pass
  // or under a new parent the position is taken as given and only the reference is noted.
  if (rt.placed_ && rt.placedParent_ == ph && rt.placedRef_ != ref) {
    const vec3 lp = o.GetTransform().LocalPosition();
    o.GetTransform().SetLocalPosition(lp + vec3(ref - rt.placedRef_, 0.0f));
  }
  rt.placed_ = true;
  rt.placedParent_ = ph;
  rt.placedRef_ = ref;
}

// Records a node for the object before those of its children. `in` is passed by value: fades and
// clips set here reach the children but not the siblings. `driven` means the parent's Arrange has
// already sized and placed the object.
void UiSystem::State::Visit(SceneObject& o, const mat4& parentM, const Rect& parentRect,
                            Inherited in, bool root, bool driven) {
  float& alpha = in.alpha;
  bool& blocks = in.blocks;
  if (!o.ActiveSelf() || o.IsDestroyPending()) return;
  Rect rect;
  mat4 m;
  if (root) {
    rect = CenteredRect(canvasSize);
    m = mat4(1.0f);
    const vec3 unit(kWorldUnitsPerPixel);
    if (o.GetTransform().LocalScale() != unit) o.GetTransform().SetLocalScale(unit);
  } else {
    UiRect* rt = o.GetComponent<UiRect>();
    if (rt) {
      // Fitting again here would undo a size that the parent's group controls, and the position is
      // the group's to set.
      if (!driven) {
        ApplyFit(o, *rt, parentRect, scale);
        PlaceAnchored(o, *rt, parentRect);
      }
      rect = RectIn(*rt, parentRect);
    } else {
      // An object without a UI rect hands on its parent's rectangle, shifted by its own position,
      // so that its children still anchor to the same area.
      const vec2 off(o.GetTransform().LocalPosition());
      rect = {parentRect.min - off, parentRect.max - off};
    }
    m = parentM * LocalMatrix(o.GetTransform());
  }
  // The classes this pass handles mark their family (Component::Family), so the walk over the
  // components costs no dynamic_cast; they are distinct bases, so at most one branch applies.
  Graphic* firstGraphic = nullptr;
  ChildLayout* group = nullptr;
  for (const auto& c : o.Components()) {
    if (c->IsDestroyPending() || !c->Family()) continue;
    if (auto* g = c->AsFamily<FadeGroup>(); g && g->Enabled()) {
      if (g->ignoreParentGroups) {
        alpha = g->alpha;
        blocks = g->blocksRaycasts;
      } else {
        alpha *= g->alpha;
        blocks = blocks && g->blocksRaycasts;
      }
    } else if (auto* gr = c->AsFamily<Graphic>(); gr && !firstGraphic) {
      firstGraphic = gr;
    } else if (auto* mask = c->AsFamily<RectMask>(); mask && mask->Enabled()) {
      // Clips are axis-aligned boxes in canvas space, and nested masks keep just their overlap.
      // When two do not meet, min ends up beyond max.
      const Rect b = ui_internal::Bounds(m, rect);
      in.clip = in.clipped ? Rect{glm::max(in.clip.min, b.min), glm::min(in.clip.max, b.max)} : b;
      in.clipped = true;
    } else if (auto* lg = c->AsFamily<ChildLayout>(); lg && lg->Enabled()) {
      group = lg;
    } else if (auto* b = c->AsFamily<Button>(); b && b->VisualScale() != 1.0f) {
      // The press feedback scales the drawing about the rectangle's centre.
      const vec3 centre(rect.Center(), 0.0f);
      // The scale goes into m and not into rect: children and the inverse used for hits follow it,
      // while anchoring and Arrange keep working with the unscaled size.
      m = m * glm::translate(mat4(1.0f), centre) *
          glm::scale(mat4(1.0f), vec3(b->VisualScale(), b->VisualScale(), 1.0f)) *
          glm::translate(mat4(1.0f), -centre);
    }
  }
  const std::size_t index = nodes.size();
  nodes.push_back({&o, o.GetHandle(), m, rect, alpha, blocks, in.clipped, in.clip});
  if (firstGraphic) {
    bool targetAdded = false;
    for (const auto& c : o.Components())
      if (auto* gr = c->AsFamily<Graphic>(); gr && !c->IsDestroyPending()) {
        graphics.push_back({gr, index});
        // One target per node is enough, since a hit is tested against the node's rectangle, which
        // its graphics share. The inverse is taken once here so that each ray cast need not repeat
        // it.
        if (!targetAdded && gr->raycastTarget && gr->Enabled() && blocks && alpha > 0.0f) {
          targets.push_back({index, glm::inverse(m)});
          targetAdded = true;
        }
      }
  }
  // Must precede the loop below: the Visit of each child builds its matrix from the local position
  // that is set here.
  if (group) Arrange(o, *group, rect, scale);
  for (Transform* child : o.GetTransform().Children())
    Visit(child->Owner(), m, rect, in, false, group != nullptr);
}

// Layout runs again only for a new frame number or a new screen size; a change to the tree after
// the frame's first query is not seen by later ones.
void UiSystem::State::EnsureLayout(UiSystem& ui) {
  const World::ScreenSize now = world.Screen();
  if (!haveLayout || laidOutFrame != world.GetTime().frameCount || now.width != laidOutFor.width ||
      now.height != laidOutFor.height)
    ui.Layout();
}

UiSystem::UiSystem(World& world) : s_(std::make_unique<State>(world)) {
  world.System<Input>();  // its input hook runs before ours
  world.AddHook(FramePhase::kInput, [this] {
    // The frame starts from the state the last draw list laid out, when nothing came between:
    // that layout is this frame's. Otherwise the first query of the frame lays out (a frame
    // without touches or pointer questions, as most headless frames are, lays out nothing).
    if (s_->layoutFresh) s_->laidOutFrame = s_->world.GetTime().frameCount;
    s_->layoutFresh = false;  // this frame's updates change the tree from here on
    DispatchPointers();
  });
}

UiSystem::~UiSystem() = default;

FontCache& UiSystem::Fonts() { return s_->fonts; }

void UiSystem::PrepareText() { s_->fonts.Available(); }

void UiSystem::PrepareGlyphs() {
  const float scale = ScaleFactor();
  auto visit = [scale](auto& self, SceneObject& o) -> void {
    for (const auto& c : o.Components())
      if (auto* t = c->AsFamily<Graphic>() ? dynamic_cast<Text*>(c.get()) : nullptr)
        t->PrepareGlyphs(scale);
    for (Transform* child : o.GetTransform().Children()) self(self, child->Owner());
  };
  for (SceneObject* root : s_->world.Roots()) visit(visit, *root);
}

float UiSystem::ScaleFactor() const {
  float scale;
  FitCanvas(s_->world.Screen(), scale);
  return scale;
}

vec2 UiSystem::CanvasSize() const {
  float scale;
  return FitCanvas(s_->world.Screen(), scale);
}

std::int64_t UiSystem::LayoutCount() const { return s_->layoutCount; }

std::int64_t UiSystem::GlyphsMade() const { return s_->fonts.GlyphsMade(); }

bool UiSystem::IsLandscape() const { return ui_internal::IsLandscape(s_->world.Screen()); }

void OrientedRect::Awake() {
  auto& s = *GetWorld().System<UiSystem>().s_;
  s.oriented.push_back(Ref<OrientedRect>(this));
  // Makes the next Layout go through the poses even if the screen has not turned.
  s.orientedAdded = true;
}

void OrientedRect::OnDestroy() {
  if (auto* ui = GetWorld().FindSystem<UiSystem>())
    std::erase_if(ui->s_->oriented, [&](const auto& r) { return r.Get() == this || !r; });
}

void OrientedRect::Apply(bool isLandscape) {
  applied_ = isLandscape ? 1 : 0;
  const Pose& p = isLandscape ? landscape : portrait;
  SceneObject& o = Owner();
  if (auto* rt = o.GetComponent<UiRect>()) {
    rt->anchorMin = p.anchorMin;
    rt->anchorMax = p.anchorMax;
    rt->pivot = p.pivot;
    rt->sizeDelta = p.sizeDelta;
    rt->SetAnchoredPosition(p.position);
  }
  o.GetTransform().SetLocalScale(vec3(p.scale));
  if (auto* g = o.GetComponent<ChildLayout>(); g && p.layout) {
    g->kind = p.layout->kind;
    g->padding = p.layout->padding;
    g->spacing = p.layout->spacing;
    g->cellSize = p.layout->cellSize;
    g->constraintCount = p.layout->constraintCount;
    g->childAlignment = p.layout->childAlignment;
    g->controlChildWidth = p.layout->controlChildWidth;
    g->controlChildHeight = p.layout->controlChildHeight;
    g->controlChildSize = p.layout->controlChildSize;
  }
  if (auto* t = o.GetComponent<Text>(); t && p.fontSize > 0) t->fontSize = p.fontSize;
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
  // Poses first: a turned window (or a pose added since) places its objects anew, parents
  // before children (they were added in that order).
  const int orientation = ui_internal::IsLandscape(s.world.Screen()) ? 1 : 0;
  if (orientation != s.orientation || s.orientedAdded) {
    // Dead references go first, since the loop below dereferences each one untested. Objects
    // already in the right pose are passed over there.
    std::erase_if(s.oriented, [](const auto& r) { return !r; });
    for (const Ref<OrientedRect>& r : s.oriented)
      if (r->Applied() != orientation) r->Apply(orientation == 1);
    s.orientation = orientation;
    s.orientedAdded = false;
  }
  s.canvasSize = FitCanvas(s.world.Screen(), s.scale);
  s.screenCenter = ScreenCenter(s.world.Screen());
  s.laidOutFor = s.world.Screen();
  s.laidOutFrame = s.world.GetTime().frameCount;
  s.haveLayout = true;
  ++s.layoutCount;
  // The three lists are cleared together because graphics and targets hold indices into nodes.
  s.nodes.clear();
  s.graphics.clear();
  s.targets.clear();
  std::erase_if(s.canvases, [](const auto& e) { return !e.canvas; });
  std::vector<State::CanvasEntry*> roots;
  for (auto& e : s.canvases)
    if (e.canvas->IsActiveAndEnabled() && e.canvas->IsRoot()) roots.push_back(&e);
  // A lower sortOrder is visited first and so lies underneath, as Racast reads the targets from
  // the end. Equal orders fall back to the order in which the canvases awoke.
  std::stable_sort(roots.begin(), roots.end(), [](const auto* a, const auto* b) {
    if (a->canvas->sortOrder != b->canvas->sortOrder)
      return a->canvas->sortOrder < b->canvas->sortOrder;
    return a->seq < b->seq;
  });
  for (auto* e : roots) s.Visit(e->canvas->Owner(), mat4(1.0f), Rect{}, {}, true, false);
}

Rect UiSystem::ScreenRect(const SceneObject& o) {
  const Rect r = NodeRect(o);
  const mat4 m = ToCanvas(o);
  const Rect c = ui_internal::Bounds(m, r);
  const float scale = ScaleFactor();
  const vec2 centre = ScreenCenter(s_->world.Screen());
  return {centre + c.min * scale, centre + c.max * scale};
}

}  // namespace engine
