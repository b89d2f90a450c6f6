#include "game/play/player_input.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/play/game_scene.h"
#include "game/play/knife_ctrl.h"

namespace game {

void PlayerInput::Update() {
  engine::World& world = GetWorld();
  if (isSlicing && !stroke_.IsActive()) isSlicing = false;
  const engine::Input* input = world.FindSystem<engine::Input>();
  if (!input || input->TouchCount() == 0) return;
  // A copy: handlers of "PointClick" may not touch the input, but the stroke may run code that
  // does, and this loop must not see a changed list.
  const std::vector<engine::Touch> touches = input->Touches();
  for (const engine::Touch& touch : touches) {
    if (EventComponent* bus = EventComponent::In(GetWorld()))
      bus->SendEvent(EventID::PointClick, touch.position);
    // Only a touch that has just begun can start a stroke; the UI question comes last, as it
    // lays the UI out (a held finger asks nothing in the frames it is held).
    if (touch.phase == engine::TouchPhase::kBegan && !isSlicing &&
        !engine::IsPointerOverUI(world, touch.fingerId))
      CtrlSlice();
  }
}

void PlayerInput::CtrlSlice() {
  GameScene* scene = GameScene::In(GetWorld());
  PlayerScene* station = scene ? scene->CurrentScene.Get() : nullptr;
  KnifeCtrl* knife = station ? station->Knife() : nullptr;
  if (!knife) return;
  engine::Transform& holder = knife->GetTransform();
  if (std::fabs(holder.Position().z - knifePoint.z) <= kSameSpot) return;
  knifePoint = holder.Position();
  const SliceHit hit = knife->CheckSliceObj();
  GetWorld().System<engine::TweenSystem>().StopAll(knife->Owner());
  isSlicing = true;
  const engine::Ref<PlayerInput> self(this);
  const engine::Ref<KnifeCtrl> knifeRef(knife);
  stroke_ = knife->PlaySlice(knife->quickSliceSpeed);
  stroke_.OnComplete([self, knifeRef, hit] {
    KnifeCtrl* k = knifeRef.Get();
    if (k) k->SliceObj(hit.collider.Get(), hit.point);
    if (PlayerInput* in = self.Get()) in->isSlicing = false;
    if (!k) return;
    engine::Transform& t = k->GetTransform();
    const engine::vec3 p = t.Position();
    t.SetPosition({p.x, k->upPoint.y, p.z});
    k->Auto();
  });
}

}  // namespace game
