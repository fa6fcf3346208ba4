#pragma once

#include "bench_results.h"
#include "bench_summary.h"

#include <functional>

namespace nodara {

// Benchmarks draw without a screen unless QT_QPA_PLATFORM names a platform; call before the
// application object is made.
void preferOffscreenPlatform();

// The main of a benchmark executable: runs the registered benchmarks as the command line says,
// shows each run, then prints the figures that summarize builds from the results. Returns the
// exit code: 1 on bad arguments, a failed benchmark or an unwritable summary file.
int runBenchmarks(int argc, char **argv,
                  const std::function<void(const BenchResults &, BenchSummary &)> &summarize);

} // namespace nodara
