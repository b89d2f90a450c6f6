// The host bridge: start-up and the variants, requests with and without a host, callbacks that
// make no sense, failing host calls, and requests in flight across pause and restart.

#include <thread>

#include <gtest/gtest.h>

#include "content/data_reader.h"
#include "content/super_shop_data.h"
#include "engine/input/input.h"
#include "game/core/event_component.h"
#include "game/core/event_id.h"
#include "game/core/game.h"
#include "game/play/game_scene.h"
#include "host_fixture.h"

namespace game::test {
namespace {

TEST(SdkStartUp, TheSwitchesChooseTheVariantAndAFailingSwitchReadsFalse) {
  struct Case {
    bool ads, shop;
    const char* throwing;  // a switch whose host call fails
    const char* variant;
    // Counts the question asked while choosing the variant; with ads off the shop switch is not
    // needed. A call that throws counts too, because FakeHost records it before raising the error.
    int shopAsked;
    int limitHours;  // of the first-run record, which is made after the variant is chosen
  };
  // A failing switch must end in the same variant as one that answers false. Row four has the shop
  // switch throw, so it matches row three: AdsVersion and 6 hours. Row five has the ad switch
  // throw, so it matches the first row, and the shop switch is not asked for the variant.
  const Case cases[] = {
      {false, true, nullptr, "CostVersion", 0, 2},
      {true, true, nullptr, "AdsAndCostVersion", 1, 2},
      {true, false, nullptr, "AdsVersion", 1, 6},
      {true, true, "isShowShopButton", "AdsVersion", 1, 6},
      {true, true, "isShowAdButton", "CostVersion", 0, 2},
  };
  for (const Case& c : cases) {
    auto host = std::make_shared<FakeHost>();
    host->ads = c.ads;
    host->shop = c.shop;
    if (c.throwing) host->throws[c.throwing] = "switch broken";
    // The capture starts before the world is built, since the switches are asked, and may fail,
    // during start-up.
    engine::log::Capture log;
    HostWorld w(host);
    EXPECT_EQ(Game::Verssion(), c.variant) << c.ads << c.shop;
    EXPECT_EQ(w.Record().limitHours, c.limitHours) << c.variant;
    EXPECT_EQ(host->calls.front(), "field currentActivity") << "InitSDK runs before the switches";
    // The start-up's variant asks it (shopAsked), and the main screen asks it for its super-shop
    // button when it initialises and when play begins.
    EXPECT_EQ(host->Count("isShowShopButton"), c.shopAsked + 2);
    EXPECT_EQ(log.Contains("switch broken"), c.throwing != nullptr);
    EXPECT_EQ(host->Count("payOrderAttachStart"), 1) << "orders are asked for once play begins";
  }
}

TEST(SdkStartUp, TheStepsRegisterTheirListenersInTheOrderOfTheSequence) {
  // The start-up's steps register their listeners as they run, so the order in which the owners'
  // handlers run on a shared event is the order of the steps: the record's owner first (its
  // "InitScene" sets the scene up that the panels and the play scene then read), the panels'
  // next, the play scene's last.
  HostWorld w(nullptr);
  // Names the owner of a handler by building a key for each known component and comparing target
  // and tag together. A key that matches neither the player component nor the play scene is
  // counted as a panel's.
  const auto ownerOf = [](const CallbackKey& key) -> std::string {
    const auto is = [&key](auto* component) {
      CallbackKey k;
      detail::SetTarget(k, component);
      return component && k.target == key.target && k.targetTag == key.targetTag;
    };
    if (is(PlayerComponent::Instance())) return "player";
    if (is(GameScene::Instance())) return "scene";
    return "panels";
  };
  // Collapses neighbouring handlers of one owner, so the check does not depend on how many each
  // registers: player, player, panels, scene becomes three entries. An owner that comes back later
  // adds a second entry, so interleaved owners fail the comparison.
  const auto owners = [&](const std::vector<CallbackKey>& keys) {
    std::vector<std::string> runs;  // one entry per run of handlers of one owner
    for (const CallbackKey& key : keys)
      if (const std::string o = ownerOf(key); runs.empty() || runs.back() != o) runs.push_back(o);
    return runs;
  };
  EventComponent& bus = *EventComponent::Instance();
  using Owners = std::vector<std::string>;
  EXPECT_EQ(owners(bus.HandlerKeys(EventID::InitScene)), (Owners{"player", "panels", "scene"}));
  EXPECT_EQ(owners(bus.HandlerKeys(EventID::OpenBoxEnd)), (Owners{"player", "panels", "scene"}));
}

TEST(SdkWithoutHost, NothingIsCalledAndNothingGranted) {
  HostWorld w(nullptr);
  SDKManager& sdk = w.Sdk();
  EXPECT_FALSE(sdk.OnAndroid());
  EXPECT_EQ(Game::Verssion(), "CostVersion");
  EXPECT_FALSE(sdk.GetSwitch());
  EXPECT_FALSE(sdk.GetPaySwitch());
  int granted = 0;
  // Success and failure raise the same counter, so a zero at the end shows that neither action
  // ran.
  sdk.ShowVideo(
      "1", [&] { ++granted; }, [&] { ++granted; });
  sdk.Pay(
      "2", "", [&](const std::string&) { ++granted; }, [&](const std::string&) { ++granted; });
  sdk.PayOrderAttach("1");
  // The frame gives anything that was queued and not run at once its chance to show up before the
  // checks.
  w.Frame();
  EXPECT_EQ(granted, 0);
  EXPECT_EQ(w.Record().DiamondNumber(), 0.0f);
  // With no host to call, the banner requests and the back key are observed through their log
  // lines. The back key takes effect in the following frame, not in PressBack.
  engine::log::Capture log;
  sdk.ShowBanner();
  sdk.CloseBanner();
  sdk.ShowPage();
  w.world.System<engine::Input>().PressBack();
  w.Frame();
  EXPECT_TRUE(log.Contains("展示banner"));
  EXPECT_TRUE(log.Contains("关闭banner"));
  EXPECT_TRUE(log.Contains("quit"));
}

TEST(SdkWithHost, SwitchesOffGrantAtOnceWithoutAskingOrCounting) {
  auto host = std::make_shared<FakeHost>();
  host->ads = false;
  host->shop = false;
  HostWorld w(host);
  int video = 0;
  std::string paid;
  w.Sdk().ShowVideo("4", [&] { ++video; });
  w.Sdk().Pay(
      "3", "", [&](const std::string& id) { paid = id; }, nullptr);
  // No frame has run since the requests, so the grants must have happened inside ShowVideo and Pay
  // themselves.
  EXPECT_EQ(video, 1);
  EXPECT_EQ(paid, "3");
  EXPECT_EQ(w.Record().watchAdsNum, 0);
  // The bracket in the pay prefix matters: Count matches by prefix, and a bare "pay" would also
  // count the payOrderAttachStart call made when play begins.
  EXPECT_EQ(host->Count("showRewardVideoAd") + host->Count("pay("), 0);
  EXPECT_EQ(w.Sdk().Count().videosAsked, 0);
}

TEST(SdkWithHost, RequestsReachTheHostAndTheirAnswersGrantOnceOnTheGameThread) {
  HostWorld w;
  SDKManager& sdk = w.Sdk();
  // Both requests reach the host, but only one set of video actions is kept, so the second request
  // replaces the first one's. The answer carries id 1 and still runs the actions given with id 6:
  // the id does not select the actions.
  int first = 0, second = 0;
  std::thread::id grantedOn;
  sdk.ShowVideo("1", [&] { ++first; });
  sdk.ShowVideo("6", [&] {
    ++second;
    grantedOn = std::this_thread::get_id();
  });
  EXPECT_EQ(w.host->Count("showRewardVideoAd(1)"), 1);
  EXPECT_EQ(w.host->Count("showRewardVideoAd(6)"), 1);
  // The first request's answer arrives from the host's own thread and runs the new actions.
  std::thread([&] { w.Send("OnShowVideoSuccessed", "1"); }).join();
  // The posting thread has been joined, so the message has certainly arrived; it waits in the
  // mailbox and must not run an action on the host's thread.
  EXPECT_EQ(second, 0) << "queued until the frame's host-message step";
  w.Frame();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(grantedOn, std::this_thread::get_id());
  // Two videos were asked for, but only the answered one is counted.
  EXPECT_EQ(w.Record().watchAdsNum, 1);

  std::string paid;
  sdk.Pay(
      "7", "", [&](const std::string& id) { paid = id; }, nullptr);
  // The fake host writes integers bare and strings in quotes, so this line also pins the argument
  // types: the id is sent as a number, the second argument as a string.
  EXPECT_EQ(w.host->Count("pay(7,\"\")"), 1);
  w.Send("OnPaySuccessed", "7");
  w.Frame();
  EXPECT_EQ(paid, "7");
  EXPECT_EQ(sdk.Count().videosSucceeded, 1);
  EXPECT_EQ(sdk.Count().paymentsSucceeded, 1);

  w.world.System<engine::Input>().PressBack();
  w.Frame();
  EXPECT_EQ(w.host->Count("quit()"), 1);
  sdk.ShowBanner();
  sdk.CloseBanner();
  sdk.ShowPage();
  EXPECT_EQ(w.host->Count("showBannerAd(\"BOTTOM\")"), 1);
  EXPECT_EQ(w.host->Count("closeBannerAd()"), 1);
  EXPECT_EQ(w.host->Count("showInterstitialAd(1)"), 1);
}

TEST(SdkWithHost, OrderOneDeliversTheFirstDiamondOfferAndIsConfirmed) {
  HostWorld w;
  const auto offers = content::LoadDiamondOffers(content::DataDir() / "super_shop.json");
  // Fatal, because offers[0] is read below.
  ASSERT_FALSE(offers.empty());
  ASSERT_EQ(w.Sdk().diamondOffers.size(), offers.size());
  w.Send("PayOrderAttach", "1");
  w.Frame();
  // Order ids count from one and offer indices from zero, so order 1 grants offers[0].
  EXPECT_EQ(w.Record().DiamondNumber(), offers[0].Diamonds());
  EXPECT_EQ(w.Record().isLimitShop, offers[0].IsLimited());
  EXPECT_EQ(w.host->Count("payOrderAttachSuccessed()"), 1);
  // A shop panel that installs its own grant receives the offer's index.
  std::vector<std::size_t> granted;
  // Replaces the grant that start-up installed. Returning true reports the order as granted, which
  // is what lets the confirmation go out.
  w.Sdk().orderGrant = [&](std::size_t i) {
    granted.push_back(i);
    return true;
  };
  // The highest valid id equals the number of offers; with six offers, id 6 must arrive as index
  // 5.
  w.Send("PayOrderAttach", std::to_string(offers.size()));
  w.Frame();
  ASSERT_EQ(granted.size(), 1u);
  EXPECT_EQ(granted[0], offers.size() - 1);
  // The count includes the confirmation of the first order.
  EXPECT_EQ(w.host->Count("payOrderAttachSuccessed()"), 2);
}

TEST(SdkCallbacks, NonsensicalCallbacksGrantNothingTwiceAndAreLogged) {
  // Which request, if any, is left waiting for its answer before the callbacks arrive.
  enum class Pending { kNone, kVideo, kPay };
  struct Case {
    const char* name;
    Pending pending;
    std::vector<std::pair<const char*, const char*>> callbacks;
    int successes, failures;  // actions run
    int confirmations;        // "payOrderAttachSuccessed"
    const char* logged;
  };
  // An answer uses up the pending request, so a second answer of either kind finds nothing and is
  // only logged. Order ids must be whole decimal numbers within the list of offers: "1x" is
  // refused although it begins with a valid id, and 7 is past the end because the parser accepts
  // at most six offers. The misspelled method in the last row must leave the waiting video
  // ungranted.
  const Case cases[] = {
      {"video success with nothing pending",
       Pending::kNone,
       {{"OnShowVideoSuccessed", "1"}},
       0,
       0,
       0,
       "nothing pending"},
      {"pay failure with nothing pending",
       Pending::kNone,
       {{"OnPayFailed", "2"}},
       0,
       0,
       0,
       "nothing pending"},
      {"two successes for one video",
       Pending::kVideo,
       {{"OnShowVideoSuccessed", "1"}, {"OnShowVideoSuccessed", "1"}},
       1,
       0,
       0,
       "nothing pending"},
      {"a failure after a success",
       Pending::kVideo,
       {{"OnShowVideoSuccessed", "1"}, {"OnShowVideoFailed", "1"}},
       1,
       0,
       0,
       "nothing pending"},
      {"two successes for one payment",
       Pending::kPay,
       {{"OnPaySuccessed", "3"}, {"OnPaySuccessed", "3"}},
       1,
       0,
       0,
       "nothing pending"},
      {"a payment failure after a success",
       Pending::kPay,
       {{"OnPaySuccessed", "3"}, {"OnPayFailed", "3"}},
       1,
       0,
       0,
       "nothing pending"},
      {"an order with an empty id",
       Pending::kNone,
       {{"PayOrderAttach", ""}},
       0,
       0,
       0,
       "names no diamond offer"},
      {"an order id that is not a number",
       Pending::kNone,
       {{"PayOrderAttach", "one"}},
       0,
       0,
       0,
       "names no diamond offer"},
      {"an order id with trailing text",
       Pending::kNone,
       {{"PayOrderAttach", "1x"}},
       0,
       0,
       0,
       "names no diamond offer"},
      {"a negative order id",
       Pending::kNone,
       {{"PayOrderAttach", "-1"}},
       0,
       0,
       0,
       "names no diamond offer"},
      {"order zero", Pending::kNone, {{"PayOrderAttach", "0"}}, 0, 0, 0, "names no diamond offer"},
      {"an order past the offers",
       Pending::kNone,
       {{"PayOrderAttach", "7"}},
       0,
       0,
       0,
       "names no diamond offer"},
      {"an order id out of int range",
       Pending::kNone,
       {{"PayOrderAttach", "99999999999"}},
       0,
       0,
       0,
       "names no diamond offer"},
      {"a method that does not exist",
       Pending::kVideo,
       {{"OnShowVideoSuccess", "1"}},
       0,
       0,
       0,
       "no such receiver"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each row, so no pending request, balance or recorded call carries over.
    HostWorld w;
    int successes = 0, failures = 0;
    if (c.pending == Pending::kVideo)
      w.Sdk().ShowVideo(
          "1", [&] { ++successes; }, [&] { ++failures; });
    if (c.pending == Pending::kPay)
      w.Sdk().Pay(
          "3", "", [&](const std::string&) { ++successes; },
          [&](const std::string&) { ++failures; });
    // Opened after the request, so the expected line has to come from handling the callbacks.
    engine::log::Capture log;
    // Everything is posted before one frame runs, so a repeated answer is handled in the same
    // frame as the first. The pending action therefore has to be cleared on the first answer, not
    // at the end of the frame.
    for (const auto& [method, arg] : c.callbacks) w.Send(method, arg);
    w.Frame();
    EXPECT_EQ(successes, c.successes);
    EXPECT_EQ(failures, c.failures);
    EXPECT_EQ(w.Record().DiamondNumber(), 0.0f);
    // Only videos that succeeded are counted as watched; a successful payment leaves this at zero.
    EXPECT_EQ(w.Record().watchAdsNum, c.pending == Pending::kVideo ? c.successes : 0);
    EXPECT_EQ(w.host->Count("payOrderAttachSuccessed"), c.confirmations);
    EXPECT_TRUE(log.Contains(c.logged)) << "expected a log line with: " << c.logged;
  }
}

TEST(SdkCallbacks, CallbacksPostedFromManyThreadsAreDeliveredOnTheGameThreadInOrderOfArrival) {
  HostWorld w;
  int granted = 0;
  std::thread::id grantedOn;
  w.Sdk().ShowVideo("1", [&] {
    ++granted;
    grantedOn = std::this_thread::get_id();
  });
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([&] { w.Send("OnShowVideoSuccessed", "1"); });
  // All posts must have finished before the frame runs; otherwise the number of arrivals seen
  // below would depend on thread timing.
  for (auto& t : threads) t.join();
  // Started after the threads are done, so the four lines it must hold are written when the
  // messages are delivered, not when they are posted.
  engine::log::Capture log;
  w.Frame();
  int logged = 0;
  for (const std::string& line : log.Lines())
    logged += line.find("host callback OnShowVideoSuccessed") != std::string::npos;
  EXPECT_EQ(logged, 4) << "each arrival is logged";
  // The four answers are identical: the first one delivered uses up the request and the other
  // three find nothing pending.
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(grantedOn, std::this_thread::get_id());
  EXPECT_EQ(w.Record().watchAdsNum, 1);
}

TEST(SdkFaults, AFailingHostCallIsLoggedAndNothingStaysPending) {
  auto host = std::make_shared<FakeHost>();
  host->throws["showRewardVideoAd"] = "the ad service is down";
  host->throws["pay"] = "no payment service";
  HostWorld w(host);
  engine::log::Capture log;
  int granted = 0;
  w.Sdk().ShowVideo("1", [&] { ++granted; });
  w.Sdk().Pay(
      "2", "", [&](const std::string&) { ++granted; }, nullptr);
  EXPECT_TRUE(log.Contains("the ad service is down"));
  EXPECT_TRUE(log.Contains("no payment service"));
  // A request whose host call failed must drop its actions at once. If they stayed, an answer such
  // as the ones sent below would grant a reward for a request that was not made.
  EXPECT_FALSE(w.Sdk().ON_VIDEO_SUCCESSED);
  EXPECT_FALSE(w.Sdk().ON_PAY_SUCCESSED);
  // An id the host cannot take as a number is not sent.
  w.Sdk().ShowVideo("x1", [&] { ++granted; });
  EXPECT_TRUE(log.Contains("not a decimal number"));
  w.Send("OnShowVideoSuccessed", "1");
  w.Send("OnPaySuccessed", "2");
  w.Frame();
  EXPECT_EQ(granted, 0);
  // The delivery is granted but its confirmation fails: logged, and the game goes on.
  host->throws["payOrderAttachSuccessed"] = "confirmation lost";
  // Order 2 is used only to produce a grant. The diamonds must stay in the record even though the
  // confirmation that follows throws.
  w.Send("PayOrderAttach", "2");
  w.Frame();
  EXPECT_GT(w.Record().DiamondNumber(), 0.0f);
  EXPECT_TRUE(log.Contains("confirmation lost"));
}

// A switch that answers false grants the request for free, so a switch that fails must not be
// treated the same way here, or every host error would hand out a reward. At start-up the opposite
// holds, and a failing switch simply reads false.
TEST(SdkFaults, ASwitchThatFailsAtRequestTimeFailsTheRequestAndGrantsNothing) {
  struct Case {
    const char* switchName;
    bool video;  // a video request, else a payment
  };
  for (const Case c : {Case{"isShowAdButton", true}, Case{"isShowShopButton", false}}) {
    SCOPED_TRACE(c.switchName);
    HostWorld w;  // both switches answered at start-up: "AdsAndCostVersion"
    ASSERT_EQ(Game::Verssion(), "AdsAndCostVersion");
    // Set only after start-up, so the variant was chosen with both switches working.
    w.host->throws[c.switchName] = "the activity is gone";
    engine::log::Capture log;
    int granted = 0, failed = 0;
    if (c.video)
      w.Sdk().ShowVideo(
          "1", [&] { ++granted; }, [&] { ++failed; });
    else
      w.Sdk().Pay(
          "2", "", [&](const std::string&) { ++granted; }, [&](const std::string&) { ++failed; });
    w.Frame();
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(failed, 1);
    // The switch is asked before the request is sent, so its failure means that the host sees
    // neither a video nor a payment call.
    EXPECT_EQ(w.host->Count("showRewardVideoAd") + w.host->Count("pay("), 0);
    EXPECT_TRUE(log.Contains("the activity is gone"));
    EXPECT_EQ(Game::Verssion(), "AdsAndCostVersion") << "the start-up's choice stands";
  }
}

TEST(SdkFaults, AnOrderThatCannotBeGrantedIsNotConfirmed) {
  HostWorld w;
  ASSERT_TRUE(w.Sdk().orderGrant) << "the super shop grants delivered orders";
  w.Send("PayOrderAttach", "1");
  w.Frame();
  EXPECT_EQ(w.host->Count("payOrderAttachSuccessed"), 1);
  engine::log::Capture log;
  // Stands for a shop that cannot deliver: false means that nothing was granted.
  w.Sdk().orderGrant = [](std::size_t) { return false; };
  w.Send("PayOrderAttach", "1");
  w.Frame();
  EXPECT_EQ(w.host->Count("payOrderAttachSuccessed"), 1) << "the failed grant is not confirmed";
  // Two orders arrived, but only the granted one is counted.
  EXPECT_EQ(w.Sdk().Count().ordersDelivered, 1);
  EXPECT_TRUE(log.Contains("could not be granted; not confirmed"));
}

TEST(SdkLifecycle, ARequestInFlightAcrossPauseGrantsOnceAndNothingAfterARestart) {
  auto host = std::make_shared<FakeHost>();
  // Declared outside the first world's block because its actions hold a reference to it, and the
  // count must also cover the second world.
  int granted = 0;
  {
    HostWorld w(host);
    w.Sdk().ShowVideo("1", [&] { ++granted; });
    w.world.NotifyPause(true);  // the host's ad covers the game
    // A frame runs while paused to show that the waiting request survives it.
    w.Frame();
    w.world.NotifyPause(false);
    w.Send("OnShowVideoSuccessed", "1");
    w.Send("OnShowVideoSuccessed", "1");
    w.Frame();
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(w.Record().watchAdsNum, 1);
    // Quit with a video and a payment in flight.
    w.Sdk().ShowVideo("2", [&] { ++granted; });
    w.Sdk().Pay(
        "3", "", [&](const std::string&) { ++granted; }, nullptr);
    // Quitting drops the waiting actions, so the answer posted next finds nothing to run although
    // the world still exists and still runs frames.
    w.world.NotifyQuit();
    w.Send("OnShowVideoSuccessed", "2");
    w.Frame();
    EXPECT_EQ(granted, 1) << "the run has ended";
  }
  // The restarted game hears the late answers of the earlier run.
  HostWorld again(host);
  // Both worlds share one host, but these answers go to the new world's mailbox, and its manager
  // has made no request. The grant count stays at the 1 from the first run.
  again.Send("OnShowVideoSuccessed", "2");
  again.Send("OnPaySuccessed", "3");
  again.Frame();
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(again.Record().watchAdsNum, 0);
}

TEST(SdkLifecycle, TheActivityIsReadAgainOnResume) {
  HostWorld w;
  // Plays the part of the new activity. Once it is set on the first fake host, that host returns
  // it whenever the activity field is read.
  auto recreated = std::make_shared<FakeHost>();
  w.world.NotifyPause(true);
  w.host->activity = recreated;  // the host made a new activity while the game was paused
  w.world.System<engine::Input>().PressBack();
  w.Frame();
  EXPECT_EQ(w.host->Count("quit()"), 1) << "still paused: the old activity is the one known";
  // Resuming reads the field again, so the second back press goes to the new activity while the
  // old one's count stays at 1.
  w.world.NotifyPause(false);
  w.world.System<engine::Input>().PressBack();
  w.Frame();
  EXPECT_EQ(recreated->Count("quit()"), 1);
  EXPECT_EQ(w.host->Count("quit()"), 1);
}

TEST(SdkLifecycle, ACallbackPostedAfterTheWorldIsGoneIsDroppedAndLogged) {
  // Shared ownership keeps the mailbox alive after its world is destroyed, as when a host thread
  // still holds it. Posting must then be harmless and leave a log line.
  std::shared_ptr<engine::HostMailbox> mailbox;
  {
    HostWorld w;
    mailbox = w.world.System<engine::HostChannel>().Mailbox();
  }
  engine::log::Capture log;
  mailbox->Post("Global", "OnShowVideoSuccessed", "1");
  EXPECT_TRUE(log.Contains("after the game ended"));
}

TEST(SuperShopData, DiamondOffersAreCheckedAgainstTheirProductIds) {
  struct Case {
    const char* text;
    const char* error;  // null: loads
  };
  // The first row is valid, and the single-offer rows after it each break one rule: an id that
  // differs from its position counted from one, a zero value, a zero multi, or an extra member.
  // The last row has seven offers, one above the limit.
  const Case cases[] = {
      {R"({"diamond_offers":[{"id":1,"price":6,"value":60,"multi":1}]})", nullptr},
      {R"({"diamond_offers":[{"id":2,"price":6,"value":60,"multi":1}]})", "diamond_offers[0].id"},
      {R"({"diamond_offers":[]})", "at least 1"},
      {R"({"diamond_offers":[{"id":1,"price":6,"value":0,"multi":1}]})", "value"},
      {R"({"diamond_offers":[{"id":1,"price":6,"value":6,"multi":0}]})", "multi"},
      {R"({"diamond_offers":[{"id":1,"price":6,"value":6,"multi":1,"x":1}]})", "unknown member"},
      {R"({"diamond_offers":[{"id":1,"price":1,"value":1,"multi":1},{"id":2,"price":1,"value":1,"multi":2},
          {"id":3,"price":1,"value":1,"multi":2},{"id":4,"price":1,"value":1,"multi":2},
          {"id":5,"price":1,"value":1,"multi":2},{"id":6,"price":1,"value":1,"multi":2},
          {"id":7,"price":1,"value":1,"multi":2}]})",
       "at most 6"},
  };
  for (const Case& c : cases) {
    try {
      const auto offers = content::ParseDiamondOffers(c.text, "super_shop.json");
      // Reached only when parsing succeeded, so a row that names an error fails here.
      EXPECT_EQ(c.error, nullptr) << c.text;
      EXPECT_EQ(offers.front().Diamonds(), 60.0f);
    } catch (const content::DataError& e) {
      // Fatal, because the next check passes the pointer to find, which must not be given null.
      ASSERT_NE(c.error, nullptr) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace game::test
