// idlechop: the command line, the windowed and headless loops.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <iostream>

#include "engine/platform/log.h"
#include "engine/scene/world.h"

namespace {

struct HeadlessOptions {
  double seconds = 60;
  std::uint64_t seed = 1;
};

int RunHeadless(const HeadlessOptions& opt) {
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

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"idlechop — an idle chopping game"};
  bool headless = false;
  HeadlessOptions opt;
  app.add_flag("--headless", headless, "run the game loop without a window");
  app.add_option("--seconds", opt.seconds, "game seconds to run headless")->check(CLI::PositiveNumber);
  app.add_option("--seed", opt.seed, "seed of the random source");
  CLI11_PARSE(app, argc, argv);
  if (headless) return RunHeadless(opt);
  std::fprintf(stderr, "idlechop: the window is not built yet; use --headless\n");
  return 2;
}
