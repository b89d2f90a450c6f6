// The upgrade bar's cost: one purchase by a press on a card (the ledger's changes, their events
// and the refresh of the cards).

#include <benchmark/benchmark.h>

#include "content/global_scene.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "game/economy/player_component.h"
#include "game/play/repeat_press_event_trigger.h"
#include "game/ui/panels/ui_prohit.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"
#include "support/login.h"

namespace {

using testing_support::kStep;

void BM_ProhitLevelUp(benchmark::State& state) {
  engine::log::SetStderr(false);
  engine::World world(5);
  content::BuildGlobal(world);
  testing_support::LogIn(world, kStep);
  auto* bar = game::UIManager::Instance()->Get<game::UIMain>()->Get<game::UIProhit>();
  auto& player = *game::PlayerComponent::Instance();
  // The press as the pointer dispatch delivers it to card 1's trigger.
  auto& trigger = *bar->cards[1]->GetComponent<game::RepeatPressEventTrigger>();
  const engine::PointerEvent press{};
  std::int64_t n = 0;
  for (auto _ : state) {
    if (n++ % 16 == 0) {
      // Frames go on between taps, as in play: the tap sounds end and their players go back
      // to the pool. Prices stay finite: back to level 1 now and then.
      state.PauseTiming();
      world.Frame(0.5f);
      if (n % 2048 == 1) {
        player.ChangeAutoProhitLv(0, 1, 1);
        player.ChangeGold(0, 1e300);
      }
      state.ResumeTiming();
    }
    trigger.OnPointerDown(press);
    trigger.OnPointerUp(press);
  }
  // 1 when every press bought a level (none met a shortage).
  state.counters["levels_per_press"] =
      static_cast<double>(bar->TallyOf(0).purchases) / static_cast<double>(state.iterations());
  engine::log::SetStderr(true);
}
BENCHMARK(BM_ProhitLevelUp)->Unit(benchmark::kMicrosecond);

}  // namespace
