// The upgrade and income panels played through the UI driver: the upgrade bar (taps, holds,
// shortages, the free level-up offer), the automatic income figures, the offline offer and the
// box profit dialog.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/global_scene.h"
#include "content/ui/ui_paths.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/ui/ui_driver.h"
#include "game/core/math_helper.h"
#include "game/core/scene_extensions.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/toast.h"
#include "game/ui/panels/ui_auto_prohit.h"
#include "game/ui/panels/ui_box_prohit.h"
#include "game/ui/panels/ui_free_level_up.h"
#include "game/ui/panels/ui_offline_prohit.h"
#include "game/ui/panels/ui_prohit.h"
#include "game/ui/panels/ui_reward_tip.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_tip.h"
#include "support/login.h"

namespace paths = content::ui::paths;

namespace {

using game::ProhitHelper;

constexpr const char* kOffer = "UIMain/UIFreeLevelUp/Card";
constexpr const char* kOffline = "UIMain/UIOfflineProhit/Card";

class UpgradePanels : public ::testing::Test {
 protected:
  UpgradePanels() {
    engine::log::SetStderr(false);
    content::BuildGlobal(world);
  }
  ~UpgradePanels() override { engine::log::SetStderr(true); }

  /// Logs in; `beforeLogin` may change the loaded record first (the offline stamp).
  template <class F>
  void LogIn(F&& beforeLogin) {
    world.GetClock().SetFixed(engine::DateTime::FromCivil(2026, 5, 1, 12));
    world.Frame(kStep);  // start-up: the record is loaded, the start screen shown
    beforeLogin(Record());
    testing_support::LogIn(world, kStep);
    ui = engine::UiDriver(world, world.Find("Global/UIRoot"));
    main = game::UIManager::Instance()->Get<game::UIMain>();
    bar = main->Get<game::UIProhit>();
    offer = main->Get<game::UIFreeLevelUp>();
    // The offer covers the bar; only the tests about it let it open.
    bar->sliceFreeRate = bar->autoFreeRate = 0.0f;
  }
  void LogIn() {
    LogIn([](game::UserData&) {});
  }

  static game::UserData& Record() { return game::PlayerComponent::Instance()->GetUserData(); }
  static game::PlayerData& Scene() { return Record().Current(); }
  static game::PlayerComponent& Player() { return *game::PlayerComponent::Instance(); }
  void SetGold(double gold) { Player().ChangeGold(0, gold); }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) world.Frame(kStep);
  }
  /// Freezes the knife (scaled time stops), so no slice pays while a test counts gold.
  void Freeze() { world.GetTime().timeScale = 0.0f; }

  // A finger held on a card: pressed at its screen point, released later.
  void Hold(const char* path) {
    ASSERT_EQ(ui.Check(path), "");
    holdAt = ui.ScreenPoint(*ui.Find(path));
    world.System<engine::Input>().PointerDown(0, holdAt);
  }
  void Release() { world.System<engine::Input>().PointerUp(0, holdAt); }

  template <class T>
  T* Child(const char* path) {
    engine::SceneObject* o = ui.Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  std::string TextOf(const std::string& path) {
    return Child<engine::Text>(path.c_str())->GetText();
  }
  bool ToastShown() {
    return game::UIManager::Instance()->Get<game::UITip>()->Owner().ActiveSelf();
  }

  // 25 frames per second: the hold trigger's 0.1 s is passed in every third frame, not on a
  // rounding edge.
  static constexpr float kStep = 0.04f;
  engine::World world;
  engine::UiDriver ui{world, nullptr};
  game::UIMain* main = nullptr;
  game::UIProhit* bar = nullptr;
  game::UIFreeLevelUp* offer = nullptr;
  engine::vec2 holdAt{0.0f};
};

TEST_F(UpgradePanels, CardsShowLevelIncomePriceAndSliderAndFollowTheLevels) {
  LogIn();
  Freeze();
  // A line at level 0: the face of a line not owned, its level, its first price.
  const std::string auto1(paths::AutoCard1);
  EXPECT_EQ(Child<engine::Image>(paths::AutoCard1)->sprite, bar->cardSprites[1]);
  EXPECT_EQ(TextOf(auto1 + "/LvText"), "等级:0");
  EXPECT_EQ(TextOf(auto1 + "/ValueText"), "每秒收益:0金币");
  EXPECT_EQ(TextOf(auto1 + "/GoldImage/GoldText"),
            game::MathHelper::ToGoldUnitStr(ProhitHelper::GetAutoLvGold(1, 0)));
  EXPECT_NE(ui.Check(paths::AutoCard2).find("hidden"), std::string::npos)
      << "card 2 waits for line 1";

  // Level 9 → 10: the slider goes from 0.9 to 0.
  Player().ChangeSliceProhitLv(0, 9);
  const std::string slice(paths::SliceCard);
  EXPECT_FLOAT_EQ(Child<engine::Image>((slice + "/SliderBg/Slider").c_str())->FillAmount(), 0.9f);
  EXPECT_EQ(TextOf(slice + "/LvText"), "等级:9");
  SetGold(ProhitHelper::GetSliceLvGold(9));
  EXPECT_EQ(Child<engine::Image>((slice + "/GoldImage").c_str())->sprite, bar->buttonSprites[0]);
  ui.Tap(paths::SliceCard);
  EXPECT_EQ(Scene().sliceProhitLv, 10);
  EXPECT_EQ(Scene().goldNumber, 0.0) << "exactly the price buys and leaves 0 gold";
  EXPECT_FLOAT_EQ(Child<engine::Image>((slice + "/SliderBg/Slider").c_str())->FillAmount(), 0.0f);
  EXPECT_EQ(TextOf(slice + "/LvText"), "等级:10");
  EXPECT_EQ(TextOf(slice + "/ValueText"),
            "切一下:" + game::MathHelper::ToGoldUnitStr(Scene().sliceProhit) + "金币");
  EXPECT_EQ(Child<engine::Image>((slice + "/GoldImage").c_str())->sprite, bar->buttonSprites[1]);

  // The first level of line 1 shows its owned face and brings card 2.
  SetGold(ProhitHelper::GetAutoLvGold(1, 0));
  ui.Tap(paths::AutoCard1);
  EXPECT_EQ(Scene().autoProhit1Lv, 1);
  EXPECT_EQ(Child<engine::Image>(paths::AutoCard1)->sprite, bar->cardSprites[0]);
  EXPECT_EQ(TextOf(auto1 + "/ValueText"), "每秒收益:750金币");
  EXPECT_EQ(ui.Check(paths::AutoCard2), "");
  EXPECT_EQ(bar->TallyOf(0).purchases, 2);
}

TEST_F(UpgradePanels, OneGoldShortShowsTheToastAndChangesNothing) {
  LogIn();
  Freeze();
  const double price = ProhitHelper::GetAutoLvGold(1, 0);
  SetGold(price - 1);
  ui.Tap(paths::AutoCard1);
  EXPECT_EQ(Scene().autoProhit1Lv, 0);
  EXPECT_EQ(Scene().goldNumber, price - 1);
  EXPECT_TRUE(ToastShown());
  EXPECT_EQ(Child<engine::Text>(paths::TipText)->GetText(), "金币不足");
  EXPECT_EQ(bar->TallyOf(0).purchases, 0);
}

TEST_F(UpgradePanels, AHeldCardBuysOnThePressAndAtEveryRepeatAndStopsOnRelease) {
  LogIn();
  SetGold(1e9);
  Hold(paths::SliceCard);
  world.Frame(kStep);  // the press buys
  EXPECT_EQ(Scene().sliceProhitLv, 2);
  Run(30 * kStep);  // a repeat in every frame more than 0.1 s after the last one: every third
  EXPECT_EQ(Scene().sliceProhitLv, 12);
  Release();
  Run(30 * kStep);
  EXPECT_EQ(Scene().sliceProhitLv, 12) << "releasing stops the repeats at once";
  EXPECT_EQ(bar->TallyOf(0).purchases, 11);
  EXPECT_FALSE(ToastShown());
}

TEST_F(UpgradePanels, AHoldThatRunsOutOfGoldStopsWithOneToast) {
  LogIn();
  // Gold for three levels (and half a gold against the rounding of the sum); the knife's
  // slices add a few gold, never a fourth price.
  SetGold(ProhitHelper::GetSliceLvGold(1) + ProhitHelper::GetSliceLvGold(2) +
          ProhitHelper::GetSliceLvGold(3) + 0.5);
  int toasts = 0;
  game::ToastHandler shown = game::Toasts::Of(world).SetHandler(nullptr);
  game::Toasts::Of(world).SetHandler([&](std::string_view text) {
    ++toasts;
    shown(text);
  });
  Hold(paths::SliceCard);
  Run(11 * kStep);  // three purchases (frames 1, 4, 7), the shortage at frame 10
  EXPECT_EQ(Scene().sliceProhitLv, 4);
  EXPECT_TRUE(ToastShown());
  EXPECT_EQ(Child<engine::Text>(paths::TipText)->GetText(), "金币不足");
  EXPECT_GE(Scene().goldNumber, 0.0);
  Run(1.6f);  // still held
  EXPECT_EQ(toasts, 1) << "one toast per hold";
  EXPECT_FALSE(ToastShown()) << "closed 1 s after the shortage";
  Release();
  world.Frame(kStep);
  EXPECT_EQ(Scene().sliceProhitLv, 4);
  EXPECT_GE(Scene().goldNumber, 0.0);
  game::Toasts::Of(world).SetHandler(std::move(shown));  // before `toasts` and `shown` go
}

TEST_F(UpgradePanels, TheFreeOfferOpensOncePerHoldHidesItsCloseFor2sAndGrants20Levels) {
  LogIn();
  bar->autoFreeRate = 1.0f;
  Player().ChangeAutoProhitLv(0, 1, 1);
  Player().ChangeAutoProhitLv(0, 2, 7);
  SetGold(1e12);
  Hold(paths::AutoCard2);
  world.Frame(kStep);
  EXPECT_EQ(Scene().autoProhit2Lv, 8);
  ASSERT_TRUE(offer->Owner().ActiveSelf());
  EXPECT_EQ(offer->currentIndex, 2);
  // The hold goes on behind the offer; the offer is not opened again (a second opening would
  // hide its close button for another 2 s).
  Run(1.9f);
  EXPECT_GT(Scene().autoProhit2Lv, 20);
  const std::string close = std::string(kOffer) + "/ExitButton";
  EXPECT_NE(ui.Check(close).find("hidden"), std::string::npos);
  Run(0.2f);
  Release();
  world.Frame(kStep);
  EXPECT_EQ(ui.Check(close), "") << "the close button shows 2 s after the one opening";
  EXPECT_EQ(TextOf(std::string(kOffer) + "/ContentText"), offer->contentTexts[2]);

  // The payments-only build: a balance of exactly the price claims +20 levels.
  const std::int32_t before = Scene().autoProhit2Lv;
  Player().ChangeDiamond(offer->price);
  ui.Tap((std::string(kOffer) + "/AdsButton").c_str());
  EXPECT_EQ(Scene().autoProhit2Lv, before + 20);
  EXPECT_EQ(Record().DiamondNumber(), 0.0f);
  // The reward tip announces it, over the offer as it slides out; a second tap grants nothing.
  auto* tip = main->Get<game::UIRewardTip>();
  EXPECT_TRUE(tip->Owner().ActiveSelf());
  EXPECT_EQ(tip->valueText->GetText(), "等级+20");
  if (ui.Press((std::string(kOffer) + "/AdsButton").c_str()).empty()) Run(2 * kStep);
  EXPECT_EQ(Scene().autoProhit2Lv, before + 20);
  Run(0.6f);
  EXPECT_FALSE(offer->Owner().ActiveSelf());
}

TEST_F(UpgradePanels, TheFreeOfferFromLevel7AndItsDiamondShortage) {
  LogIn();
  Freeze();
  bar->autoFreeRate = 1.0f;
  Player().ChangeAutoProhitLv(0, 1, 1);
  Player().ChangeAutoProhitLv(0, 2, 6);
  SetGold(ProhitHelper::GetAutoLvGold(2, 6));
  ui.Tap(paths::AutoCard2);  // 6 → 7 and the offer for line 2
  ASSERT_EQ(Scene().autoProhit2Lv, 7);
  world.GetTime().timeScale = 1.0f;
  Run(0.6f);
  const std::string claim = std::string(kOffer) + "/AdsButton";
  const auto face = [&] { return ui.Find(claim)->GetComponent<engine::Image>()->sprite->name; };
  Player().ChangeDiamond(offer->price - 1);
  EXPECT_EQ(face(), "btn_grey") << "a price that cannot be paid greys its button";
  ui.Tap(claim.c_str());
  EXPECT_EQ(Scene().autoProhit2Lv, 7);
  EXPECT_TRUE(offer->Owner().ActiveSelf()) << "not enough diamonds: the offer stays";
  EXPECT_EQ(Child<engine::Text>(paths::TipText)->GetText(), "钻石不足");
  Player().ChangeDiamond(offer->price);
  EXPECT_EQ(face(), "btn_green");
  ui.Tap(claim.c_str());
  EXPECT_EQ(Scene().autoProhit2Lv, 27) << "level 7 + 20 in one step";
}

TEST_F(UpgradePanels, AutoFiguresFollowTheOwnedLinesAndFloatEachPayment) {
  LogIn();
  auto* figures = main->Get<game::UIAutoProhit>();
  auto tip = [&]() -> engine::SceneObject* {
    for (engine::Transform* c : main->Owner().GetTransform().Children())
      if (c->Owner().Name() == "AutoGoldTip") return &c->Owner();
    return nullptr;
  };
  Run(3.2f);  // a payment with no line owned
  EXPECT_EQ(tip(), nullptr);
  for (auto& f : figures->autoProhits) EXPECT_FALSE(f->ActiveSelf());
  SetGold(ProhitHelper::GetAutoLvGold(1, 0));
  ui.Tap(paths::AutoCard1);
  EXPECT_TRUE(figures->autoProhits[0]->ActiveSelf()) << "shown at once";
  EXPECT_FALSE(figures->autoProhits[1]->ActiveSelf());
  // The next payment floats what line 1 brought in it, and the float is gone after 1 s.
  int frames = 0;
  while (!tip() && frames++ < 100) world.Frame(kStep);
  ASSERT_NE(tip(), nullptr);
  EXPECT_EQ(game::SceneExtensions::FindInChild<engine::Text>(tip(), "Text")->GetText(),
            game::MathHelper::ToGoldUnitStr(3 * Scene().autoProhit1));
  const float y = tip()->GetTransform().Position().y;
  Run(0.5f);
  ASSERT_NE(tip(), nullptr);
  EXPECT_GT(tip()->GetTransform().Position().y, y) << "it rises";
  Run(0.6f);
  EXPECT_EQ(tip(), nullptr);
  // A scene switch: the figures follow the other scene's lines.
  Player().ChangeScene(1);
  EXPECT_FALSE(figures->autoProhits[0]->ActiveSelf());
  Player().ChangeScene(0);
  EXPECT_TRUE(figures->autoProhits[0]->ActiveSelf());
}

TEST_F(UpgradePanels, TheFloatsOfAllFourLinesStandApart) {
  LogIn();
  for (int line = 1; line <= 4; ++line) Player().ChangeAutoProhitLv(0, line, 1);
  // Wide figures, as late in a game: "2.18M", "6.75M", "11.4aa", "1.57ad" per payment.
  Scene().autoProhit1 = 2.18e6 / 3;
  Scene().autoProhit2 = 6.75e6 / 3;
  Scene().autoProhit3 = 11.4e15 / 3;
  Scene().autoProhit4 = 1.57e18 / 3;
  std::vector<engine::SceneObject*> tips;
  for (int frames = 0; tips.size() < 4 && frames < 200; ++frames) {
    world.Frame(kStep);
    tips.clear();
    for (engine::Transform* c : main->Owner().GetTransform().Children())
      if (c->Owner().Name() == "AutoGoldTip" && !c->Owner().IsDestroyPending())
        tips.push_back(&c->Owner());
  }
  ASSERT_EQ(tips.size(), 4u);
  auto& uiSystem = world.System<engine::UiSystem>();
  uiSystem.Layout();
  // What a player sees of a float: its coin and its text's glyphs, in screen pixels.
  std::vector<engine::Rect> seen;
  for (engine::SceneObject* tip : tips) {
    engine::SceneObject& coin = tip->GetTransform().Find("Coin")->Owner();
    engine::SceneObject& label = tip->GetTransform().Find("Text")->Owner();
    auto* text = label.GetComponent<engine::Text>();
    const engine::Rect coinRect = uiSystem.ScreenRect(coin);
    const engine::Rect box = uiSystem.ScreenRect(label);
    const float perPixel =
        uiSystem.ScreenRect(*tip).Size().y / tip->GetComponent<engine::UiRect>()->sizeDelta.y;
    const float width = text->PreferredSize(0).x * perPixel;
    seen.push_back({coinRect.min, {box.min.x + width, coinRect.max.y}});
    EXPECT_LE(box.min.x + width, box.max.x) << text->GetText() << " fits its float";
  }
  for (std::size_t a = 0; a < seen.size(); ++a)
    for (std::size_t b = a + 1; b < seen.size(); ++b) {
      SCOPED_TRACE(testing::Message() << "lines " << a + 1 << " and " << b + 1);
      const bool apart = seen[a].max.x <= seen[b].min.x || seen[b].max.x <= seen[a].min.x ||
                         seen[a].max.y <= seen[b].min.y || seen[b].max.y <= seen[a].min.y;
      EXPECT_TRUE(apart);
    }
}

struct OfflineCase {
  double awaySeconds;
  const char* timeText;
  double countedSeconds;
  const char* countedText;
  bool claim;  // ×3 for diamonds, else close
};

class OfflineOffer : public UpgradePanels, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(OfflineOffer, ShowsTheTimeCappedAt6HoursTheArithmeticAndPaysOnlyAClaim) {
  const OfflineCase& c = GetParam();
  LogIn([&](game::UserData& r) {
    r.limitHours = 2;
    r.offLineTime = world.GetClock().Now().AddSeconds(-c.awaySeconds);
    Player().ChangeAutoProhitLv(0, 1, 1);
  });
  auto* offline = main->Get<game::UIOfflineProhit>();
  ASSERT_TRUE(offline->Owner().ActiveSelf());
  Run(0.6f);  // the slide-in
  Freeze();
  const double perSecond = ProhitHelper::GetProhitPreSec();
  const double amount = c.countedSeconds * perSecond;
  EXPECT_DOUBLE_EQ(offline->goldNum, amount);
  const std::string card(kOffline);
  EXPECT_EQ(TextOf(card + "/TimeText"), c.timeText);
  EXPECT_EQ(TextOf(card + "/GoldPlate/GoldText"), game::MathHelper::ToGoldUnitStr(amount));
  EXPECT_EQ(TextOf(card + "/DetailText"), std::string("计入") + c.countedText + " × 每秒" +
                                              game::MathHelper::ToGoldUnitStr(perSecond) + "金币");
  // The payments-only build: the diamond button alone, centred, and the close button.
  EXPECT_NE(ui.Check((card + "/AdsButton").c_str()).find("hidden"), std::string::npos);
  EXPECT_EQ(Child<engine::UiRect>((card + "/DiamondButton").c_str())->AnchoredPosition().x, 0.0f);
  EXPECT_EQ(TextOf(card + "/DiamondButton/Price"), "20");

  const double gold = Scene().goldNumber;
  if (c.claim) {
    Player().ChangeDiamond(offline->price);
    ui.Tap((card + "/DiamondButton").c_str());
    EXPECT_EQ(Record().DiamondNumber(), 0.0f);
    EXPECT_DOUBLE_EQ(Scene().goldNumber, gold + 3 * amount);
    if (ui.Press((card + "/DiamondButton").c_str()).empty()) Run(2 * kStep);
    EXPECT_DOUBLE_EQ(Scene().goldNumber, gold + 3 * amount) << "one claim per opening";
  } else {
    ui.Tap((card + "/CloseButton").c_str());
    EXPECT_EQ(Scene().goldNumber, gold) << "closing claims nothing";
  }
  world.GetTime().timeScale = 1.0f;
  Run(0.6f);
  EXPECT_FALSE(offline->Owner().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(
    AwayTimes, OfflineOffer,
    ::testing::Values(OfflineCase{10 * 3600.0, "6小时0分0秒", 2 * 3600.0, "2小时0分0秒", false},
                      OfflineCase{30 * 60.0, "0小时30分0秒", 30 * 60.0, "0小时30分0秒", true}));

// A clock that runs while the start screen waits for the login: the time away, the time counted
// and the amount are one count of seconds, taken when the login completes.
TEST_F(UpgradePanels, TheOfflineOfferCountsTheTimeAwayOnceAtLogin) {
  world.GetClock().FollowFrames(engine::DateTime::FromCivil(2026, 5, 1, 12));
  world.Frame(kStep);  // start-up: the record is loaded and stamped, the start screen shown
  Record().limitHours = 2;
  Record().offLineTime = world.GetClock().Now().AddSeconds(-290);
  Player().ChangeAutoProhitLv(0, 1, 1);
  Run(15.0f);  // the player looks at the start screen
  testing_support::LogIn(world, kStep);
  ui = engine::UiDriver(world, world.Find("Global/UIRoot"));
  main = game::UIManager::Instance()->Get<game::UIMain>();
  auto* offline = main->Get<game::UIOfflineProhit>();
  ASSERT_TRUE(offline->Owner().ActiveSelf());
  const std::string card(kOffline);
  const std::string shown = TextOf(card + "/TimeText");
  EXPECT_EQ(shown, "0小时5分6秒") << "290 s before the start, 16 s on the start screen";
  const std::string detail = TextOf(card + "/DetailText");
  EXPECT_EQ(detail.substr(0, detail.find(" ×")), "计入" + shown);
  const double seconds = offline->goldNum / ProhitHelper::GetProhitPreSec();
  EXPECT_GE(seconds, 306.0);
  EXPECT_LT(seconds, 307.0);
}

// At the top of the economy an hour's income is past the double range: the offer is the
// largest amount, its time is the time away, and a claim keeps the balance finite.
TEST_F(UpgradePanels, AtTheTopOfTheEconomyTheOfflineOfferIsTheLargestAmount) {
  LogIn([&](game::UserData& r) {
    r.offLineTime = world.GetClock().Now().AddSeconds(-3600);
    Player().ChangeAutoProhitLv(0, 1, 10393);
  });
  auto* offline = main->Get<game::UIOfflineProhit>();
  ASSERT_TRUE(offline->Owner().ActiveSelf());
  Run(0.6f);
  Freeze();
  EXPECT_EQ(offline->goldNum, ProhitHelper::kMaxAmount);
  const std::string card(kOffline);
  EXPECT_EQ(TextOf(card + "/GoldPlate/GoldText"), "1.8E+218az");
  EXPECT_EQ(TextOf(card + "/DetailText"), "计入1小时0分0秒 × 每秒1.8E+218az金币");
  Player().ChangeDiamond(offline->price);
  ui.Tap((card + "/DiamondButton").c_str());
  EXPECT_EQ(Scene().goldNumber, ProhitHelper::kMaxAmount);
}

TEST_F(UpgradePanels, AnOfflineAmountThatIsNotAFiniteAmountIsNeverOffered) {
  LogIn();  // a first run: no offline stamp, no offer
  auto* offline = main->Get<game::UIOfflineProhit>();
  EXPECT_FALSE(offline->Owner().ActiveSelf());
  const double gold = Scene().goldNumber;
  for (double amount :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1.0}) {
    offline->OnShow(game::UiArg(amount));  // as the start screen opens it at login
    EXPECT_FALSE(offline->Owner().ActiveSelf()) << amount;
  }
  EXPECT_EQ(Scene().goldNumber, gold);
}

TEST_F(UpgradePanels, TheBoxProfitDialogCreditsItsGoldAtEveryClose) {
  LogIn();
  auto* box = main->Get<game::UIBoxProhit>();
  const std::string card = "UIMain/UIBoxProhit/Card";
  std::string shown = "+";  // built in steps: GCC 12 misreads "+" + string as an overlap
  shown += game::MathHelper::ToGoldUnitStr(box->goldNumber);
  shown += "金币";
  EXPECT_EQ(TextOf(card + "/GoldText"), shown);
  for (int opening = 1; opening <= 2; ++opening) {
    box->OnShow({});  // nothing in play offers it; its opening is the panel's own
    Run(0.6f);        // the pop-in
    EXPECT_NE(ui.Check((card + "/AdsButton").c_str()).find("hidden"), std::string::npos);
    Freeze();
    const double gold = Scene().goldNumber;
    ui.Tap((card + "/ExitButton").c_str());
    EXPECT_FALSE(box->Owner().ActiveSelf());
    EXPECT_DOUBLE_EQ(Scene().goldNumber, gold + box->goldNumber) << "opening " << opening;
    world.GetTime().timeScale = 1.0f;
  }
}

}  // namespace
