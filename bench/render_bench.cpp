// PNG encoding of a screenshot: a frame of the phone's size, 720x1280 RGBA.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/render/renderer.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;

/// A frame that compresses as the game's screens do: a gradient down and across, crossed by rays,
/// flat panels with dark borders, a shaded button, round coins, and lines of antialiased
/// text-like strokes.
std::vector<std::uint8_t> UiScreen() {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(kWidth) * kHeight * 4);
  auto put = [&](int x, int y, int r, int g, int b) {
    std::uint8_t* p = &px[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    p[0] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
    p[1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
    p[2] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
    p[3] = 255;
  };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double ray = std::sin(std::atan2(y - 300.0, x - 360.0) * 14) > 0 ? 12 : 0;
      put(x, y, 255, 170 + y * 60 / kHeight + x * 20 / kWidth + static_cast<int>(ray),
          90 + y / 12 + x / 36);
    }
  auto panel = [&](int x0, int y0, int x1, int y1, int r, int g, int b, bool shaded) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const bool border = x < x0 + 5 || x >= x1 - 5 || y < y0 + 5 || y >= y1 - 5;
        const int shade = shaded ? (y - y0) * 50 / (y1 - y0) : 0;
        if (border)
          put(x, y, 100, 60, 30);
        else
          put(x, y, r - shade, g - shade, b - shade);
      }
  };
  panel(80, 640, 640, 900, 200, 140, 75, false);   // the board
  panel(175, 950, 545, 1050, 255, 170, 70, true);  // a button
  for (int c = 0; c < 5; ++c) {                    // coins
    const int cx = 110 + c * 120, cy = 460 + (c % 2) * 50;
    for (int y = cy - 30; y <= cy + 30; ++y)
      for (int x = cx - 30; x <= cx + 30; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        if (d <= 30) put(x, y, 250, static_cast<int>(200 - d * 2), static_cast<int>(40 + d));
      }
  }
  std::mt19937 rng(7);
  for (int line = 0; line < 6; ++line) {  // text: glyph cells of random antialiased strokes
    const int y0 = line < 2 ? 240 + line * 140 : 960 + (line - 2) * 60, size = line < 2 ? 64 : 32;
    for (int g = 0; g < (line < 2 ? 6 : 8); ++g) {
      const int x0 = 150 + g * (size + 8);
      for (int stroke = 0; stroke < 5; ++stroke) {
        const bool across = rng() % 2 != 0;
        const int at = static_cast<int>(rng() % static_cast<unsigned>(size));
        for (int t = 0; t < size; ++t)
          for (int w = -3; w <= 3; ++w) {
            const int x = x0 + (across ? t : at + w), y = y0 + (across ? at + w : t);
            const int cover = 255 - std::abs(w) * 70 - static_cast<int>(rng() % 20);
            put(x, y, 90 * cover / 255, 50 * cover / 255, 20 * cover / 255);
          }
      }
    }
  }
  return px;
}

void BM_EncodePng(benchmark::State& state) {
  const std::vector<std::uint8_t> px = UiScreen();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> png = engine::EncodePng(px, kWidth, kHeight);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The whole of a screenshot's PNG step: encoding, then the file written and closed.
void BM_WritePng(benchmark::State& state) {
  const std::vector<std::uint8_t> px = UiScreen();
  const std::string path = "/tmp/idlechop-bench-" + std::to_string(getpid()) + ".png";
  for (auto _ : state)
    if (!engine::WritePng(path, px, kWidth, kHeight)) state.SkipWithError("cannot write the PNG");
  std::remove(path.c_str());
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
