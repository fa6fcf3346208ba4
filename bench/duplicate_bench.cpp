// Select all, then Duplicate, on a 20,000-node map: the document's command (copies with fresh
// ids, pushed as one step) and the canvas following it (its nodes, lookups and spatial index,
// and the copies selected), as the editor does on the GUI thread. Set against handing out the
// copies' ids alone by the old rule, where each id counted up from the time past every id given
// before it.

#include "bench_app.h"
#include "project_generator.h"

#include "canvas/canvas_area.h"
#include "canvas/node_selection.h"
#include "canvas/viewport_holder.h"
#include "editor/editor_actions.h"
#include "editor/editor_document.h"
#include "rules/fresh_id.h"
#include "store/key_value_store.h"
#include "store/node_store.h"

#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>

#include <benchmark/benchmark.h>

#include <memory>

using namespace nodara;

namespace {

constexpr int kNodes = 20000;
constexpr QSize kFrame(1920, 1080);

// A document over the generated map and a canvas area that follows it, as the editor wires
// them.
struct Scene {
    QTemporaryDir folder;
    std::unique_ptr<KeyValueStore> keyValues;
    std::unique_ptr<NodeStore> nodeStore;
    std::unique_ptr<EditorDocument> document;
    ViewportHolder viewport;
    NodeSelection selection;
    std::unique_ptr<CanvasArea> area;
    EditorActions *actions = nullptr;

    Scene()
    {
        keyValues = std::make_unique<KeyValueStore>(folder.path());
        nodeStore = std::make_unique<NodeStore>(*keyValues);
        document = std::make_unique<EditorDocument>(*nodeStore);
        document->load(ProjectGenerator().project(kNodes));
        area = std::make_unique<CanvasArea>(&viewport, &selection);
        area->resize(kFrame);
        area->setCanvasSize(document->canvasSize());
        area->setNodes(document->nodes());
        QObject::connect(document.get(), &EditorDocument::nodesChanged, area.get(),
                         [this](const NodeListChange &change) {
                             area->followNodes(document->nodes(), document->nodeIndex(), change);
                         });
        actions = new EditorActions(
            *document, selection, [] { return QPointF(); }, area.get());
    }

    // Ctrl+A, then Ctrl+D, through the editor's actions.
    void selectAllAndDuplicate()
    {
        actions->action(EditorActions::Command::selectAll)->trigger();
        actions->action(EditorActions::Command::duplicate)->trigger();
    }
};

void duplicate(benchmark::State &state)
{
    Scene scene;
    for (auto _ : state) {
        scene.selectAllAndDuplicate();
        state.PauseTiming();
        if (scene.document->nodes().size() != 2 * kNodes)
            state.SkipWithError("the duplicate did not add every node");
        scene.document->history().undo();
        state.ResumeTiming();
    }
    state.counters["seconds_per_duplicate"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The old rule for the copies' ids: each one counted up from the time past every id taken or
// given before it.
void oldIdRule(benchmark::State &state)
{
    const ProjectModel project = ProjectGenerator().project(kNodes);
    QSet<QString> taken;
    for (const NodeModel &node : project.nodes)
        taken.insert(node.id());
    for (auto _ : state) {
        QSet<QString> given;
        const IdTaken usedOrGiven = [&taken, &given](const QString &id) {
            return given.contains(id) || taken.contains(id);
        };
        for (int i = 0; i < kNodes; ++i)
            given.insert(freshId(usedOrGiven));
        benchmark::DoNotOptimize(given.size());
    }
    state.counters["seconds_per_duplicate"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void summarize(const BenchResults &results, BenchSummary &summary)
{
    summary.addGoal("20k nodes: select all and duplicate, the canvas following, under 300 ms");
    summary.addGoal("ratio: the whole duplicate / the old rule handing out the copies' ids alone");
    const auto ours = results.counter("duplicate/20k", "seconds_per_duplicate");
    const auto old = results.counter("duplicate_old_id_rule/20k", "seconds_per_duplicate");
    if (ours && old)
        summary.addFigure("duplicate_20k", *ours * 1e3, "ms", *ours / *old,
                          "the old id rule alone");
}

} // namespace

int main(int argc, char **argv)
{
    const auto registerAll = [] {
        benchmark::RegisterBenchmark("duplicate/20k", duplicate)->Unit(benchmark::kMillisecond);
        // Seconds per run: once is enough to see it.
        benchmark::RegisterBenchmark("duplicate_old_id_rule/20k", oldIdRule)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    };
    return runAppBenchmarks(argc, argv, registerAll, summarize);
}
