// The panel base, the toast, the start screen and the main screen, played through the real
// scene: taps go through the UI driver (input, the UI ray cast, the button).

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/global_scene.h"
#include "content/ui/ui_paths.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_driver.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/math_helper.h"
#include "game/core/scene_extensions.h"
#include "game/core/task_component.h"
#include "game/economy/limit_scene.h"
#include "game/economy/player_component.h"
#include "game/economy/prohit_helper.h"
#include "game/economy/record_store.h"
#include "game/economy/toast.h"
#include "game/play/game_scene.h"
#include "game/play/player_input.h"
#include "game/play/player_scene.h"
#include "game/ui/panels/ui_offline_prohit.h"
#include "game/ui/panels/ui_store.h"
#include "game/ui/ui_main.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_start.h"
#include "game/ui/ui_tip.h"
#include "support/login.h"

namespace paths = content::ui::paths;

namespace game {
namespace {

// Drives the start, main and tip panels in a newly built scene and checks them against the
// player's record. A test runs a frame or logs in, then causes a change through a driver tap, a
// setter on the player component or an event sent by hand, and reads the result from the panels'
// public fields. Timed effects are crossed by stepping game time in frames of this length. Panels,
// player and events are reached through Instance() singletons, so the helpers follow the world
// built last, which need not be the fixture's own.
constexpr float kStep = 1.0f / 60.0f;

// GoogleTest constructs a new fixture for each test, so the world, its clock and the record start
// afresh. The stderr switch outlives the fixture, which is why TearDown turns it back on.
class Screens : public ::testing::Test {
 protected:
  // The clock is pinned before the scene is built, so code that runs during the build already sees
  // noon. The driver comes last because it needs Global/UIRoot, which BuildGlobal creates.
  void SetUp() override {
    engine::log::SetStderr(false);
    world.GetClock().SetFixed(engine::DateTime::FromCivil(2026, 3, 1, 12, 0, 0));
    content::BuildGlobal(world);
    ui = engine::UiDriver(world, world.Find("Global/UIRoot"));
  }
  void TearDown() override { engine::log::SetStderr(true); }

  void LogIn() { testing_support::LogIn(world, kStep); }
  /// Frames for `seconds` of game time, the clock advancing with them.
  void Run(float seconds) {
    // Rounds to the nearest frame count: in floats seconds / kStep can land just under a whole
    // number, and a plain cast would then lose a frame. 1.3 s gives 78 frames and Run(kStep) gives
    // exactly one.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) {
      // The limit countdown is measured against the clock, while frames are given a delta, so both
      // must move by the same step. The clock goes first so that the frame sees the new time.
      world.GetClock().Advance(kStep);
      world.Frame(kStep);
    }
  }
  // These helpers dereference the lookup unchecked, so the panel must be registered before the
  // call. They look it up anew each time and keep no pointer.
  UIMain& Main() { return *UIManager::Instance()->Get<UIMain>(); }
  UIStart& Start() { return *UIManager::Instance()->Get<UIStart>(); }
  UITip& Tip() { return *UIManager::Instance()->Get<UITip>(); }
  UserData& Record() { return PlayerComponent::Instance()->GetUserData(); }
  PlayerComponent& Player() { return *PlayerComponent::Instance(); }
  // Counts direct children only, not deeper descendants. An object marked for destruction can
  // still be listed under its parent, so it is left out and an effect counts as gone once its
  // destruction is requested.
  int Children(const engine::SceneObject& o, std::string_view name) {
    int n = 0;
    for (engine::Transform* c : o.GetTransform().Children())
      n += c->Owner().Name() == name && !c->Owner().IsDestroyPending();
    return n;
  }

  // Must stay declared above `ui`: members are constructed in declaration order and the driver's
  // initializer uses the world. The null root there only holds until SetUp assigns a driver with
  // the real one.
  engine::World world{5};
  engine::UiDriver ui{world, nullptr};
};

// ---- Panel base and registries ---------------------------------------------------------------

TEST_F(Screens, RegistriesHoldOnePanelPerClassAndLogWhatTheyLack) {
  Run(kStep);
  UIManager& manager = *UIManager::Instance();
  EXPECT_EQ(manager.Registry().Count(), 3u);
  EXPECT_NE(manager.Get<UIStart>(), nullptr);
  engine::log::Capture log;
  EXPECT_EQ(manager.Get<UIStore>(), nullptr);  // a sub-panel is not in the top registry
  EXPECT_TRUE(log.Contains("找不到UI:UIStore"));
  manager.Add(Tip());  // a second registration of a class is refused
  EXPECT_TRUE(log.Contains("已存在UITip"));
  EXPECT_EQ(manager.Registry().Count(), 3u);
}

// The panels' step refuses a world the start-up has not furnished, in every build: the error
// names each /Global part that is missing and no panel's OnInit runs.
TEST(PanelContext, ThePanelsStepNamesWhatTheWorldLacks) {
  struct Case {
    const char* name;
    bool player, bus, tasks;
    std::vector<std::string> named, notNamed;
  };
  const Case cases[] = {
      {"nothing", false, false, false, {"PlayerComponent", "event bus", "scheduler"}, {}},
      {"a player whose Init has not run",
       true,
       true,
       true,
       {"PlayerComponent's record"},
       {"event bus", "scheduler"}},
      {"no player", false, true, true, {"a PlayerComponent"}, {"event bus", "scheduler"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::log::SetStderr(false);
    engine::World world{1};
    engine::SceneObject& global = world.CreateObject("Global");
    if (c.player) global.AddComponent<PlayerComponent>();
    if (c.bus) global.AddComponent<EventComponent>();
    if (c.tasks) global.AddComponent<TaskComponent>();
    engine::SceneObject& root = world.CreateObject("UIRoot");
    SceneExtensions::SetParent(root, &global, false);
    UITip& tip = world.CreateObject("UITip").AddComponent<UITip>();
    SceneExtensions::SetParent(tip.Owner(), &root, false);
    UIManager& manager = global.AddComponent<UIManager>();
    try {
      manager.Init();
      ADD_FAILURE() << "Init accepted the world";
    } catch (const std::logic_error& e) {
      const std::string what = e.what();
      for (const std::string& part : c.named) EXPECT_NE(what.find(part), std::string::npos) << what;
      for (const std::string& part : c.notNamed)
        EXPECT_EQ(what.find(part), std::string::npos) << what;
    }
    EXPECT_EQ(manager.Registry().Count(), 0u);  // nothing registered, no OnInit run
    engine::log::SetStderr(true);
  }
}

// Each show schedules its own close about 1.5 s later, and a later show does not cancel an earlier
// close. With shows at 0 s and 1.0 s, the closes fall near 1.5 s and 2.5 s.
TEST_F(Screens, TwoToastsInQuickSuccessionShareTheFirstClose) {
  LogIn();
  Toast("金币不足");
  EXPECT_TRUE(Tip().Owner().ActiveSelf());
  EXPECT_EQ(Tip().text->GetText(), "金币不足");
  Run(1.0f);
  Tip().OnShow(UiArg(12));  // not a string: its text form
  EXPECT_EQ(Tip().text->GetText(), "12");
  // 60 + 32 frames put the time at about 1.53 s, just past the first close, so the second text was
  // up for only half a second.
  Run(0.5f + 2 * kStep);  // the first toast's close hides the second early
  EXPECT_FALSE(Tip().Owner().ActiveSelf());
  // Now at about 2.73 s, past the second close as well, which must do no harm to a panel already
  // hidden.
  Run(1.2f);  // the second close finds it hidden
  EXPECT_FALSE(Tip().Owner().ActiveSelf());
}

// ---- Start screen ----------------------------------------------------------------------------

TEST_F(Screens, TheStartScreenKeepsTouchesOffTheFieldUntilLoginStartsPlay) {
  Run(kStep);
  EXPECT_TRUE(Start().Owner().ActiveSelf());
  EXPECT_FALSE(PlayerInput::Instance()->Enabled());
  EXPECT_FALSE(Main().Owner().ActiveSelf());
  // A tap on the field hits the start screen.
  EXPECT_NE(engine::UiDriver::PathOf(*world.System<engine::UiSystem>().Raycast({360, 640}))
                .find("UIStart"),
            std::string::npos);
  // Tapped before the splash has gone: the bar runs at once; the splash still goes at 3 s.
  ui.Tap(paths::LoginButton);
  EXPECT_TRUE(Start().progress->ActiveSelf());
  EXPECT_FALSE(Start().loginButton->Owner().ActiveSelf());
  EXPECT_TRUE(Start().startImage->Owner().ActiveSelf());
  EXPECT_EQ(Record().sliceNum, 0);
  // The bar full: play has started under the loading screen, which lifts a moment later.
  Run(UIStart::kLoginLoadSeconds + 0.05f);
  EXPECT_TRUE(Main().Owner().ActiveSelf());
  EXPECT_TRUE(Start().Owner().ActiveSelf());
  EXPECT_FALSE(PlayerInput::Instance()->Enabled());
  Run(UIStart::kLoginCoverSeconds);
  EXPECT_FALSE(Start().Owner().ActiveSelf());
  EXPECT_TRUE(PlayerInput::Instance()->Enabled());
  EXPECT_TRUE(Main().Owner().ActiveSelf());
  EXPECT_EQ(Main().balance.goldText->GetText(),
            MathHelper::ToGoldUnitStr(Record().Current().goldNumber));
  Run(1.75f);
  EXPECT_FALSE(Start().startImage->Owner().ActiveSelf());
}

TEST_F(Screens, AFirstRunOpensNoOfflinePanelAndALaterRunAsksForOne) {
  LogIn();
  EXPECT_FALSE(Main().Get<UIOfflineProhit>()->Owner().ActiveSelf());
  // A later run: the record carries the time it was left.
  engine::World second{6};
  second.GetClock().SetFixed(engine::DateTime::FromCivil(2026, 3, 1, 12, 0, 0));
  content::BuildGlobal(second);
  second.Frame(kStep);
  UserData& record = PlayerComponent::Instance()->GetUserData();
  record.offLineTime = engine::DateTime::FromCivil(2026, 3, 1, 11, 0, 0);
  testing_support::LogIn(second, kStep);
  EXPECT_TRUE(UIManager::Instance()->Get<UIMain>()->Get<UIOfflineProhit>()->Owner().ActiveSelf());
  // Its card slides up into place; the dim layer behind it covers the screen from the start
  // and only fades in.
  auto& ui = second.System<engine::UiSystem>();
  const engine::Rect dim = ui.ScreenRect(*second.Find("Global/UIRoot/UIMain/UIOfflineProhit/Dim"));
  EXPECT_LE(dim.min.y, 0.5f);
  EXPECT_GE(dim.max.y, second.Screen().height - 0.5f);
  const engine::Rect card =
      ui.ScreenRect(*second.Find("Global/UIRoot/UIMain/UIOfflineProhit/Card"));
  EXPECT_LT(card.max.y, second.Screen().height * 0.5f) << "the card starts below its place";
}

// A dialog's dim layer covers the screen for the whole of its opening and its closing and only
// fades; the card alone pops in and drops out. Once the close has begun the dialog takes no tap.
TEST_F(Screens, ADialogsDimLayerFadesWhereItIsWhileItsCardComesAndGoes) {
  LogIn();
  struct Case {
    const char* open;
    const char* panel;
    const char* close;
  };
  for (const Case& c : {Case{paths::SettingButton, "UIMain/UISetting", "Card/CloseButton"},
                        Case{paths::TransLifeButton, paths::TransLife, "Card/CloseButton"}}) {
    SCOPED_TRACE(c.panel);
    auto& uiSystem = world.System<engine::UiSystem>();
    const engine::SceneObject* panel = ui.Find(c.panel);
    const engine::SceneObject* dim = ui.Find(std::string(c.panel) + "/Dim");
    const engine::SceneObject* card = ui.Find(std::string(c.panel) + "/Card");
    ASSERT_TRUE(panel && dim && card);
    // The dim layer's drawn alpha, and whether it covers the whole screen where it is drawn.
    auto dimAlpha = [&] {
      for (const engine::UiElement& e : uiSystem.VisibleElements())
        if (e.object == dim) {
          EXPECT_LE(e.rect.min.y, 0.5f);
          EXPECT_GE(e.rect.max.y, world.Screen().height - 0.5f);
          EXPECT_LE(e.rect.min.x, 0.5f);
          EXPECT_GE(e.rect.max.x, world.Screen().width - 0.5f);
          return e.alpha;
        }
      return 0.0f;
    };
    ui.Tap(c.open);
    Run(0.5f);
    ASSERT_TRUE(panel->ActiveSelf());
    uiSystem.Layout();
    const float shown = dimAlpha();
    const engine::Rect rest = uiSystem.ScreenRect(*card);
    EXPECT_GT(shown, 0.3f);
    ui.Tap((std::string(c.panel) + "/" + c.close).c_str());
    Run(0.25f);
    ASSERT_TRUE(panel->ActiveSelf()) << "still closing";
    const float closing = dimAlpha();
    EXPECT_GT(closing, 0.0f);
    EXPECT_LT(closing, shown);
    EXPECT_LT(uiSystem.ScreenRect(*card).max.y, rest.max.y - 1.0f) << "the card drops";
    const engine::SceneObject* under = uiSystem.Raycast(uiSystem.ScreenRect(*card).Center());
    const std::string hit = under ? engine::UiDriver::PathOf(*under) : "the play field";
    EXPECT_EQ(hit.find(c.panel), std::string::npos) << hit;
    Run(0.3f);
    EXPECT_FALSE(panel->ActiveSelf());
    // Opened again, it comes up whole: its card at its place, its dim as dark as before.
    ui.Tap(c.open);
    Run(0.5f);
    uiSystem.Layout();
    EXPECT_NEAR(dimAlpha(), shown, 0.01f);
    EXPECT_NEAR(uiSystem.ScreenRect(*card).Center().y, rest.Center().y, 0.5f);
    ui.Tap((std::string(c.panel) + "/" + c.close).c_str());
    Run(0.6f);
  }
}

// ---- Main screen -----------------------------------------------------------------------------

TEST_F(Screens, FingerHintsShowForTwoSecondsAndCoolDownForSeven) {
  LogIn();
  const double price = ProhitHelper::GetTransLifeGold(Record().Current().transLifeLv);
  // ChangeGold sets the balance rather than adding to it. Exactly the price is enough to bring up
  // the hint.
  Player().ChangeGold(0, price);
  EXPECT_TRUE(Main().isTransFinger);
  EXPECT_TRUE(Main().isGoldFinger);
  EXPECT_EQ(Children(Main().Owner(), "FingerEffect"), 2);  // the reincarnation and the slice card
  EXPECT_GT(world.System<engine::TweenSystem>().CountFor(Main().transLifeButton->Owner()), 0);
  Run(2.1f);
  EXPECT_EQ(Children(Main().Owner(), "FingerEffect"), 0);
  Player().ChangeGold(0, price * 2);  // within the cool-down: no new hint
  EXPECT_EQ(Children(Main().Owner(), "FingerEffect"), 0);
  // 2.1 + 5.0 = 7.1 s since the hints appeared: the seven seconds run from the showing of a hint,
  // not from its disappearance.
  Run(5.0f);
  EXPECT_FALSE(Main().isTransFinger);
  // The cool-down's end shows nothing by itself; it takes another gold change to bring the hints
  // back.
  Player().ChangeGold(0, price * 3);
  EXPECT_EQ(Children(Main().Owner(), "FingerEffect"), 2);
  // A refresh stops the reincarnation pulse.
  EventComponent::Instance()->SendEvent(EventID::InitScene, Record().GetPlayerDataPtr(0));
  EXPECT_EQ(world.System<engine::TweenSystem>().CountFor(Main().transLifeButton->Owner()), 0);
}

TEST_F(Screens, FingerHintsPointAtTheirTargetsFromTheFirstFrameTheyShow) {
  // The hints come up in the frame the gold arrives, before a layout has placed the buttons
  // and cards anew: at login, and here right after the window turned (the right column and
  // the upgrade bar move).
  LogIn();
  world.SetScreen({1280, 720});
  const double price = ProhitHelper::GetTransLifeGold(Record().Current().transLifeLv);
  Player().ChangeGold(0, price);
  auto& ui = world.System<engine::UiSystem>();
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    ui.Layout();
    std::vector<engine::vec2> tips;  // the fingers' pivots: their tips
    for (engine::Transform* c : Main().Owner().GetTransform().Children())
      if (c->Owner().Name() == "FingerEffect" && c->Owner().ActiveSelf())
        tips.push_back(ui.LocalToScreen(*c, engine::vec2(0.0f)));
    ASSERT_EQ(tips.size(), 2u);
    const engine::Rect button = ui.ScreenRect(Main().transLifeButton->Owner());
    const engine::Rect card =
        ui.ScreenRect(*world.Find("Global/UIRoot/UIMain/UIProhit/Row1/SliceProhit"));
    EXPECT_TRUE(button.Contains(tips[0]) || button.Contains(tips[1])) << "reincarnation";
    EXPECT_TRUE(card.Contains(tips[0]) || card.Contains(tips[1])) << "slice card";
    Run(kStep);
  }
}

TEST_F(Screens, TheMultipleShowsOneImagePerDigit) {
  LogIn();
  struct Case {
    int multiple;
    std::vector<const char*> faces;
  };
  // The cases cross each change in digit count (9 to 10, 99 to 100) and share one screen, so order
  // matters: the 7 after 1000 proves that three images left over from the longer number are hidden
  // again.
  const Case cases[] = {{9, {"digit_9"}},
                        {10, {"digit_1", "digit_0"}},
                        {99, {"digit_9", "digit_9"}},
                        {100, {"digit_1", "digit_0", "digit_0"}},
                        {1000, {"digit_1", "digit_0", "digit_0", "digit_0"}},
                        {7, {"digit_7"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiple);
    Player().ChangeGoldMultiple(0, c.multiple);
    std::vector<std::string> shown;
    for (const auto& img : Main().GoldMultiImages())
      if (img->Owner().ActiveSelf()) shown.push_back(img->sprite->name);
    // Converted to strings so that the names are compared by content; comparing the char pointers
    // would compare addresses. The order counts too, leading digit first.
    EXPECT_EQ(shown, std::vector<std::string>(c.faces.begin(), c.faces.end()));
  }
}

TEST_F(Screens, BoxProgressFillsAndTogglesItsMarkers) {
  LogIn();
  // The markers are siblings of the fill image, so they are looked up from its parent.
  engine::SceneObject& bar = *Main().boxNumberSlider->Owner().Parent();
  auto marker = [&](const char* name) {
    return bar.GetTransform().Find(name)->Owner().ActiveSelf();
  };
  struct Case {
    int box;
    bool carrot1, carrot2;
  };
  // From both shown: 100 hides the first, 150 changes only the bar, 200 hides both, 300 shows.
  for (Case c : {Case{100, false, true}, Case{150, false, true}, Case{200, false, false},
                 Case{300, true, true}}) {
    SCOPED_TRACE(c.box);
    Player().ChangeBoxNumber(0, c.box);
    // A full bar is 300: 100 fills a third, 150 half and 300 all of it.
    EXPECT_FLOAT_EQ(Main().boxNumberSlider->FillAmount(), c.box / 300.0f);
    EXPECT_EQ(marker("Carrot1"), c.carrot1);
    EXPECT_EQ(marker("Carrot2"), c.carrot2);
  }
}

TEST_F(Screens, APerfectSliceFloatsTwiceTheAmountInThePerfectColour) {
  LogIn();
  PlayerData& scene = Record().Current();
  scene.sliceProhit = 125;
  auto floatAt = [&](int kind, engine::vec3 at) -> engine::SceneObject* {
    EventComponent::Instance()->SendEvent(EventID::SliceProhit, kind, at);
    engine::SceneObject* tip = &Main().GetTransform().GetChild(0)->Owner();  // first sibling
    return tip->Name() == "SliceGoldTip" ? tip : nullptr;
  };
  engine::SceneObject* perfect = floatAt(1, {300, 500, 0});
  ASSERT_NE(perfect, nullptr);
  auto* text = perfect->GetTransform().Find("Text")->Owner().GetComponent<engine::Text>();
  EXPECT_EQ(text->GetText(), MathHelper::ToGoldUnitStr(250));
  EXPECT_EQ(text->color, Main().perfectColor);
  EXPECT_TRUE(perfect->GetTransform().Find("Perfect")->Owner().ActiveSelf());
  engine::SceneObject* normal = floatAt(0, {300, 900, 0});  // far from the first
  ASSERT_NE(normal, nullptr);
  ASSERT_NE(normal, perfect);
  auto* plain = normal->GetTransform().Find("Text")->Owner().GetComponent<engine::Text>();
  EXPECT_EQ(plain->GetText(), MathHelper::ToGoldUnitStr(125));
  EXPECT_EQ(plain->color, engine::vec4(1.0f));
  EXPECT_FALSE(normal->GetTransform().Find("Perfect")->Owner().ActiveSelf());
  // They rise and go after half a second.
  const engine::Ref<engine::SceneObject> gone(normal);
  Run(0.6f);
  EXPECT_FALSE(gone);
}

TEST_F(Screens, QuickSlicesAtOneCutJoinOneFloatThatShowsTheirSumOverTheRipples) {
  LogIn();
  Record().Current().sliceProhit = 10;
  // Touches and cuts every 0.1 s at nearly the same place, as a player tapping fast (the bus's
  // events, so that the knife's own cuts elsewhere stay out): one float at a time near the cut,
  // showing all that its slices credited, every ripple under it.
  double credited = 0;
  engine::Ref<engine::SceneObject> joined;
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EventComponent::Instance()->SendEvent(EventID::PointClick, engine::vec2(360, 640));
    const int kind = k % 3 == 0 ? 1 : 0;
    credited += kind == 1 ? 20 : 10;
    EventComponent::Instance()->SendEvent(EventID::SliceProhit, kind,
                                          engine::vec3(360 + 4 * k, 600 - 3 * k, 0));
    ASSERT_EQ(Children(Main().Owner(), "SliceGoldTip"), 1);
    int tip = -1, lastRipple = -1, index = 0;
    for (engine::Transform* c : Main().GetTransform().Children()) {
      if (c->Owner().Name() == "SliceGoldTip" && !c->Owner().IsDestroyPending()) tip = index;
      if (c->Owner().Name() == "ClickEffect" && !c->Owner().IsDestroyPending()) lastRipple = index;
      ++index;
    }
    EXPECT_LT(lastRipple, tip) << "ripples are drawn before (under) the float";
    engine::SceneObject& f = Main().GetTransform().GetChild(tip)->Owner();
    if (k == 0) joined = engine::Ref<engine::SceneObject>(f);
    EXPECT_EQ(joined.Get(), &f) << "the same float all along";
    EXPECT_EQ(f.GetTransform().Find("Text")->Owner().GetComponent<engine::Text>()->GetText(),
              MathHelper::ToGoldUnitStr(credited));
    EXPECT_EQ(f.GetTransform().Find("Perfect")->Owner().ActiveSelf(), kind == 1)
        << "the newest slice decides the face";
    Run(0.1f);
  }
  // Once the cuts stop, the float rises and goes like any other.
  Run(0.6f);
  EXPECT_FALSE(joined);
}

TEST_F(Screens, AGrantCountsTheGoldUpAndBurstsCoinsToTheCounterWhereASliceDoesNot) {
  LogIn();
  PlayerData& scene = Record().Current();
  scene.sliceProhit = 10;
  const auto shown = [&] { return Main().balance.goldText->GetText(); };
  // A slice's worth shows at once and flies nothing.
  Player().ChangeGold(0, scene.goldNumber + 10);
  EXPECT_EQ(shown(), MathHelper::ToGoldUnitStr(scene.goldNumber));
  EXPECT_EQ(Children(Main().Owner(), "FlyCoin"), 0);
  // An hour's grant counts up: part way after a few frames, all of it after the count.
  const double before = scene.goldNumber;
  Player().ChangeGold(0, before + 1.0e6);
  EXPECT_EQ(Children(Main().Owner(), "FlyCoin"), UIMain::kBurstCoins);
  Run(0.1f);
  EXPECT_NE(shown(), MathHelper::ToGoldUnitStr(scene.goldNumber));
  EXPECT_NE(shown(), MathHelper::ToGoldUnitStr(before));
  Player().ChangeGold(0, scene.goldNumber + 10);  // a slice during the count joins it
  EXPECT_NE(shown(), MathHelper::ToGoldUnitStr(scene.goldNumber));
  EXPECT_EQ(Children(Main().Owner(), "FlyCoin"), UIMain::kBurstCoins) << "no second burst";
  Run(UIMain::kCountSeconds);
  EXPECT_EQ(shown(), MathHelper::ToGoldUnitStr(scene.goldNumber));
  Run(UIMain::kCoinSeconds + UIMain::kBurstCoins * UIMain::kCoinStagger);
  EXPECT_EQ(Children(Main().Owner(), "FlyCoin"), 0) << "the coins reached the counter and went";
  // A purchase shows at once, even during a count.
  Player().ChangeGold(0, scene.goldNumber + 1.0e7);
  Player().ChangeGold(0, 5);
  EXPECT_EQ(shown(), MathHelper::ToGoldUnitStr(5));
  Run(UIMain::kCountSeconds);
  EXPECT_EQ(shown(), MathHelper::ToGoldUnitStr(scene.goldNumber));
}

TEST_F(Screens, APerfectSlicesMarkPopsIn) {
  LogIn();
  EventComponent::Instance()->SendEvent(EventID::SliceProhit, 1, engine::vec3(300, 500, 0));
  engine::SceneObject& tip = Main().GetTransform().GetChild(0)->Owner();
  engine::Transform& mark = *tip.GetTransform().Find("Perfect");
  EXPECT_LT(mark.LocalScale().x, 0.5f);
  Run(UIMain::kPerfectPopSeconds + 0.05f);
  EXPECT_NEAR(mark.LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(Screens, ATouchLeavesARippleThatGoes) {
  LogIn();
  ui.TapScreen({200, 300});
  EXPECT_GE(Children(Main().Owner(), "ClickEffect"), 1);
  Run(0.2f);
  EXPECT_EQ(Children(Main().Owner(), "ClickEffect"), 0);
}

TEST_F(Screens, TouchesReuseTheRipplesThatWent) {
  LogIn();
  const auto ripples = [&] {
    std::set<std::uint64_t> ids;  // slot and generation: a new object is never an old one
    for (engine::Transform* c : Main().GetTransform().Children())
      if (c->Owner().Name() == "ClickEffect" && !c->Owner().IsDestroyPending()) {
        const engine::Handle h = c->Owner().GetHandle();
        ids.insert(std::uint64_t{h.index} << 32 | h.generation);
      }
    return ids;
  };
  ui.TapScreen({200, 300});
  const std::set<std::uint64_t> first = ripples();
  ASSERT_FALSE(first.empty());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Run(0.2f);
    ASSERT_TRUE(ripples().empty()) << "gone";
    ui.TapScreen({200, 300});
    const std::set<std::uint64_t> again = ripples();
    EXPECT_EQ(again.size(), first.size());
    EXPECT_TRUE(std::includes(first.begin(), first.end(), again.begin(), again.end()))
        << "the same objects again, none made";
  }
}

TEST_F(Screens, RefreshesKeepOneLimitCountdown) {
  LogIn();
  Record().isOpenLitmit = true;
  Record().limitEndTime = world.GetClock().Now().AddSeconds(3 * 3600 + 125);
  TaskComponent& tasks = *TaskComponent::Instance();
  EventComponent::Instance()->SendEvent(EventID::InitScene, Record().GetPlayerDataPtr(0));
  // The baseline is taken after the first refresh, which may start the countdown task. If each
  // refresh added another, the four below would raise the count by four.
  const std::size_t running = tasks.Tasks().size();
  for (int i = 0; i < 4; ++i)
    EventComponent::Instance()->SendEvent(EventID::InitScene, Record().GetPlayerDataPtr(0));
  EXPECT_EQ(tasks.Tasks().size(), running);
  EXPECT_TRUE(Main().limitButton->Owner().ActiveSelf());
  Run(1.0f + kStep);  // the first text is written at the first tick
  // After 61 frames about 10923.98 of the 10925 seconds remain; 10923 = 3 * 3600 + 2 * 60 + 3.
  EXPECT_EQ(Main().limitTimeText->GetText(), "3时:2分:3秒");  // 3:02:05 less a second, truncated
}

// The splash and its title belong to the start; a scene switch's loading screen is the dimmed
// field with a coin and the bar.
TEST_F(Screens, ASceneSwitchShowsTheLoadingScreenNotTheSplash) {
  // What of the start screen shows: the splash picture, the title, the coin, the bar.
  const auto shown = [&] {
    std::vector<std::string> seen;
    std::vector<engine::SceneObject*> open{&Start().Owner()};
    while (!open.empty()) {
      engine::SceneObject* o = open.back();
      open.pop_back();
      if (!o->ActiveInHierarchy()) continue;
      if (auto* image = o->GetComponent<engine::Image>();
          image && image->sprite &&
          (image->sprite->name == "splash" || image->sprite->name == "icon_gold"))
        seen.push_back(image->sprite->name);
      if (auto* text = o->GetComponent<engine::Text>(); text && text->GetText() == "水果切切乐")
        seen.push_back("title");
      if (o->Name() == "ProgressBar") seen.push_back("bar");
      for (engine::Transform* c : o->GetTransform().Children()) open.push_back(&c->Owner());
    }
    std::sort(seen.begin(), seen.end());
    return seen;
  };
  world.Frame(kStep);
  EXPECT_EQ(shown(), (std::vector<std::string>{"splash", "splash", "title", "title"}));
  LogIn();
  Record().isOpenLitmit = true;
  Record().limitEndTime = world.GetClock().Now().AddSeconds(600);
  EventComponent::Instance()->SendEvent(EventID::ChangeLimitSceneOpen, Record());
  ui.Tap("UIMain/RightColumn/LimitButton");
  ASSERT_TRUE(Start().Owner().ActiveSelf());
  EXPECT_EQ(shown(), (std::vector<std::string>{"bar", "icon_gold"}));
  const engine::vec4 dim = Start().Owner().GetComponent<engine::Image>()->color;
  EXPECT_LT(dim.w, 1.0f) << "the field shows through";
  EXPECT_LT(dim.x + dim.y + dim.z, 0.3f) << "darkened";
  Run(1.6f);
  EXPECT_EQ(Record().currentScene, 1);
}

TEST_F(Screens, TheLimitedSceneIsEnteredBehindTheLoadingScreenAndLeftWhenItsTimeEnds) {
  LogIn();
  Record().isOpenLitmit = true;
  Record().limitEndTime = world.GetClock().Now().AddSeconds(6);
  Player().OpenLimitScene();  // sends ChangeLimitSceneOpen: the button shows
  Record().limitEndTime = world.GetClock().Now().AddSeconds(6);
  EventComponent::Instance()->SendEvent(EventID::ChangeLimitSceneOpen, Record());
  ui.Tap(paths::LimitButton);
  EXPECT_TRUE(Start().Owner().ActiveSelf());  // the loading screen
  EXPECT_FALSE(PlayerInput::Instance()->Enabled());
  Run(1.6f);
  EXPECT_EQ(Record().currentScene, 1);
  EXPECT_FALSE(Start().Owner().ActiveSelf());
  EXPECT_TRUE(Main().limitExitButton->Owner().ActiveSelf());
  EXPECT_FALSE(Main().shopButton->Owner().ActiveSelf());
  EXPECT_EQ(Main().limitButton->Owner().GetComponent<engine::Image>()->sprite,
            Main().limitButtonSprites[1]);
  // The limited time runs out: the loading screen for 1.5 s, then the main scene.
  Run(5.0f);
  EXPECT_FALSE(Record().isOpenLitmit);
  EXPECT_TRUE(Start().Owner().ActiveSelf());
  Run(1.6f);
  EXPECT_EQ(Record().currentScene, 0);
  EXPECT_FALSE(Main().limitExitButton->Owner().ActiveSelf());
  EXPECT_TRUE(Main().shopButton->Owner().ActiveSelf());
  EXPECT_FALSE(Main().limitButton->Owner().ActiveSelf());
}

/// A store that hands out one record and keeps what is saved.
struct GivenRecord : RecordStore {
  explicit GivenRecord(UserData r) : record(std::move(r)) {}
  std::unique_ptr<UserData> Load() override { return std::make_unique<UserData>(record); }
  bool Save(const UserData&) override { return true; }
  UserData record;
};

// A record carried forward by a calendar ahead of this clock (a headless run's follows game
// time): its stamps lie hours after now. The countdown shows no more than the scene's two days
// and a start from it is the same whenever it happens before those stamps.
TEST(StampsAhead, AStartFromARecordSavedLaterThanNowIsRepeatable) {
  engine::log::SetStderr(false);
  const engine::DateTime saved = engine::DateTime::FromCivil(2026, 3, 1, 15, 0, 0);
  UserData record;
  record.offLineTime = saved;  // three hours of headless play after the unlock at 12:17
  record.litmitTime = saved.AddSeconds(-(2 * 3600 + 43 * 60));
  record.limitEndTime = record.litmitTime.AddDays(LimitSceneHelper::kOpenDays);
  record.isOpenLitmit = true;
  record[0].goldNumber = 1234;
  std::vector<std::string> seen;
  for (const int hour : {12, 13, 14}) {  // a window opened at 12:00, 13:00, 14:00
    SCOPED_TRACE(hour);
    engine::World world{7};
    world.GetClock().SetFixed(engine::DateTime::FromCivil(2026, 3, 1, hour, 0, 0));
    content::BuildGlobal(world);
    PlayerComponent::Instance()->SetRecordStore(std::make_shared<GivenRecord>(record));
    testing_support::LogIn(world, kStep);
    engine::UiDriver ui(world, world.Find("Global/UIRoot"));
    UIMain& main = *UIManager::Instance()->Get<UIMain>();
    EXPECT_FALSE(main.Get<UIOfflineProhit>()->Owner().ActiveSelf()) << "no time away";
    for (int i = 0; i < 70; ++i) world.Frame(kStep);
    seen.push_back(main.limitTimeText->GetText());
    ui.Tap("UIMain/RightColumn/LimitButton");
    for (int i = 0; i < 100; ++i) world.Frame(kStep);
    seen.push_back(std::to_string(PlayerComponent::Instance()->GetUserData().currentScene));
  }
  // The scene has 45 h 17 min left, as when the record was saved; it is entered each time.
  EXPECT_EQ(seen, (std::vector<std::string>{"45时:17分:0秒", "1", "45时:17分:0秒", "1",
                                            "45时:17分:0秒", "1"}));
  engine::log::SetStderr(true);
}

// The same record under a clock that runs, as a window's does: the seconds on the start screen
// and under the loading bar are not time away either, since the record's calendar ends at this
// start.
TEST(StampsAhead, ARecordSavedLaterThanNowOffersNoOfflineIncomeWhileTheClockRuns) {
  engine::log::SetStderr(false);
  UserData record;
  record.offLineTime = engine::DateTime::FromCivil(2026, 3, 1, 15, 0, 0);
  record.limitHours = 2;
  engine::World world{7};
  world.GetClock().FollowFrames(engine::DateTime::FromCivil(2026, 3, 1, 12, 0, 0));
  content::BuildGlobal(world);
  PlayerComponent::Instance()->SetRecordStore(std::make_shared<GivenRecord>(record));
  for (int i = 0; i < 120; ++i) world.Frame(kStep);  // two seconds on the start screen
  testing_support::LogIn(world, kStep);
  UIMain& main = *UIManager::Instance()->Get<UIMain>();
  EXPECT_FALSE(main.Get<UIOfflineProhit>()->Owner().ActiveSelf()) << "no time away";
  engine::log::SetStderr(true);
}

// ---- Window sizes ---------------------------------------------------------------------------

// The knife walks along the fruit in front of the right column: wherever it is on its way, at
// each window size, its handle stays clear of the column's labels (it ran under "设置" and the
// labels below it), with all five buttons shown.
TEST_F(Screens, TheKnifeStaysClearOfTheRightColumnsLabelsAtEverySize) {
  LogIn();
  SetActive(Main().superShopButton, true);
  SetActive(Main().limitButton, true);
  auto& uiSystem = world.System<engine::UiSystem>();
  GameScene* play = GameScene::In(world);
  ASSERT_NE(play, nullptr);
  for (const engine::World::ScreenSize size :
       {engine::World::ScreenSize{720, 1280}, engine::World::ScreenSize{1080, 1920},
        engine::World::ScreenSize{1280, 720}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    world.SetScreen(size);
    const engine::Camera& camera = *engine::Camera::Main(world);
    for (int step = 0; step < 40; ++step) {  // four seconds: the knife's walk and its chops
      Run(0.1f);
      PlayerScene* station = play->CurrentScene.Get();
      engine::SceneObject* knife = station ? station->curKnife.Get() : nullptr;
      ASSERT_NE(knife, nullptr);
      // The knife's screen box: its meshes' bounds, every corner projected.
      engine::Rect box{engine::vec2(1e9f), engine::vec2(-1e9f)};
      for (engine::MeshRenderer* r : knife->ComponentsInTree<engine::MeshRenderer>()) {
        if (!r->mesh || !r->Owner().ActiveInHierarchy()) continue;
        const engine::Bounds& b = r->mesh->bounds;
        for (int c = 0; c < 8; ++c) {
          const engine::vec3 corner =
              b.center + b.extents * engine::vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
          const engine::vec2 p(
              camera.WorldToScreenPoint(r->Owner().GetTransform().TransformPoint(corner)));
          box.min = glm::min(box.min, p);
          box.max = glm::max(box.max, p);
        }
      }
      for (const engine::UiElement& e : uiSystem.VisibleElements()) {
        if (e.kind != engine::UiElement::Kind::kText) continue;
        const std::string path = engine::UiDriver::PathOf(*e.object);
        if (path.find("RightColumn") == std::string::npos) continue;
        const bool meet = e.ink.min.x < box.max.x && box.min.x < e.ink.max.x &&
                          e.ink.min.y < box.max.y && box.min.y < e.ink.max.y;
        EXPECT_FALSE(meet) << path << " at " << step * 0.1f << " s: knife to x " << box.max.x
                           << ", label from x " << e.ink.min.x;
      }
    }
  }
}

// At each window size every visible graphic of the start and main screens is on the screen,
// every text fits its box, and every button is big enough for a thumb.
TEST_F(Screens, EveryWindowSizeKeepsTheScreensOnScreenAndReadable) {
  auto check = [&](const char* screen) {
    SCOPED_TRACE(screen);
    auto& uiSystem = world.System<engine::UiSystem>();
    uiSystem.Layout();
    const engine::World::ScreenSize size = world.Screen();
    const auto graphics = world.Find("Global/UIRoot")->ComponentsInTree<engine::Graphic>();
    EXPECT_GE(graphics.size(), 7u);
    for (auto* g : graphics) {
      const engine::SceneObject& o = g->Owner();
      const std::string path = engine::UiDriver::PathOf(o);
      const engine::Rect r = uiSystem.ScreenRect(o);
      // A backdrop covers the whole screen and may be cut at two of its sides.
      const bool backdrop = r.min.x <= 0.5f && r.min.y <= 0.5f && r.max.x >= size.width - 0.5f &&
                            r.max.y >= size.height - 0.5f;
      if (backdrop) continue;
      EXPECT_GE(r.min.x, -0.5f) << path;
      EXPECT_GE(r.min.y, -0.5f) << path;
      EXPECT_LE(r.max.x, size.width + 0.5f) << path;
      EXPECT_LE(r.max.y, size.height + 0.5f) << path;
      if (auto* t = dynamic_cast<engine::Text*>(g); t && !t->GetText().empty()) {
        const engine::vec2 box = o.GetComponent<engine::UiRect>()->Size();
        const engine::vec2 need = t->PreferredSize(t->wrap ? box.x : 0.0f);
        EXPECT_LE(need.x, box.x + 1) << path << " \"" << t->GetText() << "\"";
        EXPECT_LE(need.y, box.y + 1) << path << " \"" << t->GetText() << "\"";
      }
    }
    for (auto* b : world.Find("Global/UIRoot")->ComponentsInTree<engine::Button>()) {
      const engine::vec2 s = b->Owner().GetComponent<engine::UiRect>()->Size();
      EXPECT_GE(std::min(s.x, s.y), 88.0f) << engine::UiDriver::PathOf(b->Owner());
    }
  };
  for (engine::World::ScreenSize size :
       {engine::World::ScreenSize{720, 1280}, engine::World::ScreenSize{1080, 1920},
        engine::World::ScreenSize{1280, 720}}) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    world.SetScreen(size);
    Run(kStep);
    check("start");
  }
  LogIn();
  Player().ChangeGold(0, 123456789.0);  // the longest gold text: three digits and a unit
  Player().ChangeDiamond(99999);
  Player().ChangeGoldMultiple(0, 999);
  for (engine::World::ScreenSize size :
       {engine::World::ScreenSize{720, 1280}, engine::World::ScreenSize{1080, 1920},
        engine::World::ScreenSize{1280, 720}}) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    world.SetScreen(size);
    Run(2.1f);  // finger hints gone
    check("main");
  }
}

// ---- The UI driver's refusals ----------------------------------------------------------------

TEST_F(Screens, TheDriverSaysWhyATapCannotReachItsTarget) {
  LogIn();
  struct Case {
    const char* path;
    std::function<void()> setup;
    const char* reason;
  };
  const Case cases[] = {
      {"UIMain/NoSuchButton", [] {}, "no such UI object"},
      {paths::LimitExitButton, [] {}, "hidden (inactive)"},
      {"UIStart/Progress", [] {}, "hidden (Global/UIRoot/UIStart is inactive)"},
      {paths::ShopButton, [&] { Main().shopButton->interactable = false; }, "not interactable"},
      {"UIMain/TopBar/GoldPlate", [] {}, "not tappable"},
      {paths::SettingButton, [&] { Start().OnShow({}); }, "covered by"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    c.setup();
    const std::string why = ui.Check(c.path);
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_THROW(ui.Tap(c.path), engine::UiDriverError);
  }
}

}  // namespace
}  // namespace game
