/*
 * Feeds queued textures to one worker thread: mutex_ guards the queue and flags, wake_ tells Run
 * of work or a stop, and idle_ tells WaitIdle that nothing is queued or in hand.
 */
#include "engine/render/paint_ahead.h"

namespace engine {

PaintAhead::~PaintAhead() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PaintAhead::Add(const std::shared_ptr<const Texture>& texture) {
  if (!texture) return;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(texture);
  }
  wake_.notify_one();
}

void PaintAhead::Start() {
  std::lock_guard lock(mutex_);
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void PaintAhead::WaitIdle() {
  std::unique_lock lock(mutex_);
  // Before Start there is no thread to wait for, so this returns at once.
  idle_.wait(lock, [this] { return (queue_.empty() && !busy_) || stop_ || !thread_.joinable(); });
}

void PaintAhead::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) break;
    const std::shared_ptr<const Texture> texture = queue_.front().lock();
    queue_.pop_front();
    busy_ = true;
    // Painting runs unlocked so that Add need not wait for it; busy_ covers the texture already
    // taken off the queue.
    lock.unlock();
    if (texture) texture->EnsurePainted();
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

}  // namespace engine
