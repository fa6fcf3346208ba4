// The editor's one edit path on large maps: undo and redo of a group move, the memory a long
// history holds, and one edit on the largest map. Each is set against the way edits were made
// before the records were shared: a new list of copied records per edit, whole lists per step.

#include "bench_main.h"
#include "editor/editor_document.h"
#include "project_generator.h"
#include "store/key_value_store.h"
#include "store/node_store.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <map>
#include <memory>

using namespace nodara;

namespace {

constexpr int kMovedNodes = 100;
constexpr int kHistoryMoves = 1000;

// A document over a generated map, with the stores it needs in a folder of its own.
struct Editor {
    QTemporaryDir folder;
    std::unique_ptr<KeyValueStore> keyValues;
    std::unique_ptr<NodeStore> nodeStore;
    std::unique_ptr<EditorDocument> document;
    ProjectModel project;

    explicit Editor(int nodeCount)
    {
        keyValues = std::make_unique<KeyValueStore>(folder.path());
        nodeStore = std::make_unique<NodeStore>(*keyValues);
        document = std::make_unique<EditorDocument>(*nodeStore);
        project = ProjectGenerator().project(nodeCount);
        document->load(project);
    }

    // A group drag of 100 nodes spread over the list, moved by `shift` from where they are.
    QList<QPair<QString, QPointF>> groupMove(QPointF shift) const
    {
        const QList<NodeModel> &nodes = document->nodes();
        QList<QPair<QString, QPointF>> positions;
        const qsizetype step = nodes.size() / kMovedNodes;
        for (qsizetype i = 0; i < nodes.size() && positions.size() < kMovedNodes; i += step)
            positions.append({nodes.at(i).id(), nodes.at(i).position() + shift});
        return positions;
    }
};

Editor &editor(int nodeCount)
{
    static std::map<int, std::unique_ptr<Editor>> editors;
    std::unique_ptr<Editor> &made = editors[nodeCount];
    if (!made)
        made = std::make_unique<Editor>(nodeCount);
    return *made;
}

size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// What the old edit path did for every edit: a new list whose records are all copies.
QList<NodeModel> copiedRecords(const QList<NodeModel> &nodes)
{
    QList<NodeModel> copy = nodes;
    for (NodeModel &node : copy)
        node.setCompleted(node.completed()); // detaches: the record is copied
    return copy;
}

void undoRedoGroupMove(benchmark::State &state)
{
    Editor &e = editor(10000);
    e.document->history().clear();
    e.document->moveNodes(e.groupMove({35, 20}));
    for (auto _ : state) {
        e.document->history().undo();
        e.document->history().redo();
    }
    // An undo and a redo per iteration.
    state.counters["seconds_per_step"] =
        benchmark::Counter(2.0 * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void copyEveryRecord(benchmark::State &state)
{
    Editor &e = editor(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(copiedRecords(e.document->nodes()).constData());
    state.counters["seconds_per_step"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void historyOfMoves(benchmark::State &state)
{
    for (auto _ : state) {
        Editor &e = editor(10000);
        e.document->history().clear();
        const size_t before = heapInUse();
        for (int i = 0; i < kHistoryMoves; ++i)
            e.document->moveNodes(e.groupMove(i % 2 ? QPointF(-3, -2) : QPointF(3, 2)));
        const size_t after = heapInUse();
        state.counters["history_bytes"] = double(after - before);
        e.document->history().clear();
    }
}

// The same history kept as whole lists: every step holds the list it left.
void historyOfWholeLists(benchmark::State &state)
{
    for (auto _ : state) {
        Editor &e = editor(10000);
        const size_t before = heapInUse();
        QList<QList<NodeModel>> steps;
        QList<NodeModel> nodes = e.document->nodes();
        for (int i = 0; i < kHistoryMoves; ++i) {
            const qsizetype stride = nodes.size() / kMovedNodes;
            for (qsizetype n = 0; n < nodes.size(); n += stride)
                nodes[n].setPosition(nodes.at(n).position() + QPointF(i % 2 ? -3 : 3, 0));
            steps.append(nodes);
        }
        const size_t after = heapInUse();
        state.counters["history_bytes"] = double(after - before);
    }
}

// `observed`: a copy of every new list is kept, as the canvas keeps one, so that each edit
// copies the list it changes.
void toggleCompletion(benchmark::State &state)
{
    Editor &e = editor(100000);
    e.document->history().clear();
    QList<NodeModel> observed;
    QMetaObject::Connection observer;
    if (state.range(0)) {
        observed = e.document->nodes();
        observer = QObject::connect(e.document.get(), &EditorDocument::nodesChanged,
                                    [&] { observed = e.document->nodes(); });
    }
    const QString id = e.document->nodes().at(e.document->nodes().size() / 2).id();
    bool completed = false;
    for (auto _ : state) {
        completed = !completed;
        e.document->setNodeCompleted(id, completed);
    }
    QObject::disconnect(observer);
    e.document->history().clear();
    state.counters["seconds_per_step"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void summarize(const BenchResults &results, BenchSummary &summary)
{
    summary.addGoal("10k nodes: undo and redo of a 100-node group move under 2 ms each; 1,000 "
                    "such moves in the history add under 20 MB");
    summary.addGoal("100k nodes: one edit (a completion toggle) under 5 ms; _observed: while "
                    "the canvas keeps a copy of the list, which the edit then copies");
    summary.addGoal("ratio = ours / the old way (a new list of copied records per edit; whole "
                    "lists per history step)");
    // Milliseconds, or microseconds for steps too quick to show in milliseconds.
    const auto step = [&](const std::string &figure, const std::string &ours,
                          const std::string &old, bool micro) {
        const auto mine = results.counter(ours, "seconds_per_step");
        const auto theirs = results.counter(old, "seconds_per_step");
        if (mine && theirs)
            summary.addFigure(figure, *mine * (micro ? 1e6 : 1e3), micro ? "us" : "ms",
                              *mine / *theirs, "copying records");
    };
    step("undo_10k", "undo_redo_group_move/10k", "copy_every_record/10000", false);
    step("edit_100k", "toggle_completion/0", "copy_every_record/100000", true);
    step("edit_100k_observed", "toggle_completion/1", "copy_every_record/100000", false);
    const auto ours = results.counter("history_1000_moves/10k", "history_bytes");
    const auto whole = results.counter("history_whole_lists/10k", "history_bytes");
    if (ours && whole)
        summary.addFigure("history_1000_moves_10k", *ours / 1e6, "MB", *ours / *whole,
                          "whole lists");
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreenPlatform();
    QGuiApplication application(argc, argv);
    benchmark::RegisterBenchmark("undo_redo_group_move/10k", undoRedoGroupMove)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("copy_every_record", copyEveryRecord)
        ->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond);
    // On the 100k map; the argument says whether an observer keeps each list.
    benchmark::RegisterBenchmark("toggle_completion", toggleCompletion)
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("history_1000_moves/10k", historyOfMoves)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("history_whole_lists/10k", historyOfWholeLists)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    return runBenchmarks(argc, argv, summarize);
}
