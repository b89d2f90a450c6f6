#pragma once
// `idlechop simulate`: the days played (days.h), written as timeline.csv, milestones.csv,
// process.csv and the chart timeline.png in the output directory, a JSON summary on stdout.
// With a range of seeds, one such run per seed (in parallel, each in its own seed-N directory)
// and the spread of the time to each milestone across them: milestones-by-seed.csv and
// spread.png.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/days.h"

namespace app {

struct SimulateOptions {
  DaysPlan plan;
  std::filesystem::path outDir;
  /// --seeds A-B: the runs of seeds A … B; unset: one run of the options' seed.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> seeds;
  /// Runs at once with --seeds (at least 1).
  int jobs = 1;
};

/// The exit code: 0 done, 1 a session failed or a kill lost the record, 2 bad output directory.
/// With `simulate.seeds`, the runs and their spread (RunSimulateSeeds).
int RunSimulate(const Options& options, const SimulateOptions& simulate);

/// The runs of `simulate.seeds`, `simulate.jobs` at once, each in DIR/seed-N with its summary in
/// summary.json there; then milestones-by-seed.csv, spread.png and a summary of all on stdout.
/// DIR exists (RunSimulate makes it). The exit code is the worst of the runs' (2 also when
/// --data-dir is given).
int RunSimulateSeeds(const Options& options, const SimulateOptions& simulate);

/// Parses "A-B" (A ≤ B, both at least 1) or "A"; nothing for anything else.
std::optional<std::pair<std::uint64_t, std::uint64_t>> ParseSeedRange(const std::string& text);

/// The time to each milestone across seeds: a row per milestone, a played time per seed (none
/// where that seed's run did not reach it), rows in the order of their medians (those reached by
/// no seed last, in the order first met).
struct SeedSpread {
  struct Row {
    std::string name;
    std::vector<std::optional<double>> seconds;  // by position in `seeds`
    /// The median of the seeds that reached it (the mean of the middle two for an even count).
    std::optional<double> Median() const;
  };
  std::vector<std::uint64_t> seeds;
  std::vector<Row> rows;
};
SeedSpread SpreadOf(const std::vector<std::uint64_t>& seeds,
                    const std::vector<std::vector<Milestone>>& milestones);
/// milestones-by-seed.csv: milestone, reached, min_s, median_s, max_s, then seed_N per seed.
std::string SpreadCsv(const SeedSpread& spread);
/// spread.png: a row per milestone, a dot per seed on a log time axis, the range and the median.
bool DrawSpread(const SeedSpread& spread, const std::filesystem::path& png, std::string* error);

/// The CSV files of a result (the deterministic part: same plan and seed, same bytes).
std::string TimelineCsv(const DaysResult& result);
std::string MilestonesCsv(const DaysResult& result);

/// The chart: income per second, line levels (both log scales) and the reincarnation level over
/// played time, sessions and scenes shaded, one line per scene, milestones marked. False, with
/// `error` set, when the PNG cannot be written.
bool DrawTimeline(const DaysResult& result, const std::filesystem::path& png, std::string* error);

}  // namespace app
