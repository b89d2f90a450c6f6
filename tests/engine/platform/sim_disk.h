#pragma once
// A simulated disk for the settings store. It keeps, per file, what was last synced, and per
// directory the entries as of the last directory sync: PowerLoss() throws away everything
// else (with tearing, the last write that was not synced survives in part). Every mutating
// call is one step of Steps(); Kill at a step throws before that step runs (the process dies,
// the disk keeps what it has). Files can be made unreadable (an I/O error), not regular (a
// FIFO), or links; writes can be made to fail (a full or read-only disk); the directory lock
// can be held by "another process".

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/settings_store.h"

namespace test {

class SimDisk final : public engine::FileSystem {
 public:
  struct Crash {};
  enum class Kind { kRegular, kFifo, kLink };

  int crashAt = -1;   // the step that a kill or power loss interrupts
  bool tear = false;  // the interrupted write leaves half its bytes
  bool full = false;  // every Create fails, as on a full or read-only disk
  bool lockedElsewhere = false;
  std::string lockUnavailable;  // set: no lock can be had, for this reason
  int lockCalls = 0;

  engine::FileRead Read(const std::filesystem::path& p, std::size_t limit,
                        bool followLinks) override {
    engine::FileRead r;
    auto it = names_.find(p);
    if (it == names_.end()) return r;
    const Inode& n = *it->second;
    if (!n.unreadable.empty() || n.kind == Kind::kFifo || (n.kind == Kind::kLink && !followLinks)) {
      r.status = engine::FileRead::Status::kUnreadable;
      r.reason = n.unreadable.empty() ? "not a regular file" : n.unreadable;
      r.notAFile = n.unreadable.empty();
      return r;
    }
    if (n.kind == Kind::kLink) return Read(n.data, limit, true);
    r.status = engine::FileRead::Status::kOk;
    r.data = n.data.substr(0, limit + 1);
    return r;
  }
  bool Exists(const std::filesystem::path& p) override { return names_.count(p) != 0; }
  bool Create(const std::filesystem::path& p, std::string_view data) override {
    Step("create " + p.filename().string());
    if (full || names_.count(p)) return false;
    auto& inode = names_[p];
    inode = std::make_shared<Inode>();
    inode->data = std::string(data);
    lastWrite_ = inode;
    return true;
  }
  bool Sync(const std::filesystem::path& p) override {
    Step("sync " + p.filename().string());
    auto it = names_.find(p);
    if (it == names_.end()) return false;
    it->second->synced = it->second->data;
    if (lastWrite_ == it->second) lastWrite_.reset();
    return true;
  }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    Step("rename " + from.filename().string() + " to " + to.filename().string());
    auto it = names_.find(from);
    if (it == names_.end()) return false;
    names_[to] = it->second;
    names_.erase(from);
    return true;
  }
  bool Remove(const std::filesystem::path& p) override {
    Step("remove " + p.filename().string());
    names_.erase(p);
    return true;
  }
  bool SyncDir(const std::filesystem::path&) override {
    Step("sync the directory");
    durableNames_ = names_;
    return true;
  }
  bool CreateDirs(const std::filesystem::path&) override { return true; }
  engine::FileLockResult Lock(const std::filesystem::path&) override {
    ++lockCalls;
    engine::FileLockResult r;
    if (!lockUnavailable.empty()) {
      r.reason = lockUnavailable;
      return r;
    }
    r.status = lockedElsewhere ? engine::FileLockResult::Status::kBusy
                               : engine::FileLockResult::Status::kHeld;
    if (!lockedElsewhere) r.token = std::make_shared<int>(0);
    r.reason = lockedElsewhere ? "Resource temporarily unavailable" : "";
    return r;
  }

  /// Puts a file on the disk as if it had been there (synced, durable).
  void Put(const std::filesystem::path& p, std::string data, Kind kind = Kind::kRegular,
           std::string unreadable = "") {
    auto inode = std::make_shared<Inode>();
    inode->data = inode->synced = std::move(data);
    inode->kind = kind;
    inode->unreadable = std::move(unreadable);
    names_[p] = durableNames_[p] = inode;
  }
  /// Every name with its contents (links show their target), for before/after comparisons.
  std::map<std::filesystem::path, std::string> Files() const {
    std::map<std::filesystem::path, std::string> out;
    for (const auto& [p, n] : names_) out[p] = n->data;
    return out;
  }
  /// The names of the steps run since the last call.
  std::vector<std::string> TakeSteps() { return std::exchange(steps_, {}); }

  /// The disk as it comes back after the power loss.
  void PowerLoss() {
    if (tear && lastWrite_)
      lastWrite_->synced = lastWrite_->data.substr(0, lastWrite_->data.size() / 2);
    names_ = durableNames_;
    for (auto& [p, inode] : names_) inode->data = inode->synced;
    lastWrite_.reset();
  }

 private:
  struct Inode {
    std::string data, synced;  // a link's data is its target
    Kind kind = Kind::kRegular;
    std::string unreadable;
  };
  void Step(std::string name) {
    if (static_cast<int>(steps_.size()) == crashAt) {
      if (tear && lastWrite_) lastWrite_->data.resize(lastWrite_->data.size() / 2);
      crashAt = -1;
      throw Crash{};
    }
    steps_.push_back(std::move(name));
  }
  std::map<std::filesystem::path, std::shared_ptr<Inode>> names_, durableNames_;
  std::shared_ptr<Inode> lastWrite_;
  std::vector<std::string> steps_;
};

}  // namespace test
