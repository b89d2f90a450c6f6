// The headless loop: fixed 1/60 s steps, progress on stderr, a JSON summary on stdout.

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <iostream>

#include "app/options.h"
#include "engine/scene/world.h"

namespace app {

int RunHeadless(const Options& opt) {
  const auto wallStart = std::chrono::steady_clock::now();
  engine::World world(opt.seed);
  constexpr float kStep = 1.0f / 60.0f;
  const auto frames = static_cast<std::int64_t>(opt.seconds * 60.0 + 0.5);
  const std::int64_t progressEvery = std::max<std::int64_t>(1, frames / 10);
  for (std::int64_t f = 0; f < frames; ++f) {
    world.Frame(kStep);
    if ((f + 1) % progressEvery == 0)
      std::fprintf(stderr, "headless: %lld / %lld frames\n", static_cast<long long>(f + 1),
                   static_cast<long long>(frames));
  }
  world.NotifyQuit();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  nlohmann::json summary = {{"frames", world.GetTime().frameCount},
                            {"game_seconds", world.GetTime().time},
                            {"wall_seconds", wall}};
  std::cout << summary.dump() << std::endl;
  return 0;
}

}  // namespace app
