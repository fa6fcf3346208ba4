// The editor's side bar on the 100k-node map, with its real widgets in a window: one keystroke in
// its search (the filter, the list's new layout and its next frame), and one node change made
// through the document (moved or edited), counted from the document's signal to the list's
// next frame. A keystroke is set against lowering every title and body for it; a change against
// a list model that takes the new nodes without the texts it lowered before.

#include "bench_app.h"
#include "editor/editor_document.h"
#include "editor/side_bar.h"
#include "editor/side_bar_list_model.h"
#include "project_generator.h"
#include "search_keystrokes.h"
#include "store/key_value_store.h"
#include "store/node_store.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>

#include <benchmark/benchmark.h>

#include <memory>

using namespace nodara;

namespace {

constexpr int kNodeCount = 100000;

// A window with the side bar over a document holding the generated map.
struct Editor {
    QTemporaryDir folder;
    std::unique_ptr<KeyValueStore> keyValues;
    std::unique_ptr<NodeStore> nodeStore;
    std::unique_ptr<EditorDocument> document;
    std::unique_ptr<QWidget> window;
    SideBar *sideBar = nullptr;
    QElapsedTimer sinceChange;

    Editor()
    {
        keyValues = std::make_unique<KeyValueStore>(folder.path());
        nodeStore = std::make_unique<NodeStore>(*keyValues);
        document = std::make_unique<EditorDocument>(*nodeStore);
        // Connected before the side bar: the clock starts as the document tells of a change.
        QObject::connect(document.get(), &EditorDocument::nodesChanged, document.get(),
                         [this] { sinceChange.start(); });
        document->load(ProjectGenerator().project(kNodeCount));
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        auto *row = new QHBoxLayout(window.get());
        row->setContentsMargins(0, 0, 0, 0);
        sideBar = new SideBar(*document, nullptr, nullptr, window.get());
        row->addWidget(sideBar);
        row->addStretch(1);
        window->show();
        nextFrame();
    }

    // What the next frame costs the list: its layout and the painting of the visible cards.
    void nextFrame()
    {
        QListView *list = sideBar->nodeList();
        list->doItemsLayout();
        benchmark::DoNotOptimize(list->viewport()->grab().cacheKey());
    }
};

// Kept between benchmarks; dropped before the application goes, which its widgets need.
std::unique_ptr<Editor> &editorSlot()
{
    static std::unique_ptr<Editor> made;
    return made;
}

Editor &editor()
{
    std::unique_ptr<Editor> &made = editorSlot();
    if (!made)
        made = std::make_unique<Editor>();
    return *made;
}

void filterSideBar(benchmark::State &state)
{
    Editor &e = editor();
    const QList<QString> texts = searchKeystrokes(e.document->nodes());
    // The first search of a map lowers its texts once; every keystroke after it is measured.
    e.sideBar->searchField()->setText(texts.at(0));
    e.nextFrame();
    qsizetype next = 1;
    for (auto _ : state) {
        e.sideBar->searchField()->setText(texts.at(next));
        next = (next + 1) % texts.size();
        e.nextFrame();
    }
    e.sideBar->searchField()->clear();
    state.counters["seconds_per_keystroke"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The filter alone, lowering every title and body for each keystroke.
void filterLoweringEachTime(benchmark::State &state)
{
    Editor &e = editor();
    const QList<NodeModel> &nodes = e.document->nodes();
    const QList<QString> texts = searchKeystrokes(e.document->nodes());
    qsizetype next = 0;
    for (auto _ : state) {
        const std::vector<int> rows = filterLoweringEveryText(nodes, texts.at(next));
        next = (next + 1) % texts.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["seconds_per_keystroke"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Alternately moves a node and edits another's body, with a search in force, so that the list
// refilters with the texts of the unchanged nodes it lowered before.
void updateSideBar(benchmark::State &state)
{
    Editor &e = editor();
    e.sideBar->searchField()->setText(QStringLiteral("e"));
    e.nextFrame();
    qint64 step = 0;
    for (auto _ : state) {
        const QList<NodeModel> &nodes = e.document->nodes();
        const NodeModel &target = nodes.at((step * 7919) % nodes.size());
        if (step % 2 == 0) {
            e.document->moveNode(target.id(), target.position() + QPointF(step % 4 ? 5 : -5, 0));
        } else {
            NodeModel edited = target;
            edited.setBody(target.body() + QStringLiteral(" e"));
            e.document->replaceNode(edited);
        }
        e.nextFrame();
        state.SetIterationTime(double(e.sinceChange.nsecsElapsed()) * 1e-9);
        ++step;
    }
    e.sideBar->searchField()->clear();
    state.counters["seconds_per_change"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same search over the whole node list given to a model that has lowered nothing yet.
void updateWithoutKeptTexts(benchmark::State &state)
{
    Editor &e = editor();
    const QList<NodeModel> &nodes = e.document->nodes();
    for (auto _ : state) {
        SideBarListModel model;
        model.setFilter({QStringLiteral("e")});
        model.setNodes(nodes);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["seconds_per_change"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void summarize(const BenchResults &results, BenchSummary &summary)
{
    summary.addGoal("100k nodes: a keystroke in the side bar's search refilters and lays out the "
                    "list in under 30 ms; after a node change the list is up to date in under "
                    "30 ms from the document's signal");
    summary.addGoal("ratio: a keystroke / lowering every title and body for it; a change / a "
                    "list model without the texts it lowered before");
    const auto filter = results.counter("sidebar_filter/100k", "seconds_per_keystroke");
    const auto lowering = results.counter("sidebar_filter_lowering/100k", "seconds_per_keystroke");
    if (filter && lowering)
        summary.addFigure("sidebar_filter_100k", *filter * 1e3, "ms", *filter / *lowering,
                          "lowering every text");
    const auto update = results.counter("sidebar_update/100k", "seconds_per_change");
    const auto fresh = results.counter("sidebar_update_fresh/100k", "seconds_per_change");
    if (update && fresh)
        summary.addFigure("sidebar_update_100k", *update * 1e3, "ms", *update / *fresh,
                          "a model without kept texts");
}

} // namespace

int main(int argc, char **argv)
{
    const auto registerAll = [] {
        benchmark::RegisterBenchmark("sidebar_filter/100k", filterSideBar)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("sidebar_filter_lowering/100k", filterLoweringEachTime)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("sidebar_update/100k", updateSideBar)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("sidebar_update_fresh/100k", updateWithoutKeptTexts)
            ->Unit(benchmark::kMillisecond);
    };
    return runAppBenchmarks(argc, argv, registerAll, summarize, [] { editorSlot().reset(); });
}
