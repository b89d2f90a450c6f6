#include "game/ui/host_seam.h"

#include "engine/platform/log.h"

namespace game::host {

bool GetPaySwitch() { return false; }

namespace {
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
  engine::log::Info("video {} requested: no host activity, nothing is shown", id);
}

void PayOrderAttachStart() {}

}  // namespace game::host
