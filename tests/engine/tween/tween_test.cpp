/*
 * Checks easing, keyed curves and the tween system that animates scene objects and plain values.
 * The easing and curve tests call pure functions, while the rest start tweens in a world and move
 * time by hand, through either the system's own update or a whole world frame. Handlers record
 * what ran into captured locals, so each test can compare values, callback order and the frame of
 * each callback. Much of the attention goes to what handlers do from inside an update: starting,
 * stopping, rewinding or destroying the things being updated.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  SceneObject& Obj(const char* name = "o") { return world.CreateObject(name); }
  float Z(SceneObject& o) { return o.GetTransform().Position().z; }
  float Y(SceneObject& o) { return o.GetTransform().Position().y; }

  World world;
  // Initialised from `world`, so it has to stay declared after it: members are constructed in
  // declaration order.
  TweenSystem& tw = world.System<TweenSystem>();
  std::vector<std::string> done;
};

// A small value-holding component, the kind of target a fade group's alpha tween has.
class Holder : public Component {
 public:
  float value = 0.0f;
  int sets = 0;
};

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, so it relies on the values running without gaps from 0 to
  // kInOutBounce. An ease added after that one would not be covered until this bound moves.
  for (int e = 0; e <= static_cast<int>(Ease::kInOutBounce); ++e) {
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0.0f), 0.0f, 1e-6f) << e;
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1.0f), 1.0f, 1e-6f) << e;
  }
  // Points where the formula is easy to work out by hand. In-out quad at 0.25 is 2 * 0.25² =
  // 0.125, out cubic at 0.5 is 1 - 0.5³ = 0.875, and out bounce first touches 1 at t = 1 / 2.75.
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::kLinear, 0.3f, 0.3f},
      {Ease::kInQuad, 0.5f, 0.25f},
      {Ease::kOutQuad, 0.5f, 0.75f},
      {Ease::kInOutQuad, 0.25f, 0.125f},
      {Ease::kInCubic, 0.5f, 0.125f},
      {Ease::kOutCubic, 0.5f, 0.875f},
      {Ease::kInOutCubic, 0.75f, 0.9375f},
      {Ease::kInSine, 0.5f, 0.29289322f},
      {Ease::kOutSine, 0.5f, 0.70710677f},
      {Ease::kInOutSine, 0.5f, 0.5f},
      {Ease::kOutBounce, 1.0f / 2.75f, 1.0f},
      {Ease::kInOutBounce, 0.5f, 0.5f},
      {Ease::kInOutElastic, 0.5f, 0.5f},
      {Ease::kInOutBack, 0.5f, 0.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << int(c.ease);
  EXPECT_LT(EaseValue(Ease::kInBack, 0.3f), 0.0f) << "back pulls back before it goes";
  EXPECT_GT(EaseValue(Ease::kOutBack, 0.7f), 1.0f) << "and overshoots on the way out";
  EXPECT_GT(EaseValue(Ease::kOutElastic, 0.2f), 1.0f);
}

TEST(CurveTest, HermiteBetweenKeysAndClampedOutside) {
  const Curve flat = Curve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);
  // Smoothstep is 3t² - 2t³, so at 0.25 it gives 0.1875 - 0.03125 = 0.15625. The midpoint above
  // could not tell it from a straight line.
  EXPECT_FLOAT_EQ(flat.Evaluate(0.25f), 0.15625f) << "flat tangents give the smoothstep";
  const Curve line = Curve::Linear(1, 2, 3, 6);
  // The slope is (6 - 2) / (3 - 1) = 2, so one unit past the first key gives 2 + 2 = 4. Times
  // outside 1 to 3 take the nearest key's value instead of extending the line.
  EXPECT_FLOAT_EQ(line.Evaluate(2.0f), 4.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(-5.0f), 2.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(9.0f), 6.0f);
  Curve keys({{1.0f, 5.0f}, {0.0f, 1.0f}});  // out of order
  keys.AddKey({0.5f, 9.0f, 0.0f, INFINITY});
  EXPECT_FLOAT_EQ(keys.Evaluate(0.5f), 9.0f);
  // The key at 0.5 leaves with an infinite tangent, so the segment to 1.0 is a step. Blending with
  // flat tangents would give 7, midway between 9 and 5.
  EXPECT_FLOAT_EQ(keys.Evaluate(0.75f), 9.0f) << "an infinite tangent holds the value";
  EXPECT_FLOAT_EQ(keys.Evaluate(0.25f), 5.0f) << "flat tangents meet halfway";
  // A curve without keys evaluates to 0.
  EXPECT_FLOAT_EQ(Curve().Evaluate(0.3f), 0.0f);
}

TEST_F(TweenTest, CompletionsRunInOrderAtTheirFrameAcrossUnevenFrames) {
  SceneObject& a = Obj("a");
  SceneObject& b = Obj("b");
  SceneObject& c = Obj("c");
  // Due times are 0.25, 0.1, 0.25 and 0 s, while the frames below end at 0.05, 0.12, 0.15 and 0.35
  // s. So "zero" falls in the first frame, "b" in the second, nothing in the third, and "a" before
  // "c" in the last, because ties keep the order of creation.
  tw.MoveZ(a, 1.0f, 0.25f).SetEase(Ease::kLinear).OnComplete([&] { done.push_back("a"); });
  tw.MoveZ(b, 1.0f, 0.1f).OnComplete([&] { done.push_back("b"); });
  tw.MoveZ(c, 1.0f, 0.25f).OnComplete([&] { done.push_back("c"); });
  tw.MoveZ(c, 1.0f, 0.0f).OnComplete([&] { done.push_back("zero"); });

  const float frames[] = {0.05f, 0.07f, 0.03f, 0.2f};
  std::vector<std::vector<std::string>> perFrame;
  for (float dt : frames) {
    done.clear();
    world.Frame(dt);
    perFrame.push_back(done);
    if (perFrame.size() == 2) {
      EXPECT_NEAR(Z(a), 0.48f, 1e-5f) << "linear at 0.12 of 0.25 s";
    }
  }
  EXPECT_EQ(perFrame, (std::vector<std::vector<std::string>>{{"zero"}, {"b"}, {}, {"a", "c"}}));
  EXPECT_FLOAT_EQ(Z(a), 1.0f);
  EXPECT_EQ(tw.ActiveCount(), 0u);
}

TEST_F(TweenTest, LoopsCarryOverTimeAndYoyoTurnsAtTheBoundaries) {
  // One linear yo-yo 0 → 10, 1 s per leg, 4 legs, stepped once by `t` seconds.
  struct Case {
    float t, z;
    int loopsDone;
    bool complete;
  } cases[] = {{0.5f, 5, 0, false}, {1.0f, 10, 1, false}, {1.25f, 7.5f, 1, false},
               {2.0f, 0, 2, false}, {2.5f, 5, 2, false},  {3.75f, 2.5f, 3, false},
               {4.0f, 0, 4, true},  {9.0f, 0, 4, true}};
  // Each case gets its own world, so the whole time arrives in one update. At 1.25 s one leg is
  // finished and the second is a quarter of the way back, giving 7.5; at 9 s the surplus is
  // dropped after four steps and one completion.
  for (const Case& k : cases) {
    World w;
    auto& sys = w.System<TweenSystem>();
    SceneObject& o = w.CreateObject("o");
    int steps = 0, completions = 0;
    Tween t = sys.MoveZ(o, 10.0f, 1.0f)
                  .SetEase(Ease::kLinear)
                  .SetLoops(4, LoopType::kYoyo)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completions; });
    sys.Update(k.t);
    EXPECT_NEAR(o.GetTransform().Position().z, k.z, 1e-4f) << "t=" << k.t;
    EXPECT_EQ(steps, k.loopsDone) << "t=" << k.t;
    EXPECT_EQ(completions, k.complete ? 1 : 0) << "t=" << k.t;
    EXPECT_EQ(t.IsActive(), !k.complete);
  }

  // Restart loops across frames: three loops of 1 s end exactly after 3 s of 0.4 s frames.
  SceneObject& o = Obj();
  std::vector<int> stepFrames;
  // The handlers capture `frame` by reference and the loop below uses it as its counter, so they
  // record the number of the update that is running.
  int frame = 0, completedAt = -1, updates = 0;
  tw.MoveZ(o, 1.0f, 1.0f)
      .SetLoops(3)
      .OnUpdate([&] { ++updates; })
      .OnStepComplete([&] { stepFrames.push_back(frame); })
      .OnComplete([&] { completedAt = frame; });
  for (frame = 1; frame <= 9; ++frame) tw.Update(0.4f);
  // Elapsed time is 1.2 s after frame 3, 2.0 s after frame 5 and 3.2 s after frame 8. Each loop
  // has to keep the previous one's surplus: restarting from zero would take three frames per loop
  // and end at frame 9.
  EXPECT_EQ(stepFrames, (std::vector<int>{3, 5, 8}));
  EXPECT_EQ(completedAt, 8);
  // The finishing frame still reports an update, and the ninth reports none.
  EXPECT_EQ(updates, 8);
}

TEST_F(TweenTest, EndlessYoyoKeepsPingPonging) {
  SceneObject& o = Obj();
  o.GetTransform().SetLocalScale(vec3(1.0f));
  tw.Scale(o, 1.2f, 0.5f).SetEase(Ease::kLinear).SetLoops(-1, LoopType::kYoyo).SetId("pulse");
  for (int i = 0; i < 10; ++i) tw.Update(0.5f);  // 10 legs: back at the start
  EXPECT_NEAR(o.GetTransform().LocalScale().x, 1.0f, 1e-5f);
  tw.Update(0.25f);
  EXPECT_NEAR(o.GetTransform().LocalScale().y, 1.1f, 1e-5f);
  // 1000 s is 2000 legs of 0.5 s, an even number, so the tween is again halfway through an upward
  // leg at 1.1. The tolerance is looser because of rounding at such a large time.
  tw.Update(1000.0f);  // one long frame: 2000 more legs
  EXPECT_NEAR(o.GetTransform().LocalScale().y, 1.1f, 1e-4f);
  EXPECT_EQ(tw.StopById(o, "pulse"), 1);
  EXPECT_FALSE(tw.IsTweening(o));
}

TEST_F(TweenTest, StopLeavesTheValueAndCompleteJumpsToTheEndOnce) {
  SceneObject& o = Obj();
  int completions = 0;
  tw.MoveZ(o, 10.0f, 1.0f).SetEase(Ease::kLinear).OnComplete([&] { ++completions; });
  tw.Update(0.5f);
  // A plain stop leaves z at the halfway value 5 and drops the completion handler; the further
  // second of updating must change neither.
  EXPECT_EQ(tw.StopAll(o), 1);
  tw.Update(1.0f);
  EXPECT_FLOAT_EQ(Z(o), 5.0f);
  EXPECT_EQ(completions, 0);

  Tween t = tw.MoveZ(o, 20.0f, 1.0f).OnComplete([&] { ++completions; });
  EXPECT_EQ(tw.StopAll(o, /*complete=*/true), 1);
  EXPECT_FLOAT_EQ(Z(o), 20.0f) << "completing captures the start and jumps to the end";
  // The tween has already completed through StopAll, so asking again through its handle must not
  // run the handler a second time.
  t.Kill(true);
  tw.Update(1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());

  // Ids: per object and global.
  SceneObject& p = Obj("p");
  tw.MoveX(o, 1, 1).SetId("a");
  tw.MoveY(o, 1, 1).SetId("b");
  tw.MoveX(p, 1, 1).SetId("a");
  // With an object given, the id matches just that object's tweens, so "b" on `o` and "a" on `p`
  // survive. The call without an object then finds the remaining "a".
  EXPECT_EQ(tw.StopById(o, "a"), 1);
  EXPECT_EQ(tw.CountFor(o), 1);
  EXPECT_EQ(tw.CountFor(p), 1);
  EXPECT_EQ(tw.StopById("a"), 1);
  EXPECT_EQ(tw.CountFor(p), 0);
}

TEST_F(TweenTest, PauseResumeAndRewindPerObject) {
  SceneObject& o = Obj();
  SceneObject& other = Obj("other");
  o.GetTransform().SetPosition(vec3(1, 2, 3));
  tw.Move(o, vec3(11, 2, 3), 1.0f).SetEase(Ease::kLinear);
  tw.Scale(o, 3.0f, 1.0f).SetEase(Ease::kLinear);
  tw.Rotate(o, vec3(0, 90, 0), 1.0f);
  Tween otherMove = tw.MoveX(other, 5.0f, 1.0f);
  tw.Update(0.5f);
  EXPECT_EQ(tw.PauseAll(o), 3);
  // x runs from 1 to 11 in one second, so it is 6 at the pause. These 0.3 s must not count: after
  // resuming, 0.25 s more makes 0.75 s and x = 8.5, whereas counting them would already have ended
  // the tween.
  tw.Update(0.3f);
  EXPECT_FLOAT_EQ(o.GetTransform().Position().x, 6.0f) << "paused tweens hold";
  EXPECT_TRUE(otherMove.IsPlaying()) << "other objects keep going";
  EXPECT_EQ(tw.ResumeAll(o), 3);
  tw.Update(0.25f);
  EXPECT_FLOAT_EQ(o.GetTransform().Position().x, 8.5f) << "resumed from where it was";

  EXPECT_EQ(tw.RewindAll(o), 3);
  EXPECT_EQ(o.GetTransform().Position(), vec3(1, 2, 3));
  EXPECT_EQ(o.GetTransform().LocalScale(), vec3(1.0f));
  // A quaternion and its negative describe the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_NEAR(glm::abs(glm::dot(o.GetTransform().Rotation(), quat(1, 0, 0, 0))), 1.0f, 1e-6f);
  tw.Update(0.5f);
  EXPECT_EQ(o.GetTransform().Position(), vec3(1, 2, 3)) << "a rewound tween waits";
  tw.ResumeAll(o);
  tw.Update(0.5f);
  EXPECT_FLOAT_EQ(o.GetTransform().Position().x, 6.0f) << "and replays from the start";
}

TEST_F(TweenTest, RewindInsideTheCompletionRestoresThePlace) {
  // A panel drops 20 down; its completion rewinds its transform tweens and hides it.
  SceneObject& panel = Obj("panel");
  panel.GetTransform().SetPosition(vec3(0, 3, 0));
  tw.MoveY(panel, -20.0f, 0.5f).SetRelative().OnComplete([&] {
    // Runs from the tween's own completion, when y has reached 3 - 20 = -17. The rewind puts y
    // back to 3 but must not revive the tween, or it would remain on the panel, waiting to be
    // resumed.
    tw.RewindAll(panel);
    panel.SetActive(false);
  });
  tw.Update(0.6f);
  EXPECT_EQ(panel.GetTransform().Position(), vec3(0, 3, 0));
  EXPECT_FALSE(panel.ActiveSelf());
  EXPECT_FALSE(tw.IsTweening(panel)) << "the completed tween still ends";
}

TEST_F(TweenTest, DestroyedTargetsAreDroppedUntouched) {
  SceneObject& o = Obj();
  Holder& holder = Obj("h").AddComponent<Holder>();
  int completions = 0;
  Tween move = tw.MoveZ(o, 5.0f, 1.0f).OnComplete([&] { ++completions; });
  // The first argument ties the tween to the component's lifetime. Both lambdas refer to `holder`,
  // so calling them once it is freed would touch dead memory.
  tw.Value(
        &holder, [&] { return holder.value; },
        [&](float v) {
          holder.value = v;
          ++holder.sets;
        },
        1.0f, 1.0f)
      .OnComplete([&] { ++completions; });
  tw.Update(0.5f);
  const int sets = holder.sets;
  world.Destroy(o);
  world.Destroy(holder);
  // The total is now 1.1 s, past both durations, so either tween would have completed here had it
  // not been dropped. The objects are only marked at this point and are freed by the flush below.
  tw.Update(0.6f);  // marked for destruction: already dropped
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(holder.sets, sets);
  EXPECT_FALSE(move.IsActive());
  world.FlushDestroyed();
  move.SetEase(Ease::kLinear).Kill(true);  // stale handle: nothing happens
  tw.Update(1.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tw.ActiveCount(), 0u);

  // A completion that destroys the object: the object's other completions do not run.
  SceneObject& gain = Obj("gain");
  SceneObject& child = world.CreateObject("child", &gain.GetTransform());
  // Both tweens end in the same update and this one, created first, completes first. Destroying
  // the parent also marks the child, which must cancel the child's completion although it is
  // already due.
  tw.Scale(gain, 1.2f, 0.5f).OnComplete([&] { world.Destroy(gain); });
  tw.MoveY(child, 0.5f, 0.5f).OnComplete([&] { ++completions; });
  tw.Update(0.5f);
  EXPECT_EQ(completions, 0) << "the child goes with its parent";
}

TEST_F(TweenTest, CompletionsMayStartStopAndPauseTweens) {
  SceneObject& knife = Obj("knife");
  SceneObject& other = Obj("other");
  std::vector<std::string> log;
  // A chained loop like the knife's: each completion starts the next step.
  std::function<void()> advance = [&] {
    // The handlers capture `advance` by reference and call it again later, so it has to outlive
    // the updates that run them.
    tw.MoveZ(knife, Z(knife) + 1.0f, 0.1f).SetId("AutoMove").OnComplete([&] {
      log.push_back("move@" + std::to_string(Z(knife)));
      tw.MoveY(knife, -1.0f, 0.0f).SetId("AutoSlice").OnComplete([&] {
        log.push_back("slice");
        advance();
      });
    });
  };
  advance();
  Tween victim, paused;
  // With no target, getter or setter this is a plain 0.1 s timer. It is created before `victim`,
  // so its handler runs first in the shared update, and it captures the two handles by reference
  // because they are assigned only afterwards.
  tw.Value(nullptr, {}, std::function<void(float)>{}, 0.0f, 0.1f).OnComplete([&] {
    victim.Kill();  // would complete later in this same update
    paused.Pause();
  });
  victim = tw.MoveX(other, 1.0f, 0.1f).OnComplete([&] { log.push_back("victim"); });
  paused = tw.MoveY(other, 1.0f, 0.5f);

  tw.Update(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"move@1.000000"}));
  EXPECT_EQ(Y(knife), 0.0f) << "a tween started in a completion waits for the next update";
  EXPECT_FALSE(paused.IsPlaying());
  tw.Update(0.016f);  // the zero-length stroke completes and starts the next advance
  EXPECT_EQ(log.back(), "slice");
  EXPECT_FLOAT_EQ(Z(knife), 1.0f);
  tw.Update(0.1f);
  EXPECT_EQ(log.back(), "move@2.000000");

  // Stopping with completion while completions restart the loop does not spin: the tween
  // started by the completion survives.
  EXPECT_EQ(tw.StopAll(knife, true), 1);
  // The tween that was stopped is the pending AutoSlice stroke. Completing it logs "slice" and
  // starts the next AutoMove, which is the one tween then counted on the knife.
  EXPECT_EQ(log.back(), "slice");
  EXPECT_EQ(tw.CountFor(knife), 1);
  EXPECT_EQ(tw.StopAll(knife), 1);

  // A completion that kills or completes its own tween still runs only once.
  int runs = 0;
  Tween self;
  self = tw.MoveZ(other, 3.0f, 0.1f).OnComplete([&] {
    ++runs;
    // Re-enters the system while this tween is completing. None of the three calls may run the
    // handler again or keep the tween alive in a paused state; the second update below would show
    // a repeat.
    self.Kill(true);
    tw.StopAll(other, true);
    tw.PauseAll(other);
  });
  tw.Update(0.2f);
  tw.Update(0.2f);
  EXPECT_EQ(runs, 1);
}

TEST_F(TweenTest, TweensStartedFromOutsideAdvanceInTheSameFrame) {
  struct Starter : Component {
    TweenSystem* tw = nullptr;
    void Start() override { tw->MoveZ(Owner(), 1.0f, 1.0f).SetEase(Ease::kLinear); }
  };
  SceneObject& o = Obj();
  // Start dereferences `tw`, so the pointer has to be set before the first frame runs it. The
  // tween then created still receives the full 0.25 s of that frame.
  o.AddComponent<Starter>().tw = &tw;
  world.Frame(0.25f);
  EXPECT_FLOAT_EQ(Z(o), 0.25f);
}

TEST_F(TweenTest, MovesRotationsAndValues) {
  SceneObject& parent = Obj("parent");
  parent.GetTransform().SetPosition(vec3(10, 0, 0));
  SceneObject& o = world.CreateObject("o", &parent.GetTransform());
  // With both a relative end and an explicit start, the end is counted from the start: -0.4 + 0.8
  // = 0.4, so halfway is 0.
  tw.MoveY(o, 0.8f, 1.0f).SetRelative().SetEase(Ease::kLinear).SetFrom(-0.4f);
  tw.LocalMoveX(o, 2.0f, 1.0f).SetEase(Ease::kLinear);
  tw.Update(0.5f);
  EXPECT_NEAR(o.GetTransform().Position().x, 11.0f, 1e-5f) << "each axis tween keeps the others";
  EXPECT_NEAR(Y(o), 0.0f, 1e-5f) << "from -0.4 by 0.8, halfway";

  // Whole turns: Euler angles are interpolated, not the shortest path.
  SceneObject& card = Obj("card");
  // 720° in 2 s is 45° per 0.125 s. Blending between the two end rotations would show no movement,
  // since two whole turns end where they began.
  tw.Rotate(card, vec3(0, 720, 0), 2.0f).SetEase(Ease::kLinear).OnComplete([&] {
    tw.RewindAll(card);
  });
  std::vector<float> headings;
  for (int i = 0; i < 4; ++i) {
    tw.Update(0.125f);  // 45° per update
    headings.push_back(card.GetTransform().EulerAngles().y);
  }
  EXPECT_NEAR(headings[0], 45.0f, 1e-3f);
  EXPECT_NEAR(headings[3], 180.0f, 1e-3f);
  tw.Update(1.5f);
  EXPECT_NEAR(glm::abs(glm::dot(card.GetTransform().Rotation(), quat(1, 0, 0, 0))), 1.0f, 1e-5f);

  SceneObject& pointer = Obj("pointer");
  // The axis has length 2, yet the turn is still 60°, so its length must not scale the angle. Read
  // back as an Euler angle, -60° appears as 300°.
  tw.RotateAround(pointer, vec3(0, 0, 2), -60.0f, 0.1f);
  tw.Update(0.1f);
  EXPECT_NEAR(pointer.GetTransform().EulerAngles().z, 300.0f, 1e-3f);

  // Value tweens: an explicit start applies at once; the getter is then not read.
  float alpha = 0.7f;
  int reads = 0;
  tw.Value(
        nullptr, [&] { return ++reads, alpha; }, [&](float v) { alpha = v; }, 1.0f, 0.5f)
      .SetFrom(0.0f)
      .SetEase(Ease::kLinear);
  EXPECT_EQ(alpha, 0.0f);
  tw.Update(0.25f);
  EXPECT_FLOAT_EQ(alpha, 0.5f);
  EXPECT_EQ(reads, 0);
  vec3 colour(0);
  tw.Value(
      nullptr, [&] { return colour; }, [&](vec3 v) { colour = v; }, vec3(1, 2, 3), 0.0f);
  // A zero-length tween finishes even in an update of zero seconds.
  tw.Update(0.0f);
  EXPECT_EQ(colour, vec3(1, 2, 3));
}

TEST_F(TweenTest, CurveEaseDelayAndStaleHandles) {
  SceneObject& o = Obj();
  // A curve keyed over 0 … 2 s is stretched onto the tween's own duration.
  auto curve = std::make_shared<const Curve>(Curve::EaseInOut(0.0f, 0.0f, 2.0f, 1.0f));
  Tween t = tw.MoveZ(o, 8.0f, 1.0f).SetEase(curve).SetDelay(0.5f);
  tw.Update(0.5f);
  EXPECT_EQ(Z(o), 0.0f) << "still in its delay";
  tw.Update(0.25f);
  // After the delay, 0.25 s of the tween's 1 s maps to 0.5 s on the 2 s curve. The curve gives
  // 0.15625 there, so z is 1.25.
  EXPECT_FLOAT_EQ(Z(o), 8.0f * 0.15625f);
  tw.Update(1.0f);
  EXPECT_FALSE(t.IsActive());

  // The slot of a finished tween is reused; the old handle does not reach the new tween.
  Tween fresh = tw.MoveZ(o, 0.0f, 1.0f);
  t.Pause();
  t.Kill();
  EXPECT_TRUE(fresh.IsPlaying());
  EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenTest, AFailingActionIsLoggedAndTheUpdateGoesOn) {
  log::Capture capture;
  SceneObject& o = Obj();
  bool later = false;
  // Created before the other tween so that it throws first; otherwise `later` could be set before
  // the exception and would prove nothing.
  tw.MoveZ(o, 1.0f, 0.1f).SetId("bad").OnComplete([] { throw std::runtime_error("boom"); });
  tw.MoveZ(o, 1.0f, 0.1f).OnComplete([&] { later = true; });
  tw.Update(0.1f);
  EXPECT_TRUE(later);
  EXPECT_TRUE(capture.Contains("boom"));
}

}  // namespace
