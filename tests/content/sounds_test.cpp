#include "content/sounds.h"

#include <cmath>

#include <gtest/gtest.h>

namespace content {
namespace {

TEST(Sounds, EffectsAreShortAndAudibleAndTheMusicLoopsOnABar) {
  const Sounds s = MakeSounds();
  for (const auto& clip : {s.chop, s.coin, s.panelOpen, s.panelClose, s.wheelTick, s.cardFlip}) {
    SCOPED_TRACE(clip->name);
    EXPECT_GT(clip->Length(), 0.01f);
    EXPECT_LT(clip->Length(), 0.6f);
    int peak = 0;
    for (auto v : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 3000);
  }
  EXPECT_FLOAT_EQ(s.music->Length(), 16.0f);  // eight bars of four beats at 120 per minute
  EXPECT_NE(s.panelOpen->samples, s.panelClose->samples);
  // The music is made when first played, not at start-up, and is as long as it said.
  EXPECT_FALSE(s.music->Ready());
  EXPECT_EQ(s.music->Samples().size(), std::size_t{16 * 44100});
  EXPECT_TRUE(s.music->Ready());
  EXPECT_FLOAT_EQ(s.music->Length(), 16.0f);
}

}  // namespace
}  // namespace content
