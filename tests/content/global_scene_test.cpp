/*
 * Builds the global root in a fresh world and checks that the components found through their
 * static accessors are the ones on that root. It then runs a second of frames to see sound players
 * return to their pool, and unloads a scene to see that the root stays.
 */
#include "content/global_scene.h"

#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "game/core/audio_component.h"
#include "game/core/event_component.h"
#include "game/core/game.h"
#include "game/core/object_pool.h"
#include "game/core/task_component.h"

namespace {

TEST(GlobalSceneTest, RootCarriesTheCoreAndSurvivesSceneLoads) {
  engine::World world;
  engine::SceneObject& global = content::BuildGlobal(world);
  EXPECT_EQ(game::Game::Global(), &global);
  EXPECT_NE(world.Find("/Global/UIRoot"), nullptr);
  EXPECT_EQ(game::TaskComponent::Instance(), global.GetComponent<game::TaskComponent>());
  EXPECT_EQ(game::EventComponent::Instance(), global.GetComponent<game::EventComponent>());
  EXPECT_EQ(game::ObjectPool::Instance(), global.GetComponent<game::ObjectPool>());
  game::AudioComponent* audio = game::AudioComponent::Instance();
  ASSERT_NE(audio, nullptr);
  EXPECT_TRUE(audio->musicSource->IsPlaying());

  world.Frame(1.0f / 60.0f);
  audio->OpenUISound();
  audio->CloseUISound();
  // Both sounds start with no frame between them, so each needs its own player; a second of frames
  // lets both finish and queue up again, hence 2.
  for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60.0f);
  EXPECT_EQ(game::ObjectPool::Instance()->QueuedCount("AudioPlayer"), 2u);

  world.CreateObject("Station");
  world.UnloadScene();
  EXPECT_EQ(world.Find("/Station"), nullptr);
  EXPECT_EQ(world.Find("/Global"), &global);
}

}  // namespace
