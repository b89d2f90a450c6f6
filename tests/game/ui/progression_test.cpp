// Reincarnation and the limited scene on the screens, driven as a player drives them: taps
// through the UI driver at the buttons' screen points.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/global_scene.h"
#include "content/ui/ui_paths.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_driver.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/game.h"
#include "game/core/nrbf/base64.h"
#include "game/economy/limit_scene.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/user_data_codec.h"
#include "game/play/game_scene.h"
#include "game/ui/panels/ui_slice_match.h"
#include "game/ui/panels/ui_trans_life.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"
#include "support/login.h"

namespace paths = content::ui::paths;

namespace game {
namespace {

using testing_support::kStep;

enum Variant { kCost = 0, kAdsAndCost = 1, kAds = 2 };

class Progression : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetStderr(false);
    content::BuildGlobal(world);
    testing_support::LogIn(world, kStep);
    ui.emplace(world, world.Find("Global/UIRoot"));
  }
  void TearDown() override { engine::log::SetStderr(true); }
  /// The host activity's side of the super reincarnation's video.
  void SetVideoHost(VideoRequest host) { Trans().showVideo = std::move(host); }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) world.Frame(kStep);
  }
  PlayerComponent& Player() { return *PlayerComponent::Instance(); }
  UserData& Record() { return Player().GetUserData(); }
  PlayerData& Current() { return Record().Current(); }
  UIMain& Main() { return *UIManager::Instance()->Get<UIMain>(); }
  UITransLife& Trans() { return *Main().Get<UITransLife>(); }
  UISliceMatch& Match() { return *Main().Get<UISliceMatch>(); }
  bool Shown(const UIBase& panel) { return panel.Owner().ActiveInHierarchy(); }
  bool Loading() { return world.Find("Global/UIRoot/UIStart")->ActiveSelf(); }
  /// The toast's text while it shows, else "".
  std::string Toast() {
    engine::SceneObject* tip = world.Find("Global/UIRoot/UITip");
    if (!tip || !tip->ActiveSelf()) return "";
    return ui->Find(paths::TipText)->GetComponent<engine::Text>()->GetText();
  }
  static std::string TextOf(const engine::Ref<engine::Text>& t) { return t->GetText(); }
  double Price() { return ProhitHelper::GetTransLifeGold(Current().transLifeLv); }
  void SetGold(double gold) { Player().ChangeGold(Record().currentScene, gold); }
  /// Stops scaled time: the knife earns nothing while a test compares gold with a price.
  void Freeze() { world.GetTime().timeScale = 0.0f; }
  void OpenTransLife() {
    ui->Tap(paths::TransLifeButton, kStep);
    Run(0.6f);  // the pop-in
  }
  /// Opens the limited scene (a slice level above 50) and enters it through the panel.
  void JoinLimitedScene() {
    Player().ChangeSliceProhitLv(0, 51);
    ui->Tap(paths::LimitButton, kStep);
    Run(0.6f);
    ui->Tap(paths::JoinButton, kStep);
    Run(2.2f);  // the drop-out and the 1.5 s loading
  }
  /// One normal reincarnation of the current scene through the panel, its price in hand. A
  /// mission's item is announced by the reward tip, which the player taps away.
  void Reincarnate() {
    SetGold(Price());
    OpenTransLife();
    ui->Tap(paths::NormalTrans, kStep);
    Run(1.7f);
    if (engine::SceneObject* tip = ui->Find(paths::RewardTip); tip && tip->ActiveSelf()) {
      ui->Tap(paths::RewardTip, kStep);
      Run(0.6f);
    }
  }

  engine::World world{3};
  std::optional<engine::UiDriver> ui;
};

// --- Reincarnation -----------------------------------------------------------------------------

TEST_F(Progression, ANewGameShowsThePriceAndOneAndTwoTimes) {
  OpenTransLife();
  ASSERT_TRUE(Shown(Trans()));
  EXPECT_EQ(TextOf(Trans().goldText), "680B");
  EXPECT_EQ(TextOf(Trans().currentMulti), "1.0x");
  EXPECT_EQ(TextOf(Trans().nextMulti), "2.0x");
  // Diamonds are sold in this variant: the super button shows their price, rich text.
  EXPECT_EQ(
      ui->Find("UIMain/UITransLife/Card/SuperTrans/Text")->GetComponent<engine::Text>()->GetText(),
      "50钻石\r\n<color=#D2691E>超级转生</color>");
  EXPECT_EQ(
      ui->Find("UIMain/UITransLife/Card/SuperTrans/Icon")->GetComponent<engine::Image>()->sprite,
      Trans().buttonSprites[0]);
}

TEST_F(Progression, BelowThePriceEveryButtonSaysGoldIsShortBeforeAnythingElse) {
  int videos = 0;
  SetVideoHost([&](std::string_view, Action) { ++videos; });
  Record().SetDiamondNumber(100);
  for (Variant v : {kCost, kAdsAndCost, kAds}) {
    SCOPED_TRACE(v);
    Game::SwitchVerssion(v);
    SetGold(Price() * 0.999);  // the knife goes on earning a little meanwhile
    if (!Shown(Trans())) OpenTransLife();
    for (const char* button : {paths::NormalTrans, paths::SuperTrans}) {
      ui->Tap(button, kStep);
      EXPECT_EQ(Toast(), "金币不足") << button;
      Run(1.6f);  // the toast goes
    }
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(Shown(Trans()));
  }
  EXPECT_EQ(Current().transLifeLv, 1);
  EXPECT_EQ(Record().DiamondNumber(), 100.0f);
  EXPECT_EQ(videos, 0);
}

TEST_F(Progression, AButtonThatCannotPayIsGreyAndTurnsBackWhenItCan) {
  const auto face = [&](const char* path) {
    return ui->Find(path)->GetComponent<engine::Image>()->sprite->name;
  };
  struct Case {
    Variant variant;
    double goldShare;  // of the price
    float diamonds;
    const char *normal, *super;
  };
  const Case cases[] = {
      {kCost, 0.5, 100, "btn_grey", "btn_grey"},       // gold short: both
      {kCost, 2.0, 10, "btn_orange", "btn_grey"},      // the super one's 50 diamonds short
      {kCost, 2.0, 50, "btn_orange", "btn_green"},     // both can pay
      {kAds, 2.0, 0, "btn_orange", "btn_green"},       // a video pays for the super one
      {kAdsAndCost, 2.0, 0, "btn_orange", "btn_grey"}  // diamonds pay where they are sold
  };
  OpenTransLife();
  Freeze();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.variant << " " << c.goldShare << " " << c.diamonds);
    Game::SwitchVerssion(c.variant);
    Player().ChangeDiamond(c.diamonds);  // each balance change refreshes the open panel
    SetGold(Price() * c.goldShare);
    EXPECT_EQ(face(paths::NormalTrans), c.normal);
    EXPECT_EQ(face(paths::SuperTrans), c.super);
  }
  // The faces are right when the panel opens, too.
  world.GetTime().timeScale = 1.0f;
  ui->Tap(paths::TransLifeClose, kStep);
  Run(0.6f);
  SetGold(Price() * 0.5);
  OpenTransLife();
  EXPECT_EQ(face(paths::NormalTrans), "btn_grey");
}

TEST_F(Progression, ThePriceExactlyReincarnatesOnceHoweverOftenItIsPressed) {
  const struct {
    const char* button;
    double goldAfter;  // of the price in hand
    float diamondsAfter;
    const char* keeps;  // the caption of the button: what it keeps
    const char* keepsText;
  } cases[] = {{paths::NormalTrans, 0.0, 120.0f, "NormalKeeps", "金币从0开始"},
               {paths::SuperTrans, 0.5, 70.0f, "SuperKeeps", "保留一半金币"}};
  int level = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Record().SetDiamondNumber(120);
    const double price = Price();
    SetGold(price);
    OpenTransLife();
    engine::SceneObject* keeps = ui->Find(std::string("UIMain/UITransLife/Card/") + c.keeps);
    ASSERT_TRUE(keeps && keeps->ActiveInHierarchy());
    EXPECT_EQ(keeps->GetComponent<engine::Text>()->GetText(), c.keepsText);
    EXPECT_EQ(TextOf(ui->Find("UIMain/UITransLife/Card/Note")->GetComponent<engine::Text>()),
              "转生后等级重新开始，金币倍数永久提升")
        << "true of both";
    // Two presses before the first is handled, then more while the loading screen runs.
    EXPECT_EQ(ui->Press(c.button), "");
    EXPECT_EQ(ui->Press(c.button), "");
    Run(0.1f);
    EXPECT_TRUE(Loading());
    EXPECT_NE(ui->Press(c.button), "") << "the loading screen covers the panel";
    Trans().TransLife();  // and a press that got through anyway
    Trans().SuperTrans();
    Run(1.0f);
    EXPECT_EQ(Current().transLifeLv, level) << "not before the loading ends";
    Run(0.6f);
    EXPECT_FALSE(Loading());
    EXPECT_EQ(Current().transLifeLv, ++level);
    EXPECT_NEAR(Current().goldNumber, price * c.goldAfter, 100.0);  // plus a slice or two
    EXPECT_EQ(Record().DiamondNumber(), c.diamondsAfter);
    Run(2.0f);
    EXPECT_EQ(Current().transLifeLv, level);
  }
  OpenTransLife();
  EXPECT_EQ(TextOf(Trans().currentMulti), "5.0x");
  EXPECT_EQ(TextOf(Trans().nextMulti), "15.0x");
}

TEST_F(Progression, TheSuperOneWithoutDiamondsOrWithAFailedVideoDoesNothing) {
  Record().SetDiamondNumber(49);
  SetGold(Price());
  OpenTransLife();
  ui->Tap(paths::SuperTrans, kStep);
  EXPECT_EQ(Toast(), "钻石不足");
  Run(2.0f);
  EXPECT_EQ(Current().transLifeLv, 1);
  EXPECT_EQ(Record().DiamondNumber(), 49.0f);
  EXPECT_TRUE(Shown(Trans()));

  Game::SwitchVerssion(kAds);
  std::vector<Action> pending;
  SetVideoHost([&](std::string_view id, Action done) {
    EXPECT_EQ(id, "2");
    pending.push_back(std::move(done));  // a video that fails never calls back
  });
  ui->Tap(paths::SuperTrans, kStep);
  Run(2.0f);
  EXPECT_EQ(pending.size(), 1u);
  EXPECT_FALSE(Loading());
  EXPECT_TRUE(Shown(Trans()));
  EXPECT_EQ(Current().transLifeLv, 1);
  pending.front()();  // watched after all
  Run(1.7f);
  EXPECT_EQ(Current().transLifeLv, 2);
  EXPECT_EQ(Record().DiamondNumber(), 49.0f);
}

TEST_F(Progression, AHostThatAllowsNoAdsStartsTheSuperOneAtOnce) {
  Game::SwitchVerssion(kAds);
  SetVideoHost([](std::string_view, Action done) { done(); });
  SetGold(Price() * 3);
  OpenTransLife();
  ui->Tap(paths::SuperTrans, kStep);
  EXPECT_TRUE(Loading());
  Run(1.6f);
  EXPECT_EQ(Current().transLifeLv, 2);
  EXPECT_NEAR(Current().goldNumber, ProhitHelper::GetTransLifeGold(1) * 1.5, 100.0);
}

// --- The limited scene -------------------------------------------------------------------------

TEST_F(Progression, ANewLimitedSceneShowsItsRowsAndTheJoinFace) {
  Player().ChangeSliceProhitLv(0, 51);
  ui->Tap(paths::LimitButton, kStep);
  Run(0.6f);
  ASSERT_TRUE(Shown(Match()));
  const std::vector<std::string> percent = {"50.0%", "33.3%", "25.0%", "20.0%",
                                            "16.7%", "14.3%", "12.5%", "11.1%"};
  ASSERT_EQ(Match().Rows().size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    const UISliceMatch::Row& row = Match().Rows()[i];
    EXPECT_EQ(TextOf(row.text), percent[i]);
    EXPECT_EQ(TextOf(row.lvText), std::to_string(i + 1));
    EXPECT_EQ(TextOf(row.needLvText), "转生" + std::to_string(i + 2) + "次");
    EXPECT_FLOAT_EQ(row.slider->FillAmount(), 1.0f / static_cast<float>(i + 2));
    EXPECT_TRUE(row.rewardIcon->sprite);
  }
  EXPECT_EQ(ui->Find(paths::JoinButton)->GetComponent<engine::Image>()->sprite, Match().joinSprite);
}

TEST_F(Progression, JoiningEntersAndEachMissionIsGrantedOnceIntoTheMainScene) {
  engine::log::Capture log;
  JoinLimitedScene();
  ASSERT_EQ(Record().currentScene, 1);
  EXPECT_TRUE(Record().isOpenLitmit);
  const PlayerScene& station = *GameScene::Instance()->CurrentScene;
  EXPECT_EQ(station.curBoard->Name(), "Board_21");
  EXPECT_EQ(station.curFruit->Name(), "Fruit_31");

  Reincarnate();  // level 2: 50 diamonds
  ASSERT_EQ(Current().transLifeLv, 2);
  EXPECT_EQ(Record().DiamondNumber(), 50.0f);
  // Leaving and entering again refreshes everything and grants nothing more.
  ui->Tap(paths::LimitExitButton, kStep);
  Run(1.7f);
  ASSERT_EQ(Record().currentScene, 0);
  ui->Tap(paths::LimitButton, kStep);
  Run(1.7f);
  ASSERT_EQ(Record().currentScene, 1);
  EXPECT_EQ(Record().DiamondNumber(), 50.0f);

  Reincarnate();  // level 3: board 21
  Reincarnate();  // level 4: fruit 31
  EXPECT_EQ(Record().DiamondNumber(), 50.0f);
  EXPECT_EQ(Record()[0].BoardIds, (std::vector<std::int32_t>{0, 21}));
  EXPECT_EQ(Record()[0].FruitIds, (std::vector<std::int32_t>{0, 1, 31}));
  // Each item reward is added once, and its tip shown: no second grant for the ledger to refuse.
  EXPECT_EQ(log.Errors(), std::vector<std::string>{});

  // In the limited scene the button opens the panel (the enter face); joining again only
  // closes it.
  ui->Tap(paths::LimitButton, kStep);
  Run(0.6f);
  ASSERT_TRUE(Shown(Match()));
  EXPECT_EQ(ui->Find(paths::JoinButton)->GetComponent<engine::Image>()->sprite,
            Match().enterSprite);
  EXPECT_EQ(TextOf(Match().Rows()[0].text), "200.0%");
  ui->Tap(paths::JoinButton, kStep);
  Run(2.0f);
  EXPECT_FALSE(Shown(Match()));
  EXPECT_FALSE(Loading());
  EXPECT_EQ(Record().currentScene, 1);
}

// "导入存档" in the limited scene: the record starts in the main scene, and every screen shows
// what a start from that record shows (the main scene's field, its buttons).
TEST_F(Progression, AnImportInTheLimitedSceneShowsTheMainSceneAsAStartWould) {
  const std::string board = GameScene::Instance()->CurrentScene->curBoard->Name();
  JoinLimitedScene();
  ASSERT_EQ(Record().currentScene, 1);
  world.System<engine::Clipboard>().SetText(nrbf::Base64Encode(EncodeUserData(Record())));
  ui->Tap("UIMain/RightColumn/SettingButton", kStep);
  Run(0.6f);
  ui->Tap("UIMain/UISetting/Card/ImportButton", kStep);
  ui->Tap("UIMain/UISetting/ConfirmImport/Card/OkButton", kStep);
  Run(0.6f);
  ASSERT_EQ(Record().currentScene, 0);
  EXPECT_TRUE(Record().isOpenLitmit);
  EXPECT_EQ(GameScene::Instance()->CurrentScene->curBoard->Name(), board);
  EXPECT_TRUE(Main().shopButton->Owner().ActiveSelf()) << "the store is the main scene's";
  EXPECT_FALSE(Main().limitExitButton->Owner().ActiveSelf()) << "\"返回\" is the limited scene's";
  ASSERT_TRUE(Main().limitButton->Owner().ActiveSelf()) << "the limited scene is still open";
  EXPECT_EQ(Main().limitButton->Owner().GetComponent<engine::Image>()->sprite,
            Main().limitButtonSprites[0]);
  // And the limit button takes the player back in, as after a start.
  ui->Tap("UIMain/UISetting/Card/CloseButton", kStep);
  Run(0.6f);
  ui->Tap(paths::LimitButton, kStep);
  Run(1.7f);
  EXPECT_EQ(Record().currentScene, 1);
}

TEST_F(Progression, TheMainSceneShowsTheLimitedProgressButGrantsNothing) {
  JoinLimitedScene();
  Reincarnate();  // the limited scene at level 2
  ui->Tap(paths::LimitExitButton, kStep);
  Run(1.7f);
  ASSERT_EQ(Record().currentScene, 0);
  const float diamonds = Record().DiamondNumber();
  for (int i = 0; i < 3; ++i) Reincarnate();  // the main scene to level 4
  EXPECT_EQ(Record()[0].transLifeLv, 4);
  EXPECT_EQ(Record().DiamondNumber(), diamonds);
  EXPECT_EQ(Record()[0].BoardIds, (std::vector<std::int32_t>{0}));
  ui->Tap(paths::LimitButton, kStep);  // joined, in the main scene: loads the limited scene …
  Run(1.7f);
  ui->Tap(paths::LimitButton, kStep);  // … where the button opens the panel
  Run(0.6f);
  EXPECT_EQ(TextOf(Match().Rows()[0].text), "100.0%");  // the limited scene's level 2
}

TEST_F(Progression, TheEndBringsThePlayerBackWhereverTheyAre) {
  const struct {
    const char* where;
    int limitedBuildsAfterTheEnd;  // the reincarnation under way still completes there
    std::function<void()> go;
  } cases[] = {
      {"in the limited scene with its panel open", 0,
       [&] {
         ui->Tap(paths::LimitButton, kStep);
         Run(0.6f);
         ASSERT_TRUE(Shown(Match()));
       }},
      {"in the limited scene, reincarnating", 1,
       [&] {
         SetGold(Price());
         OpenTransLife();
         ui->Tap(paths::NormalTrans, kStep);
         Run(0.2f);
       }},
      {"on the way into the limited scene", 0,
       [&] {
         ui->Tap(paths::LimitExitButton, kStep);
         Run(1.7f);
         ui->Tap(paths::LimitButton, kStep);
         Run(0.5f);
         ASSERT_TRUE(Loading());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    world.Destroy(*world.Find("Global"));  // a fresh game for each case
    world.FlushDestroyed();
    content::BuildGlobal(world);
    testing_support::LogIn(world, kStep);
    ui.emplace(world, world.Find("Global/UIRoot"));
    JoinLimitedScene();
    ASSERT_EQ(Record().currentScene, 1);
    c.go();
    // The two days run out (a clock moved on; the countdown ticks every second).
    world.GetClock().Advance(2 * 86400.0);
    int limitedBuilds = 0;
    EventComponent::Instance()->RegisterEvent(EventID::InitScene, [&](PlayerDataPtr& scene) {
      if (scene == Record().GetPlayerDataPtr(1)) ++limitedBuilds;
    });
    Run(1.1f + 1.7f);
    EXPECT_EQ(limitedBuilds, c.limitedBuildsAfterTheEnd);
    EXPECT_EQ(Record().currentScene, 0);
    EXPECT_FALSE(Record().isOpenLitmit);
    EXPECT_FALSE(Loading());
    EXPECT_FALSE(Shown(Match()));
    EXPECT_FALSE(ui->Find(paths::LimitButton)->ActiveSelf());
    EXPECT_FALSE(ui->Find(paths::LimitExitButton)->ActiveSelf());
    EXPECT_TRUE(ui->Find(paths::ShopButton)->ActiveSelf());
    EXPECT_EQ(GameScene::Instance()->CurrentScene->curBoard->Name(), "Board_0");
    Run(3.0f);
    EXPECT_EQ(Record().currentScene, 0);
  }
}

TEST_F(Progression, AClockMovedBackNeverShowsANegativeTime) {
  JoinLimitedScene();
  const auto shown = [&] {
    Run(1.05f);
    return ui->Find("UIMain/RightColumn/LimitButton/LimitTimeText")
        ->GetComponent<engine::Text>()
        ->GetText();
  };
  EXPECT_EQ(shown().rfind("47时:59分:", 0), 0u) << shown();
  world.GetClock().Advance(-3 * 3600.0);  // moved back three hours
  EXPECT_EQ(shown(), "48时:0分:0秒") << "never more than the scene has";
  world.GetClock().Advance(60 * 3600.0);  // and past the end
  EXPECT_EQ(Record().currentScene, 1);
  const std::string last = shown();
  EXPECT_EQ(last.find('-'), std::string::npos) << last;
}

}  // namespace
}  // namespace game
