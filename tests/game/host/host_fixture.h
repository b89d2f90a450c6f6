#pragma once
// A stand-in host activity that records every call and answers the switches as told, and a
// world with "/Global" built as the game builds it, started once.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/global_scene.h"
#include "engine/platform/host.h"
#include "engine/platform/log.h"
#include "engine/scene/world.h"
#include "game/economy/player_component.h"
#include "game/host/sdk_manager.h"
#include "support/login.h"

namespace game::test {

class FakeHost : public engine::HostPlayerClass,
                 public engine::HostActivity,
                 public std::enable_shared_from_this<FakeHost> {
 public:
  bool ads = true, shop = true;
  std::map<std::string, std::string> throws;  // method → message of the error it raises
  std::vector<std::string> calls;             // "method(args)"
  std::function<void(std::string_view method)> onCall;
  /// The activity the static field names when set (a recreated activity); else this one.
  std::shared_ptr<engine::HostActivity> activity;

  std::shared_ptr<engine::HostActivity> StaticActivity(std::string_view field) override {
    calls.push_back("field " + std::string(field));
    if (activity) return activity;
    return std::shared_ptr<engine::HostActivity>(shared_from_this(), this);
  }
  bool CallBool(std::string_view method) override {
    Record(method, {});
    return method == "isShowAdButton" ? ads : shop;
  }
  void Call(std::string_view method, std::span<const engine::HostArg> args) override {
    Record(method, args);
  }
  int Count(std::string_view prefix) const {
    int n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }

 private:
  void Record(std::string_view method, std::span<const engine::HostArg> args) {
    std::string line = std::string(method) + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) line += ",";
      if (const int* v = std::get_if<int>(&args[i]))
        line += std::to_string(*v);
      else
        line += "\"" + std::get<std::string>(args[i]) + "\"";
    }
    calls.push_back(line + ")");
    if (auto it = throws.find(std::string(method)); it != throws.end())
      throw engine::HostError(it->second);
    if (onCall) onCall(method);
  }
};

/// The game's root object in a fresh world, with `host` attached (none when null), after the
/// start-up frame.
struct HostWorld {
  explicit HostWorld(std::shared_ptr<FakeHost> h = std::make_shared<FakeHost>()) : host(h) {
    engine::log::SetStderr(false);
    if (host) world.System<engine::HostChannel>().Attach(host);
    content::BuildGlobal(world);
    testing_support::LogIn(world);  // play begins through the start screen's login
  }
  ~HostWorld() { engine::log::SetStderr(true); }
  void Frame() { world.Frame(1.0f / 60.0f); }
  SDKManager& Sdk() { return *SDKManager::Instance(); }
  UserData& Record() { return PlayerComponent::Instance()->GetUserData(); }
  /// A callback as the host sends it (from any thread).
  void Send(std::string method, std::string arg) {
    world.System<engine::HostChannel>().Mailbox()->Post("Global", std::move(method),
                                                        std::move(arg));
  }

  std::shared_ptr<FakeHost> host;
  engine::World world;
};

}  // namespace game::test
