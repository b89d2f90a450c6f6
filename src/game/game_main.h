#pragma once
// The start-up sequence of the root object. GameMain does nothing at creation and nothing per
// frame; when it starts (after the engine has run the creation step of every component of the
// scene, so every component's slot in its world is set) it brings the game up in a fixed
// order. That order is also the registration order of event listeners, and so their call order
// on shared events.

#include <functional>

#include "engine/scene/component.h"

namespace game {

class GameMain : public engine::Component {
 public:
  /// The host's two switches; both read false without a host activity.
  struct HostSwitches {
    std::function<bool()> adSwitch;   // "isShowAdButton"
    std::function<bool()> paySwitch;  // "isShowShopButton"
  };

  /// 0 "CostVersion" when the ad switch is off (the pay switch is then not asked), 1
  /// "AdsAndCostVersion" with both on, 2 "AdsVersion" with ads on and the shop off.
  static int ChooseVariantIndex(const HostSwitches& switches);

  /// The sequence; run once from Start.
  void StartUp();

 protected:
  void Start() override { StartUp(); }

 private:
  HostSwitches Switches() const;
};

}  // namespace game
