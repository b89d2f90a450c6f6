/*
 * Measures each frame of a run and turns the measurements into a text report. For one frame the
 * calls go Begin, Updated, Rendered, End: the first three only store clock readings and counters
 * in the timer, and End subtracts them from fresh readings and adds one record to the statistics.
 * The counters are running totals, so what a frame did is the difference between two reads. Text
 * derives the summary, the worst frames and the CSV rows from the stored records each time it is
 * called, and Write puts that text in a file.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>

#include "engine/render/renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/economy/player_component.h"

namespace app {
namespace {

// The value below which the share `q` of `sorted` lies (nearest rank).
double Quantile(const std::vector<double>& sorted, double q) {
  // Without this, size() - 1 would wrap around on an empty list.
  if (sorted.empty()) return 0;
  // Adding 0.5 before the cast rounds to the nearest index: for 200 values and q = 0.99, 0.99 *
  // 199 + 0.5 = 197.51 gives index 197.
  const auto rank = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(rank, sorted.size() - 1)];
}

std::string Spread(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  char line[96];
  std::snprintf(line, sizeof line, "median %.3f, p99 %.3f, max %.3f", Quantile(values, 0.5),
                Quantile(values, 0.99), values.empty() ? 0.0 : values.back());
  return line;
}

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Appends one "count what" entry, comma-separated; a zero count leaves the text as it was.
void Note(std::string& did, std::int64_t n, const char* what) {
  if (n == 0) return;
  if (!did.empty()) did += ", ";
  did += std::to_string(n) + " " + what;
}

}  // namespace

std::string FrameStats::Text() const {
  std::vector<double> own, whole;
  int over = 0;
  for (const FrameRecord& f : frames_) {
    own.push_back(f.ownMs);
    whole.push_back(f.wholeMs);
    // The first frame is told by its address, not its number, so numbering may start anywhere. It
    // still counts in the spreads above.
    if (&f != &frames_.front() && f.wholeMs > kFrameBudgetMs) ++over;
  }
  std::string out = "# frames " + std::to_string(frames_.size()) + "\n";
  out += "# own ms: " + Spread(own) + "\n";
  out += "# whole ms: " + Spread(whole) + "\n";
  char line[160];
  std::snprintf(line, sizeof line, "# frames after the first over %.1f ms: %d\n", kFrameBudgetMs,
                over);
  out += line;
  // Indices are sorted instead of records, so frames_ keeps its run order for the CSV rows below.
  std::vector<std::size_t> order(frames_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const std::size_t shown = std::min(kWorstShown, order.size());
  std::partial_sort(
      order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
      [this](std::size_t a, std::size_t b) { return frames_[a].wholeMs > frames_[b].wholeMs; });
  out += "# worst frames by whole time:\n";
  for (std::size_t i = 0; i < shown; ++i) {
    const FrameRecord& f = frames_[order[i]];
    std::snprintf(line, sizeof line,
                  "#   frame %d: whole %.3f ms, own %.3f ms, cpu %.3f ms: ", f.frame, f.wholeMs,
                  f.ownMs, f.cpuMs);
    out += line + (f.did.empty() ? std::string("nothing new") : f.did) + "\n";
  }
  out += "frame,own_ms,update_ms,render_ms,gl_wait_ms,whole_ms,cpu_ms,did\n";
  for (const FrameRecord& f : frames_) {
    std::snprintf(line, sizeof line, "%d,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,", f.frame, f.ownMs,
                  f.updateMs, f.renderMs, f.waitMs, f.wholeMs, f.cpuMs);
    // The notes hold no comma of their own: their separators become semicolons in the CSV.
    std::string did = f.did;
    std::replace(did.begin(), did.end(), ',', ';');
    out += line + did + "\n";
  }
  return out;
}

bool FrameStats::Write(const std::filesystem::path& file) const {
  const std::string text = Text();
  std::FILE* f = std::fopen(file.c_str(), "wb");
  bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose writes out what stdio still buffers, so a full disk may only show here.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "idlechop: cannot write the frame statistics %s\n", file.c_str());
  return ok;
}

FrameTimer::FrameTimer(engine::World& world, engine::Renderer& renderer)
    : world_(world), renderer_(renderer) {}

FrameTimer::Counters FrameTimer::Read() const {
  Counters c;
  const auto& ui = world_.System<engine::UiSystem>();
  c.layouts = ui.LayoutCount();
  c.glyphs = ui.GlyphsMade();
  // Before a player exists, saves stays 0. Failed saves count too, since they also cost the frame
  // time.
  if (const game::PlayerComponent* player = game::PlayerComponent::Instance())
    c.saves = player->SavesWritten() + player->SavesFailed();
  c.objects = static_cast<std::int64_t>(world_.LiveObjectCount());
  return c;
}

void FrameTimer::Begin() {
  before_ = Read();
  cpuBegin_ = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
  threadBegin_ = CpuMs(CLOCK_THREAD_CPUTIME_ID);
  begin_ = Clock::now();
}

void FrameTimer::Updated() {
  updated_ = Clock::now();
  threadUpdated_ = CpuMs(CLOCK_THREAD_CPUTIME_ID);
}

void FrameTimer::Rendered() { rendered_ = Clock::now(); }

void FrameTimer::End(int frame) {
  // Taken first, so that reading the counters and building the record stay out of the whole time.
  const auto end = Clock::now();
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  FrameRecord r{.frame = frame,
                .updateMs = ms(updated_ - begin_),
                .renderMs = ms(rendered_ - updated_),
                .wholeMs = ms(end - begin_),
                .cpuMs = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuBegin_,
                .did = {}};
  const Counters now = Read();
  const engine::RenderWork work = renderer_.LastWork();
  r.waitMs = work.waitMs;
  // The thread clock covers only Begin to Updated; the renderer adds its own share: 100 ms to 104
  // ms plus 1.5 ms gives 5.5 ms.
  r.ownMs = threadUpdated_ - threadBegin_ + work.ownMs;
  Note(r.did, work.texturesPainted, "textures painted");
  Note(r.did, work.texturesUploaded, "textures uploaded");
  Note(r.did, work.meshesUploaded, "meshes uploaded");
  Note(r.did, now.glyphs - before_.glyphs, "glyphs made");
  // A frame lays its UI out once; more is work beyond the ordinary.
  const std::int64_t layouts = now.layouts - before_.layouts;
  Note(r.did, layouts > 1 ? layouts : 0, "UI layouts");
  Note(r.did, now.saves - before_.saves, "saves");
  // Note is not used because the change needs a sign: 120 to 123 gives "objects +3", 120 to 118
  // "objects -2". It is a net figure, so equal numbers made and gone show nothing.
  if (now.objects != before_.objects) {
    if (!r.did.empty()) r.did += ", ";
    r.did += "objects " + std::string(now.objects > before_.objects ? "+" : "") +
             std::to_string(now.objects - before_.objects);
  }
  stats_.Add(std::move(r));
}

}  // namespace app
