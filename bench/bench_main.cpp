/*
 * Settles the data directory, then runs every registered benchmark the flags select.
 */
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "content/data_reader.h"

int main(int argc, char** argv) {
  // An empty variable counts as unset: the compiled-in path applies.
  if (const char* env = std::getenv("IDLECHOP_DATA"); !env || !*env)
    content::SetDataDir(IDLECHOP_BENCH_DATA);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
