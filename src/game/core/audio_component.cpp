/*
 * Plays each sound effect on its own pooled object and leaves a scheduler task to give that object
 * back, so the component tracks no running sounds.
 */
#include "game/core/audio_component.h"

#include <cassert>

#include "engine/platform/log.h"
#include "game/core/object_pool.h"
#include "game/core/task_component.h"

namespace game {

void AudioComponent::PlaySound(const engine::AudioClipPtr& audioClip) {
  ObjectPool* pool = ObjectPool::In(GetWorld());
  TaskComponent* tasks = TaskComponent::In(GetWorld());
  assert(pool && tasks && audioTemplate && "sound needs the pool, the scheduler and a template");
  engine::SceneObject& player = pool->Allocate(*audioTemplate);
  auto* source = player.GetComponent<engine::AudioSource>();
  if (!source) {
    engine::log::Error("AudioComponent: template {} has no audio source", audioTemplate->name);
    // The player is already out of the pool and no task exists yet to return it.
    pool->Recycle(player);
    return;
  }
  // Full volume when the effects source is unset or destroyed.
  source->SetVolume(audioEffectSource ? audioEffectSource->Volume() : 1.0f);
  source->clip = audioClip;
  source->Play();
  // The lambdas can outlive the objects, so they hold weak references: a destroyed source ends the
  // wait, a destroyed player is not recycled.
  tasks->RunConditionTask(
      [src = engine::Ref<engine::AudioSource>(source)] { return !src || !src->IsPlaying(); },
      [obj = engine::Ref<engine::SceneObject>(player)] {
        engine::SceneObject* p = obj.Get();
        ObjectPool* pool = p ? ObjectPool::In(p->GetWorld()) : nullptr;
        if (pool) pool->Recycle(*p);
      });
}

}  // namespace game
