/*
 * Passes the game's ad, payment, banner and quit requests to the host activity and routes the
 * answers back to the waiting actions. InitSDK has to run first: it fills playerClass, which
 * OnAndroid tests, and until then requests return early or only log. ShowVideo and Pay ask the
 * matching switch, store their actions in the ON_ members and call the host through Guarded; a
 * later callback takes those actions out with TakePending. PayOrderAttach needs no stored action,
 * as the goods id it receives names the offer to grant.
 */
#include "game/host/sdk_manager.h"

#include <charconv>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "game/economy/player_component.h"

namespace game {
namespace {

// OnAwake pairs these names with handlers by position, so reordering them would connect a message
// to the wrong method. The views point at string literals, which lets the receiving lambdas keep
// them without a copy.
constexpr std::string_view kCallbacks[] = {"OnShowVideoSuccessed", "OnShowVideoFailed",
                                           "OnPaySuccessed", "OnPayFailed", "PayOrderAttach"};

/// The whole text as a decimal int ("7", "-3"); nothing for "", "7a", " 7" or out of range.
std::optional<int> ParseDecimal(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use: "7a" gives 7 with ptr at the "a", so
  // only ptr == end proves that the whole text was a number.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

template <class F>
bool SDKManager::Guarded(std::string_view method, F&& call) {
  try {
    // Throwing here sends a missing activity down the same path as a failing call: one log line,
    // then false.
    if (!currActivity) throw engine::HostError("no host activity is running");
    std::forward<F>(call)(*currActivity);
    return true;
  } catch (const std::exception& e) {
    engine::log::Error("host call \"{}\" failed: {}", method, e.what());
  } catch (...) {
    engine::log::Error("host call \"{}\" failed", method);
  }
  return false;
}

void SDKManager::OnAwake() {
  engine::World& world = GetWorld();
  auto& channel = world.System<engine::HostChannel>();
  const std::string& object = Owner().Name();
  // The channel keeps the lambdas, so they hold a Ref instead of a bare pointer, and each delivery
  // checks that the component is still there before calling its handler.
  engine::Ref<SDKManager> self(*this);
  auto receive = [&](std::string_view method, void (SDKManager::*handler)(const std::string&)) {
    channel.Receive(object, std::string(method), [self, handler, method](const std::string& arg) {
      // Every answer is logged as it arrives on the game thread, whichever thread sent it.
      engine::log::Info("host callback {}(\"{}\")", method, engine::log::Excerpt(arg));
      if (SDKManager* sdk = self.Get()) (sdk->*handler)(arg);
    });
  };
  receive(kCallbacks[0], &SDKManager::OnShowVideoSuccessed);
  receive(kCallbacks[1], &SDKManager::OnShowVideoFailed);
  receive(kCallbacks[2], &SDKManager::OnPaySuccessed);
  receive(kCallbacks[3], &SDKManager::OnPayFailed);
  receive(kCallbacks[4], &SDKManager::PayOrderAttach);
}

void SDKManager::OnDestroy() {
  // FindSystem is used with a null check, so a world without a channel has nothing to unregister.
  // The owner's name must still be the one OnAwake registered under.
  if (auto* channel = GetWorld().FindSystem<engine::HostChannel>())
    for (std::string_view method : kCallbacks) channel->StopReceiving(Owner().Name(), method);
}

void SDKManager::InitSDK() {
  // From here on OnAndroid follows this pointer. ReadActivity tests it first, so the assignment
  // has to come before that call.
  playerClass = GetWorld().System<engine::HostChannel>().PlayerClass();
  ReadActivity();
}

void SDKManager::OnApplicationPause(bool paused) {
  // Only a resume reads the activity again; a pause keeps the one already held.
  if (!paused) ReadActivity();
}

void SDKManager::ReadActivity() {
  if (!OnAndroid()) return;
  try {
    currActivity = playerClass->StaticActivity("currentActivity");
    if (!currActivity) engine::log::Error("host: the player class names no running activity");
  } catch (const std::exception& e) {
    // Dropping the old activity makes later calls fail in Guarded instead of reaching a stale
    // object. playerClass stays set, so OnAndroid still reads true.
    currActivity = nullptr;
    engine::log::Error("host: cannot read the running activity: {}", e.what());
  }
}

// Three results: true or false is an answer, with false also standing for no host at all, and
// nullopt means that the call failed. ShowVideo and Pay need the difference, because a plain "no"
// grants at once while a failure must not.
std::optional<bool> SDKManager::AskSwitch(std::string_view method) {
  if (!OnAndroid()) return false;
  bool answer = false;
  // Guarded runs the lambda before it returns, so writing to the local by reference is fine.
  if (!Guarded(method, [&](engine::HostActivity& a) { answer = a.CallBool(method); }))
    return std::nullopt;
  return answer;
}

// Here a failed call and a "no" become the same false, which is enough for callers that only
// choose what to show.
bool SDKManager::GetSwitch() { return AskSwitch("isShowAdButton").value_or(false); }
bool SDKManager::GetPaySwitch() { return AskSwitch("isShowShopButton").value_or(false); }

void SDKManager::ShowVideo(const std::string& id, std::function<void()> onSuccess,
                           std::function<void()> onFailure) {
  if (!OnAndroid()) return;
  const std::optional<bool> ads = AskSwitch("isShowAdButton");
  if (!ads) {  // the host cannot be asked now: a failed request, nothing granted
    if (onFailure) onFailure();
    return;
  }
  if (!*ads) {
    if (onSuccess) onSuccess();
    return;
  }
  // The id is parsed before the pending actions are touched, so a malformed one leaves an earlier
  // request's actions in place.
  const std::optional<int> adId = ParseDecimal(id);
  if (!adId) {
    engine::log::Error("video request with id \"{}\", not a decimal number; not sent", id);
    return;
  }
  // The wrappers drop the host's id, which the caller's actions do not take. They are non-empty
  // even around an empty action, so TakePending still sees a request as pending when the caller
  // passed no onFailure.
  ON_VIDEO_SUCCESSED = [onSuccess = std::move(onSuccess)](const std::string&) {
    if (onSuccess) onSuccess();
  };
  ON_VIDEO_FAILED = [onFailure = std::move(onFailure)](const std::string&) {
    if (onFailure) onFailure();
  };
  ++counters_.videosAsked;
  const engine::HostArg args[] = {*adId};
  if (!Guarded("showRewardVideoAd",
               [&](engine::HostActivity& a) { a.Call("showRewardVideoAd", args); }))
    ClearVideo();  // no answer can come for a request that never reached the host
}

void SDKManager::Pay(const std::string& id, const std::string& desc, PAY_CALLBACK onSuccess,
                     PAY_CALLBACK onFailure) {
  if (!OnAndroid()) return;
  const std::optional<bool> shop = AskSwitch("isShowShopButton");
  if (!shop) {  // the host cannot be asked now: a failed payment, nothing granted
    if (onFailure) onFailure(id);
    return;
  }
  if (!*shop) {
    if (onSuccess) onSuccess(id);
    return;
  }
  const std::optional<int> goodsId = ParseDecimal(id);
  if (!goodsId) {
    engine::log::Error("payment with goods id \"{}\", not a decimal number; not sent", id);
    return;
  }
  // Both actions are stored before the host is called, so that its answer finds them. They replace
  // those of an earlier payment, which can then no longer run.
  ON_PAY_SUCCESSED = std::move(onSuccess);
  ON_PAY_FAILED = std::move(onFailure);
  ++counters_.paymentsAsked;
  // The host's "pay" receives the number first and the description second.
  const engine::HostArg args[] = {*goodsId, desc};
  if (!Guarded("pay", [&](engine::HostActivity& a) { a.Call("pay", args); })) ClearPay();
}

void SDKManager::PayOrderAttachStart() {
  if (!OnAndroid()) return;
  Guarded("payOrderAttachStart", [](engine::HostActivity& a) { a.Call("payOrderAttachStart"); });
}

void SDKManager::ShowPage() {
  if (!OnAndroid()) return;
  const engine::HostArg args[] = {1};
  Guarded("showInterstitialAd",
          [&](engine::HostActivity& a) { a.Call("showInterstitialAd", args); });
}

void SDKManager::ShowBanner() {
  if (!OnAndroid()) {
    engine::log::Info("展示banner");
    return;
  }
  const engine::HostArg args[] = {std::string("BOTTOM")};
  Guarded("showBannerAd", [&](engine::HostActivity& a) { a.Call("showBannerAd", args); });
}

void SDKManager::CloseBanner() {
  if (!OnAndroid()) {
    engine::log::Info("关闭banner");
    return;
  }
  Guarded("closeBannerAd", [](engine::HostActivity& a) { a.Call("closeBannerAd"); });
}

void SDKManager::ClearVideo() {
  ON_VIDEO_SUCCESSED = nullptr;
  ON_VIDEO_FAILED = nullptr;
}

void SDKManager::ClearPay() {
  ON_PAY_SUCCESSED = nullptr;
  ON_PAY_FAILED = nullptr;
}

namespace {

/// Takes both actions of one kind out before one runs (an action that makes a new request
/// installs fresh actions that this callback must not clear). `chosen` receives the action of
/// the callback; false, with a log line, when nothing of the kind was pending.
bool TakePending(AD_CALLBACK& mine, AD_CALLBACK& other, AD_CALLBACK& chosen, std::string_view what,
                 const std::string& id) {
  // This has to be read before the two lines below empty the actions. If only the failure action
  // was set and a success arrives, pending is true while chosen ends up empty, so callers test
  // chosen separately.
  const bool pending = mine || other;
  chosen = std::exchange(mine, nullptr);
  other = nullptr;
  if (!pending)
    engine::log::Error("host: {} (\"{}\") with nothing pending; ignored", what,
                       engine::log::Excerpt(id));
  return pending;
}

}  // namespace

void SDKManager::OnShowVideoSuccessed(const std::string& id) {
  AD_CALLBACK success;
  // TakePending stands first in the condition so that it clears both actions even when there is no
  // success action to run.
  if (!TakePending(ON_VIDEO_SUCCESSED, ON_VIDEO_FAILED, success, "video success", id) || !success)
    return;
  ++counters_.videosSucceeded;
  success(id);
  // Watched ads are counted only where a player exists (tests may run the bridge alone).
  if (PlayerComponent* player = PlayerComponent::In(GetWorld()); player && player->HasUserData())
    player->ChangeWatchAds(CountUp(player->GetUserData().watchAdsNum));
}

void SDKManager::OnShowVideoFailed(const std::string& id) {
  AD_CALLBACK failure;
  // The failure action is passed as "mine" and the success action as "other", the reverse of the
  // success handler; the success action is dropped without running.
  if (!TakePending(ON_VIDEO_FAILED, ON_VIDEO_SUCCESSED, failure, "video failure", id)) return;
  engine::log::Info("host: the video was not watched to the end");
  if (failure) failure(id);
}

void SDKManager::OnPaySuccessed(const std::string& id) {
  PAY_CALLBACK success;
  if (!TakePending(ON_PAY_SUCCESSED, ON_PAY_FAILED, success, "payment success", id)) return;
  // A payment counts as succeeded once anything of its kind was pending, even if no success action
  // was given.
  ++counters_.paymentsSucceeded;
  if (success) success(id);
}

void SDKManager::OnPayFailed(const std::string& id) {
  PAY_CALLBACK failure;
  if (!TakePending(ON_PAY_FAILED, ON_PAY_SUCCESSED, failure, "payment failure", id)) return;
  if (failure) failure(id);
}

void SDKManager::PayOrderAttach(const std::string& goodsId) {
  if (!OnAndroid()) {
    engine::log::Error("host: paid order \"{}\" before the host bridge started; not delivered",
                       engine::log::Excerpt(goodsId));
    return;
  }
  const std::optional<int> n = ParseDecimal(goodsId);
  // Values below 1 are rejected before the cast, since a negative number would become a huge
  // size_t. With six offers, "1" to "6" pass, while "0" and "7" are logged and refused.
  if (!n || *n < 1 || static_cast<std::size_t>(*n) > diamondOffers.size()) {
    engine::log::Error("host: paid order \"{}\" names no diamond offer (1 … {}); not delivered",
                       engine::log::Excerpt(goodsId), diamondOffers.size());
    return;
  }
  // Goods ids start at 1 and the list at 0, so id 3 reads diamondOffers[2].
  const std::size_t index = static_cast<std::size_t>(*n - 1);
  const bool granted =
      orderGrant ? orderGrant(index) : GrantDiamondOffer(GetWorld(), diamondOffers[index]);
  if (!granted) {  // not confirmed: the host keeps the order and offers it again
    engine::log::Error("host: paid order {} could not be granted; not confirmed", *n);
    return;
  }
  ++counters_.ordersDelivered;
  engine::log::Info("host: paid order {} delivered", *n);
  Guarded("payOrderAttachSuccessed",
          [](engine::HostActivity& a) { a.Call("payOrderAttachSuccessed"); });
}

void SDKManager::Update() {
  engine::World& world = GetWorld();
  auto* input = world.FindSystem<engine::Input>();
  // The back key is polled once per update, and a world without an input system simply never quits
  // this way.
  if (!input || !input->BackPressed()) return;
  if (!OnAndroid()) {
    engine::log::Info("quit");
    return;
  }
  Guarded("quit", [](engine::HostActivity& a) { a.Call("quit"); });
}

void SDKManager::OnApplicationQuit() {
  if (ON_VIDEO_SUCCESSED || ON_VIDEO_FAILED)
    engine::log::Info("host: the game ends with a video pending; its answer is not awaited");
  if (ON_PAY_SUCCESSED || ON_PAY_FAILED)
    engine::log::Info("host: the game ends with a payment pending; its answer is not awaited");
  ClearVideo();
  ClearPay();
}

}  // namespace game
