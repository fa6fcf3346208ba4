/*
 * Takes a benchmark executable from its arguments to its exit code, passing the collected results
 * through the caller's summarize into a printed and appended summary.
 */
#include "bench_main.h"

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <iostream>

namespace nodara {

void preferOffscreenPlatform()
{
    // A variable that is set but empty counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int runBenchmarks(int argc, char **argv,
                  const std::function<void(const BenchResults &, BenchSummary &)> &summarize)
{
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so any left over are errors.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchResults results;
    benchmark::RunSpecifiedBenchmarks(&results);
    benchmark::Shutdown();

    BenchSummary summary;
    summarize(results, summary);
    summary.print(std::cout);
    const bool written = summary.appendToSummaryFile();
    if (!written)
        std::cerr << "cannot append to the file named by NODARA_BENCH_SUMMARY\n";
    return results.anyFailed() || !written ? 1 : 0;
}

} // namespace nodara
