#pragma once
// Building blocks for sounds made in code: tones with pitch sweeps, noise, envelopes and
// mixing, on float buffers in −1 … 1, and the conversion to a 16-bit clip.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace engine::synth {

constexpr int kRate = 44100;
using Buffer = std::vector<float>;

enum class Wave { kSine, kSquare, kTriangle, kSaw };

/// A tone whose pitch glides from `startHz` to `endHz` (exponentially) over `seconds`.
Buffer Tone(float startHz, float endHz, float seconds, Wave wave = Wave::kSine);
/// White noise from the given seed, low-passed by a one-pole filter (`smoothing` 0 … 1, higher is
/// darker).
Buffer Noise(float seconds, float smoothing, std::uint32_t seed = 1);
/// Multiplies by an attack-then-exponential-decay envelope (times in seconds).
Buffer& Envelope(Buffer& b, float attack, float decay);
Buffer& Gain(Buffer& b, float gain);
/// Adds `b` into `a` starting at `atSeconds`, growing `a` as needed.
Buffer& MixInto(Buffer& a, const Buffer& b, float atSeconds = 0.0f);
/// Clamps to −1 … 1 and quantises to a mono 16-bit clip at kRate.
AudioClipPtr ToClip(std::string name, const Buffer& b);
/// A clip of `seconds` whose buffer `make` builds when the clip is first played (a long clip,
/// such as music, costs nothing at start-up).
AudioClipPtr ToDeferredClip(std::string name, float seconds, std::function<Buffer()> make);

}  // namespace engine::synth
