#pragma once
// The transport to the host activity that the game runs inside (on a phone: the Android
// activity that shows video ads, takes payments and closes the app).
//
// Calls from the game go to the running activity (HostActivity): a synchronous yes/no question,
// or a call without a result taking int and string arguments. They are made on the game thread;
// a call that fails throws (HostError or any std::exception) and the caller decides what that
// means. The activity is reached through the host's player class (HostPlayerClass), whose static
// field holds the running activity.
//
// Callbacks from the host name a receiving object, a method and carry one string. Any thread may
// post them (HostMailbox::Post); they are queued and delivered on the game thread, in the host
// message step of the next frame, to the receiver registered for that object and method on the
// world's HostChannel. A callback for which no receiver exists is logged and dropped.
//
// The game sees only these types; how the host is reached (JNI, a simulated host) stays behind
// them.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "engine/scene/world.h"

namespace engine {

class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One argument of a host call.
using HostArg = std::variant<int, std::string>;

/// The running host activity.
class HostActivity {
 public:
  virtual ~HostActivity() = default;
  virtual bool CallBool(std::string_view method) = 0;
  virtual void Call(std::string_view method, std::span<const HostArg> args) = 0;
  void Call(std::string_view method) { Call(method, {}); }
};

/// The host's player class: its static field `field` holds the running activity (null when none
/// is running).
class HostPlayerClass {
 public:
  virtual ~HostPlayerClass() = default;
  virtual std::shared_ptr<HostActivity> StaticActivity(std::string_view field) = 0;
};

class HostChannel;

/// The thread-safe entry for callbacks. Shared between the channel and the transport, so a
/// transport may keep posting after the world is gone: such callbacks are logged and dropped.
class HostMailbox {
 public:
  void Post(std::string object, std::string method, std::string arg);

 private:
  friend class HostChannel;
  std::mutex mutex_;
  World* world_ = nullptr;
  HostChannel* channel_ = nullptr;
};

/// The world's end of the bridge: the attached host, if any, and the callback receivers.
class HostChannel : public WorldSystem {
 public:
  using Receiver = std::function<void(const std::string& arg)>;

  explicit HostChannel(World& world);
  ~HostChannel() override;

  /// Attaches a host (null detaches). Without one the game runs as with no host activity.
  void Attach(std::shared_ptr<HostPlayerClass> host) { host_ = std::move(host); }
  HostPlayerClass* PlayerClass() const { return host_.get(); }

  /// Where transports post callbacks from any thread.
  const std::shared_ptr<HostMailbox>& Mailbox() const { return mailbox_; }

  /// Game thread: `receiver` gets the callbacks of `object`.`method` (replacing an earlier one).
  void Receive(std::string object, std::string method, Receiver receiver);
  void StopReceiving(std::string_view object, std::string_view method);

  /// Game thread: hands one callback to its receiver now (the mailbox's queued messages end here).
  void Deliver(const std::string& object, const std::string& method, const std::string& arg);

 private:
  World& world_;
  std::shared_ptr<HostPlayerClass> host_;
  std::shared_ptr<HostMailbox> mailbox_;
  std::map<std::pair<std::string, std::string>, Receiver, std::less<>> receivers_;
};

}  // namespace engine
