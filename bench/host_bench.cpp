// The host bridge's callback path: posted from the host's thread, delivered on the game thread
// in the frame's host-message step to the receiver of its method.

#include <atomic>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "engine/platform/host.h"
#include "engine/scene/world.h"

namespace {

// Per iteration a host thread posts a batch of callbacks and the game thread runs one frame
// that delivers them all; the time per item is the time per callback (target: 2 µs).
void BM_HostCallbackDelivery(benchmark::State& state) {
  const int batch = static_cast<int>(state.range(0));
  engine::World world;
  auto& channel = world.System<engine::HostChannel>();
  std::int64_t delivered = 0;
  channel.Receive("Global", "OnShowVideoSuccessed", [&](const std::string& arg) {
    delivered += static_cast<std::int64_t>(arg.size());
  });
  const std::shared_ptr<engine::HostMailbox> mailbox = channel.Mailbox();
  std::atomic<int> requested{0}, posted{0};
  std::atomic<bool> stop{false};
  std::thread host([&] {
    int done = 0;
    while (!stop.load(std::memory_order_acquire)) {
      if (requested.load(std::memory_order_acquire) == done) continue;
      for (int i = 0; i < batch; ++i) mailbox->Post("Global", "OnShowVideoSuccessed", "1");
      posted.store(++done, std::memory_order_release);
    }
  });
  int round = 0;
  for (auto _ : state) {
    requested.store(++round, std::memory_order_release);
    while (posted.load(std::memory_order_acquire) != round) {
    }
    world.Frame(1.0f / 60.0f);
  }
  stop.store(true, std::memory_order_release);
  host.join();
  if (delivered != static_cast<std::int64_t>(round) * batch) state.SkipWithError("lost callbacks");
  state.SetItemsProcessed(static_cast<std::int64_t>(round) * batch);
}
BENCHMARK(BM_HostCallbackDelivery)->Arg(1)->Arg(64)->UseRealTime();

}  // namespace
