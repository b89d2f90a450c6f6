/*
 * Checks tone synthesis on raw sample buffers, then playback through the SDL mixer under SDL's
 * dummy driver, so no sound card is needed. Playback is tried at three levels: an AudioSource in a
 * world, voice ids taken straight from the backend, and a backend that starts on a silent fallback
 * while the device opens. Mixer tests skip themselves when no device can be opened, and timing
 * checks run against the real clock.
 */
#include "engine/audio/audio.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/synth.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

TEST(Synth, TonesHaveTheirPitchAndClipsTheirLength) {
  const synth::Buffer b = synth::Tone(440.0f, 440.0f, 0.5f);
  ASSERT_EQ(b.size(), static_cast<std::size_t>(synth::kRate / 2));
  int crossings = 0;
  // A sine changes sign twice per cycle, so 440 Hz over half a second gives 440 * 0.5 * 2 = 440
  // crossings. The tolerance of 2 covers the ends of the buffer.
  for (std::size_t i = 1; i < b.size(); ++i) crossings += (b[i - 1] < 0) != (b[i] < 0);
  EXPECT_NEAR(crossings, 440, 2);

  synth::Buffer loud = b;
  // Gain may push samples past full scale; ToClip has to saturate them, as wrapping would turn a
  // loud peak negative.
  synth::Gain(loud, 3.0f);
  const AudioClipPtr clip = synth::ToClip("a", loud);
  EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
  EXPECT_EQ(*std::max_element(clip->samples.begin(), clip->samples.end()), 32767);  // clamped

  synth::Buffer mixed;
  // Mixing at 0.25 s into an empty buffer grows it to the offset plus the tone, leaving silence at
  // the front.
  synth::MixInto(mixed, b, 0.25f);
  EXPECT_EQ(mixed.size(), b.size() + synth::kRate / 4);
  EXPECT_EQ(mixed[0], 0.0f);
}

// The mixer backend on SDL's dummy audio driver: real channels, no sound card.
class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto backend = CreateMixerBackend(&error);
    // The skip also leaves SetUp here, so a null backend is never handed to the audio system.
    if (!backend) GTEST_SKIP() << "NO AUDIO DEVICE (" << error << "): the mixer test did not run";
    w_.System<AudioSystem>().SetBackend(std::move(backend));
  }
  World w_;
};

TEST_F(Mixer, SourcesPlayStopAndFinish) {
  SceneObject& o = w_.CreateObject("Speaker");
  auto& src = o.AddComponent<AudioSource>();
  src.clip = synth::ToClip("blip", synth::Tone(880.0f, 880.0f, 0.05f));
  src.Play();
  EXPECT_TRUE(src.IsPlaying());
  src.SetVolume(0.3f);
  EXPECT_FLOAT_EQ(src.Volume(), 0.3f);
  src.Stop();
  EXPECT_FALSE(src.IsPlaying());

  src.Play();  // a 50 ms clip is over well within two seconds
  // The deadline turns a voice that never ends into a failed check instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (src.IsPlaying() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(src.IsPlaying());

  src.loop = true;
  src.Play();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_TRUE(src.IsPlaying());  // a looping voice outlasts its clip
  w_.Destroy(o);
  w_.FlushDestroyed();  // destroying the source stops its voice
}

TEST_F(Mixer, VoicesOfOneClipAreIndependentAndBadClipsPlayNothing) {
  auto& backend = w_.System<AudioSystem>().Backend();
  auto clip = synth::ToClip("hum", synth::Tone(220.0f, 220.0f, 1.0f));
  std::vector<VoiceId> voices;
  // The 1 s voices overlap, so Play must find room for all 40 without cutting off an earlier one.
  for (int i = 0; i < 40; ++i) voices.push_back(backend.Play(clip, 0.1f, false));  // past 32
  for (VoiceId v : voices) EXPECT_TRUE(backend.IsPlaying(v));
  backend.Stop(voices[3]);
  EXPECT_FALSE(backend.IsPlaying(voices[3]));
  EXPECT_TRUE(backend.IsPlaying(voices[4]));
  // Id 0 means no voice: a null clip and a clip without samples both yield it, and asking about it
  // is allowed.
  EXPECT_EQ(backend.Play(nullptr, 1.0f, false), 0u);
  EXPECT_EQ(backend.Play(std::make_shared<AudioClip>(), 1.0f, false), 0u);
  EXPECT_FALSE(backend.IsPlaying(0));
  clip.reset();  // voices of a clip that is gone end when the next clip is prepared
  backend.Play(synth::ToClip("other", synth::Tone(300.0f, 300.0f, 0.1f)), 0.1f, false);
  EXPECT_FALSE(backend.IsPlaying(voices[0]));
}

TEST(BackgroundMixer, SoundsGoToTheFallbackUntilTheDeviceOpensThenALoopMovesOver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    // This trial backend closes at the end of the block, before the background one starts opening.
    std::string error;
    if (!CreateMixerBackend(&error))
      GTEST_SKIP() << "NO AUDIO DEVICE (" << error << "): the mixer test did not run";
  }
  World w;
  auto backend = OpenMixerBackendInBackground(std::make_unique<SilentAudioBackend>(w));
  // A deferred clip is made only by the mixer: on the silent fallback it stays unmade.
  bool made = false;
  const AudioClipPtr music = AudioClip::Deferred("music", synth::kRate, synth::kRate, [&] {
    made = true;
    return std::vector<std::int16_t>(synth::kRate, 1000);
  });
  const VoiceId voice = backend->Play(music, 0.5f, true);
  ASSERT_NE(voice, 0u);
  EXPECT_TRUE(backend->IsPlaying(voice));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!made && std::chrono::steady_clock::now() < deadline) {
    // No world frames run here, so Update is called by hand to let the backend complete the move.
    backend->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(made) << "the loop did not move to the opened device";
  EXPECT_TRUE(backend->IsPlaying(voice)) << "the same voice plays on";
  backend->SetVolume(voice, 0.2f);
  // The id was issued before the move, so it must now reach the voice on the new device.
  backend->Stop(voice);
  EXPECT_FALSE(backend->IsPlaying(voice));
}

}  // namespace
}  // namespace engine
