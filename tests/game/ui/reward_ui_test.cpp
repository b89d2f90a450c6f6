// The reward loop played through the real scene: the reward panel's wheel, card box, gold and
// trial offers, the reward tip, the boosts, the carrot and the trial badge. Taps go through
// the UI driver (input, the UI ray cast, the button); the host activity is a stand-in that
// records the video requests and answers them when the test says so.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/global_scene.h"
#include "content/ui/ui_paths.h"
#include "engine/fx/animation.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_driver.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/game.h"
#include "game/core/math_helper.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/play/box.h"
#include "game/play/card_box.h"
#include "game/play/card_reward.h"
#include "game/play/carrot_fly.h"
#include "game/play/effects.h"
#include "game/play/game_scene.h"
#include "game/play/player_scene.h"
#include "game/play/scene_helper.h"
#include "game/play/skill_boost.h"
#include "game/ui/panels/ui_reward.h"
#include "game/ui/panels/ui_reward_tip.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_main_bonus.h"
#include "game/ui/ui_manager.h"
#include "support/login.h"

namespace paths = content::ui::paths;

namespace game {
namespace {

constexpr float kStep = 1.0f / 60.0f;

/// The host activity's side of videos: requests are kept; the test answers them.
struct VideoHost {
  struct Request {
    std::string id;
    Action success;
  };
  std::vector<Request> requests;
  auto Hook() {
    return [this](std::string_view id, Action success) {
      requests.push_back({std::string(id), std::move(success)});
    };
  }
};

class RewardUi : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::SetStderr(false);
    world.GetClock().SetFixed(engine::DateTime::FromCivil(2026, 3, 1, 12, 0, 0));
    content::BuildGlobal(world);
    testing_support::LogIn(world, kStep);
    ui = engine::UiDriver(world, world.Find("Global/UIRoot"));
    Reward().showVideo = videos.Hook();
    Bonus().showVideo = videos.Hook();
  }
  void TearDown() override { engine::log::SetStderr(true); }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) world.Frame(kStep);
  }
  void Tap(const std::string& path) { ui.Tap(path, kStep); }
  /// Opens the reward panel with a kind, as an opened box does, and lets it slide in.
  void Show(int kind) {
    Reward().OnShow(UiArg(static_cast<std::int32_t>(kind)));
    Run(0.6f);
  }
  bool Visible(const std::string& path) {
    engine::SceneObject* o = ui.Find(path);
    return o && o->ActiveInHierarchy();
  }
  std::string TextOf(const std::string& path) {
    engine::SceneObject* o = ui.Find(path);
    return o && o->GetComponent<engine::Text>() ? o->GetComponent<engine::Text>()->GetText() : "?";
  }
  void GiveDiamonds(float n) { Player().ChangeDiamond(n); }
  /// Switches the build variant the way the start-up would have chosen it.
  void UseVariant(int index) {
    Game::SwitchVerssion(index);
    EventComponent::Instance()->SendEvent(EventID::VersionChange, Game::Verssion());
  }

  UIMain& Main() { return *UIManager::Instance()->Get<UIMain>(); }
  UIReward& Reward() { return *Main().Get<UIReward>(); }
  UIRewardTip& Tip() { return *Main().Get<UIRewardTip>(); }
  UIMainBonus& Bonus() { return *Main().Get<UIMainBonus>(); }
  PlayerComponent& Player() { return *PlayerComponent::Instance(); }
  UserData& Record() { return Player().GetUserData(); }
  PlayerData& Scene() { return Record().Current(); }

  engine::World world{5};
  engine::UiDriver ui{world, nullptr};
  VideoHost videos;
};

// ---- The wheel ------------------------------------------------------------------------------

float Degrees(float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); }

TEST_F(RewardUi, TheWheelTurnsToTheDrawnSectorGrantsItAndAnnouncesItHalfASecondLater) {
  struct Case {
    int index;
    float angle;
  };
  const std::string take = std::string(paths::StageReward) + "TurnTableView/TurnTableAdsButton";
  for (const Case c : {Case{3, 330}, Case{4, 270}, Case{5, 30}}) {
    SCOPED_TRACE(c.index);
    // Only the sector under test can be drawn.
    for (std::size_t i = 0; i < Reward().tables.wheel.size(); ++i)
      Reward().tables.wheel[i].weight = static_cast<int>(i) == c.index ? 1.0f : 0.0f;
    GiveDiamonds(100);
    Show(UIReward::kWheel);
    const int lv = Scene().sliceProhitLv;
    const double gold = Scene().goldNumber;
    const double hour = ProhitHelper::GetGoldProhit(Scene().boxNumber);
    Tap(take);
    EXPECT_EQ(Record().DiamondNumber(), 95);
    Tap(take);  // spinning: a second press neither pays nor spins again
    EXPECT_EQ(Record().DiamondNumber(), 95);
    engine::Transform& pointer =
        ui.Find(std::string(paths::StageReward) + "TurnTableView/Wheel/Selector")->GetTransform();
    const float before = Degrees(pointer.LocalEulerAngles().z);
    Run(0.3f);
    EXPECT_NE(Degrees(pointer.LocalEulerAngles().z), before) << "the pointer steps while it spins";
    Run(1.75f);  // the spin's 2 s are over: the panel closes, the prize is granted
    EXPECT_NEAR(Degrees(pointer.LocalEulerAngles().z), c.angle, 0.01f);
    EXPECT_FALSE(Tip().Owner().ActiveSelf());
    Run(0.55f);
    ASSERT_TRUE(Tip().Owner().ActiveSelf());
    const std::string value = TextOf(std::string(paths::RewardTip) + "/Card/ValueText");
    if (c.index == 3) {
      EXPECT_EQ(Scene().sliceProhitLv, lv + 15);
      EXPECT_EQ(value, "+15");
    } else if (c.index == 4) {
      // An hour of income, and what the knife cut after the panel closed.
      EXPECT_GE(Scene().goldNumber - gold, hour);
      EXPECT_LT(Scene().goldNumber - gold, hour * 1.01);
      EXPECT_EQ(value, std::string("+").append(MathHelper::ToGoldUnitStr(hour)));
    } else {
      EXPECT_EQ(Record().DiamondNumber(), 95 + 30);
      EXPECT_EQ(value, "+30");
    }
    EXPECT_FALSE(Reward().Owner().ActiveSelf());
    Tap(paths::RewardTip);  // an announcement closes with a tap anywhere
    EXPECT_FALSE(Tip().Owner().ActiveSelf());
  }
}

// ---- The card box ---------------------------------------------------------------------------

TEST_F(RewardUi, TheCardBoxOffersKeysOnceAndAnnouncesTheWinningsInTheOrderWon) {
  GiveDiamonds(10);
  Show(UIReward::kCards);
  // The cards' prizes, as the scene sets them: gold, diamonds, then levels.
  const RewardType types[] = {RewardType::Gold, RewardType::Diamond, RewardType::SliceLv,
                              RewardType::Gold, RewardType::Diamond, RewardType::SliceLv};
  std::vector<CardReward*> cards;
  for (int i = 0; i < 6; ++i) {
    auto* card =
        ui.Find(std::string(paths::StageReward) + "CardBoxView/CardsView/Card" + std::to_string(i))
            ->GetComponent<CardReward>();
    card->rewardType = types[i];
    card->value = 2;
    cards.push_back(card);
  }
  const std::string view = std::string(paths::StageReward) + "CardBoxView/";
  EXPECT_EQ(TextOf(view + "CardKey/KeyText"), "钥匙 ×3");
  auto* chest = ui.Find(view + "Chest")->GetComponent<engine::Animation>();
  EXPECT_TRUE(chest->IsPlaying(TreasuerBox::kClip)) << "the decorative chest rocks while shown";
  EXPECT_FALSE(Visible(view + "CardAdsButton"));
  EXPECT_FALSE(Visible(view + "CardExitButton"));
  Run(2.0f);  // the cards' spin as they are shown
  auto open = [&](int i) { Tap(view + "CardsView/Card" + std::to_string(i)); };
  open(0);
  open(0);  // open already: no second grant, no key spent
  EXPECT_EQ(Reward().Cards()->KeyNum, 2);
  open(1);
  open(3);
  EXPECT_EQ(Reward().Cards()->KeyNum, 0);
  // Three keys spent: the extra keys and the exit are offered, the keys display goes.
  EXPECT_TRUE(Visible(view + "CardAdsButton"));
  EXPECT_TRUE(Visible(view + "CardExitButton"));
  EXPECT_FALSE(Visible(view + "CardKey"));
  const float diamonds = Record().DiamondNumber();
  open(2);  // no key: only the sound
  EXPECT_FALSE(cards[2]->IsOpen());
  Tap(view + "CardAdsButton");
  EXPECT_EQ(Record().DiamondNumber(), diamonds - 10);
  EXPECT_EQ(Reward().Cards()->KeyNum, 3);
  EXPECT_TRUE(Visible(view + "CardKey"));
  EXPECT_FALSE(Visible(view + "CardAdsButton"));
  EXPECT_TRUE(Visible(view + "CardExitButton"));
  Run(2.0f);
  open(2);
  open(4);
  open(5);
  EXPECT_FALSE(Visible(view + "CardAdsButton")) << "the extra keys come once per showing";

  // Leaving: gold first (won first), then diamonds, then levels; the chain clears itself.
  Tap(view + "CardExitButton");
  ASSERT_TRUE(Tip().Owner().ActiveSelf());
  const std::string head = std::string(paths::RewardTip) + "/Card/TitleBar/HeadText";
  EXPECT_EQ(TextOf(head), "获得金币");
  Tap(paths::RewardTip);
  EXPECT_EQ(TextOf(head), "获得钻石");
  EXPECT_EQ(TextOf(std::string(paths::RewardTip) + "/Card/ValueText"), "+4");
  Tap(paths::RewardTip);
  EXPECT_EQ(TextOf(head), "切割等级提升");
  Tap(paths::RewardTip);
  EXPECT_FALSE(Tip().Owner().ActiveSelf());
  EXPECT_TRUE(Tip().closeEvent.Empty());
}

// A card's open face reads what it grants (a gold card twice the stage's gold shows that sum).
TEST_F(RewardUi, AnOpenCardShowsWhatItGrants) {
  struct Case {
    RewardType type;
    float value;
  };
  const std::string view = std::string(paths::StageReward) + "CardBoxView/CardsView/Card0";
  for (const Case c : {Case{RewardType::Gold, 2}, Case{RewardType::Gold, 1},
                       Case{RewardType::Diamond, 3}, Case{RewardType::SliceLv, 2}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Player().ChangeSliceProhitLv(0, 40);  // an income that makes the stage's gold a sum to read
    Show(UIReward::kCards);
    auto* card = ui.Find(view)->GetComponent<CardReward>();
    card->rewardType = c.type;
    card->value = c.value;
    Run(2.0f);  // the cards' spin as they are shown
    const double gold = Scene().goldNumber;
    const float diamonds = Record().DiamondNumber();
    const int lv = Scene().sliceProhitLv;
    Tap(view);
    const std::string face = TextOf(view + "/Open/Text");
    switch (c.type) {
      case RewardType::Gold:
        EXPECT_GT(Scene().goldNumber, gold);
        EXPECT_EQ(face, MathHelper::ToGoldUnitStr(Scene().goldNumber - gold));
        break;
      case RewardType::Diamond:
        EXPECT_EQ(face, std::to_string(static_cast<int>(Record().DiamondNumber() - diamonds)));
        break;
      default:
        EXPECT_EQ(face, std::to_string(Scene().sliceProhitLv - lv));
        break;
    }
    Reward().CloseCardBox();
    Run(0.6f);
    while (Tip().Owner().ActiveSelf()) {
      Tap(paths::RewardTip);
      Run(0.1f);
    }
  }
}

// ---- Takes: once per showing, by variant ----------------------------------------------------

TEST_F(RewardUi, ATakePressedTwiceGrantsOnceAndShortDiamondsGrantNothing) {
  const std::string take = std::string(paths::StageReward) + "GoldView/GoldAdsButton";
  Show(UIReward::kGold);
  const double gold = Scene().goldNumber;
  Tap(take);  // no diamonds
  EXPECT_EQ(TextOf(paths::TipText), "钻石不足");
  EXPECT_TRUE(Reward().IsOpen());
  EXPECT_EQ(Scene().goldNumber, gold);
  GiveDiamonds(50);
  const double hour = ProhitHelper::GetProhitPreSec() * 3600;
  ASSERT_EQ(ui.Press(take), "");
  world.Frame(kStep);
  world.Frame(kStep);
  ui.Press(take);  // the panel is sliding out; the button may still be reached
  world.Frame(kStep);
  world.Frame(kStep);
  EXPECT_DOUBLE_EQ(Scene().goldNumber, gold + hour);
  EXPECT_EQ(Record().DiamondNumber(), 45);
  Run(0.6f);
  EXPECT_FALSE(Reward().Owner().ActiveSelf());
}

// The panel's dim layer covers the screen while the stage slides in and out, and only fades;
// once the close has begun, a tap goes through to what is under it.
TEST_F(RewardUi, TheDimLayerFadesWhereItLiesWhileTheStageSlides) {
  auto& uiSystem = world.System<engine::UiSystem>();
  const engine::SceneObject& panel = Reward().Owner();
  auto dimAlpha = [&] {
    for (const engine::UiElement& e : uiSystem.VisibleElements())
      if (e.object == &panel && e.kind == engine::UiElement::Kind::kImage) {
        EXPECT_LE(e.rect.min.y, 0.5f);
        EXPECT_GE(e.rect.max.y, world.Screen().height - 0.5f);
        return e.alpha;
      }
    return 0.0f;
  };
  Reward().OnShow(UiArg(static_cast<std::int32_t>(UIReward::kGold)));
  Run(0.25f);
  const float opening = dimAlpha();
  Run(0.35f);
  const float shown = dimAlpha();
  EXPECT_GT(opening, 0.0f);
  EXPECT_LT(opening, shown) << "the dim fades in";
  GiveDiamonds(50);
  Tap(std::string(paths::StageReward) + "GoldView/GoldAdsButton");
  Run(0.25f);
  ASSERT_TRUE(panel.ActiveSelf()) << "still closing";
  const float closing = dimAlpha();
  EXPECT_GT(closing, 0.0f);
  EXPECT_LT(closing, shown) << "the dim fades out";
  const engine::SceneObject* under =
      uiSystem.Raycast(engine::vec2(world.Screen().width, world.Screen().height) * 0.5f);
  const std::string hit = under ? engine::UiDriver::PathOf(*under) : "the play field";
  EXPECT_EQ(hit.find("UIReward"), std::string::npos) << hit;
  Run(0.35f);
  EXPECT_FALSE(panel.ActiveSelf());
  Show(UIReward::kGold);
  EXPECT_NEAR(dimAlpha(), shown, 0.01f) << "opened again, as dark as before";
}

TEST_F(RewardUi, PayingButtonsGreyWhileTheirPriceCannotBePaid) {
  const auto face = [&](const std::string& path) {
    return ui.Find(path)->GetComponent<engine::Image>()->sprite->name;
  };
  struct Case {
    int kind;
    const char* take;
    float price;
  };
  for (Case c : {Case{UIReward::kGold, "GoldView/GoldAdsButton", 5},
                 Case{UIReward::kWheel, "TurnTableView/TurnTableAdsButton", 5},
                 Case{UIReward::kTrial, "TryItemView/TryItemAdsButton", 5}}) {
    SCOPED_TRACE(c.take);
    const std::string take = std::string(paths::StageReward) + c.take;
    GiveDiamonds(c.price - 1);
    Show(c.kind);
    EXPECT_EQ(face(take), "btn_grey");
    GiveDiamonds(c.price);  // the open panel follows the balance
    EXPECT_EQ(face(take), "btn_orange");
    GiveDiamonds(0);
    UseVariant(2);  // ads only: a video pays, whatever the balance
    EXPECT_EQ(face(take), "btn_grey") << "until the next balance or showing";
    Show(c.kind);
    EXPECT_EQ(face(take), "btn_orange");
    UseVariant(0);
    Reward().OnClose();
    Run(0.6f);
  }
  // The reward tip's pay button.
  const std::string pay = std::string(paths::RewardTip) + "/Card/DiamondButton";
  GiveDiamonds(9);
  Tip().OnShow(UiArg(UiArgs{static_cast<std::int32_t>(RewardType::UseSkill), "", UiArg(), "描述",
                            10, Action([] {})}));
  Run(0.6f);
  EXPECT_EQ(face(pay), "btn_grey");
  GiveDiamonds(10);
  EXPECT_EQ(face(pay), "btn_green");
}

TEST_F(RewardUi, InTheAdsVersionVideosPayAndEachSuccessGrantsAtMostOnce) {
  UseVariant(2);
  Show(UIReward::kGold);
  const std::string view = std::string(paths::StageReward) + "GoldView/";
  EXPECT_EQ(TextOf(view + "GoldAdsButton/Text"), "免费使用60秒");
  EXPECT_EQ(TextOf(std::string(paths::StageReward) + "CardBoxView/CardAdsButton/Text"), "使用");
  EXPECT_EQ(TextOf(std::string(paths::StageReward) + "TurnTableView/TurnTableAdsButton/Text"),
            "免费抽奖");
  const double gold = Scene().goldNumber;
  Tap(view + "GoldAdsButton");
  ASSERT_EQ(videos.requests.size(), 1u);
  EXPECT_EQ(videos.requests[0].id, "9");
  EXPECT_EQ(Scene().goldNumber, gold) << "nothing before the video is watched";
  const double hour = ProhitHelper::GetProhitPreSec() * 3600;
  videos.requests[0].success();
  videos.requests[0].success();  // the host reports twice
  EXPECT_DOUBLE_EQ(Scene().goldNumber, gold + hour);
  Run(0.6f);

  // A success that arrives after the showing ended grants nothing.
  Show(UIReward::kGold);
  Tap(view + "GoldAdsButton");
  ASSERT_EQ(videos.requests.size(), 2u);
  Run(2.0f);
  Tap(view + "GoldExitButton");
  Run(0.6f);
  const double after = Scene().goldNumber;
  videos.requests[1].success();
  EXPECT_EQ(Scene().goldNumber, after);

  // The wheel by video: one spin, however often the success comes.
  Show(UIReward::kWheel);
  Tap(std::string(paths::StageReward) + "TurnTableView/TurnTableAdsButton");
  ASSERT_EQ(videos.requests.back().id, "10");
  Action spin = videos.requests.back().success;
  spin();
  spin();
  Run(2.6f);
  EXPECT_TRUE(Tip().Owner().ActiveSelf());
}

TEST_F(RewardUi, TheTrialOffersAKnifeNotOwnedAndTheBadgeCountsItsMinute) {
  GiveDiamonds(5);
  Show(UIReward::kTrial);
  const std::string view = std::string(paths::StageReward) + "TryItemView/";
  ASSERT_TRUE(Visible(view + "TryItemIcon"));
  EXPECT_FALSE(Visible(view + "TryItemExitButton")) << "the exit comes 2 s after the offer";
  const std::int32_t knife = Reward().tryResult;
  EXPECT_GT(knife, 0);
  for (std::int32_t owned : Scene().KnifeIds) EXPECT_NE(knife, owned);
  Tap(view + "TryItemAdsButton");
  EXPECT_EQ(Scene().currentKnife, knife);
  engine::SceneObject* badge = Main().tryItem.Get();
  ASSERT_TRUE(badge->ActiveSelf());
  Run(1.0f);
  EXPECT_EQ(TextOf(paths::TryItemTime), "59s");
  Run(59.1f);
  EXPECT_FALSE(badge->ActiveSelf());
}

TEST_F(RewardUi, WithEveryKnifeOwnedATrialIsNeverDrawnFromAnEmptyList) {
  const auto knives =
      static_cast<std::int32_t>(SceneHelper::GetCatalogue().List(ShopType::Knife).size());
  for (std::int32_t id = 1; id < knives; ++id)
    if (std::find(Scene().KnifeIds.begin(), Scene().KnifeIds.end(), id) == Scene().KnifeIds.end())
      Player().AddKnife(0, id);
  Show(UIReward::kTrial);
  EXPECT_FALSE(Visible(std::string(paths::StageReward) + "TryItemView"));
  EXPECT_TRUE(Visible(std::string(paths::StageReward) + "GoldView"));
  EXPECT_EQ(Reward().currentReward, UIReward::kGold);
}

// In the limited scene the knives the player owns are the main scene's: the trial offers only
// a knife the main scene lacks, and with none lacking the box and the panel offer no trial.
TEST_F(RewardUi, InTheLimitedSceneTheTrialReadsTheMainScenesKnives) {
  const auto knives =
      static_cast<std::int32_t>(SceneHelper::GetCatalogue().List(ShopType::Knife).size());
  const std::int32_t missing = knives - 1;
  for (std::int32_t id = 1; id < missing; ++id)
    if (std::find(Record()[0].KnifeIds.begin(), Record()[0].KnifeIds.end(), id) ==
        Record()[0].KnifeIds.end())
      Player().AddKnife(0, id);
  Player().OpenLimitScene();
  Record().isOpenLitmit = true;
  Player().ChangeScene(1);  // as the limit button's loading bar ends
  Run(0.2f);
  GiveDiamonds(500);
  for (int showing = 0; showing < 20; ++showing) {
    SCOPED_TRACE(showing);
    Show(UIReward::kTrial);
    ASSERT_EQ(Reward().currentReward, UIReward::kTrial);
    EXPECT_EQ(Reward().tryResult, missing);
    Tap(std::string(paths::StageReward) + "TryItemView/TryItemAdsButton");
    Run(0.6f);
  }
  EXPECT_EQ(SceneHelper::TrialKnives(world, Record()), std::vector<std::int32_t>{missing});
  Player().AddKnife(0, missing);
  EXPECT_TRUE(SceneHelper::TrialKnives(world, Record()).empty());
  Show(UIReward::kTrial);
  EXPECT_EQ(Reward().currentReward, UIReward::kGold);
  EXPECT_TRUE(Visible(std::string(paths::StageReward) + "GoldView"));
  Reward().OnClose();
  Run(0.6f);
  // Every knife owned: the limited scene's boxes never draw the trial (which the panel would
  // have to turn into the gold offer, saying so in the log).
  engine::log::Capture log;
  PlayerScene& station = *GameScene::Instance()->CurrentScene;
  for (int box = 0; box < 12; ++box) {
    SCOPED_TRACE(box);
    Player().ChangeBoxNumber(1, 0);
    Player().ChangeBoxNumber(1, 100);  // the next item is a box
    Scene().curBoxStage = 1;
    if (box == 0) station.ToNextFruit();  // later the opened box brings the next item itself
    // The box arrives once the fruit on the board is chopped.
    engine::SceneObject* onBoard = nullptr;
    for (int frame = 0; frame < 60 * 30; ++frame) {
      onBoard = station.curFruit.Get();
      Box* b = onBoard && onBoard->CompareTag(Box::kTag) ? onBoard->GetComponent<Box>() : nullptr;
      if (b && b->Enabled() && !b->task) break;  // a box not yet opened
      onBoard = nullptr;
      world.Frame(kStep);
    }
    ASSERT_TRUE(onBoard) << "no box reached the board";
    const engine::vec3 centre = onBoard->GetTransform().TransformPoint({0.0f, 0.1f, 0.0f});
    ui.TapScreen(engine::vec2(engine::Camera::Main(world)->WorldToScreenPoint(centre)), kStep);
    Run(2.0f);
    ASSERT_TRUE(Reward().IsOpen());
    EXPECT_NE(Reward().currentReward, UIReward::kTrial);
    Reward().OnClose();
    Run(0.6f);
  }
  EXPECT_FALSE(log.Contains("no knife to try")) << "a box drew the trial";
}

TEST_F(RewardUi, AStageThreeBoxOpensTheCardBox) {
  PlayerScene& station = *GameScene::Instance()->CurrentScene;
  Player().ChangeBoxNumber(0, 300);
  Scene().curBoxStage = 3;
  station.ToNextFruit();
  Run(3.6f);
  engine::SceneObject* box = station.curFruit.Get();
  ASSERT_TRUE(box && box->CompareTag(Box::kTag));
  const engine::vec3 centre = box->GetTransform().TransformPoint({0.0f, 0.1f, 0.0f});
  ui.TapScreen(engine::vec2(engine::Camera::Main(world)->WorldToScreenPoint(centre)), kStep);
  Run(2.0f);
  ASSERT_TRUE(Reward().IsOpen());
  EXPECT_TRUE(Visible(std::string(paths::StageReward) + "CardBoxView"));
  // The box goes on its way meanwhile; the panel stays.
  Run(3.5f);
  EXPECT_FALSE(station.curFruit->CompareTag(Box::kTag));
  EXPECT_TRUE(Reward().IsOpen());
}

TEST_F(RewardUi, TheKnifeStandsStillWhileThePanelIsUp) {
  PlayerScene& station = *GameScene::Instance()->CurrentScene;
  Run(1.0f);  // chopping
  Reward().OnShow(UiArg(static_cast<std::int32_t>(UIReward::kGold)));
  const engine::vec3 knife = station.curKnife->GetTransform().Position();
  Run(2.5f);
  EXPECT_EQ(station.curKnife->GetTransform().Position(), knife);
  Tap(std::string(paths::StageReward) + "GoldView/GoldExitButton");
  Run(1.0f);
  EXPECT_NE(station.curKnife->GetTransform().Position(), knife);
}

// ---- The reward tip -------------------------------------------------------------------------

TEST_F(RewardUi, TheTipShowsEachValueFormAndPayModeNeedsItsButtons) {
  const std::string value = std::string(paths::RewardTip) + "/Card/ValueText";
  Tip().Show(RewardTipArgs::Announce(RewardType::Gold, 1125.0));
  EXPECT_EQ(TextOf(value), std::string("+").append(MathHelper::ToGoldUnitStr(1125.0)));
  Tip().OnShow(UiArg(UiArgs{static_cast<std::int32_t>(RewardType::Diamond), "", UiArg(), 20.0f}));
  EXPECT_EQ(TextOf(value), "+20");
  Tip().OnShow(UiArg(UiArgs{static_cast<std::int32_t>(RewardType::Diamond), "", UiArg(), 20}));
  EXPECT_EQ(TextOf(value), "+20");
  Tip().OnShow(UiArg(UiArgs{"自由标题", UiArg(), "文字"}));
  EXPECT_EQ(TextOf(std::string(paths::RewardTip) + "/Card/TitleBar/HeadText"), "自由标题");
  EXPECT_EQ(TextOf(value), "文字");

  // Pay mode: the background does not close it; too few diamonds keeps it; paying runs the
  // action once and closes; the exit closes without paying and still runs closeEvent.
  int paid = 0, closed = 0;
  Tip().closeEvent.Add(Action([&] { ++closed; }));
  Tip().OnShow(UiArg(UiArgs{static_cast<std::int32_t>(RewardType::UseSkill), "", UiArg(), "描述",
                            10, Action([&] { ++paid; })}));
  Run(0.6f);
  EXPECT_EQ(TextOf(std::string(paths::RewardTip) + "/Card/DiamondButton/Text"), "钻石10");
  EXPECT_NE(ui.Check(paths::RewardTip), "") << "a pay-mode tip is not closed by its background";
  Tap(std::string(paths::RewardTip) + "/Card/DiamondButton");
  EXPECT_TRUE(Tip().Owner().ActiveSelf());
  EXPECT_EQ(paid, 0);
  GiveDiamonds(15);
  Tap(std::string(paths::RewardTip) + "/Card/DiamondButton");
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Record().DiamondNumber(), 5);
  Tip().OnShow(UiArg(UiArgs{static_cast<std::int32_t>(RewardType::UseSkill), "", UiArg(), "描述",
                            10, Action([&] { ++paid; })}));
  Run(0.6f);
  Tap(std::string(paths::RewardTip) + "/Card/ExitButton");
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(closed, 2);
  // An announcement after a pay-mode tip hides the buttons and closes with a tap again.
  Tip().Show(RewardTipArgs::Announce(RewardType::SliceLv, 3));
  Run(0.6f);
  EXPECT_FALSE(Visible(std::string(paths::RewardTip) + "/Card/DiamondButton"));
  EXPECT_FALSE(Visible(std::string(paths::RewardTip) + "/Card/ExitButton"));
  Tap(paths::RewardTip);
  EXPECT_FALSE(Tip().Owner().ActiveSelf());
}

// ---- Boosts, the carrot ---------------------------------------------------------------------

TEST_F(RewardUi, ABoxEndOffersABoostThatTheTipSellsAndItsBadgeCountsDown) {
  EventComponent::Instance()->SendEvent(EventID::OpenBoxEnd);
  engine::Button* offered = Bonus().OfferedSkill();
  ASSERT_NE(offered, nullptr);
  const int index = offered->Owner().GetTransform().ChildIndex();
  Run(0.25f);
  EXPECT_GT(offered->Owner().GetTransform().LocalScale().x, 1.01f) << "the offer pulses";
  // A second box replaces the offer: exactly one button is shown.
  EventComponent::Instance()->SendEvent(EventID::OpenBoxEnd);
  int shown = 0;
  for (engine::Transform* c : Main().skillButtons->GetTransform().Children())
    shown += c->Owner().ActiveSelf();
  EXPECT_EQ(shown, 1);
  offered = Bonus().OfferedSkill();
  const int i = offered->Owner().GetTransform().ChildIndex();
  (void)index;
  Run(0.6f);
  Tap(engine::UiDriver::PathOf(offered->Owner()).substr(std::string("Global/UIRoot/").size()));
  EXPECT_FALSE(offered->Owner().ActiveSelf()) << "the offer is spent";
  ASSERT_TRUE(Tip().InPayMode());
  GiveDiamonds(10);
  Run(0.6f);
  Tap(std::string(paths::RewardTip) + "/Card/DiamondButton");
  ASSERT_EQ(Bonus().Boost()->ActiveSkill(), i);
  EXPECT_EQ(Record().DiamondNumber(), 0);
  EXPECT_TRUE(Main().skillItem->ActiveSelf());
  auto icon = [&](const std::string& path) {
    return ui.Find(path)->GetComponent<engine::Image>()->sprite;
  };
  EXPECT_EQ(icon("UIMain/SkillItem/Icon"),
            icon("UIMain/SkillButtons/Skill" + std::to_string(i) + "/Icon"))
      << "the badge shows the boost's picture";
  Run(1.0f);
  EXPECT_EQ(TextOf(paths::SkillItemTime), i == 2 ? "119s" : "89s");
}

TEST_F(RewardUi, TheAdsVersionCarrotGrantsOnceAfterItsVideo) {
  UseVariant(2);
  Bonus().tables.carrotChance = 1;
  Bonus().tables.carrotGoldChance = 0;  // a diamond carrot
  EventComponent::Instance()->SendEvent(EventID::OpenBoxEnd);
  engine::SceneObject& carrot = Main().carrotFlyButton->Owner();
  ASSERT_TRUE(carrot.ActiveSelf());
  EXPECT_EQ(carrot.GetComponent<CarrotFly>()->rewardType, RewardType::Diamond);
  Run(0.5f);
  Tap("UIMain/CarrotFlyButton");
  EXPECT_FALSE(carrot.ActiveSelf()) << "the carrot goes at once";
  ASSERT_FALSE(videos.requests.empty());
  EXPECT_EQ(videos.requests.back().id, "4");
  const float before = Record().DiamondNumber();
  videos.requests.back().success();
  videos.requests.back().success();
  const float got = Record().DiamondNumber() - before;
  EXPECT_GE(got, 5);
  EXPECT_LE(got, 19);
  EXPECT_EQ(Bonus().CarrotsTaken(), 1);
  EXPECT_TRUE(Tip().Owner().ActiveSelf());
}

TEST_F(RewardUi, ADiamondCarrotInTheCostVersionGrantsAtOnceWithoutVideoOrPrice) {
  CarrotFly& carrot = *Main().carrotFlyButton->Owner().GetComponent<CarrotFly>();
  carrot.rewardType = RewardType::Diamond;
  carrot.Owner().SetActive(true);  // the scene starts with the carrot shown
  Run(0.5f);
  const float before = Record().DiamondNumber();
  Tap("UIMain/CarrotFlyButton");
  EXPECT_TRUE(videos.requests.empty());
  EXPECT_FALSE(Tip().InPayMode());
  const float got = Record().DiamondNumber() - before;
  EXPECT_GE(got, 5);
  EXPECT_LE(got, 19);
  EXPECT_FALSE(carrot.Owner().ActiveSelf());
}

// The carrot is tapped where it flies: all of it stays on the screen over its whole path, both
// ways, at each window size the game is made for (its path's ends used to lie past the edges).
TEST_F(RewardUi, TheCarrotFliesItsWholePathInsideTheScreenAtEverySize) {
  engine::SceneObject& carrot = Main().carrotFlyButton->Owner();
  auto& uiSystem = world.System<engine::UiSystem>();
  for (const engine::World::ScreenSize size :
       {engine::World::ScreenSize{720, 1280}, engine::World::ScreenSize{1080, 1920},
        engine::World::ScreenSize{1280, 720}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    world.SetScreen(size);
    for (int way = 0; way < 2; ++way) {
      carrot.SetActive(true);
      for (float t = 0.0f; t < 2 * CarrotFly::kLegSeconds + 0.5f && carrot.ActiveSelf();
           t += 0.25f) {
        uiSystem.Layout();
        const engine::Rect r = uiSystem.ScreenRect(carrot);
        EXPECT_GE(r.min.x, 0.0f) << t;
        EXPECT_LE(r.max.x, static_cast<float>(size.width)) << t;
        EXPECT_GE(r.min.y, 0.0f) << t;
        EXPECT_LE(r.max.y, static_cast<float>(size.height)) << t;
        Run(0.25f);
      }
      EXPECT_FALSE(carrot.ActiveSelf()) << "the flight ends hidden";
    }
  }
}

}  // namespace
}  // namespace game
