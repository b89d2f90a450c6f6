#include "content/sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace content {
namespace {

constexpr int kRate = 22050;

struct Note {
  float hertz;  // 0: a rest
  float seconds;
};

/// Sine notes with a short attack and an exponential decay, so nothing clicks.
engine::AudioClipPtr Render(std::string name, const std::vector<Note>& notes, float gain) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = kRate;
  for (const Note& n : notes) {
    const int count = static_cast<int>(n.seconds * kRate);
    for (int i = 0; i < count; ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float envelope = std::min(1.0f, t * 200.0f) * std::exp(-t * 6.0f / n.seconds);
      const float wave =
          n.hertz > 0 ? std::sin(2.0f * std::numbers::pi_v<float> * n.hertz * t) : 0.0f;
      clip->samples.push_back(static_cast<std::int16_t>(wave * envelope * gain * 32767.0f));
    }
  }
  return clip;
}

}  // namespace

engine::AudioClipPtr MakeOpenClip() { return Render("open", {{660, 0.06f}, {990, 0.08f}}, 0.5f); }

engine::AudioClipPtr MakeCloseClip() { return Render("close", {{880, 0.06f}, {587, 0.08f}}, 0.5f); }

engine::AudioClipPtr MakeMusicClip() {
  // A calm pentatonic phrase, looped by the music source.
  const float beat = 0.4f;
  std::vector<Note> notes;
  for (float hz : {392.0f, 440.0f, 523.3f, 587.3f, 523.3f, 440.0f, 392.0f, 0.0f, 330.0f, 392.0f,
                   440.0f, 392.0f, 330.0f, 293.7f, 261.6f, 0.0f})
    notes.push_back({hz, beat});
  return Render("music", notes, 0.2f);
}

}  // namespace content
