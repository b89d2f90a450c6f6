// SDL2_mixer backend of AudioBackend: clips become Mix_Chunks (through an in-memory WAV, so
// the mixer converts any sample rate), voices are mixer channels tagged with the voice that
// owns them. Chunks are cached per clip and freed once their clip is gone. All state lives in
// MixerBackend::State. BackgroundMixer opens one on a thread of its own and plays through a
// fallback until it is open; only the opening runs on that thread.
//
// SDL2_mixer is loaded when a mixer opens (dlopen), not linked: it and the libraries it needs
// (pulse, jack, fluidsynth, sndfile, glib …) cost every start 9 ms of dynamic loading, which
// now happens on the opening thread, and a headless run never pays it.

#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <unordered_map>

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include "engine/audio/audio.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

std::vector<std::uint8_t> Wav(const AudioClip& clip) {
  const auto bytes = static_cast<std::uint32_t>(clip.Samples().size() * 2);
  const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
  std::vector<std::uint8_t> b;
  b.reserve(44 + bytes);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  Put32(b, 36 + bytes);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, 1);  // mono
  Put32(b, rate);
  Put32(b, rate * 2);
  Put16(b, 2);
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, bytes);
  for (std::int16_t s : clip.Samples()) Put16(b, static_cast<std::uint16_t>(s));
  return b;
}

/// The SDL2_mixer functions this backend calls, from the library loaded at run time.
struct MixerApi {
  decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_Playing) Playing = nullptr;
  decltype(&::Mix_Volume) Volume = nullptr;
};

/// Loads SDL2_mixer once per process (kept loaded: its audio threads may outlive a backend);
/// null, with `error` set, when it or one of its functions is missing.
const MixerApi* LoadMixer(std::string& error) {
  static std::mutex mutex;
  static MixerApi api;
  static std::string failure;
  static bool tried = false;
  std::lock_guard lock(mutex);
  if (!tried) {
    tried = true;
    void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      failure = std::string("cannot load SDL_mixer: ") + dlerror();
    } else {
      bool ok = true;
      auto get = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
        if (!fn && ok) failure = std::string("SDL_mixer has no ") + name;
        ok = ok && fn;
      };
      get(api.OpenAudio, "Mix_OpenAudio");
      get(api.CloseAudio, "Mix_CloseAudio");
      get(api.AllocateChannels, "Mix_AllocateChannels");
      get(api.LoadWAV_RW, "Mix_LoadWAV_RW");
      get(api.FreeChunk, "Mix_FreeChunk");
      get(api.PlayChannelTimed, "Mix_PlayChannelTimed");
      get(api.HaltChannel, "Mix_HaltChannel");
      get(api.Playing, "Mix_Playing");
      get(api.Volume, "Mix_Volume");
      if (!ok) api = {};
    }
  }
  if (!api.OpenAudio) {
    error = failure;
    return nullptr;
  }
  return &api;
}

// alsa-lib's error handler, as snd_lib_error_set_handler takes it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
void DiscardAlsaError(const char*, int, const char*, int, const char*, ...) {}

/// On a machine without a sound card SDL's ALSA driver fails to open the default device, and
/// alsa-lib prints about ten lines to stderr on the way ("cannot find card '0'" …) before the
/// one line this backend logs ("no sound: …"). When alsa-lib is there and finds no card, its
/// error handler is set to discard them. That handler is alsa-lib's one process-wide setting;
/// with no card there is nothing it could report that a later call would need. Loaded at run
/// time like the mixer, so a machine without alsa-lib skips this.
void QuietAlsaWithoutACard() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    using CardNext = int (*)(int* card);
    using SetHandler = int (*)(AlsaErrorHandler handler);
    auto next = reinterpret_cast<CardNext>(dlsym(lib, "snd_card_next"));
    auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"));
    int card = -1;
    if (next && set && next(&card) == 0 && card < 0) set(&DiscardAlsaError);
    // alsa-lib stays loaded: the handler set in it must outlive this call.
  });
}

class MixerBackend final : public AudioBackend {
 public:
  bool Open(std::string& error);
  ~MixerBackend() override;
  VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override;
  void Stop(VoiceId voice) override;
  bool IsPlaying(VoiceId voice) const override;
  void SetVolume(VoiceId voice, float volume) override;

 private:
  struct Chunk {
    std::weak_ptr<const AudioClip> clip;
    Mix_Chunk* chunk = nullptr;
  };
  struct State {
    const MixerApi* mix = nullptr;
    bool sdl = false, mixer = false;
    std::unordered_map<const AudioClip*, Chunk> chunks;
    std::vector<VoiceId> channelVoice;  // the voice each channel plays (0: none)
    VoiceId next = 1;
  } s_;

  Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
  int ChannelOf(VoiceId voice) const;
};

bool MixerBackend::Open(std::string& error) {
  QuietAlsaWithoutACard();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio: ") + SDL_GetError();
    return false;
  }
  s_.sdl = true;
  if (!(s_.mix = LoadMixer(error))) return false;
  if (s_.mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    error = std::string("SDL_mixer: ") + Mix_GetError();
    return false;
  }
  s_.mixer = true;
  s_.channelVoice.assign(static_cast<std::size_t>(s_.mix->AllocateChannels(32)), 0);
  return true;
}

MixerBackend::~MixerBackend() {
  if (s_.mixer) {
    s_.mix->HaltChannel(-1);
    for (auto& [k, c] : s_.chunks) s_.mix->FreeChunk(c.chunk);
    s_.mix->CloseAudio();
  }
  if (s_.sdl) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerBackend::ChunkFor(const AudioClipPtr& clip) {
  for (auto it = s_.chunks.begin(); it != s_.chunks.end();) {
    if (it->second.clip.expired()) {
      s_.mix->FreeChunk(it->second.chunk);  // halts channels that still play it
      it = s_.chunks.erase(it);
    } else {
      ++it;
    }
  }
  Chunk& c = s_.chunks[clip.get()];
  if (c.chunk) return c.chunk;
  const std::vector<std::uint8_t> wav = Wav(*clip);
  c.clip = clip;
  c.chunk = s_.mix->LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  if (!c.chunk) {
    log::Error("audio: clip {} does not load: {}", clip->name, Mix_GetError());
    s_.chunks.erase(clip.get());
    return nullptr;
  }
  return c.chunk;
}

int MixerBackend::ChannelOf(VoiceId voice) const {
  if (voice == 0) return -1;
  for (std::size_t i = 0; i < s_.channelVoice.size(); ++i)
    if (s_.channelVoice[i] == voice) return static_cast<int>(i);
  return -1;
}

VoiceId MixerBackend::Play(const AudioClipPtr& clip, float volume, bool loop) {
  if (!clip || clip->SampleCount() == 0 || clip->sampleRate <= 0) return 0;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return 0;
  int ch = s_.mix->PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
  if (ch < 0) {  // every channel busy: grow
    s_.channelVoice.resize(static_cast<std::size_t>(s_.mix->AllocateChannels(
                               static_cast<int>(s_.channelVoice.size()) * 2)),
                           0);
    ch = s_.mix->PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    if (ch < 0) return 0;
  }
  const VoiceId id = s_.next++;
  s_.channelVoice[static_cast<std::size_t>(ch)] = id;
  s_.mix->Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
  return id;
}

void MixerBackend::Stop(VoiceId voice) {
  const int ch = ChannelOf(voice);
  if (ch < 0) return;
  s_.mix->HaltChannel(ch);
  s_.channelVoice[static_cast<std::size_t>(ch)] = 0;
}

bool MixerBackend::IsPlaying(VoiceId voice) const {
  const int ch = ChannelOf(voice);
  return ch >= 0 && s_.mix->Playing(ch);
}

void MixerBackend::SetVolume(VoiceId voice, float volume) {
  const int ch = ChannelOf(voice);
  if (ch >= 0)
    s_.mix->Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

/// The mixer opened on a thread of its own; sounds go to the fallback until it is open.
class BackgroundMixer final : public AudioBackend {
 public:
  BackgroundMixer(std::unique_ptr<AudioBackend> fallback, std::shared_future<void> after)
      : fallback_(std::move(fallback)), opening_(std::async(std::launch::async, [after] {
          if (after.valid()) after.wait();
          Opened o;
          o.backend = std::make_unique<MixerBackend>();
          if (!o.backend->Open(o.error)) o.backend.reset();
          SDL_TLSCleanup();  // SDL's per-thread state (its error text) goes with this thread
          return o;
        })) {}

  VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override {
    Update();
    Forget();
    AudioBackend& to = mixer_ ? *mixer_ : *fallback_;
    const VoiceId inner = to.Play(clip, volume, loop);
    if (!inner) return 0;
    const VoiceId id = next_++;
    voices_[id] = {inner, mixer_ != nullptr, clip, volume, loop};
    return id;
  }
  void Stop(VoiceId voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Of(it->second).Stop(it->second.inner);
    voices_.erase(it);
  }
  bool IsPlaying(VoiceId voice) const override {
    auto it = voices_.find(voice);
    return it != voices_.end() && Of(it->second).IsPlaying(it->second.inner);
  }
  void SetVolume(VoiceId voice, float volume) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    Of(it->second).SetVolume(it->second.inner, volume);
  }
  /// Takes the mixer over once it is open; the loops playing then move to it.
  void Update() override {
    if (!opening_.valid() ||
        opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      return;
    Opened o = opening_.get();
    if (!o.backend) {
      log::Info("no sound: {}", o.error);
      return;
    }
    mixer_ = std::move(o.backend);
    for (auto& [id, v] : voices_) {
      if (v.onMixer || !v.loop || !fallback_->IsPlaying(v.inner)) continue;
      fallback_->Stop(v.inner);
      v.inner = mixer_->Play(v.clip, v.volume, true);
      v.onMixer = true;
    }
  }

 private:
  struct Opened {
    std::unique_ptr<MixerBackend> backend;
    std::string error;
  };
  struct Voice {
    VoiceId inner = 0;
    bool onMixer = false;
    AudioClipPtr clip;
    float volume = 1;
    bool loop = false;
  };
  AudioBackend& Of(const Voice& v) const { return v.onMixer ? *mixer_ : *fallback_; }
  /// Drops the voices that have ended, so that the table holds only what plays.
  void Forget() {
    std::erase_if(voices_,
                  [this](const auto& kv) { return !Of(kv.second).IsPlaying(kv.second.inner); });
  }

  std::unique_ptr<AudioBackend> fallback_;
  std::unique_ptr<MixerBackend> mixer_;
  std::future<Opened> opening_;  // joined by its destructor when still opening
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenMixerBackendInBackground(std::unique_ptr<AudioBackend> fallback,
                                                           std::shared_future<void> after) {
  return std::make_unique<BackgroundMixer>(std::move(fallback), std::move(after));
}

std::unique_ptr<AudioBackend> CreateMixerBackend(std::string* error) {
  auto b = std::make_unique<MixerBackend>();
  std::string e;
  if (!b->Open(e)) {
    if (error) *error = e;
    return nullptr;
  }
  return b;
}

}  // namespace engine
