#pragma once
// The card box: face-down cards opened with keys, and the list of what they granted.
//
// The box sits on the reward panel's card-box view; its cards (CardReward) are the children of
// `cardsView`. A showing (Reset) gives `KeyNum` keys, empties `args`, shuffles the cards and
// turns them face down. A card spends one key, grants its prize at once and merges its
// announcement into `args` (one entry per reward type, in the order the types were first won).
// When the keys run out before the extra keys were taken, `onKeysOut` lets the panel offer
// them; extra keys are taken once per showing.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "game/play/reward_types.h"

namespace game {

class CardBox : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> cardsView;

  std::int32_t KeyNum = 3;
  std::vector<RewardTipArgs> args;
  bool isGetKey = false;

  /// Called after every change of KeyNum (the panel's KeyChange).
  std::function<void()> onKeyChange;

  /// A new showing: `keys` keys, no winnings, extra keys available, cards shuffled face down.
  void Reset(std::int32_t keys);
  /// Spends one key; false (nothing changes) when none is left.
  bool TakeKey();
  /// The extra keys: adds `keys` once per showing; false when already taken.
  bool AddKeys(std::int32_t keys);
  /// The keys are spent and the extra keys not taken yet.
  bool WantsExtraKeys() const { return KeyNum <= 0 && !isGetKey; }
  /// Adds `amount` to the entry of `type`, or appends one.
  void AddWon(RewardType type, RewardValue amount);

  /// Gives the cards a uniformly random order among their siblings.
  void Shuffle();
};

}  // namespace game
