/*
 * Runs the knife as a chain of tweens, each completion starting the next: advance, stroke down,
 * cut, stroke up, then Auto again. The target found before the down stroke is carried by value
 * into its completion, where SliceObj announces the payment on the event bus and then tries the
 * cut. The callbacks hold a Ref to the knife and look it up again, so a knife destroyed in
 * mid-stroke simply ends the chain.
 */
#include "game/play/knife_ctrl.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/economy/player_component.h"
#include "game/play/fruit.h"
#include "game/play/game_scene.h"

namespace game {

engine::TweenSystem& KnifeCtrl::Tweens() const { return GetWorld().System<engine::TweenSystem>(); }

engine::Tween KnifeCtrl::Eased(engine::Tween t) const {
  if (sliceCurve) t.SetEase(sliceCurve);
  return t;
}

// Disabling the holder breaks the chain, and enabling it again does not resume it: Auto() has to
// be called.
void KnifeCtrl::OnDisable() { Tweens().StopAll(Owner()); }

engine::Tween KnifeCtrl::Move(float speed) {
  const float z = GetTransform().Position().z;
  // Speed is units per second, so a step of 0.05 at 0.35 takes about 0.14 s.
  return Eased(Tweens().MoveZ(Owner(), z + maxStep, maxStep / speed));
}

engine::Tween KnifeCtrl::PlaySlice(float speed) {
  const float y = GetTransform().Position().y;
  // The time follows the distance left: 0.2 above downPoint at speed 0.25 takes 0.8 s. A knife
  // already at or below it gets zero, never a negative duration.
  return Eased(Tweens().MoveY(Owner(), downPoint.y, std::max(0.0f, y - downPoint.y) / speed));
}

engine::Tween KnifeCtrl::BackSlice(float speed) {
  const float y = GetTransform().Position().y;
  return Eased(Tweens().MoveY(Owner(), upPoint.y, std::max(0.0f, upPoint.y - y) / speed));
}

void KnifeCtrl::Auto() {
  // Checked only between passes, so the last step can carry the knife past endPoint.z by less than
  // maxStep. Returning without a new tween ends the loop.
  if (GetTransform().Position().z >= endPoint.z) {
    GameScene* scene = GameScene::In(GetWorld());
    if (scene && scene->CurrentScene) scene->CurrentScene->ToNextFruit();
    return;
  }
  const engine::Ref<KnifeCtrl> self(this);
  Move(moveSpeed).SetId("AutoMove").OnComplete([self] {
    KnifeCtrl* k = self.Get();
    if (!k) return;
    // The target is taken at the top of the stroke and cut at its bottom.
    const SliceHit hit = k->CheckSliceObj();
    k->PlaySlice(k->sliceSpeed).SetId("AutoSlice").OnComplete([self, hit] {
      KnifeCtrl* k = self.Get();
      if (!k) return;
      if (hit.HasCollider()) k->SliceObj(hit.collider.Get(), hit.point);
      k->BackSlice(k->sliceSpeed).SetId("AutoBack").OnComplete([self] {
        if (KnifeCtrl* k = self.Get()) k->Auto();
      });
    });
  });
}

void KnifeCtrl::SliceObj(engine::SceneObject* sliceObj, engine::vec3 slicePoint) {
  if (AudioComponent* audio = AudioComponent::In(GetWorld()); audio && sliceClip)
    audio->PlaySound(sliceClip);
  GameScene* scene = GameScene::In(GetWorld());
  PlayerScene* station = scene ? scene->CurrentScene.Get() : nullptr;
  engine::SceneObject* onBoard = station ? station->curFruit.Get() : nullptr;
  Fruit* fruit = onBoard ? onBoard->GetComponent<Fruit>() : nullptr;
  // With no target or no fruit on the board the chop is only heard: nothing is paid or cut.
  if (!sliceObj || !fruit) return;

  PlayerComponent* player = PlayerComponent::In(GetWorld());
  const float rate = player ? player->GetUserData().Current().PerfectSliceRate() : 0.0f;
  // With a rate of 0.2, a draw of 0.15 gives kind 1 and a draw of 0.6 gives kind 0.
  const std::int32_t kind = GetWorld().GetRandom().Value() <= rate ? 1 : 0;
  engine::Camera* cam = engine::Camera::Main(GetWorld());
  const engine::vec3 screen = cam ? cam->WorldToScreenPoint(slicePoint) : engine::vec3(0.0f);
  // The slice is paid from here on, whether or not the cut below succeeds.
  if (EventComponent* bus = EventComponent::In(GetWorld()))
    bus->SendEvent(EventID::SliceProhit, kind, screen);
  // Cut returns false when it makes no cut, so this count can lag behind the number of paid
  // slices.
  if (Cut(*sliceObj, *fruit, slicePoint)) ++cutsMade_;
}

}  // namespace game
