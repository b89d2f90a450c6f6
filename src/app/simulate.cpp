#include "app/simulate.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <system_error>

#include <cairo.h>
#include <fmt/format.h>
#include <fontconfig/fontconfig.h>
#include <nlohmann/json.hpp>

#include "app/scratch_dir.h"
#include "engine/platform/file_system.h"

namespace app {
namespace {

namespace fs = std::filesystem;

/// What a simulation writes in its --out directory (summary.json: a seed's run of --seeds);
/// and what a run of --seeds writes there besides its seed-N directories.
constexpr const char* kOutputs[] = {"timeline.csv", "milestones.csv", "process.csv", "timeline.png",
                                    "summary.json"};
constexpr const char* kSeedsOutputs[] = {"milestones-by-seed.csv", "spread.png"};
constexpr const char* kDataDirName = "data";

/// Whether `out` may take this run's files: it holds nothing, or only what a simulation wrote
/// there (its files and its own data directory, or with `seeds` its files and seed-N
/// directories).
bool OutputDirUsable(const fs::path& out, bool seeds, std::string* error) {
  const auto among = [](const auto& names, const std::string& name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
  };
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(out, ec)) {
    const std::string name = e.path().filename().string();
    const bool ours =
        seeds ? among(kSeedsOutputs, name) || (name.starts_with("seed-") && e.is_directory())
              : name == kDataDirName || among(kOutputs, name);
    if (!ours) {
      *error = fmt::format("{} holds {}, which a simulation did not write; choose an empty --out",
                           out.string(), name);
      return false;
    }
  }
  if (ec) *error = fmt::format("cannot list {}: {}", out.string(), ec.message());
  return !ec;
}

/// A fresh data directory for the run. The previous run's is removed only when it is provably
/// a simulation's own (its marker, nothing but the files a run writes, its lock free); an empty
/// directory is taken; anything else (a player's record, another game's lock) refuses.
bool FreshDataDir(const fs::path& dir, std::string* error) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(dir, ec))) {
    if (IsScratchDir(dir)) {
      if (!RemoveScratchDir(dir, error)) {
        *error += "; not clearing it";
        return false;
      }
    } else if (!fs::is_directory(fs::symlink_status(dir, ec)) || !fs::is_empty(dir, ec)) {
      *error =
          fmt::format("{} holds files a simulation did not write; not clearing it", dir.string());
      return false;
    } else {
      return MarkScratchDir(dir, error);
    }
  }
  if (std::string why = engine::CreateOwnerDirs(dir); !why.empty()) {
    *error = why;
    return false;
  }
  return MarkScratchDir(dir, error);
}

// 17 significant digits let every finite double be read back exactly; 0.1 is written as
// 0.10000000000000001.
std::string G(double v) { return fmt::format("{:.17g}", v); }

/// Written new and renamed into place: a link planted under the name is replaced, never
/// written through.
bool WriteFile(const fs::path& file, const std::string& text, std::string* error) {
  *error = engine::ReplaceFile(file, text);
  return error->empty();
}

// Kept apart from the timeline because memory figures differ from run to run even with the same
// plan and seed.
std::string ProcessCsv(const DaysResult& result) {
  std::string csv = "played_s,session,rss_kb,heap_kb,live_objects\n";
  for (const ProcessSample& p : result.process)
    csv += fmt::format("{},{},{},{},{}\n", G(p.playedSeconds), p.session, p.rssKb, p.heapKb,
                       p.liveObjects);
  return csv;
}

nlohmann::json Summary(const DaysResult& result, const DaysPlan& plan, double wall) {
  double lostTotal = 0, lostMax = 0;
  int recordsLost = 0, inSaves = 0;
  for (const Kill& k : result.kills) {
    inSaves += k.inSave;
    lostTotal += k.lostSeconds;
    lostMax = std::max(lostMax, k.lostSeconds);
    if (!k.recordKept) ++recordsLost;
  }
  std::int64_t rssFirstHour = 0, rssPeak = 0, objectsPeak = 0;
  for (const ProcessSample& p : result.process) {
    if (p.playedSeconds <= 3600.0) rssFirstHour = p.rssKb;
    rssPeak = std::max(rssPeak, p.rssKb);
    objectsPeak = std::max(objectsPeak, p.liveObjects);
  }
  nlohmann::json s = {{"days", plan.days},
                      {"sessions", plan.Sessions()},
                      {"session_processes", result.sessionsRun},
                      {"played_minutes", result.timeline.size()},
                      {"wall_seconds", wall},
                      {"milestones", result.milestones.size()},
                      {"kills",
                       {{"count", result.kills.size()},
                        {"lost_seconds_total", lostTotal},
                        {"lost_seconds_max", lostMax},
                        {"in_saves", inSaves},
                        {"records_lost", recordsLost}}},
                      {"saves_checked", result.savesChecked},
                      {"saves_unreadable", result.savesUnreadable},
                      {"rss_kb_after_first_hour", rssFirstHour},
                      {"rss_kb_peak", rssPeak},
                      {"objects_peak", objectsPeak}};
  if (!result.timeline.empty()) {
    const TimelineRow& last = result.timeline.back();
    s["end"] = {{"gold", G(last.gold)},
                {"income_per_s", G(last.incomePerSecond)},
                {"slice_lv", last.sliceLv},
                {"trans_life_lv", last.transLifeLv},
                {"boxes", last.boxes}};
  }
  if (!result.Ok()) s["error"] = result.error;
  return s;
}

}  // namespace

std::string TimelineCsv(const DaysResult& result) {
  std::string csv =
      "played_s,day,session,clock,scene,gold,income_per_s,slice_lv,auto1_lv,auto2_lv,auto3_lv,"
      "auto4_lv,trans_life_lv,multiple,diamonds,boxes,items\n";
  // The values must follow the header's 17 columns in the same order.
  for (const TimelineRow& r : result.timeline)
    csv += fmt::format("{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}\n", G(r.playedSeconds),
                       r.day, r.session, r.clock.ToIso(), r.scene, G(r.gold), G(r.incomePerSecond),
                       r.sliceLv, r.autoLv[0], r.autoLv[1], r.autoLv[2], r.autoLv[3], r.transLifeLv,
                       r.multiple, G(r.diamonds), r.boxes, r.items);
  return csv;
}

std::string MilestonesCsv(const DaysResult& result) {
  std::string csv = "played_s,day,session,clock,milestone\n";
  // Names are written unquoted, so they must hold no comma or line break.
  for (const Milestone& m : result.milestones)
    csv += fmt::format("{},{},{},{},{}\n", G(m.playedSeconds), m.day, m.session, m.clock.ToIso(),
                       m.name);
  return csv;
}

int RunSimulate(const Options& options, const SimulateOptions& simulate) {
  Options opt = options;
  std::string error;
  std::error_code ec;
  if (std::string why = engine::CreateOwnerDirs(simulate.outDir);
      !why.empty() || !OutputDirUsable(simulate.outDir, simulate.seeds.has_value(), &error)) {
    std::fprintf(stderr, "idlechop: %s\n", why.empty() ? error.c_str() : why.c_str());
    return 2;
  }
  if (simulate.seeds) return RunSimulateSeeds(options, simulate);
  // The run's own data directory, fresh each time, unless --data-dir names a record to go on
  // from (which is then the player's).
  if (opt.dataDirGiven) {
    ClaimScratchDir(opt.dataDir);
  } else {
    opt.dataDir = simulate.outDir / "data";
    if (!FreshDataDir(opt.dataDir, &error)) {
      std::fprintf(stderr, "idlechop: %s\n", error.c_str());
      return 2;
    }
  }
  if (!PrepareDataDir(opt.dataDir)) return 2;
  const auto wallStart = std::chrono::steady_clock::now();
  DaysResult result = RunDays(opt, simulate.plan, [](const std::string& line) {
    std::fprintf(stderr, "simulate: %s\n", line.c_str());
  });
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  bool written = WriteFile(simulate.outDir / "timeline.csv", TimelineCsv(result), &error) &&
                 WriteFile(simulate.outDir / "milestones.csv", MilestonesCsv(result), &error) &&
                 WriteFile(simulate.outDir / "process.csv", ProcessCsv(result), &error) &&
                 DrawTimeline(result, simulate.outDir / "timeline.png", &error);
  // The chart's labels were the only text this process drew: cairo's font caches and
  // fontconfig's are released so that the command ends owning nothing.
  cairo_debug_reset_static_data();
  FcFini();
  const std::string summary = Summary(result, simulate.plan, wall).dump() + "\n";
  std::fwrite(summary.data(), 1, summary.size(), stdout);
  if (!FlushStdout("the simulation's summary")) return 2;
  if (!written) {
    std::fprintf(stderr, "idlechop: %s\n", error.c_str());
    return 2;
  }
  if (!result.Ok()) {
    std::fprintf(stderr, "idlechop: %s\n", result.error.c_str());
    return 1;
  }
  for (const Kill& k : result.kills)
    if (!k.recordKept) {
      std::fprintf(stderr, "idlechop: the kill at %.0f s lost the record\n", k.playedSeconds);
      return 1;
    }
  return 0;
}

}  // namespace app
