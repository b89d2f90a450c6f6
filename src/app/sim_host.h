#pragma once
// A simulated host activity in the same process: the stand-in for the phone's activity that
// shows video ads, takes payments and closes the app. It answers the game's host calls through
// the engine's host transport, so the game behaves as it does inside a real host.
//
// Headless it answers at once, by `answer`. In a window a video shows an overlay "广告" with a
// 3 s countdown: once it has run the video is watched (success, whichever button closes it),
// "关闭广告" before it a video closed early (failure); a payment shows an overlay naming the
// product and its price, with "支付" and "取消". The overlays are the host's own screens, drawn
// with the engine's UI toolkit above the game; while one is up the game is paused as under a
// host activity (focus loss and pause sent, its scaled time held at 0).

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/host.h"
#include "engine/scene/world.h"

namespace app {

struct SimHostOptions {
  enum class Answer { kSuccess, kFail, kNone };
  bool ads = true;          // "isShowAdButton"
  bool shop = true;         // "isShowShopButton"
  std::vector<int> orders;  // paid but undelivered orders, answered to "payOrderAttachStart"
  Answer answer = Answer::kSuccess;  // headless answers
  bool interactive = false;          // overlays in a window instead of answering at once
};

class SimHost;

/// Attaches a simulated host to `world`'s host channel; the returned host lives as long as the
/// caller keeps it (the world's channel shares it).
std::shared_ptr<SimHost> AttachSimHost(engine::World& world, const SimHostOptions& options);

/// Whether the game has asked the host to quit (the back key).
bool SimHostQuitRequested(const SimHost& host);

/// Parses "1,3" into {1, 3}; false on anything that is not a list of positive integers.
bool ParseOrderList(const std::string& text, std::vector<int>& out);

}  // namespace app
