#pragma once
// The treasure box on the board. It arrives disabled with the next fruit; the station enables
// it when it reaches the board. A tap opens it: the open sound, the clip "Take 001", and when the
// clip is past four fifths the reward kind by the box stage, then "OpenBoxEnd".
//
// Reward kinds: 1 trial knife, 2 gold, 3 wheel, 4 card box; 0 none.

#include <functional>

#include "engine/audio/audio.h"
#include "engine/math/bounds.h"
#include "engine/platform/random.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"
#include "game/core/task.h"
#include "game/economy/user_data.h"

namespace game {

class Box : public engine::Component {
 public:
  static constexpr const char* kTag = "Box";  // of the box's root object
  static constexpr const char* kClip = "Take 001";
  static constexpr float kRewardAt = 0.8f;  // normalised clip time that shows the reward

  engine::AudioClipPtr openSound;
  TaskPtr task;
  /// The tappable volume in the box's own space (its collider).
  engine::Bounds tapBounds;

  /// Shows `world`'s reward panel with a kind; until the panel is set the kind is written to
  /// the log. Kept per world: a box shows its own world's panel.
  static void SetRewardPanel(engine::World& world, std::function<void(int kind)> show);
  /// The same for the current world (the tests').
  static void SetRewardPanel(std::function<void(int kind)> show);

  /// A tap by finger `fingerId` (0: the mouse on the desktop): opens the box when enabled, not
  /// opened yet, and this finger's touch is not over the UI.
  void Tap(int fingerId = 0);
  void OpenBox();

  /// The reward kind of a box at `stage`; the trial (1) only while there is `knifeToTry`
  /// (`SceneHelper::TrialKnives`).
  static int ChooseReward(int stage, bool knifeToTry, engine::Random& random);

 protected:
  void Update() override;

 private:
  bool TouchHits(engine::vec2 screenPoint) const;
  void Reward();
};

}  // namespace game
