#pragma once
// The screens' calls into the host bridge. The bridge (SDKManager) is not part of this build
// yet; until it is, these answer as a desktop run without a host activity does: no pay switch,
// videos never complete, nothing pending to settle. Panels call these, so that the bridge
// replaces one file, not every panel.

#include <functional>
#include <string_view>

#include "game/core/callback.h"

namespace game::host {

/// SDKManager.GetPaySwitch(): whether payments are offered.
bool GetPaySwitch();
/// SDKManager.ShowVideo(id, onSuccess): a rewarded video; `onSuccess` runs on the game thread
/// when the host reports it watched. Without a host it never does.
void ShowVideo(std::string_view id, Action onSuccess);
/// Stands in for the host activity's videos until the bridge exists: `host` receives every
/// video request (id, success action) and answers as that host would, at once or later.
/// Empty: no host, videos never complete.
using VideoHost = std::function<void(std::string_view id, Action onSuccess)>;
void SetVideoHost(VideoHost host);

/// SDKManager.PayOrderAttachStart(): settles payments left pending.
void PayOrderAttachStart();

}  // namespace game::host
