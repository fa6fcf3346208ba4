#pragma once

#include "bench_main.h"

#include <functional>

namespace nodara {

// The main of a benchmark of the application's screens: an offscreen QApplication (unless
// QT_QPA_PLATFORM names another platform) with the bundled fonts and the application's style, as
// the user's window has them. `registerAll` registers the benchmarks once the application exists;
// `release` runs after them, while it still exists, for what they kept between runs.
int runAppBenchmarks(int argc, char **argv, const std::function<void()> &registerAll,
                     const std::function<void(const BenchResults &, BenchSummary &)> &summarize,
                     const std::function<void()> &release = {});

} // namespace nodara
