// `idlechop simulate --seeds A-B`: one run per seed, each a child process doing what a run of
// that one seed does (in DIR/seed-N, so its files are byte for byte those of `--seed N`), a few
// at a time; then the spread of the time to each milestone across them.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include <cairo.h>
#include <fmt/format.h>
#include <fontconfig/fontconfig.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "app/simulate.h"
#include "engine/platform/file_system.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, with no error. The callers below lean on
// that: a seed without output files gives no milestones and an empty summary text.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The milestones of a run's milestones.csv (played seconds and name; the rest is not needed).
std::vector<Milestone> ReadMilestones(const fs::path& csv) {
  std::vector<Milestone> out;
  std::istringstream in(Slurp(csv));
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    // Only the first and the last field are used, so "754,1,first sale" gives 754 seconds and
    // "first sale". A line with fewer than two commas is skipped.
    const std::size_t comma = line.find(','), last = line.rfind(',');
    if (comma == std::string::npos || last == comma) continue;
    Milestone m;
    m.playedSeconds = std::strtod(line.substr(0, comma).c_str(), nullptr);
    m.name = line.substr(last + 1);
    out.push_back(std::move(m));
  }
  return out;
}

/// A child that runs one seed; its summary goes to DIR/seed-N/summary.json.
pid_t StartSeed(const Options& options, const SimulateOptions& simulate, std::uint64_t seed) {
  // Text still buffered at the fork would be copied into the child and written a second time when
  // the child flushes.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  // The parent leaves here with the child's pid, or with a negative value when the fork failed.
  // Everything below runs in the child, which ends in _exit and never returns to the caller's
  // loop.
  if (pid != 0) return pid;
  Options opt = options;
  opt.seed = seed;
  SimulateOptions one = simulate;
  // With the range still set, RunSimulate would hand over to RunSimulateSeeds again and each child
  // would start the whole range.
  one.seeds.reset();
  one.outDir = simulate.outDir / fmt::format("seed-{}", seed);
  std::error_code ec;
  fs::create_directories(one.outDir, ec);
  if (ec || !std::freopen((one.outDir / "summary.json").string().c_str(), "w", stdout)) ::_exit(2);
  const int code = RunSimulate(opt, one);
  // _exit does not flush stdio, so without this the end of summary.json could be lost.
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

// The child's exit code. A child ended by a signal counts as 1, as does a failed wait; a wait
// interrupted by a signal is tried again.
int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

// "3-7" gives {3, 7} and "5" gives {5, 5}. "7-3", "0-4", "3-" and "1-2-3" give nothing: each
// number must use up its whole part, be at least 1 and fit in 64 bits.
std::optional<std::pair<std::uint64_t, std::uint64_t>> ParseSeedRange(const std::string& text) {
  const auto number = [](std::string_view s) -> std::optional<std::uint64_t> {
    std::uint64_t v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || v == 0) return {};
    return v;
  };
  const std::size_t dash = text.find('-');
  // Without a dash, substr(0, npos) is the whole text.
  const auto a = number(std::string_view(text).substr(0, dash));
  const auto b = dash == std::string::npos ? a : number(std::string_view(text).substr(dash + 1));
  if (!a || !b || *b < *a) return {};
  return std::pair{*a, *b};
}

std::optional<double> SeedSpread::Row::Median() const {
  std::vector<double> t;
  for (const std::optional<double>& s : seconds)
    if (s) t.push_back(*s);
  if (t.empty()) return {};
  std::sort(t.begin(), t.end());
  const std::size_t n = t.size();
  // For 10, 20, 30, 40 the middle two are t[1] and t[2], giving 25; for three values it is t[1].
  return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
}

SeedSpread SpreadOf(const std::vector<std::uint64_t>& seeds,
                    const std::vector<std::vector<Milestone>>& milestones) {
  SeedSpread spread;
  spread.seeds = seeds;
  // Maps a milestone's name to its index in spread.rows. milestones[s] must belong to seeds[s],
  // since s is also the position in each row's seconds.
  std::map<std::string, std::size_t> row;
  for (std::size_t s = 0; s < milestones.size(); ++s)
    for (const Milestone& m : milestones[s]) {
      // The size before the push is the index the new row will get. For a name already known
      // nothing is inserted and `it` leads to its row.
      auto [it, added] = row.try_emplace(m.name, spread.rows.size());
      if (added) spread.rows.push_back({m.name, std::vector<std::optional<double>>(seeds.size())});
      std::optional<double>& t = spread.rows[it->second].seconds[s];
      if (!t) t = m.playedSeconds;  // the first time it held
    }
  // Sorting moves the rows, so the indexes in `row` no longer hold after this. Being stable, it
  // keeps rows of equal median in the order first met.
  std::stable_sort(spread.rows.begin(), spread.rows.end(),
                   [](const SeedSpread::Row& a, const SeedSpread::Row& b) {
                     const auto ma = a.Median(), mb = b.Median();
                     return ma && (!mb || *ma < *mb);
                   });
  return spread;
}

std::string SpreadCsv(const SeedSpread& spread) {
  // 17 significant digits are enough to read back the same double; a time not reached becomes an
  // empty field.
  const auto g = [](std::optional<double> v) { return v ? fmt::format("{:.17g}", *v) : ""; };
  std::string csv = "milestone,reached,min_s,median_s,max_s";
  for (std::uint64_t seed : spread.seeds) csv += fmt::format(",seed_{}", seed);
  csv += "\n";
  for (const SeedSpread::Row& r : spread.rows) {
    std::optional<double> lo, hi;
    int reached = 0;
    for (const std::optional<double>& t : r.seconds)
      if (t) {
        ++reached;
        // value_or makes the first time found its own minimum and maximum.
        lo = std::min(lo.value_or(*t), *t);
        hi = std::max(hi.value_or(*t), *t);
      }
    csv += fmt::format("{},{},{},{},{}", r.name, reached, g(lo), g(r.Median()), g(hi));
    for (const std::optional<double>& t : r.seconds) {
      csv += ',';  // appended in two steps: GCC 12 misreads "," + string as an overlap
      csv += g(t);
    }
    csv += "\n";
  }
  return csv;
}

int RunSimulateSeeds(const Options& options, const SimulateOptions& simulate) {
  if (options.dataDirGiven) {
    std::fprintf(stderr,
                 "idlechop: --seeds plays every seed from a first-run record; "
                 "it cannot go on from --data-dir\n");
    return 2;
  }
  std::vector<std::uint64_t> seeds;
  // Both ends are included. simulate.seeds must be set, as it is read without a check.
  for (std::uint64_t s = simulate.seeds->first; s <= simulate.seeds->second; ++s)
    seeds.push_back(s);
  const auto wallStart = std::chrono::steady_clock::now();
  // At most `jobs` at once; each is waited for in the order started.
  std::vector<int> codes(seeds.size(), 1);
  std::vector<std::pair<std::size_t, pid_t>> running;
  std::size_t next = 0;
  while (next < seeds.size() || !running.empty()) {
    // The floor of 1 keeps the loop going for a `jobs` of 0 or less: nothing would start, and
    // front() below would be called on an empty vector.
    while (next < seeds.size() && static_cast<int>(running.size()) < std::max(1, simulate.jobs)) {
      const pid_t pid = StartSeed(options, simulate, seeds[next]);
      if (pid < 0) {
        std::fprintf(stderr, "idlechop: cannot start the run of seed %llu\n",
                     static_cast<unsigned long long>(seeds[next]));
        return 1;
      }
      running.emplace_back(next++, pid);
    }
    // The pair is copied, so it outlives the erase. Waiting on the oldest means a slot frees only
    // when that one ends: with two jobs and seeds 1 to 3, seed 3 starts after seed 1 even if seed
    // 2 finished earlier.
    const auto [index, pid] = running.front();
    running.erase(running.begin());
    codes[index] = Wait(pid);
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

  std::vector<std::vector<Milestone>> milestones;
  nlohmann::json runs = nlohmann::json::array();
  int code = 0;
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    const fs::path dir = simulate.outDir / fmt::format("seed-{}", seeds[i]);
    // An entry is added even when the file is missing, which keeps this list in step with `seeds`
    // for SpreadOf.
    milestones.push_back(ReadMilestones(dir / "milestones.csv"));
    runs.push_back(
        {{"seed", seeds[i]},
         {"exit", codes[i]},
         {"summary", nlohmann::json::parse(Slurp(dir / "summary.json"), nullptr, false)}});
    code = std::max(code, codes[i]);
  }
  const SeedSpread spread = SpreadOf(seeds, milestones);
  std::string error =
      engine::ReplaceFile(simulate.outDir / "milestones-by-seed.csv", SpreadCsv(spread));
  // If the CSV cannot be written the chart is not tried, and `error` keeps the first message.
  const bool drawn = error.empty() && DrawSpread(spread, simulate.outDir / "spread.png", &error);
  cairo_debug_reset_static_data();  // as RunSimulate does: the command ends owning nothing
  FcFini();
  nlohmann::json table = nlohmann::json::array();
  for (const SeedSpread::Row& r : spread.rows) {
    nlohmann::json times = nlohmann::json::array();
    // Null stands for a seed that did not reach it, so positions still match `seeds`.
    for (const std::optional<double>& t : r.seconds)
      times.push_back(t ? nlohmann::json(*t) : nlohmann::json());
    table.push_back({{"milestone", r.name},
                     {"median_s", r.Median() ? nlohmann::json(*r.Median()) : nlohmann::json()},
                     {"seconds", times}});
  }
  std::cout << nlohmann::json{{"seeds", seeds},
                              {"jobs", simulate.jobs},
                              {"wall_seconds", wall},
                              {"runs", runs},
                              {"milestones", table}}
                   .dump()
            << std::endl;
  // The summary is already printed by now, so a failed CSV or chart changes only the exit code,
  // whatever the runs returned.
  if (!drawn) {
    std::fprintf(stderr, "idlechop: %s\n", error.c_str());
    return 2;
  }
  return code;
}

}  // namespace app
