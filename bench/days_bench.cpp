// A day of the long game as `idlechop simulate` plays it: four sessions of Arg minutes, each a
// child process that builds the game, lets the autoplay player play it and saves on quit, all
// going on from the same fresh record. Wall time (the children's CPU is not the benchmark's
// own); "session_cpu_s" is the CPU the session processes used per iteration.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/time.h>

#include "app/days.h"
#include "engine/platform/log.h"

namespace {

namespace fs = std::filesystem;

double ChildrenCpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_CHILDREN, &u);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

void BM_SimulatedDay(benchmark::State& state) {
  engine::log::SetStderr(false);
  std::string pattern = (fs::temp_directory_path() / "idlechop-days-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("cannot make a scratch directory");
    return;
  }
  const fs::path root = pattern;
  app::DaysPlan plan;
  plan.sessionMinutes = static_cast<double>(state.range(0));
  double cpu = 0;
  int run = 0;
  for (auto _ : state) {
    app::Options opt;
    opt.dataDir = root / std::to_string(run++);  // a first-run record each time
    opt.dataDirGiven = true;
    opt.seed = 1;
    const double before = ChildrenCpuSeconds();
    const app::DaysResult result = app::RunDays(opt, plan);
    cpu += ChildrenCpuSeconds() - before;
    if (!result.Ok()) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.timeline.size());
  }
  state.counters["session_cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  std::error_code ec;
  fs::remove_all(root, ec);
  engine::log::SetStderr(true);
}
BENCHMARK(BM_SimulatedDay)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
