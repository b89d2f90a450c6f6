#pragma once
// One card of the card box: face down ("NotOpen") until a key opens it, then its face ("Open",
// with the children "Icon" and "Text") shows what it granted.
//
// A tap plays `cardClip` every time; it opens the card only while its box has a key and the
// card is still face down, so a card grants at most once per showing.

#include <vector>

#include "engine/audio/audio.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/ui.h"
#include "game/play/reward_types.h"

namespace game {

class CardBox;

class CardReward : public engine::Component {
 public:
  static constexpr float kSpinSeconds = 2.0f;

  RewardType rewardType = RewardType::Gold;  // Gold, Diamond or SliceLv
  float value = 1;
  engine::AudioClipPtr cardClip;
  std::vector<engine::SpritePtr> cardSprites;  // face icons: Gold 0, Diamond 1, SliceLv 2
  /// The box whose keys the card spends and whose list it adds to.
  engine::Ref<CardBox> box;

  /// Face down.
  void InitCard();
  /// The tap (the card's button).
  void Open();
  bool IsOpen() const;

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  engine::SceneObject* Child(std::string_view name) const;
  void Spin();
};

}  // namespace game
