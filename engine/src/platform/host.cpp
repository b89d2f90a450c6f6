/*
 * Brings callbacks from the host, on whatever thread they arrive, to receivers registered by
 * object and method name. A post locks the mailbox and queues a message on the world; when the
 * world runs that message, the channel finds the receiver and calls it. The mailbox is shared and
 * may outlive its channel, so the channel fills in the mailbox's pointers when made and clears
 * them when destroyed, under the same lock.
 */
#include "engine/platform/host.h"

#include "engine/platform/log.h"

namespace engine {

void HostMailbox::Post(std::string object, std::string method, std::string arg) {
  // Held until the message is queued: the channel's destructor needs this lock too, so the world
  // cannot be withdrawn between the check and the post.
  std::lock_guard lock(mutex_);
  if (!world_) {
    log::Error("host callback {}.{}(\"{}\") arrived after the game ended; dropped", object, method,
               log::Excerpt(arg));
    return;
  }
  // The channel outlives every message of its world: systems are destroyed after the last frame.
  class Callback : public World::Message {
   public:
    Callback(HostChannel* channel, std::string object, std::string method, std::string arg)
        : channel_(channel),
          object_(std::move(object)),
          method_(std::move(method)),
          arg_(std::move(arg)) {}
    void Run() override { channel_->Deliver(object_, method_, arg_); }
    std::string Describe() const override {
      return fmt::format("{}.{}(\"{}\")", object_, method_, log::Excerpt(arg_));
    }

   private:
    HostChannel* channel_;
    std::string object_, method_, arg_;
  };
  world_->Post(
      std::make_unique<Callback>(channel_, std::move(object), std::move(method), std::move(arg)));
}

HostChannel::HostChannel(World& world) : world_(world), mailbox_(std::make_shared<HostMailbox>()) {
  std::lock_guard lock(mailbox_->mutex_);
  mailbox_->world_ = &world_;
  mailbox_->channel_ = this;
}

// Waits for a post in progress, then leaves a null world behind, so that a later post is logged
// and dropped.
HostChannel::~HostChannel() {
  std::lock_guard lock(mailbox_->mutex_);
  mailbox_->world_ = nullptr;
  mailbox_->channel_ = nullptr;
}

// A second call for the same pair replaces the first receiver. The table has no lock of its own,
// so registering, removing and delivering must not overlap on different threads.
void HostChannel::Receive(std::string object, std::string method, Receiver receiver) {
  receivers_[{std::move(object), std::move(method)}] = std::move(receiver);
}

void HostChannel::StopReceiving(std::string_view object, std::string_view method) {
  receivers_.erase({std::string(object), std::string(method)});
}

void HostChannel::Deliver(const std::string& object, const std::string& method,
                          const std::string& arg) {
  auto it = receivers_.find(std::pair<std::string, std::string>(object, method));
  if (it == receivers_.end()) {
    log::Error("host callback {}.{}(\"{}\"): no such receiver; ignored", object, method,
               log::Excerpt(arg));
    return;
  }
  // A copy: the receiver may replace or remove itself.
  Receiver receiver = it->second;
  receiver(arg);
}

}  // namespace engine
