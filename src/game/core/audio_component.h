#pragma once
// Sound effects on pooled one-shot players, and the two volume sources.
//
// PlaySound takes a player from the ObjectPool (a copy of audioTemplate, an object with an
// AudioSource), gives it the current effects volume and the clip, starts it, and leaves a
// condition task that returns the player to the pool in the first scheduler pass after it
// stops. Sounds overlap freely: every call has its own player. The effects volume is sampled
// when a clip starts, so switching effects off silences later clips, not one already playing.
//
// The members are set by the scene. audioEffectSource plays nothing itself: its volume is the
// effects volume. musicSource plays the background music. Neither volume is saved.

#include "engine/audio/audio.h"
#include "engine/scene/object.h"
#include "engine/scene/template.h"
#include "game/core/component_singleton.h"

namespace game {

class AudioComponent : public ComponentSingleton<AudioComponent> {
 public:
  engine::Ref<engine::AudioSource> audioEffectSource;
  engine::Ref<engine::AudioSource> musicSource;
  engine::AudioClipPtr openClip;
  engine::AudioClipPtr closeClip;
  engine::TemplatePtr audioTemplate;

  /// Plays `audioClip` on a pooled player (needs ObjectPool and TaskComponent instances).
  void PlaySound(const engine::AudioClipPtr& audioClip);
  void OpenUISound() { PlaySound(openClip); }
  void CloseUISound() { PlaySound(closeClip); }
};

}  // namespace game
