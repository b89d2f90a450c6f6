/*
 * Passes the screens' requests to the host bridge and copes with its absence. ShowVideo tries the
 * VideoHost set through SetVideoHost first, then SDKManager; with neither it only logs, and the
 * success action is dropped.
 */
#include "game/ui/host_seam.h"

#include <string>

#include "engine/platform/log.h"
#include "game/host/sdk_manager.h"

namespace game::host {

bool GetPaySwitch() {
  SDKManager* sdk = SDKManager::Instance();
  return sdk && sdk->GetPaySwitch();
}

namespace {
// Built on first use, so SetVideoHost may be called at any time.
VideoHost& Host() {
  static VideoHost host;
  return host;
}
}  // namespace

void SetVideoHost(VideoHost host) { Host() = std::move(host); }

void ShowVideo(std::string_view id, Action onSuccess) {
  if (VideoHost& host = Host()) {
    host(id, std::move(onSuccess));
    return;
  }
  if (SDKManager* sdk = SDKManager::Instance()) {
    sdk->ShowVideo(std::string(id), [onSuccess = std::move(onSuccess)]() mutable { onSuccess(); });
    return;
  }
  engine::log::Info("video {} requested: no host bridge, nothing is shown", id);
}

void PayOrderAttachStart() {
  if (SDKManager* sdk = SDKManager::Instance()) sdk->PayOrderAttachStart();
}

}  // namespace game::host
