// The play field's art: what the first frame of the play field paints or builds for the
// station's first pieces (the first board's texture, the carrot's cut face, its mesh and the
// first knife's), and a relief skin (the corn's) that a later fruit paints ahead.

#include <benchmark/benchmark.h>

#include "content/art/art.h"
#include "content/catalogue_data.h"
#include "content/data_reader.h"
#include "content/models.h"
#include "content/station_data.h"
#include "support/catalogue.h"

namespace {

using testing_support::Catalogue;

void BM_PlayFieldArt(benchmark::State& state) {
  const auto& c = Catalogue();
  const auto station = content::LoadStation(content::DataDir() / "station.json");
  // Arg: 0 the board's texture, 1 the cut face, 2 the meshes.
  for (auto _ : state) {
    if (state.range(0) == 0)
      benchmark::DoNotOptimize(content::art::DrawBoardTexture(c.boards[0])->rgba.data());
    if (state.range(0) == 1)
      benchmark::DoNotOptimize(content::art::DrawCutFace(c.fruits[1])->rgba.data());
    if (state.range(0) != 2) continue;
    benchmark::DoNotOptimize(content::BuildFruitMesh(c.fruits[1].model, nullptr).positions.data());
    benchmark::DoNotOptimize(
        content::BuildKnifeMeshes(c.knives[1], nullptr, nullptr).blade.positions.data());
    benchmark::DoNotOptimize(
        content::BuildBoardMesh(station.boardSize, c.boards[0].corner, nullptr).positions.data());
  }
}
BENCHMARK(BM_PlayFieldArt)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_PaintSkinRelief(benchmark::State& state) {
  const auto& corn = Catalogue().fruits[5];
  for (auto _ : state) benchmark::DoNotOptimize(content::art::DrawSkinTexture(corn)->rgba.data());
}
BENCHMARK(BM_PaintSkinRelief)->Unit(benchmark::kMillisecond);

}  // namespace
