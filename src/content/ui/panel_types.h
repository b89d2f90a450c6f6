#pragma once
// The panel classes a layout may name in "panel": one line each in panel_types.cpp.

#include <string_view>
#include <vector>

#include "engine/scene/scene_object.h"
#include "game/ui/ui_base.h"

namespace content::ui {

/// Adds the panel component `name` to `o`; null for a class this build does not have.
game::UIBase* AddPanel(std::string_view name, engine::SceneObject& o);
bool IsPanel(std::string_view name);
/// Every panel class of the table (the table test checks each has its layout).
std::vector<std::string_view> PanelTypes();

}  // namespace content::ui
