#pragma once
// Audio sources and the backend that plays them.
//
// A clip is short PCM made in code. An AudioSource (a component) plays one clip at its volume;
// the world's AudioSystem hands the request to the backend. The silent backend plays nothing
// but reports a voice as playing for the clip's real duration on the world's unscaled clock,
// so headless runs and tests see the same timing as a window with sound.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace engine {

/// A clip of mono 16-bit PCM. Its samples are given at once, or — for a long clip such as the
/// music — made by a function when first needed (Samples()), so that a program that never plays
/// it, or plays it later, does not make it at start-up. Its length is known either way.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<std::int16_t> samples;  // given at once; empty for a deferred clip

  /// A clip of `count` samples made by `make` on first use (on the game thread).
  static std::shared_ptr<AudioClip> Deferred(std::string name, int sampleRate, std::size_t count,
                                             std::function<std::vector<std::int16_t>()> make);
  /// The samples; a deferred clip makes them now if it has not yet.
  const std::vector<std::int16_t>& Samples() const;
  std::size_t SampleCount() const { return make_ ? deferredCount_ : samples.size(); }
  float Length() const {
    return sampleRate > 0 ? static_cast<float>(SampleCount()) / static_cast<float>(sampleRate)
                          : 0.0f;
  }
  /// True once a deferred clip has made its samples (always true for one given at once).
  bool Ready() const { return !make_; }

 private:
  std::size_t deferredCount_ = 0;
  mutable std::function<std::vector<std::int16_t>()> make_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;
using VoiceId = std::uint64_t;  // 0 is no voice

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  /// Once per frame from the platform loop: a backend with work of its own does it here.
  virtual void Update() {}
};

/// Plays nothing; a voice "plays" for its clip's length (forever when looping).
class SilentAudioBackend : public AudioBackend {
 public:
  explicit SilentAudioBackend(const World& world) : world_(world) {}
  VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId, float) override {}

 private:
  struct Voice {
    VoiceId id;
    double end;  // unscaled world time; infinity when looping
  };
  const World& world_;
  std::vector<Voice> voices_;
  VoiceId next_ = 1;
};

/// Plays through SDL2_mixer (windowed runs). Null, with `error` set, when no audio device opens;
/// the caller then keeps the silent backend.
std::unique_ptr<AudioBackend> CreateMixerBackend(std::string* error = nullptr);

/// Opens the SDL2_mixer device on a thread of its own and returns at once, so that the first
/// frame does not wait for it (opening a device takes a tenth of a second, more when there is
/// none). Until the device is open — and for good when it does not open, with one log line —
/// sounds go to `fallback`; a looping sound that plays when the device opens moves over to it.
std::unique_ptr<AudioBackend> OpenMixerBackendInBackground(std::unique_ptr<AudioBackend> fallback);

/// The world's audio backend (silent unless the platform installs another).
class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(World& world);
  AudioBackend& Backend() { return *backend_; }
  void SetBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }

 private:
  std::unique_ptr<AudioBackend> backend_;
};

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  bool loop = false;
  bool playOnAwake = false;

  float Volume() const { return volume_; }
  /// Clamped to 0 … 1; applies to the voice that is playing.
  void SetVolume(float v);
  void Play();
  void Stop();
  bool IsPlaying() const;

 protected:
  void Awake() override;
  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }

 private:
  float volume_ = 1.0f;
  VoiceId voice_ = 0;
};

}  // namespace engine
