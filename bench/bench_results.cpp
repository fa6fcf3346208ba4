#include "bench_results.h"

namespace nodara {

// The default display reporter is owned by the library and lives until exit.
BenchResults::BenchResults() : m_display(benchmark::CreateDefaultDisplayReporter()) {}

bool BenchResults::ReportContext(const Context &context)
{
    return m_display->ReportContext(context);
}

void BenchResults::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        if (run.error_occurred) {
            m_anyFailed = true;
            continue;
        }
        // Without the "/iterations:1"-like suffixes, which depend on how it was registered.
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty())
            name += '/' + run.run_name.args;
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median")
                m_runs.insert_or_assign(name, run);
        } else {
            // A median seen earlier wins over single repetitions.
            auto it = m_runs.find(name);
            if (it == m_runs.end() || it->second.run_type != Run::RT_Aggregate)
                m_runs.insert_or_assign(name, run);
        }
    }
    m_display->ReportRuns(runs);
}

void BenchResults::Finalize()
{
    m_display->Finalize();
}

std::optional<double> BenchResults::counter(std::string_view run, const std::string &name) const
{
    const auto found = m_runs.find(run);
    if (found == m_runs.end())
        return std::nullopt;
    const auto value = found->second.counters.find(name);
    if (value == found->second.counters.end())
        return std::nullopt;
    return value->second.value;
}

} // namespace nodara
