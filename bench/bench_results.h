#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nodara {

// Shows every run with the reporter chosen on the command line and keeps it for the summary.
class BenchResults : public benchmark::BenchmarkReporter {
public:
    BenchResults();

    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

    // A counter of the named run (its median when repeated); absent when it did not run. The
    // name is the registered one with its arguments, as in "read/1k" or "BM_paint/1000".
    std::optional<double> counter(std::string_view run, const std::string &name) const;
    // Set by SetBytesProcessed.
    std::optional<double> bytesPerSecond(std::string_view run) const
    {
        return counter(run, "bytes_per_second");
    }

    bool anyFailed() const { return m_anyFailed; }

private:
    BenchmarkReporter *m_display;
    std::map<std::string, Run, std::less<>> m_runs;
    bool m_anyFailed = false;
};

} // namespace nodara
