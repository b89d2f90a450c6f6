#pragma once
// `idlechop simulate`: the days played (days.h), written as timeline.csv, milestones.csv,
// process.csv and the chart timeline.png in the output directory, a JSON summary on stdout.

#include <filesystem>
#include <string>

#include "app/days.h"

namespace app {

struct SimulateOptions {
  DaysPlan plan;
  std::filesystem::path outDir;
};

/// The exit code: 0 done, 1 a session failed or a kill lost the record, 2 bad output directory.
int RunSimulate(const Options& options, const SimulateOptions& simulate);

/// The CSV files of a result (the deterministic part: same plan and seed, same bytes).
std::string TimelineCsv(const DaysResult& result);
std::string MilestonesCsv(const DaysResult& result);

/// The chart: income per second on a log scale and the levels over played time, sessions
/// shaded, milestones marked. False, with `error` set, when the PNG cannot be written.
bool DrawTimeline(const DaysResult& result, const std::filesystem::path& png, std::string* error);

}  // namespace app
