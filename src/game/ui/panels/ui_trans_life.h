#pragma once
// UITransLife: reincarnation ("转生"). Shows the current scene's reincarnation price and its
// present and next gold multiple, and offers the normal reincarnation and the super one (50
// diamonds where diamonds are sold, a video in the ads-only variant). Either starts behind the
// 1.5 s loading screen; when the bar completes the scene starts over at the next level: from no
// gold after the normal one, with half its gold after the super one.
//
// One reincarnation at a time: from the press that starts one until its loading completes (or
// the scene is rebuilt some other way), further presses do nothing, so a double tap or a tap
// during the loading reincarnates once and takes 50 diamonds once.

#include <cstdint>
#include <vector>

#include "engine/ui/ui.h"
#include "game/economy/user_data.h"
#include "game/host/video_id.h"
#include "game/ui/balance_display.h"
#include "game/ui/panels/reward_video.h"
#include "game/ui/ui_base.h"

namespace game {

class UITransLife : public UIBase {
 public:
  static constexpr float kSuperDiamonds = 50.0f;
  /// The super reincarnation's video.
  static constexpr const char* kVideoId = VideoID::SuperTransLife;

  engine::Ref<engine::Button> normalTrans;
  engine::Ref<engine::Button> superTrans;  // children "Icon" (image) and "Text" (rich text)
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Text> goldText;
  engine::Ref<engine::Text> currentMulti;
  engine::Ref<engine::Text> nextMulti;
  std::vector<engine::SpritePtr> buttonSprites;  // [0] variants with sales, [1] ads-only
  /// How the super reincarnation's video is asked for: the world's host bridge from Bind on
  /// (tests put a stand-in host here).
  VideoRequest showVideo;

  void Bind(Binder& b) override;
  /// Wires the buttons, registers "InitScene" and "GoldMultipleChange", and sets the super
  /// button's face by build variant.
  void OnInit() override;
  void OnShow(const UiArg& arg = {}) override;
  void OnClose() override;

  void InitScene(const PlayerDataPtr& playerData);
  void GoldMultipleChange(const PlayerDataPtr& playerData);
  void GoldChange(const PlayerDataPtr& playerData);
  void DiamondChange(UserData& userData);

  // Buttons.
  void TransLife();
  void SuperTrans();
  /// Closes the panel and runs the loading screen; at its end the current scene reincarnates.
  void StartTrans(bool isSuper);

  /// A reincarnation has started and not yet happened.
  bool Transforming() const { return transforming_; }
  /// Greys each button whose price the current scene cannot pay (gold for both, and the 50
  /// diamonds of the super one where diamonds pay for it); on show and at every balance change.
  void ShowPayFaces();

 private:
  /// Whether the current scene's gold reaches its price; shows "金币不足" when not.
  bool CanAfford();
  PayButtonFace normalFace_, superFace_;
  void Finish(std::int32_t sceneID, bool isSuper);

  engine::Ref<engine::Image> superIcon_;
  engine::Ref<engine::Text> superText_;
  std::string superTextSales_, superTextAds_, multiFormat_;
  bool transforming_ = false;
};

}  // namespace game
