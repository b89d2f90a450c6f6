/*
 * Turns a tree of NodeSpecs into scene objects, one object per spec. BuildNode creates an object
 * and hands it to FillNode, which adds the components the spec asks for, builds the children
 * through BuildNode, and then wires up what depends on them. MakeTemplate keeps a spec and runs
 * FillNode on the root of each copy. Panels made on the way are listed with their specs for a
 * later Bind.
 */
#include "content/ui/ui_build.h"

#include "engine/scene/scene_object.h"
#include "game/core/scene_extensions.h"

namespace content::ui {

namespace {

// Without a layout p.layout stays unset; callers pass a fontSize of 0 for a node without text.
engine::OrientedRect::Pose Pose(const RectSpec& r, const std::optional<LayoutSpec>& l,
                                int fontSize) {
  engine::OrientedRect::Pose p;
  p.anchorMin = r.anchorMin;
  p.anchorMax = r.anchorMax;
  p.pivot = r.pivot;
  p.sizeDelta = r.sizeDelta;
  p.position = r.pos;
  p.scale = r.scale;
  if (l)
    p.layout = engine::OrientedRect::Arrangement{l->kind,         l->padding,       l->spacing,
                                                 l->cell,         l->columns,       l->align,
                                                 l->controlWidth, l->controlHeight, l->controlSize};
  p.fontSize = fontSize;
  return p;
}

}  // namespace

// Goes in three steps: the node's own components, then the children, then whatever looks a child
// up by name. Done earlier, those lookups would find nothing.
void FillNode(engine::World& world, engine::SceneObject& o, const NodeSpec& spec,
              const PanelFactory& factory, std::vector<BuiltPanel>* panels) {
  auto& rt = o.AddComponent<engine::UiRect>();
  const RectSpec r = spec.rect.value_or(DefaultRect());
  rt.anchorMin = r.anchorMin;
  rt.anchorMax = r.anchorMax;
  rt.pivot = r.pivot;
  rt.sizeDelta = r.sizeDelta;
  if (r.scale != 1.0f) o.GetTransform().SetLocalScale(engine::vec3(r.scale));
  if (r.rotation != 0.0f) o.GetTransform().SetLocalEulerAngles({0, 0, r.rotation});
  if (spec.canvasSortOrder) o.AddComponent<engine::Canvas>().sortOrder = *spec.canvasSortOrder;
  if (const auto& g = spec.group) {
    auto& cg = o.AddComponent<engine::FadeGroup>();
    cg.alpha = g->alpha;
    cg.interactable = g->interactable;
    cg.blocksRaycasts = g->blocksRaycasts;
  }
  if (const auto& i = spec.image) {
    auto& img = o.AddComponent<engine::Image>();
    img.sprite = i->sprite;
    img.type = i->type;
    img.fillMethod = i->fill;
    img.fillOrigin = i->origin;
    img.fillClockwise = i->clockwise;
    img.SetFillAmount(i->amount);
    img.color = i->color;
    img.raycastTarget = i->raycast;
  }
  if (const auto& t = spec.text) {
    auto& text = o.AddComponent<engine::Text>();
    text.SetText(t->text);
    text.fontSize = t->size;
    text.color = t->color;
    text.alignment = t->align;
    text.wrap = t->wrap;
    text.richText = t->rich;
    text.lineSpacing = t->lineSpacing;
    text.outlineColor = t->outline;
    text.outlineWidth = t->outlineWidth;
    text.shadowColor = t->shadow;
    text.shadowOffset = t->shadowOffset;
    text.raycastTarget = t->raycast;
  }
  engine::Button* button = nullptr;
  engine::Toggle* toggle = nullptr;
  // A Toggle is also a Button, so a node with both specs gets one component, and the button keys
  // below land on the toggle.
  if (spec.toggle) {
    toggle = &o.AddComponent<engine::Toggle>();
    button = toggle;
  } else if (spec.button) {
    button = &o.AddComponent<engine::Button>();
  }
  if (button && spec.button) {
    button->pressScale = spec.button->pressScale;
    button->interactable = spec.button->interactable;
  }
  if (spec.mask) o.AddComponent<engine::RectMask>();
  if (const auto& l = spec.layout) {
    auto& g = o.AddComponent<engine::ChildLayout>();
    g.kind = l->kind;
    g.spacing = l->spacing;
    g.padding = l->padding;
    g.cellSize = l->cell;
    g.constraintCount = l->columns;
    g.childAlignment = l->align;
    g.controlChildWidth = l->controlWidth;
    g.controlChildHeight = l->controlHeight;
    g.controlChildSize = l->controlSize;
  }
  if (const auto& f = spec.fit) {
    auto& fit = o.AddComponent<engine::FitToContent>();
    fit.fitWidth = f->width;
    fit.fitHeight = f->height;
  }
  // A node arranged for landscape windows too gets both poses, and the one of the screen now.
  engine::OrientedRect* oriented = nullptr;
  if (spec.landscapeRect || spec.landscapeLayout || spec.landscapeTextSize > 0) {
    oriented = &o.AddComponent<engine::OrientedRect>();
    oriented->portrait = Pose(r, spec.layout, spec.text ? spec.text->size : 0);
    // Each landscape part falls back to the node's own: with text size 40, landscape size 60 and
    // no other landscape key, the poses differ only in fontSize, 40 against 60.
    oriented->landscape = Pose(
        spec.landscapeRect.value_or(r), spec.landscapeLayout ? spec.landscapeLayout : spec.layout,
        spec.landscapeTextSize > 0 ? spec.landscapeTextSize : (spec.text ? spec.text->size : 0));
    oriented->Apply(world.System<engine::UiSystem>().IsLandscape());
  }
  for (const NodeSpec& c : spec.children) BuildNode(world, c, &o.GetTransform(), factory, panels);
  // Both poses hold a position, so an oriented node keeps the one Apply chose; writing r.pos here
  // would force the portrait position in landscape too.
  if (!oriented) rt.SetAnchoredPosition(r.pos);
  if (toggle) {
    // The graphic is assigned before SetIsOn, so the toggle has it when its first state is set.
    if (!spec.toggle->graphic.empty())
      toggle->graphic = game::SceneExtensions::FindInChild(&o, spec.toggle->graphic);
    toggle->SetIsOn(spec.toggle->on);
  }
  if (spec.scroll) {
    auto& scroll = o.AddComponent<engine::ScrollArea>();
    scroll.vertical = spec.scroll->vertical;
    scroll.horizontal = spec.scroll->horizontal;
    if (engine::SceneObject* content = game::SceneExtensions::FindInChild(&o, spec.scroll->content))
      scroll.content = content->GetComponent<engine::UiRect>();
  }
  // Panels of children come before this one in the list. The entry points at spec itself, so the
  // spec tree must stay in place until the list has been used. Without a list the factory is not
  // called; templates rely on this, as theirs is an empty std::function, which throws when called.
  if (!spec.panel.empty() && panels) {
    if (game::UIBase* panel = factory(spec.panel, o)) panels->push_back({panel, &spec});
  }
  if (!spec.active) o.SetActive(false);
}

engine::SceneObject& BuildNode(engine::World& world, const NodeSpec& spec,
                               engine::Transform* parent, const PanelFactory& factory,
                               std::vector<BuiltPanel>* panels) {
  engine::SceneObject& o = world.CreateObject(spec.name, parent);
  FillNode(world, o, spec, factory, panels);
  return o;
}

engine::TemplatePtr MakeTemplate(std::string name, NodeSpec spec) {
  auto t = std::make_shared<engine::Template>();
  t->name = std::move(name);
  // The build function shares one immutable spec, which lives as long as any copy of that
  // function.
  auto shared = std::make_shared<const NodeSpec>(std::move(spec));
  t->build = [shared](engine::SceneObject& root) {
    // The root already exists, so this fills it directly, and the spec's own name goes unused for
    // it.
    FillNode(root.GetWorld(), root, *shared, {}, nullptr);
  };
  return t;
}

}  // namespace content::ui
