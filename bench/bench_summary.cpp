/*
 * Keeps goals and figures as finished lines of text, then writes them out, goals first, to a
 * stream and to an optional shared file.
 */
#include "bench_summary.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace nodara {

void BenchSummary::addGoal(std::string_view text)
{
    m_goals.push_back("goal: " + std::string(text));
}

void BenchSummary::addFigure(std::string_view name, double value, std::string_view unit,
                             double ratio, std::string_view reference)
{
    // A value of 12.34 ms with ratio 0.5 against "dot" gives "NAME: 12.3 ms (x0.5 vs dot)".
    char number[64];
    std::snprintf(number, sizeof number, "%.1f", value);
    m_figures.push_back(std::string(name) + ": " + number + ' ' + std::string(unit) + " (x" +
                        formatRatio(ratio) + " vs " + std::string(reference) + ')');
}

void BenchSummary::print(std::ostream &out) const
{
    out << "\nSummary:\n";
    for (const std::string &line : m_goals)
        out << line << '\n';
    for (const std::string &line : m_figures)
        out << line << '\n';
    out.flush();
}

bool BenchSummary::appendToSummaryFile() const
{
    const char *path = std::getenv("NODARA_BENCH_SUMMARY");
    // No file asked for counts as success, otherwise runBenchmarks would return 1.
    if (path == nullptr || *path == '\0')
        return true;
    std::ofstream file(path, std::ios::app);
    for (const std::string &line : m_goals)
        file << line << '\n';
    for (const std::string &line : m_figures)
        file << line << '\n';
    // False when the file could not be opened.
    return bool(file);
}

std::string BenchSummary::formatRatio(double ratio)
{
    char text[64];
    // Infinity or NaN, as from a reference of zero, has no digits worth showing.
    if (!std::isfinite(ratio))
        return "?";
    if (ratio >= 10)
        std::snprintf(text, sizeof text, "%.0f", ratio);
    else if (ratio >= 1)
        std::snprintf(text, sizeof text, "%.1f", ratio);
    else
        std::snprintf(text, sizeof text, "%.2g", ratio);
    return text;
}

} // namespace nodara
