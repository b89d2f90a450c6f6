/*
 * Ties a scale tween and an animation clip to their objects being enabled and disabled.
 */
#include "game/play/effects.h"

#include "engine/fx/animation.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"

namespace game {

void ScaleEffect::OnEnable() {
  // A hide can stop the tween at any size, so the scale is reset first.
  GetTransform().SetLocalScale(oriScale);
  engine::Tween t = GetWorld().System<engine::TweenSystem>().Scale(Owner(), scale, time);
  if (animType == AnimType::Loop) t.SetLoops(-1, engine::LoopType::kYoyo);
}

void ScaleEffect::OnDisable() { GetWorld().System<engine::TweenSystem>().StopAll(Owner()); }

void TreasuerBox::OnEnable() {
  if (auto* anim = Owner().GetComponent<engine::Animation>()) {
    anim->SetEnabled(true);
    anim->Play(kClip);
  }
}

void TreasuerBox::OnDisable() {
  if (auto* anim = Owner().GetComponent<engine::Animation>()) {
    anim->Play(kClip);
    anim->SetTime(0);
    // Sample applies the rewound time to the object; it has to come before the disable.
    anim->Sample();
    anim->SetEnabled(false);
  }
}

}  // namespace game
