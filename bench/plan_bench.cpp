// The plan over the generated 100k-node map: computed afresh (set against building the id index
// the document keeps for the same list), followed through one completion toggle (set against
// computing it afresh), and the check whether a new dependency would close a loop (the median
// over 1,000 random candidates, set against computing the plan afresh with it).

#include "bench_main.h"
#include "project_generator.h"
#include "rules/node_index.h"
#include "rules/plan.h"

#include <QtCore/QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace nodara;

namespace {

constexpr int kNodeCount = 100000;
constexpr int kCandidates = 1000;

const QList<NodeModel> &generatedNodes()
{
    static const QList<NodeModel> nodes = ProjectGenerator().project(kNodeCount).nodes;
    return nodes;
}

const NodeIndex &generatedIndex()
{
    static const NodeIndex index(generatedNodes());
    return index;
}

void perRun(benchmark::State &state, const char *name)
{
    state.counters[name] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void recompute(benchmark::State &state)
{
    const QList<NodeModel> &nodes = generatedNodes();
    const NodeIndex &index = generatedIndex();
    for (auto _ : state) {
        const Plan plan(nodes, index);
        benchmark::DoNotOptimize(plan.criticalDays());
    }
    perRun(state, "seconds_per_run");
}

void buildIndex(benchmark::State &state)
{
    const QList<NodeModel> &nodes = generatedNodes();
    for (auto _ : state) {
        const NodeIndex index(nodes);
        benchmark::DoNotOptimize(index.size());
    }
    perRun(state, "seconds_per_run");
}

// Toggles the completion of nodes spread over the map, one change at a time, as the document
// reports them (its index stays: the list's ids and order do not change).
void update(benchmark::State &state)
{
    QList<NodeModel> nodes = generatedNodes();
    const NodeIndex &index = generatedIndex();
    Plan plan(nodes, index);
    qint64 step = 0;
    for (auto _ : state) {
        // The edit itself (the list's copy for the change) is the document's, not the plan's.
        state.PauseTiming();
        const int target = int((step++ * 7919) % kNodeCount);
        nodes[target] = nodes.at(target).withCompleted(!nodes.at(target).completed());
        state.ResumeTiming();
        plan.follow(nodes, index, {NodeListChange::Kind::changed, {target}});
        benchmark::DoNotOptimize(plan.criticalDays());
    }
    perRun(state, "seconds_per_run");
}

// Random candidate pairs, the same in every run.
std::vector<std::pair<int, int>> candidates()
{
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> node(0, kNodeCount - 1);
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < kCandidates; ++i)
        pairs.emplace_back(node(random), node(random));
    return pairs;
}

void loopCheck(benchmark::State &state)
{
    const Plan plan(generatedNodes(), generatedIndex());
    const std::vector<std::pair<int, int>> pairs = candidates();
    std::vector<double> seconds;
    int loops = 0;
    for (auto _ : state) {
        seconds.clear();
        QElapsedTimer clock;
        for (const auto &[prerequisite, dependent] : pairs) {
            clock.start();
            const auto loop = plan.loopIfAdded(prerequisite, dependent);
            seconds.push_back(double(clock.nsecsElapsed()) * 1e-9);
            loops += loop ? 1 : 0;
        }
    }
    std::nth_element(seconds.begin(), seconds.begin() + kCandidates / 2, seconds.end());
    state.counters["median_seconds"] = seconds[kCandidates / 2];
    state.counters["loops_found"] = double(loops) / double(state.iterations());
}

void summarize(const BenchResults &results, BenchSummary &summary)
{
    summary.addGoal("100k nodes: the plan computed afresh in under 30 ms, followed through one "
                    "completion toggle in under 2 ms; whether a new dependency would close a "
                    "loop decided in under 1 ms (median of 1,000 random candidates)");
    summary.addGoal("ratio: afresh / building the id index; a toggle / afresh; a loop check / "
                    "afresh");
    const auto fresh = results.counter("plan_recompute/100k", "seconds_per_run");
    const auto index = results.counter("plan_index/100k", "seconds_per_run");
    if (fresh && index)
        summary.addFigure("plan_recompute_100k", *fresh * 1e3, "ms", *fresh / *index,
                          "building the id index");
    const auto toggle = results.counter("plan_update/100k", "seconds_per_run");
    if (toggle && fresh)
        summary.addFigure("plan_update_100k", *toggle * 1e3, "ms", *toggle / *fresh,
                          "computing the plan afresh");
    const auto check = results.counter("loop_check/100k", "median_seconds");
    if (check && fresh)
        summary.addFigure("loop_check_100k", *check * 1e6, "us", *check / *fresh,
                          "computing the plan afresh");
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("plan_recompute/100k", recompute)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plan_index/100k", buildIndex)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plan_update/100k", update)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("loop_check/100k", loopCheck)
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    return runBenchmarks(argc, argv, summarize);
}
