// The simulated player's shopping: the cheapest affordable item not owned, bought through the
// store's buttons and put in use; a gold offer for diamonds when its gold makes the next item
// affordable.

#include "app/autoplay.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "app/sim_host.h"
#include "content/global_scene.h"
#include "engine/platform/log.h"
#include "game/core/game.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/host/sdk_manager.h"
#include "game/ui/panels/ui_reward.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"

namespace {

struct Played {
  explicit Played(bool host, const app::SimHostOptions& options = {}) {
    engine::log::SetStderr(false);
    if (host) sim = app::AttachSimHost(world, options);  // default: AdsAndCostVersion
    content::BuildGlobal(world);
    world.Frame(1.0f / 60.0f);
    player = std::make_unique<app::Autoplay>(world);
    player->BuyUpgrades(false);  // the shopping alone: upgrades would spend the gold first
    Run(300);                    // the splash and the login
  }
  ~Played() { engine::log::SetStderr(true); }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      player->Frame();
      world.Frame(1.0f / 60.0f);
    }
  }
  game::PlayerComponent& Ledger() { return *game::PlayerComponent::Instance(); }
  game::PlayerData& Scene0() { return Ledger().GetUserData()[0]; }
  static bool Has(const std::vector<std::int32_t>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }

  engine::World world;
  std::shared_ptr<app::SimHost> sim;
  std::unique_ptr<app::Autoplay> player;
};

TEST(Autoplay, BuysTheCheapestAffordableItemsAndPutsThemInUse) {
  Played p(false);
  p.Ledger().ChangeGold(0, 15000);  // fruit 2 (2000), then fruit 3 (12000)
  p.Ledger().ChangeDiamond(30);     // board 7 (20 diamonds)
  p.Run(1800);
  EXPECT_TRUE(Played::Has(p.Scene0().FruitIds, 2));
  EXPECT_TRUE(Played::Has(p.Scene0().FruitIds, 3));
  EXPECT_EQ(p.Scene0().currentFruit, 3);
  EXPECT_LT(p.Scene0().goldNumber, 2000);
  EXPECT_TRUE(Played::Has(p.Scene0().BoardIds, 7));
  EXPECT_EQ(p.Scene0().currentBoard, 7);
  EXPECT_FLOAT_EQ(p.Ledger().GetUserData().DiamondNumber(), 10.0f);
  EXPECT_GE(p.player->Purchases(), 3);
}

TEST(Autoplay, TakesAGoldOfferOnlyWhenItsGoldReachesTheNextItem) {
  Played p(true);
  p.Ledger().AddBoard(0, 7);     // the only diamond item it could afford
  p.Ledger().ChangeDiamond(20);  // exactly the first gold offer
  const double gain = game::ProhitHelper::GetProhitPreSec() * 2 * 3600;  // the offer's gold
  ASSERT_GT(gain, 200);
  p.Ledger().ChangeGold(0, 2000 - 2 * gain);  // fruit 2 costs 2000: the offer is not enough
  p.Run(400);
  EXPECT_FLOAT_EQ(p.Ledger().GetUserData().DiamondNumber(), 20.0f) << "no offer taken";
  p.Ledger().ChangeGold(0, 2000 - gain / 2);  // now it closes the gap
  p.Run(900);
  EXPECT_FLOAT_EQ(p.Ledger().GetUserData().DiamondNumber(), 0.0f);
  EXPECT_TRUE(Played::Has(p.Scene0().FruitIds, 2)) << "the gold went into the next item";
}

// In the ads-only build a reward's take is a video: a video the host fails is asked for once,
// and the player leaves the offer by its exit.
TEST(Autoplay, AsksForARewardsVideoOncePerShowing) {
  for (const int kind : {game::UIReward::kWheel, game::UIReward::kGold}) {
    SCOPED_TRACE(kind);
    Played p(true, {.shop = false, .answer = app::SimHostOptions::Answer::kFail});
    ASSERT_EQ(game::Game::Verssion(), game::VersionDefine::AdsVersion);
    game::UIReward& reward =
        *game::UIManager::Instance()->Get<game::UIMain>()->Get<game::UIReward>();
    reward.OnShow(game::UiArg(static_cast<std::int32_t>(kind)));
    p.Run(600);
    EXPECT_EQ(game::SDKManager::Instance()->Count().videosAsked, 1);
    EXPECT_FALSE(reward.IsOpen()) << "left by its exit";
  }
}

// The main scene is reincarnated once its third treasure box is reached, although the slice
// count has started again at 0 by then; before that the player keeps slicing.
TEST(Autoplay, ReincarnatesTheMainSceneOnceItsThirdBoxIsReached) {
  Played p(false);
  p.Ledger().ChangeGold(0, 1e15);      // the price (6.8e11) and more
  p.Ledger().ChangeBoxNumber(0, 200);  // the second box reached
  p.Run(1200);
  EXPECT_EQ(p.Scene0().transLifeLv, 1);
  p.Ledger().ChangeBoxNumber(0, 298);  // two slices short of the third
  p.Run(3600);
  EXPECT_EQ(p.Scene0().transLifeLv, 2);
}

}  // namespace
