/*
 * Turns a tap into a paid prize: the card takes a key from its box, books the amount in the box's
 * list, grants it to the player and shows its face. The active state of the "NotOpen" child is the
 * card's only record of being closed, so InitCard, IsOpen and Open all go through it. Every spin
 * first stops the object's running tweens, so the showing spin and the opening flip never turn the
 * card together.
 */
#include "game/play/card_reward.h"

#include "engine/tween/tween.h"
#include "game/core/audio_component.h"
#include "game/core/math_helper.h"
#include "game/core/scene_extensions.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/play/card_box.h"
#include "game/play/reward_grant.h"

namespace game {

namespace {
// Two full turns about y, so a card that starts at zero ends facing the way it began.
constexpr engine::vec3 kSpin{0.0f, 720.0f, 0.0f};
}

engine::SceneObject* CardReward::Child(std::string_view name) const {
  return SceneExtensions::FindInChild(&Owner(), name);
}

void CardReward::Start() {
  if (auto* button = Owner().GetComponent<engine::Button>()) {
    const engine::Ref<CardReward> self(this);
    button->onClick.AddListener([self] {
      if (CardReward* c = self.Get()) c->Open();
    });
  }
  // The enum value doubles as the sprite index; a type beyond the list leaves the icon as it is.
  const auto type = static_cast<std::size_t>(rewardType);
  if (type < cardSprites.size())
    if (auto* icon = SceneExtensions::FindInChild<engine::Image>(&Owner(), "Open/Icon"))
      icon->sprite = cardSprites[type];
}

void CardReward::OnEnable() { Spin(); }

void CardReward::Spin() {
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  tweens.StopAll(Owner());
  // A tween stopped halfway leaves the card at an odd angle, so each showing starts again from
  // zero.
  Owner().GetTransform().SetLocalEulerAngles(engine::vec3(0.0f));
  tweens.LocalRotate(Owner(), kSpin, kSpinSeconds);
}

void CardReward::InitCard() {
  if (engine::SceneObject* open = Child("Open")) open->SetActive(false);
  if (engine::SceneObject* back = Child("NotOpen")) back->SetActive(true);
}

bool CardReward::IsOpen() const {
  const engine::SceneObject* back = Child("NotOpen");
  // A card without the "NotOpen" child counts as open, so it can never spend a key.
  return !back || !back->ActiveSelf();
}

void CardReward::Open() {
  if (AudioComponent* audio = AudioComponent::In(GetWorld()); audio && cardClip)
    audio->PlaySound(cardClip);
  CardBox* keys = box.Get();
  // The order matters: TakeKey has a side effect and comes last, so tapping an open card costs
  // nothing.
  if (!keys || IsOpen() || !keys->TakeKey()) return;
  // IsOpen() returned false, so the child exists. From here on, another tap stops at the check
  // above.
  Child("NotOpen")->SetActive(false);

  PlayerComponent& player = *PlayerComponent::In(GetWorld());
  std::string text;
  switch (rewardType) {
    case RewardType::SliceLv: {
      // Levels are whole numbers, so 2.9 counts as 2. The list, the label and the grant all use
      // this one truncated number.
      const auto n = static_cast<std::int32_t>(value);
      keys->AddWon(RewardType::SliceLv, n);
      text = std::to_string(n);
      RewardGrant::SliceLv(player, n);
      break;
    }
    case RewardType::Diamond:
      keys->AddWon(RewardType::Diamond, value);
      text = std::to_string(static_cast<std::int32_t>(value));
      RewardGrant::Diamond(player, value);
      break;
    default: {
      // One hour of income, whatever the box's stage.
      const double stageGold = ProhitHelper::HourOfProhit(player.GetUserData());
      // The card's value multiplies the hourly income: 500 an hour with a value of 2 gives 1000.
      const double gold = stageGold * value;
      keys->AddWon(RewardType::Gold, gold);
      text = MathHelper::ToGoldUnitStr(gold);  // the face shows what is granted
      RewardGrant::Gold(player, gold);
      break;
    }
  }
  if (engine::SceneObject* face = Child("Open")) {
    face->SetActive(true);
    if (auto* label = SceneExtensions::FindInChild<engine::Text>(face, "Text"))
      label->SetText(text);
  }
  // The flip; the card rests at its start rotation afterwards.
  const engine::Ref<engine::SceneObject> owner(&Owner());
  auto& tweens = GetWorld().System<engine::TweenSystem>();
  tweens.StopAll(Owner());
  tweens.LocalRotate(Owner(), kSpin, kSpinSeconds).OnComplete([owner] {
    if (engine::SceneObject* o = owner.Get())
      o->GetTransform().SetLocalEulerAngles(engine::vec3(0.0f));
  });
}

}  // namespace game
