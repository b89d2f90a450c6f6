#pragma once
// Painting ahead, off the frame: textures made "when drawn" are painted on a thread of their
// own before the frame that first shows them.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/render/texture.h"
#include "engine/scene/world.h"

namespace engine {

/// Paints textures made "when drawn" ahead of their first draw, on a thread of its own, in the
/// order they were added: the frame that first shows one (the store's icons, a new fruit's cut
/// face) then finds it painted instead of painting it in its own time. Nothing is painted
/// before Start(), which the windowed run calls once its first frame is shown; a headless run
/// never starts it. Holds the textures weakly: one dropped meanwhile is skipped. Destroying it
/// stops after the texture in hand.
class PaintAhead : public WorldSystem {
 public:
  explicit PaintAhead(World&) {}
  ~PaintAhead() override;
  void Add(const std::shared_ptr<const Texture>& texture);
  void Start();
  /// Blocks until every texture added so far has been painted or skipped (tests).
  void WaitIdle();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::weak_ptr<const Texture>> queue_;
  bool stop_ = false, busy_ = false;
  std::thread thread_;
};

}  // namespace engine
