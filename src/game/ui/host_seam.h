#pragma once
// The screens' calls into the host bridge, forwarded to SDKManager on /Global. Without the
// bridge component (a bare world in a test) they answer as a desktop run without a host
// activity does: no pay switch, videos never complete, nothing pending to settle.

#include <string_view>

#include "game/core/callback.h"

namespace game::host {

/// SDKManager.GetPaySwitch(): whether payments are offered.
bool GetPaySwitch();
/// SDKManager.ShowVideo(id, onSuccess): a rewarded video; `onSuccess` runs on the game thread
/// when the host reports it watched. Without a host it never does.
void ShowVideo(std::string_view id, Action onSuccess);
/// SDKManager.PayOrderAttachStart(): settles payments left pending.
void PayOrderAttachStart();

}  // namespace game::host
