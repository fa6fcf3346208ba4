#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace nodara {

// The closing figures of a benchmark executable: its goals ("goal: ..."), then one line per
// figure, "NAME: VALUE UNIT (xRATIO vs REFERENCE)". scripts/bench sets NODARA_BENCH_SUMMARY to
// a file that every executable appends its lines to, and prints them all together at the end.
class BenchSummary {
public:
    void addGoal(std::string_view text);
    void addFigure(std::string_view name, double value, std::string_view unit, double ratio,
                   std::string_view reference);

    void print(std::ostream &out) const;
    // Appends the lines to the file named by NODARA_BENCH_SUMMARY, if set; false if it fails.
    bool appendToSummaryFile() const;

    // Two significant digits, whole numbers from 10 up: "0.12", "3.1", "42".
    static std::string formatRatio(double ratio);

private:
    std::vector<std::string> m_goals;
    std::vector<std::string> m_figures;
};

} // namespace nodara
