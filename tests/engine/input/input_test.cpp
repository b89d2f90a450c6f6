/*
 * Feeds raw pointer and back-key events to the input system and checks what game code sees. Events
 * wait until the next world frame, which turns them into touch phases or a one-frame key press.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Input, TouchPhasesFollowTheRawEvents) {
  World w;
  Input& in = w.System<Input>();
  in.PointerDown(0, {10, 20});
  w.Frame(0.016f);
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::kBegan);
  EXPECT_EQ(in.Touches()[0].position, vec2(10, 20));

  w.Frame(0.016f);
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::kStationary);

  in.PointerMove(0, {15, 20});
  w.Frame(0.016f);
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::kMoved);
  EXPECT_EQ(in.Touches()[0].deltaPosition, vec2(5, 0));

  // An ended touch stays listed for one frame so its release can be seen, then disappears.
  in.PointerUp(0, {15, 22});
  w.Frame(0.016f);
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.Touches()[0].phase, TouchPhase::kEnded);
  w.Frame(0.016f);
  EXPECT_EQ(in.TouchCount(), 0);
}

TEST(Input, APressReleasedBetweenFramesIsStillSeenBegan) {
  World w;
  Input& in = w.System<Input>();
  in.PointerDown(3, {1, 1});
  // The release is held back a frame, so a quick tap shows kBegan and then kEnded. Pointer 4 stays
  // down for comparison.
  in.PointerUp(3, {1, 1});
  in.PointerDown(4, {2, 2});
  w.Frame(0.016f);
  ASSERT_EQ(in.TouchCount(), 2);
  EXPECT_EQ(in.FindTouch(3)->phase, TouchPhase::kBegan);
  EXPECT_EQ(in.FindTouch(4)->phase, TouchPhase::kBegan);
  w.Frame(0.016f);
  EXPECT_EQ(in.FindTouch(3)->phase, TouchPhase::kEnded);
  EXPECT_EQ(in.FindTouch(4)->phase, TouchPhase::kStationary);
}

TEST(Input, BackKeyLastsOneFrame) {
  World w;
  Input& in = w.System<Input>();
  in.PressBack();
  EXPECT_FALSE(in.BackPressed());
  w.Frame(0.016f);
  EXPECT_TRUE(in.BackPressed());
  w.Frame(0.016f);
  EXPECT_FALSE(in.BackPressed());
}

}  // namespace
}  // namespace engine
