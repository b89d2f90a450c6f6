/*
 * Checks per-world state: the instance slot of singleton components, and the game's version text
 * and global object. The slot follows the current world, is filled by a component's creation step
 * and is emptied when the registered component dies. Static accessors read whichever world is
 * current, so the tests depend on the order in which worlds are made and destroyed.
 */
#include "game/core/game.h"

#include <memory>

#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "game/core/component_singleton.h"

using namespace game;

namespace {

class Solo : public ComponentSingleton<Solo> {};

TEST(ComponentSingletonTest, InstanceIsSetByTheCreationStepAndClearedWithTheComponent) {
  engine::World world;
  engine::SceneObject& holder = world.CreateObject("holder");
  holder.SetActive(false);
  Solo& first = holder.AddComponent<Solo>();
  EXPECT_EQ(Solo::Instance(), nullptr) << "no creation step while the object is inactive";
  holder.SetActive(true);
  EXPECT_EQ(Solo::Instance(), &first);

  // A later component takes the slot over, so destroying the first one must leave it alone.
  Solo& second = world.CreateObject("other").AddComponent<Solo>();
  EXPECT_EQ(Solo::Instance(), &second);
  world.Destroy(first.Owner());
  world.FlushDestroyed();
  EXPECT_EQ(Solo::Instance(), &second) << "only the registered one clears the slot";
  world.Destroy(second.Owner());
  world.FlushDestroyed();
  EXPECT_EQ(Solo::Instance(), nullptr);
}

TEST(ComponentSingletonTest, EachWorldHasItsOwnInstance) {
  auto older = std::make_unique<engine::World>();
  Solo& first = older->CreateObject("holder").AddComponent<Solo>();
  auto newer = std::make_unique<engine::World>();
  EXPECT_EQ(Solo::Instance(), nullptr) << "the newer world has none of its own";
  Solo& second = newer->CreateObject("holder").AddComponent<Solo>();
  EXPECT_EQ(Solo::Instance(), &second);
  {
    // Makes the older world current for this block; afterwards the newer one is current again.
    engine::World::CurrentScope scope(*older);
    EXPECT_EQ(Solo::Instance(), &first);
  }
  // The newer world dies first, then the older one: neither leaves a dead instance behind.
  newer.reset();
  // With the newer world gone, the older one becomes current again.
  EXPECT_EQ(Solo::Instance(), &first);
  older.reset();
  EXPECT_EQ(Solo::Instance(), nullptr);
}

TEST(GameTest, VariantSwitchAndGlobal) {
  engine::World world;
  EXPECT_EQ(Game::Verssion(), "CostVersion");
  EXPECT_EQ(Game::Global(), nullptr);
  engine::SceneObject& global = world.CreateObject("Global");
  EXPECT_EQ(Game::Global(), &global);

  struct Case {
    int index;
    const char* expected;
  };
  const Case cases[] = {{2, "AdsVersion"},
                        {3, "AdsVersion"},
                        {1, "AdsAndCostVersion"},
                        {-1, "AdsAndCostVersion"},
                        {0, "CostVersion"}};
  // Index 1 and the negative index share a text; 2 and 3 share another.
  for (const Case& c : cases) {
    Game::SwitchVerssion(c.index);
    EXPECT_EQ(Game::Verssion(), c.expected) << c.index;
  }
  EXPECT_EQ(VersionDefine::AdsAndCosVersion, "AdsAndCostVersion");
}

TEST(GameTest, EachWorldStartsFresh) {
  {
    engine::World world;
    // The switch must end with this world and not leak into the next.
    Game::SwitchVerssion(2);
  }
  engine::World world;
  EXPECT_EQ(Game::Verssion(), "CostVersion");
}

}  // namespace
