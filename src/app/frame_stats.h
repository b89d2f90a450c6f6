#pragma once
// Frame statistics of a windowed or screenshot run (--frame-stats FILE): every frame's own-code
// time and whole time, and the worst frames with what they did, so that hitches can be found.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class World;
class Renderer;
}  // namespace engine

namespace app {

/// One frame as measured. Own code is the game's part of the frame: the game thread's CPU time
/// in its update (events, the simulated player, the world's frame with the UI's draw list)
/// and in the renderer's own passes (RenderWork::ownMs), the GL driver's work left out. CPU
/// time, since on a loaded machine, or while the driver still draws the frame before, the
/// game thread's wall time holds waits that are not the game's. `updateMs` and `renderMs` are
/// the wall times of the update and of the Render call, `waitMs` the part of Render spent
/// waiting for the GL to draw the scene (RenderWork::waitMs). The whole time runs from the
/// frame's start until the GL has carried out the frame and it is shown (or, unshown,
/// finished); the pacing sleep after it is not part of it. `cpuMs` is the process's CPU time
/// over the whole frame, every thread counted (a software GL driver rasterises on threads of
/// its own).
struct FrameRecord {
  int frame = 0;
  double ownMs = 0, updateMs = 0, renderMs = 0, waitMs = 0, wholeMs = 0, cpuMs = 0;
  std::string did;  // the work beyond the ordinary this frame did ("2 meshes uploaded, …")
};

/// The frames of a run and their file. The file starts with a summary in lines that begin
/// with "#" (frame count, median / 99th percentile / largest of own and whole time, the frames
/// after the first over 16.7 ms, then the worst frames by whole time with what they did),
/// followed by one CSV row per frame: frame,own_ms,update_ms,render_ms,gl_wait_ms,whole_ms,
/// cpu_ms,did.
class FrameStats {
 public:
  static constexpr double kFrameBudgetMs = 1000.0 / 60.0;
  static constexpr std::size_t kWorstShown = 10;

  void Add(FrameRecord record) { frames_.push_back(std::move(record)); }
  const std::vector<FrameRecord>& Frames() const { return frames_; }
  /// The file's text.
  std::string Text() const;
  /// Writes Text() to `file`; false (said on stderr) when it cannot be written in full.
  bool Write(const std::filesystem::path& file) const;

 private:
  std::vector<FrameRecord> frames_;
};

/// Times the frames of a window loop into a FrameStats, and tells from the world and the
/// renderer what each frame did: layouts, glyphs made, saves, scene objects made or gone, and
/// the renderer's RenderWork.
class FrameTimer {
 public:
  FrameTimer(engine::World& world, engine::Renderer& renderer);
  void Begin();
  void Updated();       // the game's update is done
  void Rendered();      // Render has returned
  void End(int frame);  // the frame is shown or finished
  const FrameStats& Stats() const { return stats_; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Counters {
    std::int64_t layouts = 0, glyphs = 0, saves = 0, objects = 0;
  };
  Counters Read() const;

  engine::World& world_;
  engine::Renderer& renderer_;
  FrameStats stats_;
  Clock::time_point begin_, updated_, rendered_;
  double cpuBegin_ = 0, threadBegin_ = 0, threadUpdated_ = 0;
  Counters before_;
};

}  // namespace app
