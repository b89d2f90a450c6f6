/*
 * Builds sounds as float buffers at kRate and turns them into 16-bit clips. Tone and Noise make a
 * buffer; Envelope, Gain and MixInto change theirs in place and return it, so calls can be
 * chained. Levels may pass 1 on the way, since clamping happens only in Quantise, when the clip's
 * samples are made.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

#include "engine/math/math.h"
#include "engine/platform/random.h"

namespace engine::synth {

namespace {
std::size_t Samples(float seconds) {
  return static_cast<std::size_t>(std::max(0.0f, seconds) * kRate);
}
}  // namespace

Buffer Tone(float startHz, float endHz, float seconds, Wave wave) {
  Buffer b(Samples(seconds));
  double phase = 0.0;
  // The glide is exponential, equal steps in pitch: 200 to 800 Hz passes 400 Hz halfway. If either
  // end is not positive, the ratio is 0 and the tone stays at startHz.
  const double ratio = startHz > 0 && endHz > 0 ? std::log(endHz / startHz) : 0.0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = b.size() > 1 ? static_cast<double>(i) / (b.size() - 1) : 0.0;
    const double hz = startHz * std::exp(ratio * t);
    // Phase counts cycles and is summed step by step, so the wave stays continuous while the
    // frequency changes.
    phase += hz / kRate;
    const double f = phase - std::floor(phase);
    double v = 0.0;
    switch (wave) {
      case Wave::kSine:
        v = std::sin(2.0 * kPi * f);
        break;
      case Wave::kSquare:
        v = f < 0.5 ? 1.0 : -1.0;
        break;
      case Wave::kTriangle:
        v = 4.0 * std::abs(f - 0.5) - 1.0;
        break;
      case Wave::kSaw:
        v = 2.0 * f - 1.0;
        break;
    }
    b[i] = static_cast<float>(v);
  }
  return b;
}

Buffer Noise(float seconds, float smoothing, std::uint32_t seed) {
  Buffer b(Samples(seconds));
  Random random(seed);
  float y = 0.0f;
  // Kept below 1, because at 1 no new noise would enter and y would stay 0. At 0 the noise is
  // unfiltered.
  const float k = std::clamp(smoothing, 0.0f, 0.999f);
  for (float& s : b) {
    const float white = random.Range(-1.0f, 1.0f);
    y = y * k + white * (1.0f - k);
    s = y;
  }
  // Low-passing lowers the level; bring the peak back to 1.
  float peak = 0.0f;
  for (float s : b) peak = std::max(peak, std::abs(s));
  if (peak > 0.0f)
    for (float& s : b) s /= peak;
  return b;
}

Buffer& Envelope(Buffer& b, float attack, float decay) {
  // The lower limit keeps both divisors above zero. Decay is a time constant: that long after the
  // attack's end the level is about 0.37.
  const float a = std::max(attack, 1e-4f) * kRate, d = std::max(decay, 1e-4f) * kRate;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i);
    b[i] *= t < a ? t / a : std::exp(-(t - a) / d);
  }
  return b;
}

Buffer& Gain(Buffer& b, float gain) {
  for (float& s : b) s *= gain;
  return b;
}

Buffer& MixInto(Buffer& a, const Buffer& b, float atSeconds) {
  const std::size_t at = Samples(atSeconds);
  // Extends a with silence when b runs past its end; a longer a keeps its length.
  if (a.size() < at + b.size()) a.resize(at + b.size(), 0.0f);
  for (std::size_t i = 0; i < b.size(); ++i) a[at + i] += b[i];
  return a;
}

namespace {
std::vector<std::int16_t> Quantise(const Buffer& b) {
  std::vector<std::int16_t> out;
  out.reserve(b.size());
  // Clamping first keeps each value within 16 bits; full scale maps evenly to -32767 and 32767.
  for (float s : b)
    out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
  return out;
}
}  // namespace

AudioClipPtr ToClip(std::string name, const Buffer& b) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = kRate;
  clip->samples = Quantise(b);
  return clip;
}

AudioClipPtr ToDeferredClip(std::string name, float seconds, std::function<Buffer()> make) {
  // Rounds, while Samples truncates, so the two can differ by one sample. AudioClip::Samples cuts
  // or pads the made buffer to this count.
  const auto count = static_cast<std::size_t>(std::lround(seconds * kRate));
  return AudioClip::Deferred(std::move(name), kRate, count,
                             [make = std::move(make)] { return Quantise(make()); });
}

}  // namespace engine::synth
