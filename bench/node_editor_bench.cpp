// The node editor on the 10k-node map: opening it (edit mode, the dependencies resolved and
// listed, its first frame drawn) and one keystroke in the dependency search (the filter and the
// list's new layout). Opening is set against the same dialog over an empty map; a keystroke
// against lower-casing every title and body again for it, which the kept lower-case texts avoid.

#include "bench_app.h"
#include "dialogs/node_editor_dialog.h"
#include "project_generator.h"
#include "search_keystrokes.h"
#include "shell/navigator.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

using namespace nodara;

namespace {

// A window with its navigator, and the nodes of a generated map as the editor's document holds
// them.
struct Editor {
    QList<NodeModel> nodes;
    std::unique_ptr<QWidget> window;
    Navigator *navigator = nullptr;
    QList<QString> tags;

    explicit Editor(int nodeCount)
    {
        const ProjectModel project = ProjectGenerator().project(nodeCount);
        nodes = project.nodes;
        tags = project.tags;
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        navigator = new Navigator(window.get());
        window->show();
    }

    // The node the editor opens: one in the middle, with dependencies, as a map has them.
    NodeModel editedNode() const
    {
        for (qsizetype i = nodes.size() / 2; i < nodes.size(); ++i) {
            if (!nodes.at(i).dependencies().isEmpty())
                return nodes.at(i);
        }
        return nodes.isEmpty() ? NodeModel() : nodes.last();
    }

    NodeEditorDialog *open(const std::optional<NodeModel> &node)
    {
        return NodeEditorDialog::open(node ? NodeForm(*node) : NodeForm(QPointF(100, 100)), tags,
                                      nodes);
    }

    void closeAll()
    {
        while (navigator->closeTopDialog()) {
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The dialog's control with the accessible name, as a user finds it.
template <typename T> T *named(QWidget *dialog, const QString &name)
{
    const QList<T *> all = dialog->findChildren<T *>();
    const auto found = std::find_if(all.cbegin(), all.cend(),
                                    [&name](const T *w) { return w->accessibleName() == name; });
    return found == all.cend() ? nullptr : *found;
}

// Kept between benchmarks; emptied before the application goes, which their widgets need.
std::map<int, std::unique_ptr<Editor>> &editors()
{
    static std::map<int, std::unique_ptr<Editor>> made;
    return made;
}

Editor &editor(int nodeCount)
{
    std::unique_ptr<Editor> &made = editors()[nodeCount];
    if (!made)
        made = std::make_unique<Editor>(nodeCount);
    return *made;
}

void openNodeEditor(benchmark::State &state)
{
    Editor &e = editor(int(state.range(0)));
    const std::optional<NodeModel> node =
        state.range(0) > 0 ? std::optional<NodeModel>(e.editedNode()) : std::nullopt;
    for (auto _ : state) {
        NodeEditorDialog *dialog = e.open(node);
        // The first frame: layout and painting of everything the dialog shows.
        benchmark::DoNotOptimize(dialog->grab().cacheKey());
        state.PauseTiming();
        e.closeAll();
        state.ResumeTiming();
    }
    state.counters["seconds_per_open"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void filterDependencies(benchmark::State &state)
{
    Editor &e = editor(10000);
    NodeEditorDialog *dialog = e.open(e.editedNode());
    QListView *list = named<QListView>(dialog, QStringLiteral("Depends on (Optional)"));
    QLineEdit *search = named<QLineEdit>(dialog, QStringLiteral("Search dependencies"));
    const QList<QString> texts = searchKeystrokes(e.nodes);
    qsizetype next = 0;
    for (auto _ : state) {
        search->setText(texts.at(next));
        next = (next + 1) % texts.size();
        // The list lays out its new rows as it does before the next frame.
        list->doItemsLayout();
        benchmark::DoNotOptimize(list->model()->rowCount());
    }
    e.closeAll();
    state.counters["seconds_per_keystroke"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same filter lower-casing every title and body for each keystroke.
void filterLoweringEachTime(benchmark::State &state)
{
    Editor &e = editor(10000);
    const QList<NodeModel> &nodes = e.nodes;
    const QList<QString> texts = searchKeystrokes(e.nodes);
    qsizetype next = 0;
    for (auto _ : state) {
        const std::vector<int> rows = filterLoweringEveryText(nodes, texts.at(next));
        next = (next + 1) % texts.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["seconds_per_keystroke"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void summarize(const BenchResults &results, BenchSummary &summary)
{
    summary.addGoal("10k nodes: the node editor opens (edit mode, first frame) in under 100 ms; "
                    "a keystroke in its dependency search filters and lays out in under 30 ms");
    summary.addGoal("ratio: opening / the same dialog over an empty map; a keystroke / lowering "
                    "every title and body for it");
    const auto open = results.counter("node_editor_open/10000", "seconds_per_open");
    const auto empty = results.counter("node_editor_open/0", "seconds_per_open");
    if (open && empty)
        summary.addFigure("node_editor_open_10k", *open * 1e3, "ms", *open / *empty,
                          "an empty map");
    const auto ours = results.counter("dependency_filter/10k", "seconds_per_keystroke");
    const auto naive = results.counter("dependency_filter_lowering/10k", "seconds_per_keystroke");
    if (ours && naive)
        summary.addFigure("dependency_filter_10k", *ours * 1e3, "ms", *ours / *naive,
                          "lowering every text");
}

} // namespace

int main(int argc, char **argv)
{
    const auto registerAll = [] {
        benchmark::RegisterBenchmark("node_editor_open", openNodeEditor)
            ->Arg(0)
            ->Arg(10000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("dependency_filter/10k", filterDependencies)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("dependency_filter_lowering/10k", filterLoweringEachTime)
            ->Unit(benchmark::kMillisecond);
    };
    return runAppBenchmarks(argc, argv, registerAll, summarize, [] { editors().clear(); });
}
