#include "game/ui/host_seam.h"

#include "engine/platform/log.h"

namespace game::host {

bool GetPaySwitch() { return false; }

void ShowVideo(std::string_view id, Action) {
  engine::log::Info("video {} requested: no host activity, nothing is shown", id);
}

void PayOrderAttachStart() {}

}  // namespace game::host
