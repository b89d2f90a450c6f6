#pragma once
// SDKManager: the one place that talks to the host activity the game runs inside.
//
// It asks the host two yes/no questions (may ads be shown, may things be sold), forwards video
// and payment requests with numeric ids, and receives the host's answers as callbacks on the
// root object, delivered on the game thread in the frame's host-message step. At most one video
// request and one payment are pending: a new request replaces the pending actions, and every
// callback clears both actions of its kind, so no callback grants twice.
//
// Without a host attached to the world (a plain desktop run) the game runs "off Android": both
// switches read false, videos and payments do nothing, the back key only writes "quit" to the
// log. Every call to the host is guarded: a failure is logged and the game goes on; a switch
// whose call fails reads false.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/host.h"
#include "game/core/component_singleton.h"
#include "game/host/super_shop_offer.h"

namespace game {

/// Actions taking the id the host reports.
using AD_CALLBACK = std::function<void(const std::string& id)>;
using PAY_CALLBACK = std::function<void(const std::string& id)>;

class SDKManager : public ComponentSingleton<SDKManager> {
 public:
  static SDKManager* GetInstance() { return Instance(); }

  /// The host bridge's step of the start-up, before anything asks a switch: takes the host attached
  /// to the world's channel, if any, and reads the running activity from the player class's static
  /// field "currentActivity". Without one, does nothing.
  void InitSDK();
  /// "isShowAdButton" / "isShowShopButton"; false off Android and when the call fails.
  bool GetSwitch();
  bool GetPaySwitch();

  /// Off Android: nothing runs. Ads not allowed: `onSuccess` at once, nothing shown or counted.
  /// Otherwise the actions become the pending ad actions and "showRewardVideoAd" is called with
  /// the id as a decimal integer.
  void ShowVideo(const std::string& id, std::function<void()> onSuccess,
                 std::function<void()> onFailure = {});
  /// Off Android: nothing. Sales allowed: the actions become the pending payment actions and
  /// "pay" is called with the id as a decimal integer and `desc`. Sales not allowed:
  /// `onSuccess(id)` at once.
  void Pay(const std::string& id, const std::string& desc, PAY_CALLBACK onSuccess,
           PAY_CALLBACK onFailure);
  /// "payOrderAttachStart": the host answers with one PayOrderAttach per undelivered order.
  void PayOrderAttachStart();
  void ShowPage();
  void ShowBanner();
  void CloseBanner();

  // Callbacks from the host (each with the one string it sends).
  void OnShowVideoSuccessed(const std::string& id);
  void OnShowVideoFailed(const std::string& id);
  void OnPaySuccessed(const std::string& id);
  void OnPayFailed(const std::string& id);
  /// Delivers one paid order: the diamond offer at 1-based position `goodsId`, granted as its
  /// purchase grants it, then "payOrderAttachSuccessed". An id that is not a decimal number or
  /// names no offer is logged, grants nothing and is not confirmed.
  void PayOrderAttach(const std::string& goodsId);

  /// Whether a host is attached (the game behaves as on Android).
  bool OnAndroid() const { return playerClass != nullptr; }

  /// The diamond offers that order delivery reads (content sets them from the scene data).
  std::vector<DiamondOffer> diamondOffers;
  /// Grants the diamond offer at a 0-based index; the super shop installs its own so that a
  /// delivered order grants exactly as a purchase there does. Empty: GrantDiamondOffer.
  std::function<void(std::size_t index)> orderGrant;

  /// What reached the host and came back, for the run's summary.
  struct Counters {
    std::int64_t videosAsked = 0;
    std::int64_t videosSucceeded = 0;
    std::int64_t paymentsAsked = 0;
    std::int64_t paymentsSucceeded = 0;
    std::int64_t ordersDelivered = 0;
  };
  const Counters& Count() const { return counters_; }

  // The pending actions (empty when nothing is pending).
  AD_CALLBACK ON_VIDEO_SUCCESSED, ON_VIDEO_FAILED;
  PAY_CALLBACK ON_PAY_SUCCESSED, ON_PAY_FAILED;

  /// The host's player class (null off Android) and the running activity it named.
  engine::HostPlayerClass* playerClass = nullptr;
  std::shared_ptr<engine::HostActivity> currActivity;

 protected:
  /// Registers the callbacks on the owner's name.
  void OnAwake() override;
  /// The back key: "quit" on Android, the log elsewhere.
  void Update() override;
  void OnDestroy() override;
  /// The game ends: a pending request can no longer be answered into this run.
  void OnApplicationQuit() override;

 private:
  /// Runs a host call; false (and a log line) when it throws or no activity is running.
  template <class F>
  bool Guarded(std::string_view method, F&& call);
  bool AskSwitch(std::string_view method);
  void ClearVideo();
  void ClearPay();

  Counters counters_;
};

}  // namespace game
