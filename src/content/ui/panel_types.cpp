/*
 * Turns the panel name of a layout into a component on an object. One constant table pairs each
 * name with a function that adds the class, and all three public functions walk that table, so
 * they agree on which panels exist. Names must match exactly, including case.
 */
#include "content/ui/panel_types.h"

#include <functional>
#include <utility>

#include "game/ui/panels/ui_auto_prohit.h"
#include "game/ui/panels/ui_box_prohit.h"
#include "game/ui/panels/ui_error.h"
#include "game/ui/panels/ui_free_level_up.h"
#include "game/ui/panels/ui_offline_prohit.h"
#include "game/ui/panels/ui_prohit.h"
#include "game/ui/panels/ui_reward.h"
#include "game/ui/panels/ui_reward_tip.h"
#include "game/ui/panels/ui_setting.h"
#include "game/ui/panels/ui_slice_match.h"
#include "game/ui/panels/ui_store.h"
#include "game/ui/panels/ui_super_shop.h"
#include "game/ui/panels/ui_trans_life.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_main_bonus.h"
#include "game/ui/ui_start.h"
#include "game/ui/ui_tip.h"

namespace content::ui {
namespace {

using Maker = game::UIBase* (*)(engine::SceneObject&);

// Gives every panel class the same plain function signature, so that they fit in one table. P must
// derive from UIBase for the returned pointer to convert.
template <class P>
game::UIBase* Make(engine::SceneObject& o) {
  return &o.AddComponent<P>();
}

// Every panel class a layout may name. A new panel adds its line here.
constexpr std::pair<std::string_view, Maker> kPanels[] = {
    {"UIAutoProhit", &Make<game::UIAutoProhit>},
    {"UIBoxProhit", &Make<game::UIBoxProhit>},
    {"UIError", &Make<game::UIError>},
    {"UIFreeLevelUp", &Make<game::UIFreeLevelUp>},
    {"UIMain", &Make<game::UIMain>},
    {"UIMainBonus", &Make<game::UIMainBonus>},
    {"UIOfflineProhit", &Make<game::UIOfflineProhit>},
    {"UIProhit", &Make<game::UIProhit>},
    {"UIReward", &Make<game::UIReward>},
    {"UIRewardTip", &Make<game::UIRewardTip>},
    {"UISetting", &Make<game::UISetting>},
    {"UISliceMatch", &Make<game::UISliceMatch>},
    {"UIStart", &Make<game::UIStart>},
    {"UIStore", &Make<game::UIStore>},
    {"UISuperShop", &Make<game::UISuperShop>},
    {"UITip", &Make<game::UITip>},
    {"UITransLife", &Make<game::UITransLife>},
};

}  // namespace

// For an unknown name the object is left untouched, so the caller has to check the result before
// using it.
game::UIBase* AddPanel(std::string_view name, engine::SceneObject& o) {
  for (const auto& [n, make] : kPanels)
    if (n == name) return make(o);
  return nullptr;
}

// The views point at string literals and stay valid for the whole run.
std::vector<std::string_view> PanelTypes() {
  std::vector<std::string_view> out;
  for (const auto& [n, make] : kPanels) out.push_back(n);
  return out;
}

// Checks a name without adding a component, which AddPanel would do.
bool IsPanel(std::string_view name) {
  for (const auto& [n, make] : kPanels)
    if (n == name) return true;
  return false;
}

}  // namespace content::ui
