// The record's step of the start-up on the real root object: the first frame loads the record and
// the player component is listening before anything else.

#include <gtest/gtest.h>

#include "content/global_scene.h"
#include "engine/scene/world.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/economy/player_component.h"

namespace {

TEST(GlobalPlayerTest, TheFirstFrameCreatesTheRecordAndRegistersTheListeners) {
  engine::World world;
  content::BuildGlobal(world);
  game::PlayerComponent* player = game::PlayerComponent::Instance();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->HasUserData());  // no store set: a first run that saves nothing
  world.Frame(1.0f / 60.0f);
  ASSERT_TRUE(player->HasUserData());
  EXPECT_EQ(player->GetUserData().limitHours, 2);  // read the variant chosen before it
  game::EventComponent::Instance()->SendEvent(game::EventID::SliceProhit, 1, engine::vec3(0));
  EXPECT_EQ(player->GetUserData().slicePerfectNum, 1);
}

}  // namespace
