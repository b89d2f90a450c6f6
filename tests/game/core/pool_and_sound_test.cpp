/*
 * Checks how pooled scene objects are handed out and taken back, and how sound effects borrow them
 * as players. The fixture puts the task list, pool and audio component on one object of a fresh
 * world. A test then starts sounds, advances time with world.Frame and reads the pool's queue, so
 * the step lengths are part of what it expects.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/scene/world.h"
#include "game/core/audio_component.h"
#include "game/core/object_pool.h"
#include "game/core/task_component.h"

using namespace game;

namespace {

// At 1000 samples per second, 0.1 s gives 100 samples and 0 s gives a clip with none.
engine::AudioClipPtr Clip(float seconds) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->sampleRate = 1000;
  clip->samples.resize(static_cast<std::size_t>(seconds * 1000));
  return clip;
}

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneObject& global = world.CreateObject("Global");
    tasks = &global.AddComponent<TaskComponent>();
    pool = &global.AddComponent<ObjectPool>();
    audio = &global.AddComponent<AudioComponent>();
    engine::SceneObject& sources = world.CreateObject("Audio", &global.GetTransform());
    effects = &sources.AddComponent<engine::AudioSource>();
    music = &sources.AddComponent<engine::AudioSource>();
    audio->audioEffectSource = effects;
    audio->musicSource = music;
    auto t = std::make_shared<engine::Template>();
    t->name = "AudioPlayer";
    t->build = [](engine::SceneObject& root) { root.AddComponent<engine::AudioSource>(); };
    audio->audioTemplate = t;
  }
  // Matches root objects by name without asking whether they are active, so a player placed under
  // a parent would be missed.
  std::size_t Players() const {
    std::size_t n = 0;
    for (engine::SceneObject* r : world.Roots()) n += r->Name() == "AudioPlayer" ? 1 : 0;
    return n;
  }

  engine::World world;
  TaskComponent* tasks = nullptr;
  ObjectPool* pool = nullptr;
  AudioComponent* audio = nullptr;
  engine::AudioSource* effects = nullptr;
  engine::AudioSource* music = nullptr;
};

TEST_F(PoolTest, AllocateReusesOldestFirstAndCopiesCarryTheTemplateName) {
  engine::Template juice{"Juice", nullptr};
  engine::SceneObject& a = pool->Allocate(juice);
  engine::SceneObject& b = pool->Allocate(juice);
  EXPECT_EQ(a.Name(), "Juice");
  EXPECT_NE(&a, &b);
  EXPECT_EQ(a.Parent(), nullptr);
  pool->Recycle(a);
  pool->Recycle(b);
  EXPECT_FALSE(a.ActiveSelf());
  EXPECT_EQ(pool->QueuedCount("Juice"), 2u);
  EXPECT_EQ(&pool->Allocate(juice), &a);
  EXPECT_TRUE(a.ActiveSelf());
  // Grouped by name only: another template with the same name takes from the same queue.
  engine::Template sameName{"Juice", [](engine::SceneObject& r) { r.SetTag("other"); }};
  EXPECT_EQ(&pool->Allocate(sameName), &b);
  // A queued object destroyed by someone else is skipped, never handed out.
  pool->Recycle(a);
  world.Destroy(a);
  world.FlushDestroyed();
  // b is in use and the one queued entry, a, is destroyed, so the pool has to drop that entry and
  // build a new object, which leaves the queue empty.
  engine::SceneObject& fresh = pool->Allocate(juice);
  EXPECT_EQ(fresh.Name(), "Juice");
  EXPECT_EQ(pool->QueuedCount("Juice"), 0u);
}

TEST_F(PoolTest, TenOverlappingEffectsMakeTenPlayersThatAreReusedAfterTheyEnd) {
  const auto clip = Clip(0.1f);
  for (int i = 0; i < 10; ++i) audio->PlaySound(clip);
  EXPECT_EQ(Players(), 10u);
  world.Frame(0.05f);
  EXPECT_EQ(pool->QueuedCount("AudioPlayer"), 0u) << "still playing";
  // The two steps add up to 0.11 s, just past the 0.1 s clip, so the ten players end in this
  // frame.
  world.Frame(0.06f);
  EXPECT_EQ(pool->QueuedCount("AudioPlayer"), 10u);
  EXPECT_TRUE(tasks->Tasks().empty());
  for (int i = 0; i < 10; ++i) audio->PlaySound(clip);
  EXPECT_EQ(Players(), 10u);
  EXPECT_EQ(pool->QueuedCount("AudioPlayer"), 0u);
}

TEST_F(PoolTest, EmptyClipIsRecycledInTheNextPassAndVolumeIsSampledAtStart) {
  audio->PlaySound(Clip(0.0f));
  audio->PlaySound(nullptr);
  world.Frame(0.016f);
  EXPECT_EQ(pool->QueuedCount("AudioPlayer"), 2u);

  // Opposite volumes show which source a new player copies: 0 must come from effects, not music.
  effects->SetVolume(0.0f);
  music->SetVolume(1.0f);
  audio->PlaySound(Clip(1.0f));
  engine::SceneObject* player = nullptr;
  // One of the two recycled players is reused and the other stays inactive, so the active check
  // picks the one now playing.
  for (engine::SceneObject* r : world.Roots())
    if (r->Name() == "AudioPlayer" && r->ActiveSelf()) player = r;
  ASSERT_NE(player, nullptr);
  auto* source = player->GetComponent<engine::AudioSource>();
  EXPECT_EQ(source->Volume(), 0.0f);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(music->Volume(), 1.0f);
  effects->SetVolume(1.0f);
  EXPECT_EQ(source->Volume(), 0.0f) << "a clip already playing keeps its volume";
}

}  // namespace
