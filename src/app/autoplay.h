#pragma once
// The simulated player of --autoplay: taps a waiting treasure box open, and taps the middle of
// the play field every `tapEvery` seconds of game time so the knife chops faster. Taps go
// through the engine's input like a finger's. Call Frame() before each world frame.

#include <cstdint>

#include "engine/math/math.h"
#include "engine/scene/world.h"

namespace app {

class Autoplay {
 public:
  static constexpr double kDefaultTapEvery = 1.5;
  /// Frames are taken as 1/60 s each (headless runs and screenshots step at that rate).
  Autoplay(engine::World& world, double tapEvery = kDefaultTapEvery)
      : world_(world), tapEvery_(tapEvery) {}
  void Frame();

 private:
  void Tap(engine::vec3 screen);
  engine::World& world_;
  double tapEvery_;
  double due_ = 0;  // game time since the last tap on the field
};

}  // namespace app
