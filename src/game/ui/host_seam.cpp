#include "game/ui/host_seam.h"

#include "game/host/sdk_manager.h"

namespace game::host {

bool GetPaySwitch() {
  SDKManager* sdk = SDKManager::Instance();
  return sdk && sdk->GetPaySwitch();
}

void ShowVideo(std::string_view id, Action onSuccess) {
  if (SDKManager* sdk = SDKManager::Instance())
    sdk->ShowVideo(std::string(id), [onSuccess = std::move(onSuccess)] {
      if (onSuccess) onSuccess();
    });
}

void PayOrderAttachStart() {
  if (SDKManager* sdk = SDKManager::Instance()) sdk->PayOrderAttachStart();
}

}  // namespace game::host
