#pragma once
// Sound clips made in code: short tones for the UI and a quiet music loop.

#include "engine/audio/audio.h"

namespace content {

engine::AudioClipPtr MakeOpenClip();
engine::AudioClipPtr MakeCloseClip();
engine::AudioClipPtr MakeMusicClip();

}  // namespace content
