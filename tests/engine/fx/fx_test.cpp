/*
 * Steps small worlds at a fixed 60 frames per second and checks particle bursts and keyframed
 * animation against values worked out by hand. Particle tests arm a burst, place its object and
 * let frames emit, move, land and expire the particles; one test calls Simulate directly to
 * control age exactly. Animation tests share a box, lid and hinge hierarchy with two clips, and
 * read the transforms back after playing or sampling. Setting a clip's time and writing its pose
 * are separate steps.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/fx/animation.h"
#include "engine/fx/particles.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void RunFor(World& world, float seconds) {
  // Adding 0.5 rounds to the nearest frame: 2.0 s must give 120 frames, and plain truncation could
  // lose one to float error.
  const int frames = static_cast<int>(seconds / kFrame + 0.5f);
  for (int i = 0; i < frames; ++i) world.Frame(kFrame);
}

// ---- particles ------------------------------------------------------------------------------

class ParticleTest : public ::testing::Test {
 protected:
  // The burst is armed here but not emitted until the system is next stepped, so callers can still
  // change settings, planes and position. With lifetimes of 3 to 4 s, the whole burst is alive at
  // 2 s and gone soon after 4 s.
  ParticleSystem& Juice(vec3 at) {
    SceneObject& o = world.CreateObject("juice");
    o.GetTransform().SetPosition(at);
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.settings.burstCount = 40;
    ps.settings.direction = vec3(0, -1, 0);
    ps.settings.spreadDegrees = 25.0f;
    ps.settings.lifetimeMin = 3.0f;
    ps.settings.lifetimeMax = 4.0f;
    return ps;
  }

  // The 7 is the random seed; a test that repeats a burst builds further worlds with the same one.
  World world{7};
};

TEST_F(ParticleTest, BurstLandsOnATiltedPlaneAndStaysUntilItDies) {
  SceneObject& board = world.CreateObject("board");
  board.GetTransform().SetPosition(vec3(0.0f, -0.5f, 0.0f));
  // A 30 degree turn about z tips the normal to about (-0.5, 0.87, 0), so a landing test that
  // looked at height alone would fail.
  board.GetTransform().SetEulerAngles(vec3(0.0f, 0.0f, 30.0f));
  const vec3 point = board.GetTransform().Position();
  const vec3 normal = board.GetTransform().Up();
  ParticleSystem& ps = Juice(vec3(0.0f, 1.0f, 0.0f));
  ps.SetCollisionPlane(0, &board.GetTransform());

  EXPECT_FALSE(ps.IsStopped()) << "an armed burst counts as playing";
  RunFor(world, 2.0f);
  ASSERT_EQ(ps.LiveCount(), 40u);
  EXPECT_EQ(ps.LandedCount(), 40u);
  const ParticleView view = ps.Particles();
  // The view points into the system's own arrays, so the positions are copied before the next
  // frame. The later comparison reads through the same pointers to see whether anything moved.
  const std::vector<vec3> landed(view.positions, view.positions + view.count);
  for (const vec3& p : landed) {
    EXPECT_NEAR(glm::dot(p - point, normal), 0.0f, 1e-4f) << "on the plane";
    EXPECT_GT(glm::length(p - point), 1e-3f) << "spread over it, not piled at one point";
  }
  world.Frame(kFrame);
  EXPECT_EQ(std::vector<vec3>(view.positions, view.positions + ps.LiveCount()), landed)
      << "landed particles stay still";

  int visited = 0;
  ParticleSystem::ForEach(world, [&](const ParticleSystem& s) { visited += &s == &ps; });
  EXPECT_EQ(visited, 1);
  // Total time is now about 4.1 s, past the longest lifetime of 4 s.
  RunFor(world, 2.1f);
  EXPECT_TRUE(ps.IsStopped()) << "every particle has outlived its lifetime";
  visited = 0;
  // ForEach passes over stopped systems, so the count stays at zero although the component still
  // exists.
  ParticleSystem::ForEach(world, [&](const ParticleSystem&) { ++visited; });
  EXPECT_EQ(visited, 0);

  // Dying on contact: stopped long before the lifetime ends.
  ps.settings.landing = Landing::kDie;
  // Play re-arms the stopped system. The shortest lifetime is still 3 s, so being stopped after
  // 1.5 s can come only from contact.
  ps.Play();
  RunFor(world, 1.5f);
  EXPECT_TRUE(ps.IsStopped());
}

TEST_F(ParticleTest, ParticlesBelowAPlaneAreNotCaught) {
  SceneObject& ceiling = world.CreateObject("ceiling");
  ceiling.GetTransform().SetPosition(vec3(0, 5, 0));
  ParticleSystem& ps = Juice(vec3(0, 0, 0));
  // The particles start 5 units below this plane and head down. Landing needs a crossing from
  // above; a test for merely being below would catch them at once.
  ps.SetCollisionPlane(0, &ceiling.GetTransform());
  RunFor(world, 0.5f);
  EXPECT_EQ(ps.LandedCount(), 0u);
  EXPECT_EQ(ps.LiveCount(), 40u);
}

TEST_F(ParticleTest, SizeAndColourFollowTheLife) {
  ParticleSystem& ps = Juice(vec3(0));
  ps.settings.burstCount = 1;
  ps.settings.lifetimeMin = ps.settings.lifetimeMax = 1.0f;
  ps.settings.startSize = 1.0f;
  ps.settings.endSize = 0.0f;
  ps.settings.startColor = vec4(1, 0, 0, 1);
  ps.settings.endColor = vec4(0, 0, 1, 0);
  // A zero step emits the particle at age 0, so the next step of 0.5 puts it at exactly half of
  // its 1 s life.
  ps.Simulate(0.0f);
  ps.Simulate(0.5f);
  EXPECT_FLOAT_EQ(ps.Particles().sizes[0], 0.5f);
  EXPECT_EQ(ps.Particles().colors[0], vec4(0.5f, 0, 0.5f, 0.5f));
  // The curve is swapped in mid-life and takes effect at the next step. At age 0.75 the ease gives
  // 3 * 0.75^2 - 2 * 0.75^3 = 0.84375, which is the share of the way from size 1 to size 0.
  ps.settings.sizeOverLife = Curve::EaseInOut(0, 0, 1, 1);
  ps.Simulate(0.25f);
  EXPECT_FLOAT_EQ(ps.Particles().sizes[0], 1.0f - 0.84375f);
  // The steps add up to exactly 1.0, so a particle whose age equals its lifetime counts as dead.
  ps.Simulate(0.25f);
  EXPECT_TRUE(ps.IsStopped());
}

TEST_F(ParticleTest, APooledSystemRestartsCleanlyWhereItIsPlaced) {
  ParticleSystem& ps = Juice(vec3(0));
  RunFor(world, 0.5f);
  ASSERT_EQ(ps.LiveCount(), 40u);
  SceneObject& o = ps.Owner();
  o.SetActive(false);  // back to the pool
  EXPECT_TRUE(ps.IsStopped());
  world.Frame(kFrame);

  o.SetActive(true);                                // taken again …
  o.GetTransform().SetPosition(vec3(10.0f, 0, 0));  // … and placed afterwards
  EXPECT_FALSE(ps.IsStopped()) << "a pool check in the same frame must not see it stopped";
  world.Frame(kFrame);
  ASSERT_EQ(ps.LiveCount(), 40u);
  // Had activation emitted at once, the particles would sit near the origin, about 10 units away.
  for (std::size_t i = 0; i < ps.LiveCount(); ++i)
    EXPECT_LT(glm::length(ps.Particles().positions[i] - vec3(10, 0, 0)), 0.1f);
  ps.Play();  // replay mid-flight: one fresh burst, not two
  world.Frame(kFrame);
  EXPECT_EQ(ps.LiveCount(), 40u);

  // The same seed gives the same burst.
  World again{7};
  // Both worlds are set up by the same steps, since the positions are compared exactly and the
  // random draws must match.
  SceneObject& twin = again.CreateObject("juice");
  twin.GetTransform().SetPosition(vec3(10.0f, 0, 0));
  auto& copy = twin.AddComponent<ParticleSystem>();
  copy.settings = ps.settings;
  World first{7};
  SceneObject& one = first.CreateObject("juice");
  one.GetTransform().SetPosition(vec3(10.0f, 0, 0));
  auto& orig = one.AddComponent<ParticleSystem>();
  orig.settings = ps.settings;
  again.Frame(kFrame);
  first.Frame(kFrame);
  EXPECT_EQ(std::vector<vec3>(copy.Particles().positions, copy.Particles().positions + 40),
            std::vector<vec3>(orig.Particles().positions, orig.Particles().positions + 40));
}

// ---- animation clips ------------------------------------------------------------------------

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box.GetTransform().SetPosition(vec3(0, 0, 5));
    AnimationClip open("Take 001", 1.0f);
    open.Track().position[1] = Curve::Linear(0.0f, 0.0f, 1.0f, 2.0f);  // only y is keyed
    open.Track("Lid").euler[0] = Curve::Linear(0.0f, 0.0f, 1.0f, -90.0f);
    // Paths name children below the animated object, and no path means the object itself. This
    // reference into the clip is finished with before the clip is moved into the component.
    TransformTrack& hinge = open.Track("Lid/Hinge");
    hinge.rotation = {{0.0f, quat(1, 0, 0, 0)}, {1.0f, AngleAxis(90.0f, vec3(0, 1, 0))}};
    hinge.scale[0] = Curve::Linear(0.0f, 1.0f, 1.0f, 3.0f);
    anim.AddClip(std::move(open));
    AnimationClip spin("Spin", 2.0f, WrapMode::kLoop);
    spin.Track().euler[1] = Curve::Linear(0.0f, 0.0f, 2.0f, 180.0f);
    anim.AddClip(std::move(spin));
  }

  World world;
  // Members initialise in declaration order, and each of these uses an earlier one: the world,
  // then parent before child. Reordering them would use objects not yet made.
  SceneObject& box = world.CreateObject("box");
  SceneObject& lid = world.CreateObject("Lid", &box.GetTransform());
  SceneObject& hinge = world.CreateObject("Hinge", &lid.GetTransform());
  Animation& anim = box.AddComponent<Animation>();
};

TEST_F(AnimationTest, PlaysByNameAndHoldsTheLastPoseOfAOnceClip) {
  EXPECT_FALSE(anim.IsPlaying());
  ASSERT_TRUE(anim.Play("Take 001"));
  RunFor(world, 0.5f);
  EXPECT_NEAR(anim.NormalizedTime(), 0.5f, 1e-4f);
  EXPECT_NEAR(box.GetTransform().LocalPosition().y, 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(box.GetTransform().LocalPosition().z, 5.0f) << "unkeyed axes keep their value";
  // Halfway to -90 is -45 degrees, which reads back as 315.
  EXPECT_NEAR(lid.GetTransform().LocalEulerAngles().x, 315.0f, 0.1f);
  EXPECT_NEAR(hinge.GetTransform().LocalEulerAngles().y, 45.0f, 0.1f) << "slerped halfway";
  EXPECT_NEAR(hinge.GetTransform().LocalScale().x, 2.0f, 1e-3f);

  // This brings the total to 1.25 s on a 1 s clip, so playback must stop at the end and apply the
  // final pose instead of overshooting.
  RunFor(world, 0.75f);
  EXPECT_FALSE(anim.IsPlaying());
  EXPECT_FLOAT_EQ(anim.NormalizedTime(), 1.0f);
  EXPECT_FLOAT_EQ(box.GetTransform().LocalPosition().y, 2.0f);
  EXPECT_NEAR(hinge.GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(AnimationTest, DisabledDoesNotAdvanceAndSamplingShowsAnyTime) {
  anim.Play("Take 001");
  RunFor(world, 0.25f);
  // Hidden: play, back to the first frame, sample, disable.
  anim.Play("Take 001");
  // SetTime moves only the clock. Sample writes the pose, and must be called because the disabled
  // component gets no frame to do it.
  anim.SetTime(0.0f);
  anim.Sample();
  anim.SetEnabled(false);
  EXPECT_FLOAT_EQ(box.GetTransform().LocalPosition().y, 0.0f);
  RunFor(world, 0.5f);
  EXPECT_FLOAT_EQ(anim.Time(), 0.0f);
  EXPECT_FLOAT_EQ(box.GetTransform().LocalPosition().y, 0.0f);

  anim.SetEnabled(true);
  anim.SetNormalizedTime(0.9f);
  anim.Sample();
  EXPECT_NEAR(box.GetTransform().LocalPosition().y, 1.8f, 1e-4f);
  RunFor(world, 0.05f);
  EXPECT_GT(anim.NormalizedTime(), 0.9f) << "playing continues from the time set";
}

TEST_F(AnimationTest, LoopsKeepCountingAndUnknownClipsAreReported) {
  anim.Play("Spin");
  // 2.5 s of a 2 s loop is 1.25 cycles. The normalised time keeps the whole cycles, while the pose
  // uses the remaining quarter: 0.25 * 180 = 45 degrees.
  RunFor(world, 2.5f);
  EXPECT_NEAR(anim.NormalizedTime(), 1.25f, 1e-3f);
  EXPECT_TRUE(anim.IsPlaying("Spin"));
  EXPECT_NEAR(box.GetTransform().LocalEulerAngles().y, 45.0f, 0.1f);

  // The capture has to exist before the failing Play to catch its message.
  log::Capture capture;
  EXPECT_FALSE(anim.Play("Take 002"));
  EXPECT_TRUE(capture.Contains("Take 002"));
  EXPECT_TRUE(anim.IsPlaying("Spin")) << "a failed Play changes nothing";
}

}  // namespace
