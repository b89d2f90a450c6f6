#pragma once
// UIAutoProhit: one figure per owned automatic income line, and at every payment of the
// automatic income (every 3 s) the amount each owned line just earned floating up from its
// figure. It only displays; the player component credits the gold.

#include <array>

#include "engine/scene/template.h"
#include "game/economy/user_data.h"
#include "game/ui/ui_base.h"

namespace game {

class UIAutoProhit : public UIBase {
 public:
  static constexpr float kTipScale = 0.6f;
  static constexpr float kTipRise = 0.8f;  // world units: 80 reference pixels
  static constexpr float kTipSeconds = 1.0f;

  engine::TemplatePtr goldTemplate;
  /// The figures of lines 1 … 4.
  std::array<engine::Ref<engine::SceneObject>, 4> autoProhits;

  void Bind(Binder& b) override;
  void OnInit() override;

  void InitScene(const PlayerDataPtr& playerData);
  void AutoProhitLvChange(const PlayerDataPtr& playerData);
  void AutoProhit(const PlayerDataPtr& playerData);
  /// One floating gain of `value` from `autoObj`.
  void GoldTip(engine::SceneObject& autoObj, double value);
};

}  // namespace game
