#pragma once
// The game's sounds, synthesised in code: short effects and one music loop.

#include "engine/audio/audio.h"

namespace content {

struct Sounds {
  engine::AudioClipPtr chop;  // the knife meets the board
  engine::AudioClipPtr coin;  // gold credited, shortage toast
  engine::AudioClipPtr panelOpen;
  engine::AudioClipPtr panelClose;
  engine::AudioClipPtr wheelTick;  // the prize wheel's pointer passing a sector
  engine::AudioClipPtr cardFlip;
  engine::AudioClipPtr music;  // loops seamlessly (a whole number of bars)
};

/// Builds every clip (a few milliseconds; build once and share).
Sounds MakeSounds();

}  // namespace content
