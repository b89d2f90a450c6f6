/*
 * Paints queued textures on one background thread. The adding calls put weak references into two
 * queues under one mutex and wake the worker, which drains the first-frame queue ahead of the
 * other. Textures may be added before a start call launches the thread.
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

void PaintAhead::AddForFirstFrame(const std::shared_ptr<const Texture>& texture) {
  if (!texture) return;
  {
    std::lock_guard lock(mutex_);
    first_.push_back(texture);
  }
  wake_.notify_one();
}

void PaintAhead::Add(const std::shared_ptr<const Texture>& texture) {
  if (!texture) return;
  {
    std::lock_guard lock(mutex_);
    later_.push_back(texture);
  }
  wake_.notify_one();
}

void PaintAhead::Launch() {
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void PaintAhead::StartFirstFrame() {
  std::lock_guard lock(mutex_);
  Launch();
}

void PaintAhead::Start() {
  {
    std::lock_guard lock(mutex_);
    all_ = true;
    Launch();
  }
  wake_.notify_one();
}

void PaintAhead::WaitIdle() {
  std::unique_lock lock(mutex_);
  // Without a launched thread nothing would signal, so the wait ends at once; busy_ covers a
  // texture already popped but still being painted.
  idle_.wait(lock, [this] { return (!HasWork() && !busy_) || stop_ || !thread_.joinable(); });
}

void PaintAhead::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || HasWork(); });
    if (stop_) break;
    auto& queue = first_.empty() ? later_ : first_;
    const std::shared_ptr<const Texture> texture = queue.front().lock();
    queue.pop_front();
    busy_ = true;
    // Painting runs with the mutex released so that adding is not held up; a texture destroyed
    // meanwhile yields null and is skipped.
    lock.unlock();
    if (texture) texture->EnsurePainted();
    lock.lock();
    busy_ = false;
    if (!HasWork()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

}  // namespace engine
