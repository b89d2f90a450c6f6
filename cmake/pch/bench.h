// The precompiled headers of the benchmark program: the common ones and Google Benchmark.
#pragma GCC system_header

#include "common.h"

#include <benchmark/benchmark.h>
