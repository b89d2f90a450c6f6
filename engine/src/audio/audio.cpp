/*
 * Sound clips, a backend that plays nothing but keeps time, and the component that plays a clip.
 * An AudioSource goes through the AudioSystem's backend and keeps the voice id it gets back, with
 * 0 for none. The silent backend, which the system starts with, stores an end time per voice and
 * answers IsPlaying by comparing it with the world's unscaled time.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <limits>

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Deferred(std::string name, int sampleRate, std::size_t count,
                                               std::function<std::vector<std::int16_t>()> make) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->deferredCount_ = count;
  clip->make_ = std::move(make);
  return clip;
}

const std::vector<std::int16_t>& AudioClip::Samples() const {
  if (make_) {
    auto& out = const_cast<std::vector<std::int16_t>&>(samples);  // made once, then fixed
    out = make_();
    out.resize(deferredCount_);  // the length told ahead is the length played
    // An empty make_ marks the samples as made, so later calls skip the block and return the
    // stored ones.
    make_ = nullptr;
  }
  return samples;
}

VoiceId SilentAudioBackend::Play(const AudioClipPtr& clip, float, bool loop) {
  const double now = world_.GetTime().unscaledTime;
  const double length = clip ? clip->Length() : 0.0;
  // Ended voices are dropped here, on the next Play, so no per-frame update is needed.
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.end <= now; }),
      voices_.end());
  const VoiceId id = next_++;
  // A 2 s clip started at 10 ends at 12 and no longer counts as playing at exactly 12. A loop
  // never ends, unless its clip is missing or empty: then it ends at once.
  voices_.push_back(
      {id, loop && length > 0 ? std::numeric_limits<double>::infinity() : now + length});
  return id;
}

void SilentAudioBackend::Stop(VoiceId voice) {
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; }),
      voices_.end());
}

bool SilentAudioBackend::IsPlaying(VoiceId voice) const {
  const double now = world_.GetTime().unscaledTime;
  for (const Voice& v : voices_)
    if (v.id == voice) return now < v.end;
  return false;
}

AudioSystem::AudioSystem(World& world) : backend_(std::make_unique<SilentAudioBackend>(world)) {}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (voice_) GetWorld().System<AudioSystem>().Backend().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
  auto& backend = GetWorld().System<AudioSystem>().Backend();
  // A source holds one voice, so playing again cuts off the earlier sound.
  if (voice_) backend.Stop(voice_);
  voice_ = backend.Play(clip, volume_, loop);
}

void AudioSource::Stop() {
  if (!voice_) return;
  // Looks the system up and accepts null; the voice is forgotten either way.
  if (auto* sys = GetWorld().FindSystem<AudioSystem>()) sys->Backend().Stop(voice_);
  voice_ = 0;
}

bool AudioSource::IsPlaying() const {
  if (!voice_) return false;
  auto* sys = GetWorld().FindSystem<AudioSystem>();
  return sys && sys->Backend().IsPlaying(voice_);
}

}  // namespace engine
