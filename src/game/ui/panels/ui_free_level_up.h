#pragma once
// UIFreeLevelUp: the offer of 20 free levels on one income line, opened by the upgrade bar
// after some purchases. Builds with videos take it for video "3"; the payments-only build for
// a diamond price. The close button shows only after 2 s, so the offer is seen.
//
// One opening grants at most once: after a claim the offer slides out and its buttons do
// nothing until the next opening.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/economy/user_data.h"
#include "game/ui/balance_display.h"
#include "game/ui/panels/offer_opening.h"
#include "game/ui/ui_base.h"

namespace game {

class UIFreeLevelUp : public UIBase {
 public:
  static constexpr float kExitDelaySeconds = 2.0f;
  static constexpr std::int32_t kFreeLevels = 20;

  std::vector<engine::SpritePtr> iconSprites;  // per line index 0 … 4
  std::vector<engine::SpritePtr> btnSprites;   // [0] payments-only build, [1] builds with videos
  std::vector<std::string> contentTexts;       // per line index
  std::vector<std::string> btnTexts;           // as btnSprites
  engine::Ref<engine::Button> adsButton;
  engine::Ref<engine::Button> exitButton;
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::Text> contentText;
  float price = 0;
  std::int32_t currentIndex = 0;

  void Bind(Binder& b) override;
  void OnInit() override;
  /// `arg`: the line index (0 slice, 1 … 4 automatic lines).
  void OnShow(const UiArg& arg = {}) override;
  void OnClose() override;

  void VerssionChange(const std::string& verssion);
  void DiamondChange(UserData& userData);
  void ClickItem();
  void GetReward();
  const OfferOpening& Opening() const { return opening_; }

 private:
  engine::Ref<engine::Image> btnIcon_;
  engine::Ref<engine::Text> btnText_;
  void ShowExitButton();
  /// The button greys while its diamond price cannot be paid (a video always can).
  void ShowPayFace();
  /// "等级+20" on the reward tip (a toast where there is none).
  void Announce();

  std::string doneFormat_, title_;
  OfferOpening opening_;
  PayButtonFace payFace_;
};

}  // namespace game
