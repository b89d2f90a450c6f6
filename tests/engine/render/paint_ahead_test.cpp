// Art painted ahead of the frames that show it, on a thread of its own.

#include "engine/render/paint_ahead.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/world.h"

namespace engine {
namespace {

TEST(PaintAhead, PaintsOnItsOwnThreadTheFirstFrameArtFirstThenTheRestOnceEachSkippingDropped) {
  World w;
  std::mutex mutex;
  std::vector<std::string> order;
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> offCaller{true};
  auto make = [&](std::string name) {
    return Texture::WhenDrawn(name, 1, 1, [&, name](Texture& t) {
      if (std::this_thread::get_id() == caller) offCaller = false;
      std::lock_guard lock(mutex);
      order.push_back(name);
      t.rgba.assign(4, 255);
    });
  };
  auto later = make("later"), drawnFirst = make("drawn first"), dropped = make("dropped");
  auto kit = make("kit");
  auto& ahead = w.System<PaintAhead>();
  for (const auto& t : {later, drawnFirst, dropped}) ahead.Add(t);
  ahead.AddForFirstFrame(kit);
  drawnFirst->EnsurePainted();  // the renderer got there first: not painted again
  offCaller = true;
  dropped.reset();
  ahead.WaitIdle();
  EXPECT_TRUE(kit->rgba.empty()) << "painted before any start";
  ahead.StartFirstFrame();
  ahead.WaitIdle();
  EXPECT_EQ(kit->rgba.size(), 4u);
  EXPECT_TRUE(later->rgba.empty()) << "later art painted before Start";
  ahead.Start();
  ahead.WaitIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"drawn first", "kit", "later"}));
  EXPECT_TRUE(offCaller);
  // Added after Start: painted as it comes, also when the caller draws it at the same time.
  auto late = make("late");
  ahead.Add(late);
  late->EnsurePainted();
  ahead.WaitIdle();
  EXPECT_EQ(order.size(), 4u);
}

}  // namespace
}  // namespace engine
