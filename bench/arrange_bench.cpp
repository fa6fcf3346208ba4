// Arranging generated maps in layers: the time for 10k and 100k nodes, and on 1k and 2k nodes the
// arrow crossings of the result set against those of Graphviz's dot on the same graph (laid out
// through its C API with the same boxes and gaps), every arrow counted as a straight segment
// between its ends.

#include "bench_main.h"
#include "project_generator.h"
#include "rules/layered_layout.h"
#include "rules/node_index.h"

#include <QtCore/QElapsedTimer>

#include <benchmark/benchmark.h>
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

using namespace nodara;

namespace {

// Times LayeredLayout::arrange and sets its arrow crossings against dot's. Both kinds of run take
// their input from generatedMap, whose two lists run in parallel: entry i holds node i's size and
// the indexes of its prerequisites. Positions from either layout are counted against that same
// prerequisites list, so they must keep its order. Each benchmark leaves its results in named
// counters, which summarize looks up after the runs, so the names in main, the benchmark functions
// and summarize have to agree.
struct Map {
    QList<QSizeF> sizes;
    QList<QList<int>> prerequisites;
};

// The generated map as the layout sees it: each node's prerequisites by the first node with
// each id (ids of no node left out), every card of the nominal size.
const Map &generatedMap(int nodeCount)
{
    // Kept for the whole process, one map per node count. References handed out stay valid because
    // std::map does not move its entries when others are added.
    static std::map<int, Map> maps;
    auto found = maps.find(nodeCount);
    if (found != maps.end())
        return found->second;
    const QList<NodeModel> nodes = ProjectGenerator().project(nodeCount).nodes;
    const NodeIndex index(nodes);
    Map map;
    for (const NodeModel &node : nodes) {
        map.sizes.append(QSizeF(200, 150));
        QList<int> prerequisites;
        for (const QString &id : node.dependencies()) {
            const int prerequisite = index.first(id);
            if (prerequisite >= 0)
                prerequisites.append(prerequisite);
        }
        map.prerequisites.append(prerequisites);
    }
    return maps.emplace(nodeCount, std::move(map)).first->second;
}

// Graphviz's API takes writable strings for what it only reads.
char *text(const char *value)
{
    return const_cast<char *>(value);
}

// Graphviz reads gaps and box sizes in inches, at 72 points each: a width of 200 becomes "2.7778",
// a height of 150 "2.0833".
std::string inches(double points)
{
    char number[32];
    std::snprintf(number, sizeof number, "%.4f", points / 72);
    return number;
}

// dot's layout of the map, left to right, as top-left positions in points with y downwards.
QList<QPointF> dotLayout(const Map &map)
{
    GVC_t *context = gvContext();
    Agraph_t *graph = agopen(text("map"), Agdirected, nullptr);
    agattr(graph, AGRAPH, text("rankdir"), text("LR"));
    // The temporary string lives until the call ends, which is enough because Graphviz keeps its
    // own copy.
    agattr(graph, AGRAPH, text("nodesep"), text(inches(kArrangeCardGap).c_str()));
    agattr(graph, AGRAPH, text("ranksep"), text(inches(kArrangeLayerGap).c_str()));
    agattr(graph, AGNODE, text("shape"), text("box"));
    // Keeps the boxes at the given width and height instead of growing them to fit a label.
    agattr(graph, AGNODE, text("fixedsize"), text("true"));
    agattr(graph, AGNODE, text("label"), text(""));
    // agset works only on declared attributes, so width and height get defaults here and each node
    // replaces them below.
    agattr(graph, AGNODE, text("width"), text("1"));
    agattr(graph, AGNODE, text("height"), text("1"));
    QList<Agnode_t *> nodes;
    for (qsizetype i = 0; i < map.sizes.size(); ++i) {
        // Named by its index and appended in the same order, so nodes.at(i) is the map's node i.
        Agnode_t *node = agnode(graph, text(std::to_string(i).c_str()), 1);
        agset(node, text("width"), text(inches(map.sizes.at(i).width()).c_str()));
        agset(node, text("height"), text(inches(map.sizes.at(i).height()).c_str()));
        nodes.append(node);
    }
    for (qsizetype i = 0; i < map.prerequisites.size(); ++i) {
        for (int prerequisite : map.prerequisites.at(i)) {
            // The edge runs from prerequisite to dependent, which with rankdir LR puts
            // prerequisites on the left. A node that lists itself gets no edge here.
            if (prerequisite != i)
                agedge(graph, nodes.at(prerequisite), nodes.at(i), nullptr, 1);
        }
    }
    gvLayout(context, graph, "dot");
    QList<QPointF> positions;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        // ND_coord is the box's centre in points, and must be read before gvFreeLayout discards
        // the layout's data.
        const pointf centre = ND_coord(nodes.at(i));
        const QSizeF size = map.sizes.at(i);
        // Graphviz's y grows upwards, so it is negated before half the height is taken off: a 200
        // x 150 card centred at (300, 400) gets its top left at (200, -475).
        positions.append(QPointF(centre.x - size.width() / 2, -centre.y - size.height() / 2));
    }
    // The layout goes before the graph it is attached to, and the context last, since freeing the
    // layout still needs it.
    gvFreeLayout(context, graph);
    agclose(graph);
    gvFreeContext(context);
    return positions;
}

void arrange(benchmark::State &state, int nodeCount)
{
    // Fetched before the loop, so generating the map is not timed.
    const Map &map = generatedMap(nodeCount);
    for (auto _ : state) {
        const LayeredLayout::Result result = LayeredLayout::arrange(map.sizes, map.prerequisites);
        benchmark::DoNotOptimize(result.size);
    }
    // Rate and invert together give time per iteration: 4 iterations in 2 s are 2 a second,
    // inverted to 0.5 s.
    state.counters["seconds_per_run"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void crossings(benchmark::State &state, int nodeCount)
{
    const Map &map = generatedMap(nodeCount);
    qint64 ours = 0;
    qint64 theirs = 0;
    double dotSeconds = 0;
    for (auto _ : state) {
        const LayeredLayout::Result result = LayeredLayout::arrange(map.sizes, map.prerequisites);
        ours = countArrowCrossings(result.positions, map.prerequisites);
        // Started after our own layout and count, so dot_seconds covers dotLayout alone, including
        // building and freeing its graph.
        QElapsedTimer clock;
        clock.start();
        const QList<QPointF> dot = dotLayout(map);
        dotSeconds = double(clock.nsecsElapsed()) * 1e-9;
        theirs = countArrowCrossings(dot, map.prerequisites);
    }
    state.counters["crossings"] = double(ours);
    state.counters["dot_crossings"] = double(theirs);
    state.counters["dot_seconds"] = dotSeconds;
}

void summarize(const BenchResults &results, BenchSummary &summary)
{
    summary.addGoal("arrange 10k nodes in under 1000 ms, 100k in under 10000 ms");
    summary.addGoal("arrow crossings no more than Graphviz dot's on the same 1k and 2k plans");
    const auto small = results.counter("arrange/10k", "seconds_per_run");
    const auto large = results.counter("arrange/100k", "seconds_per_run");
    const auto dotLarge = results.counter("arrange_crossings/2k", "dot_seconds");
    // A counter is absent when its benchmark was filtered out on the command line, so a figure is
    // added only when both of its sides ran.
    if (small && dotLarge)
        summary.addFigure("arrange_10k", *small * 1e3, "ms", *small / *dotLarge,
                          "dot laying out 2k nodes");
    // The map is ten times larger, so a ratio near 10 means the time grows in step with the node
    // count.
    if (large && small)
        summary.addFigure("arrange_100k", *large * 1e3, "ms", *large / *small,
                          "arranging 10k nodes");
    for (const char *size : {"1k", "2k"}) {
        const std::string run = std::string("arrange_crossings/") + size;
        const auto ours = results.counter(run, "crossings");
        const auto theirs = results.counter(run, "dot_crossings");
        const auto seconds = results.counter(run, "dot_seconds");
        if (!ours || !theirs || !seconds)
            continue;
        // 30 crossings against dot's 40 give 0.75. When dot has none, the ratio is 1 if we have
        // none either, otherwise infinity, which formatRatio shows as "?".
        const double ratio = *theirs > 0 ? *ours / *theirs : (*ours > 0 ? INFINITY : 1.0);
        char reference[160];
        std::snprintf(reference, sizeof reference,
                      "dot's crossings (%.0f against %.0f; dot took %.1f s)", *ours, *theirs,
                      *seconds);
        summary.addFigure(std::string("arrange_crossings_") + size, ratio, "x", ratio, reference);
    }
}

} // namespace

int main(int argc, char **argv)
{
    for (const auto &[name, count] : {std::pair{"arrange/10k", 10000}, {"arrange/100k", 100000}})
        benchmark::RegisterBenchmark(name, arrange, count)->Unit(benchmark::kMillisecond);
    // One iteration is enough for the counts, as each pass overwrites the last. The suffix that
    // Iterations adds to the name is dropped by BenchResults, so summarize still finds these runs.
    for (const auto &[name, count] :
         {std::pair{"arrange_crossings/1k", 1000}, {"arrange_crossings/2k", 2000}})
        benchmark::RegisterBenchmark(name, crossings, count)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return runBenchmarks(argc, argv, summarize);
}
