#pragma once
// The screens' calls into the host bridge (SDKManager): the pay switch, videos and the orders
// left pending. Off Android the bridge answers as a desktop run does: no pay switch, videos never
// complete, nothing pending to settle.

#include <functional>
#include <string_view>

#include "game/core/callback.h"

namespace game::host {

/// SDKManager.GetPaySwitch(): whether payments are offered.
bool GetPaySwitch();
/// SDKManager.ShowVideo(id, onSuccess): a rewarded video; `onSuccess` runs on the game thread
/// when the host reports it watched. Without a host it never does.
void ShowVideo(std::string_view id, Action onSuccess);
/// Stands in for the host activity's videos in tests of the screens: `host` receives every
/// video request (id, success action) in place of the bridge and answers as that host would,
/// at once or later. Empty: the bridge.
using VideoHost = std::function<void(std::string_view id, Action onSuccess)>;
void SetVideoHost(VideoHost host);

/// SDKManager.PayOrderAttachStart(): settles payments left pending.
void PayOrderAttachStart();

}  // namespace game::host
