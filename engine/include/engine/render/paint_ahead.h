#pragma once
// Painting ahead, off the frame: textures made "when drawn" are painted on a thread of their
// own before the frame that first shows them.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/draw/texture.h"
#include "engine/scene/world.h"

namespace engine {

/// Paints textures made "when drawn" ahead of their first draw, on a thread of its own, so that
/// the frame that first shows one (the first frame's art kit, the store's icons, a new fruit's
/// cut face) finds it painted instead of painting it in its own time. The first frame's art is
/// painted first, from StartFirstFrame() on (a windowed run calls it before it builds its
/// scene, so the painting overlaps the build and the opening of the window); the rest from
/// Start() on (called once the first frame is shown), in the order added. A headless run starts
/// neither and paints nothing. Holds the textures weakly: one dropped meanwhile is skipped.
/// Destroying it stops after the texture in hand.
class PaintAhead : public WorldSystem {
 public:
  explicit PaintAhead(World&) {}
  ~PaintAhead() override;
  /// Art the first frame shows.
  void AddForFirstFrame(const std::shared_ptr<const Texture>& texture);
  /// Art later frames show.
  void Add(const std::shared_ptr<const Texture>& texture);
  void StartFirstFrame();
  void Start();
  /// Blocks until every texture it may paint by now has been painted or skipped (tests).
  void WaitIdle();

 private:
  void Run();
  bool HasWork() const { return !first_.empty() || (all_ && !later_.empty()); }
  void Launch();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::weak_ptr<const Texture>> first_, later_;
  bool all_ = false, stop_ = false, busy_ = false;
  std::thread thread_;
};

}  // namespace engine
