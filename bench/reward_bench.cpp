// The reward tip's cost: one announcement shown and closed, with its sounds, tweens and the
// close event a caller chains on it. (A minute of play with the reward loop running is
// BM_HeadlessMinute/1.)

#include <benchmark/benchmark.h>

#include "content/global_scene.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "game/play/reward_types.h"
#include "game/ui/panels/ui_reward_tip.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"
#include "support/login.h"

namespace {

using testing_support::kStep;

void BM_RewardTipShow(benchmark::State& state) {
  engine::log::SetStderr(false);
  engine::World world(7);
  content::BuildGlobal(world);
  testing_support::LogIn(world, kStep);
  game::UIRewardTip& tip =
      *game::UIManager::Instance()->Get<game::UIMain>()->Get<game::UIRewardTip>();
  int closed = 0;
  tip.closeEvent.Add(game::Action([&closed] { ++closed; }));
  const game::RewardTipArgs gold = game::RewardTipArgs::Announce(game::RewardType::Gold, 1.25e9);
  int i = 0;
  for (auto _ : state) {
    tip.Show(gold);
    tip.OnClose();
    // The sound players and tweens are reclaimed by the frame; one frame every so often keeps
    // the pool and the tween list at their steady size, as in play.
    if (++i % 64 == 0) {
      state.PauseTiming();
      world.Frame(kStep);
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(closed);
  engine::log::SetStderr(true);
}
BENCHMARK(BM_RewardTipShow)->Unit(benchmark::kMicrosecond);

}  // namespace
