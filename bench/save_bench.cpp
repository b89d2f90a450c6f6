// Saving and loading the record: serialise + base64 of a first-run record with a few map
// entries, and the way back.

#include <benchmark/benchmark.h>

#include "game/core/player_prefs_serializer.h"
#include "game/economy/user_data_codec.h"
#include "game/economy/user_data_start.h"

namespace {

game::UserData BenchRecord() {
  game::UserData d = game::InitData();
  d.FruitAdsNum = {{3, 1}, {7, 2}, {12, 5}};
  d.KnifeAdsNum = {{4, 1}, {9, 3}};
  d.BoardAdsNum = {{2, 2}};
  d.offLineTime = engine::DateTime::FromCivil(2026, 12, 23, 4, 0, 0);
  return d;
}

void BM_SaveRecord(benchmark::State& state) {
  const game::UserData d = BenchRecord();
  for (auto _ : state) benchmark::DoNotOptimize(game::nrbf::Base64Encode(game::EncodeUserData(d)));
}
BENCHMARK(BM_SaveRecord);

void BM_LoadRecord(benchmark::State& state) {
  const std::string text = game::nrbf::Base64Encode(game::EncodeUserData(BenchRecord()));
  for (auto _ : state)
    benchmark::DoNotOptimize(game::PlayerPrefsSerializer::Decode<game::UserData>(text));
}
BENCHMARK(BM_LoadRecord);

}  // namespace
