#pragma once
// Builds scene objects from node specs, and templates that do so at run time. Internal to
// content's UI loader.

#include <functional>
#include <string_view>
#include <vector>

#include "content/ui/ui_spec.h"
#include "engine/scene/template.h"
#include "engine/scene/world.h"
#include "game/ui/ui_base.h"

namespace content::ui {

/// Adds the panel component of class `name` to an object (the panel table).
using PanelFactory = std::function<game::UIBase*(std::string_view name, engine::SceneObject&)>;

/// A panel built from a spec, waiting for its Bind.
struct BuiltPanel {
  game::UIBase* panel;
  const NodeSpec* spec;
};

/// Builds `spec` under `parent` (a root without one); panels are created through `factory`
/// and listed in `panels` (null: specs with panels are an error, as in templates).
engine::SceneObject& BuildNode(engine::World& world, const NodeSpec& spec,
                               engine::Transform* parent, const PanelFactory& factory,
                               std::vector<BuiltPanel>* panels);
/// Fills an existing object (a template's root) from `spec`: components and children.
void FillNode(engine::World& world, engine::SceneObject& o, const NodeSpec& spec,
              const PanelFactory& factory, std::vector<BuiltPanel>* panels);

/// A template named `name` that builds `spec` afresh each time it is instantiated (the copy's
/// root takes the template's name).
engine::TemplatePtr MakeTemplate(std::string name, NodeSpec spec);

}  // namespace content::ui
