/*
 * Writes settings to a store on a background thread, so callers of Set don't wait for the store.
 * Set keeps the newest value per key in pending_, Run takes entries out one at a time, and Flush
 * blocks until finished_ catches up with handedOver_ or a non-standard exception has ended the
 * thread. The destructor joins only after a still-running thread has emptied pending_.
 */
#include "engine/platform/settings_writer.h"

#include <utility>

#include "engine/platform/log.h"

namespace engine {

SettingsWriter::SettingsWriter(SettingsStore& store) : store_(store) {
  thread_ = std::thread([this] { Run(); });
}

SettingsWriter::~SettingsWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SettingsWriter::Set(std::string key, std::string value) {
  {
    std::lock_guard lock(mutex_);
    // When the key exists, try_emplace leaves value unmoved, so it can still be moved in below.
    auto [it, added] = pending_.try_emplace(std::move(key), std::move(value));
    if (!added) {
      it->second = std::move(value);  // the older value is never written: it counts as done
      ++finished_;
    }
    ++handedOver_;
  }
  wake_.notify_one();
}

void SettingsWriter::Flush() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return finished_ == handedOver_ || ended_; });
  if (ended_) std::rethrow_exception(ended_);
}

SettingsWriter::Outcome SettingsWriter::Outcomes() const {
  std::lock_guard lock(mutex_);
  return outcome_;
}

void SettingsWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping, and everything is written
    auto node = pending_.extract(pending_.begin());
    // Set must not block on a slow store; a Set of this key from here on makes a new entry.
    lock.unlock();
    bool ok = false;
    try {
      std::lock_guard store(storeMutex_);
      ok = store_.Set(node.key(), std::move(node.mapped()));
    } catch (const std::exception& e) {
      log::Error("writing the setting {} failed: {}", node.key(), e.what());
    } catch (...) {
      lock.lock();
      ended_ = std::current_exception();
      done_.notify_all();
      return;
    }
    lock.lock();
    ++(ok ? outcome_.written : outcome_.failed);
    ++finished_;
    done_.notify_all();
  }
}

}  // namespace engine
