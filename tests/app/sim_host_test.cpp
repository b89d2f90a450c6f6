// The simulated host of --host sim: headless answers by --host-answer, the window's overlays
// driven by taps, owed orders, and "quit".

#include "app/sim_host.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "content/global_scene.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/economy/player_component.h"
#include "game/host/sdk_manager.h"
#include "support/login.h"

namespace {

using Answer = app::SimHostOptions::Answer;

// Fixture for the tests below: a logged-in world with the simulated host attached as the options
// say. Its constructor silences the process-wide stderr log, and its destructor turns that log
// back on, so the setting lasts only as long as the fixture.
struct SimWorld {
  explicit SimWorld(app::SimHostOptions options) {
    engine::log::SetStderr(false);
    host = app::AttachSimHost(world, options);
    content::BuildGlobal(world);
    testing_support::LogIn(world);  // play begins, and owed orders are asked for, at login
  }
  ~SimWorld() { engine::log::SetStderr(true); }
  void Frame(float dt = 1.0f / 60.0f) { world.Frame(dt); }
  game::SDKManager& Sdk() { return *game::SDKManager::Instance(); }
  /// A finger's tap at the centre of the overlay's button named `name`; false when none shows.
  bool Tap(const std::string& name) {
    // The lookup goes by path, so a tap fails both when no overlay is open and when the button or
    // one of its parents is inactive. True means that the tap was sent, not that the button acted
    // on it.
    engine::SceneObject* button = world.Find("SimulatedHost/Plate/" + name);
    if (!button || !button->ActiveInHierarchy()) return false;
    auto& ui = world.System<engine::UiSystem>();
    // An overlay may have opened since the last frame, so its rectangles are laid out before the
    // centre is read.
    ui.Layout();
    auto& rt = *button->GetComponent<engine::UiRect>();
    const engine::vec2 at = ui.LocalToScreen(rt, rt.GetRect().Center());
    auto& input = world.System<engine::Input>();
    // Press and release fall in separate frames, so that the UI sees both states. With the
    // delivery frame, one tap advances the world by 3/60 = 0.05 s.
    input.PointerDown(0, at);
    Frame();
    input.PointerUp(0, at);
    Frame();
    Frame();  // the host's answer is delivered in the next frame
    return true;
  }

  // Declared before the host, so the world is destroyed after this fixture's reference to the host
  // is released.
  engine::World world;
  std::shared_ptr<app::SimHost> host;
};

TEST(SimHost, HeadlessAnswersAtOnceAsTold) {
  struct Case {
    Answer answer;
    int videoSuccesses, videoFailures, paySuccesses, payFailures;
  };
  // With kNone neither callback may run, so all four counts stay at zero.
  const Case cases[] = {
      {Answer::kSuccess, 1, 0, 1, 0}, {Answer::kFail, 0, 1, 0, 1}, {Answer::kNone, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    // Each case gets a world of its own, so no request or answer carries over to the next.
    SimWorld w({.answer = c.answer});
    int vs = 0, vf = 0, ps = 0, pf = 0;
    w.Sdk().ShowVideo(
        "3", [&] { ++vs; }, [&] { ++vf; });
    w.Sdk().Pay(
        "2", "", [&](const std::string&) { ++ps; }, [&](const std::string&) { ++pf; });
    w.Frame();
    EXPECT_EQ(vs, c.videoSuccesses);
    EXPECT_EQ(vf, c.videoFailures);
    EXPECT_EQ(ps, c.paySuccesses);
    EXPECT_EQ(pf, c.payFailures);
  }
}

TEST(SimHost, TheVideoOverlayGrantsOnlyAfterItsCountdownAndClosingEarlyFails) {
  SimWorld w({.interactive = true});
  int granted = 0, failed = 0;
  w.Sdk().ShowVideo(
      "1", [&] { ++granted; }, [&] { ++failed; });
  ASSERT_NE(w.world.Find("SimulatedHost"), nullptr);
  // The tap reaches a visible button but earns nothing, and the overlay stays open for the second
  // tap below.
  EXPECT_TRUE(w.Tap("领取奖励"));
  EXPECT_EQ(granted, 0) << "the reward button waits for the countdown";
  // Four frames of one second each take the overlay past its countdown.
  for (int i = 0; i < 4; ++i) w.Frame(1.0f);
  EXPECT_TRUE(w.Tap("领取奖励"));
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(w.world.Find("SimulatedHost"), nullptr) << "the overlay closes with its answer";

  w.Sdk().ShowVideo(
      "1", [&] { ++granted; }, [&] { ++failed; });
  // No long frames run here, so the countdown is still going when the overlay closes. The counters
  // add up over the whole test: granted stays at 1 from the first video.
  EXPECT_TRUE(w.Tap("关闭广告"));
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(granted, 1);

  // Closed once the countdown has run, the video was watched: the reward is earned.
  w.Sdk().ShowVideo(
      "1", [&] { ++granted; }, [&] { ++failed; });
  for (int i = 0; i < 4; ++i) w.Frame(1.0f);
  EXPECT_TRUE(w.Tap("关闭广告"));
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(granted, 2);
}

/// Records the application notifications a component receives.
struct Notifications : engine::Component {
  // Kept in order of arrival, because the test checks the sequence as well as the contents.
  std::vector<std::string> seen;
  void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

// A host activity in front of the game pauses it: the overlay sends focus loss and pause, the
// game's time stands still (no income, no chopping) until it closes.
TEST(SimHost, AnOverlayPausesTheGameUntilItCloses) {
  SimWorld w({.interactive = true});
  auto& probe = w.world.CreateObject("Probe").AddComponent<Notifications>();
  game::PlayerComponent& player = *game::PlayerComponent::Instance();
  // Income that needs no taps must be running, or gold standing still under the overlay would
  // prove nothing.
  player.ChangeAutoProhitLv(0, 1, 20);
  for (const char* overlay : {"video", "payment"}) {
    SCOPED_TRACE(overlay);
    probe.seen.clear();
    if (std::string(overlay) == "video")
      w.Sdk().ShowVideo(
          "1", [] {}, [] {});
    else
      w.Sdk().Pay(
          "2", "", [](const std::string&) {}, [](const std::string&) {});
    w.Frame();
    // The baselines are read one frame after the request, once the pause has taken hold, so
    // anything earned before it is already included.
    const double gold = player.GetUserData()[0].goldNumber;
    const std::int32_t slices = player.GetUserData().sliceNum;
    // 120 frames of 1/60 s make two seconds of frame time.
    for (int i = 0; i < 120; ++i) w.Frame();
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"blur", "pause"}));
    EXPECT_EQ(player.GetUserData()[0].goldNumber, gold);
    EXPECT_EQ(player.GetUserData().sliceNum, slices);
    EXPECT_TRUE(w.Tap(std::string(overlay) == "video" ? "关闭广告" : "取消"));
    // Closing undoes the pause in mirrored order: resume comes before focus, just as blur came
    // before pause.
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    for (int i = 0; i < 120; ++i) w.Frame();
    EXPECT_GT(player.GetUserData()[0].goldNumber, gold) << "the game runs again";
  }
}

TEST(SimHost, ThePaymentOverlayPaysOrCancels) {
  SimWorld w({.interactive = true});
  std::vector<std::string> answers;
  // The callbacks hold `answers` by reference and add to it, so one list records both payments in
  // order.
  auto pay = [&] {
    w.Sdk().Pay(
        "7", "", [&](const std::string& id) { answers.push_back("paid " + id); },
        [&](const std::string& id) { answers.push_back("cancelled " + id); });
  };
  pay();
  EXPECT_TRUE(w.Tap("取消"));
  pay();
  EXPECT_TRUE(w.Tap("支付"));
  EXPECT_EQ(answers, (std::vector<std::string>{"cancelled 7", "paid 7"}));
  // The overlay says what is bought and its price, as the host's product list names them.
  const auto lines = [&] {
    std::vector<std::string> texts;
    // Only direct children of the plate are read, so text nested deeper is not collected. An
    // overlay must be open, because the result of Find is dereferenced unchecked.
    for (engine::Transform* c : w.world.Find("SimulatedHost/Plate")->GetTransform().Children())
      if (auto* t = c->Owner().GetComponent<engine::Text>()) texts.push_back(t->GetText());
    return texts;
  };
  // Both halves of each pair deduce to const char*, which gives the list a single type. The search
  // below still compares contents, since one side is a std::string.
  for (const auto& [product, line] :
       {std::pair{"7", "夜间管家  ￥12"}, std::pair{"2", "120钻石  ￥6"},
        std::pair{"1", "60钻石  ￥1"}}) {
    SCOPED_TRACE(product);
    w.Sdk().Pay(
        product, "", [](const std::string&) {}, [](const std::string&) {});
    const std::vector<std::string> shown = lines();
    EXPECT_NE(std::find(shown.begin(), shown.end(), line), shown.end());
    // Cancelling closes this overlay before the next product's opens.
    EXPECT_TRUE(w.Tap("取消"));
  }
}

TEST(SimHost, OwedOrdersAreDeliveredAndTheBackKeyQuits) {
  SimWorld w({.orders = {2}});
  w.Frame();
  const float diamonds = game::PlayerComponent::Instance()->GetUserData().DiamondNumber();
  // Order 2 is matched with the offer at index 1, so the list needs at least two entries before it
  // is indexed.
  ASSERT_GE(w.Sdk().diamondOffers.size(), 2u);
  // Comparing the whole balance with one offer works only because the new player starts with no
  // diamonds, and it also shows that the order was delivered exactly once.
  EXPECT_EQ(diamonds, w.Sdk().diamondOffers[1].Diamonds());
  EXPECT_FALSE(app::SimHostQuitRequested(*w.host));
  w.world.System<engine::Input>().PressBack();
  w.Frame();
  EXPECT_TRUE(app::SimHostQuitRequested(*w.host));
}

TEST(SimHost, OrderListsParseOnlyAsPositiveNumbers) {
  // The vector is reused on purpose: parsing the empty text must succeed and also clear the 1 and
  // 3 left by the call before.
  std::vector<int> out;
  EXPECT_TRUE(app::ParseOrderList("1,3", out));
  EXPECT_EQ(out, (std::vector<int>{1, 3}));
  EXPECT_TRUE(app::ParseOrderList("", out));
  EXPECT_TRUE(out.empty());
  // The refused texts cover a trailing, leading or doubled comma, zero, a negative number, a
  // letter and a wrong separator. What the vector holds after a refusal is not checked.
  for (const char* bad : {"1,", ",1", "0", "-2", "a", "1;3", "1,,3"})
    EXPECT_FALSE(app::ParseOrderList(bad, out)) << bad;
}

}  // namespace
