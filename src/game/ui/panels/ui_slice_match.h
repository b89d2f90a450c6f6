#pragma once
// UISliceMatch: the limited scene's panel. Invites the player to join while the mode is open
// (the join face in the main scene, the enter face in the limited scene), and lists the eight
// missions with their progress: each row's slider and percentage follow the limited scene's
// reincarnation level, whichever scene is played.
//
// It grants the missions' rewards (game/economy/limit_scene.h): on "TransLifeLvChange" in the
// limited scene, so each reward is granted once, when a reincarnation there reaches its level;
// a refresh ("InitScene") only redraws.

#include <vector>

#include "engine/ui/ui.h"
#include "game/economy/user_data.h"
#include "game/ui/ui_base.h"

namespace game {

class UISliceMatch : public UIBase {
 public:
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Button> jointButton;  // with an image
  engine::SpritePtr joinSprite;
  engine::SpritePtr enterSprite;
  /// One per mission row: the diamond, or the store's icon of the item won.
  std::vector<engine::SpritePtr> rewardSprites;
  engine::Ref<engine::SceneObject> missionList;  // its children are the rows, in order

  struct Row {
    engine::Ref<engine::Image> rewardIcon, slider;
    engine::Ref<engine::Text> lvText, needLvText, text;
  };

  void Bind(Binder& b) override;
  void OnInit() override;
  void OnShow(const UiArg& arg = {}) override;
  void OnClose() override;

  /// Joins the mode while it is open and goes to the limited scene; closes the panel always.
  void JoinLimit();

  void InitScene(const PlayerDataPtr& playerData);
  void TransLifeLvChange(const PlayerDataPtr& playerData);
  /// The mode ended: a panel still open closes (its join button would join nothing).
  void ChangeLimitSceneOpen(UserData& userData);

  const std::vector<Row>& Rows() const { return rows_; }

 private:
  void ShowProgress();

  std::vector<Row> rows_;
  engine::SpritePtr diamondSprite_;
  engine::Ref<engine::Text> jointLabel_;
  std::string joinText_, enterText_, needLvFormat_, percentFormat_;
};

}  // namespace game
