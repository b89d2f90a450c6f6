#pragma once
// Writing a settings store on a thread of its own, so that the thread that asks for a change
// never waits on the disk.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/settings_store.h"

namespace engine {

/// Takes changes to one settings store and makes them on its own thread, one Set each, in the
/// order handed over. Set returns at once with the value copied: what is written is the value
/// as it was when handed over. A key handed over again before its previous value was written
/// has only its newest value written (the store's file holds complete contents either way, so
/// the newest complete value is what a kill or a crash leaves; see SettingsStore).
///
/// The store belongs to the writer while the writer lives: other code reaches it only through
/// WithStore, which waits until nothing is being written. Destroying the writer writes what is
/// still handed over, then ends its thread (a quit ends with its record on disk).
///
/// A change the store refuses (a full disk: logged by the store) is counted in Outcome; the
/// writer goes on with the next one. Any exception that is not a std::exception ends the
/// writer's thread at once, the changes in hand unwritten (a test's simulated kill): Flush
/// then rethrows it.
class SettingsWriter {
 public:
  struct Outcome {
    std::int64_t written = 0;  // changes the store made (newer values that replaced a
    std::int64_t failed = 0;   // pending one count in neither)
  };

  explicit SettingsWriter(SettingsStore& store);
  ~SettingsWriter();
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

  /// Hands `value` for `key` over to the writer's thread; never waits on the disk.
  void Set(std::string key, std::string value);
  /// Waits until everything handed over so far has been written or refused.
  void Flush();
  Outcome Outcomes() const;

  /// Runs `f(store)` while nothing is being written (reading on another thread).
  template <class F>
  decltype(auto) WithStore(F&& f) {
    std::lock_guard lock(storeMutex_);
    return f(store_);
  }

 private:
  void Run();

  SettingsStore& store_;
  std::mutex storeMutex_;     // held while the store is in use
  mutable std::mutex mutex_;  // guards what follows
  std::condition_variable wake_, done_;
  std::map<std::string, std::string> pending_;
  std::int64_t handedOver_ = 0, finished_ = 0;  // changes handed over, and written or dropped
  Outcome outcome_;
  std::exception_ptr ended_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace engine
