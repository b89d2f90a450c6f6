/*
 * Tests how the game's start-up picks a variant from two host switches and when it takes effect.
 * The first test calls the choice directly with counting switches. The second builds a root object
 * inside a build scope, closes the scope and runs one frame, checking the state after each stage.
 */
#include "game/game_main.h"

#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "game/core/event_component.h"
#include "game/core/game.h"
#include "game/core/task_component.h"

using namespace game;

namespace {

TEST(GameMainTest, VariantIndexAsksTheShopSwitchOnlyWhenAdsAreOn) {
  struct Case {
    bool ads, shop;
    int index;
    int shopAsked;
  };
  const Case cases[] = {
      {false, true, 0, 0}, {false, false, 0, 0}, {true, true, 1, 1}, {true, false, 2, 1}};
  for (const Case& c : cases) {
    int asked = 0;
    GameMain::HostSwitches s{[&] { return c.ads; },
                             [&] {
                               ++asked;
                               return c.shop;
                             }};
    EXPECT_EQ(GameMain::ChooseVariantIndex(s), c.index);
    EXPECT_EQ(asked, c.shopAsked);
  }
  // Switches that hold no functions count as ads off.
  EXPECT_EQ(GameMain::ChooseVariantIndex({}), 0);
}

TEST(GameMainTest, StartsInTheFirstFrameAfterEveryCreationStep) {
  engine::World world;
  engine::SceneObject* global = nullptr;
  {
    engine::World::BuildScope scope(world);
    global = &world.CreateObject("Global");
    global->AddComponent<GameMain>();
    global->AddComponent<TaskComponent>();
    // The component is already added, yet its instance appears only once the build scope has
    // closed.
    EXPECT_EQ(TaskComponent::Instance(), nullptr);
    global->AddComponent<EventComponent>();
  }
  EXPECT_NE(TaskComponent::Instance(), nullptr);
  EXPECT_NE(EventComponent::Instance(), nullptr);
  EXPECT_FALSE(global->SurvivesSceneLoads());
  world.Frame(1.0f / 60.0f);
  EXPECT_TRUE(global->SurvivesSceneLoads());
  EXPECT_EQ(Game::Verssion(), "CostVersion");
  EXPECT_EQ(Game::Global(), global);
  world.UnloadScene();
  EXPECT_EQ(world.Find("/Global"), global);
}

}  // namespace
