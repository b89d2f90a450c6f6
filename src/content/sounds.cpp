/*
 * Builds each effect from short tones and noise bursts that are given a level and an envelope and
 * then mixed into one buffer. MakeSounds renders the effects at once, but passes the music on as a
 * function together with its length.
 */
#include "content/sounds.h"

#include <cmath>

#include "engine/audio/synth.h"

namespace content {
namespace {

using namespace engine::synth;

Buffer Chop() {
  Buffer hit = Noise(0.09f, 0.55f, 7);
  Envelope(hit, 0.001f, 0.018f);
  Buffer thump = Tone(180.0f, 60.0f, 0.12f);
  Envelope(thump, 0.002f, 0.035f);
  // Mixes in place: hit itself receives the thump, so hit is what gets returned.
  MixInto(Gain(hit, 0.55f), Gain(thump, 0.8f));
  return hit;
}

Buffer Coin() {
  Buffer a = Tone(988.0f, 988.0f, 0.09f, Wave::kSquare);
  Envelope(Gain(a, 0.22f), 0.002f, 0.05f);
  Buffer b = Tone(1319.0f, 1319.0f, 0.3f, Wave::kSquare);
  Envelope(Gain(b, 0.22f), 0.002f, 0.12f);
  // The second note enters at 0.07 s while the first lasts 0.09 s, so the two overlap for 0.02 s.
  return MixInto(a, b, 0.07f);
}

Buffer Sweep(float from, float to) {
  Buffer b = Tone(from, to, 0.16f, Wave::kTriangle);
  Envelope(Gain(b, 0.45f), 0.01f, 0.06f);
  Buffer air = Noise(0.16f, 0.9f, 3);
  Envelope(Gain(air, 0.12f), 0.02f, 0.05f);
  return MixInto(b, air);
}

Buffer Tick() {
  Buffer b = Tone(2200.0f, 1800.0f, 0.025f, Wave::kSquare);
  return Envelope(Gain(b, 0.35f), 0.0005f, 0.006f);
}

Buffer Flip() {
  Buffer b = Noise(0.14f, 0.75f, 11);
  Envelope(Gain(b, 0.5f), 0.03f, 0.03f);
  Buffer snap = Tone(700.0f, 400.0f, 0.04f);
  Envelope(Gain(snap, 0.3f), 0.001f, 0.01f);
  return MixInto(b, snap, 0.1f);
}

constexpr float kBeat = 0.5f;
// Has to equal the length Music renders, 32 beats of 0.5 s or 16 seconds; change both together.
constexpr float kMusicSeconds = 32 * kBeat;

// Eight bars of a pentatonic tune over a bass line at 120 beats per minute.
Buffer Music() {
  static const int kMelody[] = {0, 2, 4, 7, 9, 7,  4, 2, 4, 7, 9, 12, 9, 7, 4,  7,
                                0, 2, 4, 2, 0, -3, 0, 2, 4, 7, 4, 2,  0, 2, -3, 0};
  static const int kBass[] = {-12, -12, -17, -17, -15, -15, -17, -12};
  // Semitone 0 is about 523 Hz, three above 440; -3 gives 440 and the bass's -17 gives 196.
  auto hz = [](int semis) { return 440.0f * std::pow(2.0f, (semis + 3) / 12.0f); };
  Buffer out(static_cast<std::size_t>(32 * kBeat * kRate), 0.0f);
  for (int i = 0; i < 32; ++i) {
    Buffer n = Tone(hz(kMelody[i]), hz(kMelody[i]), kBeat * 0.95f, Wave::kTriangle);
    Envelope(Gain(n, 0.18f), 0.01f, 0.18f);
    MixInto(out, n, i * kBeat);
  }
  // A bar is four beats, 2 s; the last bass note starts at 14 s and ends at 15.96 s, inside the
  // loop.
  for (int bar = 0; bar < 8; ++bar) {
    Buffer b = Tone(hz(kBass[bar]), hz(kBass[bar]), 4 * kBeat * 0.98f, Wave::kSine);
    Envelope(Gain(b, 0.25f), 0.02f, 0.9f);
    MixInto(out, b, bar * 4 * kBeat);
  }
  out.resize(static_cast<std::size_t>(32 * kBeat * kRate));  // exactly the loop's length
  return out;
}

}  // namespace

Sounds MakeSounds() {
  return {ToClip("chop", Chop()), ToClip("coin", Coin()),
          ToClip("panel open", Sweep(420.0f, 880.0f)), ToClip("panel close", Sweep(880.0f, 420.0f)),
          ToClip("wheel tick", Tick()), ToClip("card flip", Flip()),
          // Sixteen seconds of music take longer to make than everything else at start-up.
          ToDeferredClip("music", kMusicSeconds, Music)};
}

}  // namespace content
