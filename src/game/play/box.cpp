/*
 * Turns a touch on the treasure box into one opening and, late in the clip, one reward. Update
 * finds a touch that began on the box and hands it to Tap, which filters it and calls OpenBox.
 * OpenBox starts the sound and clip and leaves a condition task that calls Reward, where the kind
 * is drawn and sent to the world's reward panel or the log. The stored task also serves as the
 * "already opened" mark.
 */
#include "game/play/box.h"

#include "engine/fx/animation.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/scene_extensions.h"
#include "game/core/task_component.h"
#include "game/economy/player_component.h"
#include "game/play/scene_helper.h"

namespace game {

namespace {

// The reward panel of one world (set by the panel that shows rewards).
class RewardPanelSlot : public engine::WorldSystem {
 public:
  explicit RewardPanelSlot(engine::World&) {}
  std::function<void(int)> show;
};

/// Slab test of a ray against a box in the box's own space.
bool RayHitsBounds(engine::vec3 origin, engine::vec3 dir, const engine::Bounds& b) {
  // Starting at 0 ignores anything behind the origin. For the slab -1 to 1 seen from -3, direction
  // 1 gives the range 2 to 4, a hit; direction -1 gives -4 to -2, which leaves tMin 0 above tMax
  // -2, a miss.
  float tMin = 0, tMax = 1e30f;
  for (int i = 0; i < 3; ++i) {
    const float lo = b.Min()[i], hi = b.Max()[i];
    // A ray parallel to this slab would divide by almost zero; it can only hit if its origin
    // already lies between the two faces.
    if (std::abs(dir[i]) < 1e-9f) {
      if (origin[i] < lo || origin[i] > hi) return false;
      continue;
    }
    float t0 = (lo - origin[i]) / dir[i], t1 = (hi - origin[i]) / dir[i];
    if (t0 > t1) std::swap(t0, t1);
    tMin = std::max(tMin, t0);
    tMax = std::min(tMax, t1);
    if (tMin > tMax) return false;
  }
  return true;
}

}  // namespace

void Box::SetRewardPanel(engine::World& world, std::function<void(int)> show) {
  world.System<RewardPanelSlot>().show = std::move(show);
}

void Box::SetRewardPanel(std::function<void(int)> show) {
  SetRewardPanel(engine::World::Current(), std::move(show));
}

int Box::ChooseReward(int stage, bool knifeToTry, engine::Random& random) {
  if (stage == 1 || stage == 2) {
    // The trial draws from the knives not owned, so it is offered only while one is missing.
    return knifeToTry ? random.Range(1, 4) : random.Range(2, 4);
  }
  return stage == 3 ? 4 : 0;
}

bool Box::TouchHits(engine::vec2 screenPoint) const {
  engine::Camera* cam = engine::Camera::Main(GetWorld());
  if (!cam) return false;
  engine::vec3 origin, dir;
  cam->ScreenPointToRay(screenPoint, origin, dir);
  const engine::Transform& t = GetTransform();
  // The direction goes in with w = 0, so the box's position does not shift it; only the origin is
  // moved as a point.
  return RayHitsBounds(t.InverseTransformPoint(origin),
                       glm::vec3(t.WorldToLocal() * engine::vec4(dir, 0.0f)), tapBounds);
}

void Box::Update() {
  const engine::Input* input = GetWorld().FindSystem<engine::Input>();
  if (!input) return;
  for (const engine::Touch& touch : input->Touches())
    if (touch.phase == engine::TouchPhase::kBegan && TouchHits(touch.position)) {
      Tap(touch.fingerId);
      return;
    }
}

void Box::Tap(int fingerId) {
  // OpenBox sets task and nothing in this class clears it, so a second tap does nothing.
  if (!IsActiveAndEnabled() || engine::IsPointerOverUI(GetWorld(), fingerId) || task) return;
  OpenBox();
}

void Box::OpenBox() {
  if (AudioComponent* audio = AudioComponent::In(GetWorld()); audio && openSound)
    audio->PlaySound(openSound);
  engine::Animation* anim = Owner().GetComponent<engine::Animation>();
  if (anim) anim->Play(kClip);
  // Without the clip (a broken template) the box opens at once instead of never.
  const engine::Ref<engine::Animation> clip(anim);
  // The box may be destroyed while the clip plays; the task then finds an empty Ref and gives no
  // reward.
  const engine::Ref<Box> self(this);
  task = TaskComponent::In(GetWorld())
             ->RunConditionTask(
                 [clip] {
                   engine::Animation* a = clip.Get();
                   return !a || a->NormalizedTime() > kRewardAt;
                 },
                 [self] {
                   if (Box* b = self.Get()) b->Reward();
                 });
}

void Box::Reward() {
  PlayerComponent* player = PlayerComponent::In(GetWorld());
  if (player) {
    UserData& record = player->GetUserData();
    const int kind =
        ChooseReward(record.Current().curBoxStage,
                     !SceneHelper::TrialKnives(GetWorld(), record).empty(), GetWorld().GetRandom());
    const RewardPanelSlot* panel = GetWorld().FindSystem<RewardPanelSlot>();
    if (kind != 0) {
      if (panel && panel->show)
        panel->show(kind);
      else
        engine::log::Info("宝箱奖励:{}", kind);
    }
  }
  // Sent even when the kind is 0 or no player exists, so listeners still learn that the opening is
  // over.
  if (EventComponent* bus = EventComponent::In(GetWorld())) bus->SendEvent(EventID::OpenBoxEnd);
}

}  // namespace game
