// An edit on a large map as far as the editor's views: the command through the document, then
// the canvas, the side bar and the minimap up to date on the GUI thread (the side bar's list laid
// out, the minimap's picture asked for; a picture the minimap must draw again is drawn in the
// background, whose drawing is waited for outside the measured time). The editor screen follows
// what each change changed; the reference is the whole-list path it replaced, in the same run:
// every view given the whole node list anew after every change (the canvas rebuilding its id
// lookups and spatial index, the side bar's model relaying out every row, the minimap comparing
// every node).

#include "bench_app.h"
#include "project_generator.h"

#include "canvas/canvas_area.h"
#include "canvas/canvas_controller.h"
#include "canvas/node_selection.h"
#include "canvas/viewport_holder.h"
#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "editor/mini_map_panel.h"
#include "editor/side_bar.h"
#include "editor/side_bar_card_delegate.h"
#include "editor/side_bar_list_model.h"
#include "render/theme.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/node_store.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace nodara;

namespace {

constexpr int kMovedNodes = 100;

// The editor screen on a generated map, loaded as after its first frame.
struct Screen {
    MainScreen *screen;

    explicit Screen(const ProjectModel &project) : screen(new MainScreen(project))
    {
        screen->resize(1280, 720);
        screen->show();
        while (!screen->isProjectInitialized())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ~Screen() { delete screen; }

    EditorDocument &document() const { return *screen->document(); }
    QListView *list() const { return screen->sideBar()->nodeList(); }
    MiniMapPanel *map() const { return screen->miniMap(); }
};

// The same views given the whole list after every change of a document of their own.
struct WholeLists {
    QTemporaryDir folder;
    std::unique_ptr<KeyValueStore> keyValues;
    std::unique_ptr<NodeStore> scratch;
    std::unique_ptr<EditorDocument> doc;
    std::unique_ptr<QWidget> window;
    ViewportHolder viewport;
    NodeSelection selection;
    CanvasArea *canvas = nullptr;
    QLabel *count = nullptr;
    SideBarListModel *model = nullptr;
    QListView *view = nullptr;
    MiniMapPanel *panel = nullptr;

    explicit WholeLists(const ProjectModel &project)
    {
        keyValues = std::make_unique<KeyValueStore>(folder.path());
        scratch = std::make_unique<NodeStore>(*keyValues);
        doc = std::make_unique<EditorDocument>(*scratch);
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        auto *row = new QHBoxLayout(window.get());
        auto *column = new QVBoxLayout;
        count = new QLabel(window.get());
        model = new SideBarListModel(window.get());
        view = new QListView(window.get());
        view->setModel(model);
        view->setItemDelegate(new SideBarCardDelegate(view));
        view->setUniformItemSizes(false);
        view->setLayoutMode(QListView::Batched);
        view->setBatchSize(200);
        column->addWidget(count);
        column->addWidget(view, 1);
        row->addLayout(column);
        canvas = new CanvasArea(&viewport, &selection, window.get());
        row->addWidget(canvas, 1);
        panel = new MiniMapPanel(canvas);
        for (const auto changed :
             {&EditorDocument::commentBoxesChanged, &EditorDocument::canvasSizeChanged})
            QObject::connect(doc.get(), changed, window.get(), [this] { showAll(); });
        QObject::connect(doc.get(), &EditorDocument::nodesChanged, window.get(),
                         [this] { showAll(); });
        doc->load(project);
        window->show();
    }

    // What every change cost before: every input of every view given anew.
    void showAll()
    {
        const QList<NodeModel> &nodes = doc->nodes();
        canvas->setCanvasSize(doc->canvasSize());
        canvas->setShowGrid(true);
        canvas->setAnimation(false);
        canvas->setCanvasColor(Theme::defaultCanvas);
        canvas->setCommentBoxes(doc->commentBoxes());
        canvas->setNodes(nodes);
        count->setText(QStringLiteral("All Nodes (%1)").arg(nodes.size()));
        model->setNodes(nodes);
        panel->setInputs(nodes, canvas->controller()->connectionEnds(), doc->canvasSize());
    }

    EditorDocument &document() const { return *doc; }
    QListView *list() const { return view; }
    MiniMapPanel *map() const { return panel; }
};

// The views up to date on the GUI thread.
template <typename Views> void settle(Views &views)
{
    views.list()->doItemsLayout();
    views.map()->refreshPicture(1.0);
}

// A picture being drawn in the background is waited for, outside the measured time.
template <typename Views> void drain(Views &views)
{
    while (views.map()->isDrawing()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        views.map()->refreshPicture(1.0);
    }
}

struct Setup {
    QTemporaryDir folder;
    std::unique_ptr<AppContext> context;
    ProjectModel project;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<WholeLists> whole;

    explicit Setup(int nodes)
    {
        context = std::make_unique<AppContext>(std::make_unique<KeyValueStore>(folder.path()));
        AppContext::setInstance(context.get());
        project = ProjectGenerator().project(nodes);
        screen = std::make_unique<Screen>(project);
        whole = std::make_unique<WholeLists>(project);
    }
};

std::map<int, std::unique_ptr<Setup>> &setups()
{
    static std::map<int, std::unique_ptr<Setup>> made;
    return made;
}

Setup &setup(int nodes)
{
    std::unique_ptr<Setup> &made = setups()[nodes];
    if (!made)
        made = std::make_unique<Setup>(nodes);
    return *made;
}

template <typename Views> void toggleCompletion(benchmark::State &state, Views &views)
{
    EditorDocument &document = views.document();
    const QString id = document.nodes().at(document.nodes().size() / 2).id();
    bool completed = document.nodes().at(document.nodes().size() / 2).completed();
    settle(views);
    for (auto _ : state) {
        drain(views);
        completed = !completed;
        QElapsedTimer timer;
        timer.start();
        document.setNodeCompleted(id, completed);
        settle(views);
        state.SetIterationTime(double(timer.nsecsElapsed()) * 1e-9);
    }
    document.history().clear();
    state.counters["seconds_per_edit"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Views> void undoRedoGroupMove(benchmark::State &state, Views &views)
{
    EditorDocument &document = views.document();
    const QList<NodeModel> &nodes = document.nodes();
    QList<QPair<QString, QPointF>> moved;
    const qsizetype step = nodes.size() / kMovedNodes;
    for (qsizetype i = 0; i < nodes.size() && moved.size() < kMovedNodes; i += step)
        moved.append({nodes.at(i).id(), nodes.at(i).position() + QPointF(35, 20)});
    document.history().clear();
    document.moveNodes(moved);
    settle(views);
    for (auto _ : state) {
        drain(views);
        QElapsedTimer timer;
        timer.start();
        document.history().undo();
        settle(views);
        qint64 elapsed = timer.nsecsElapsed();
        drain(views);
        timer.restart();
        document.history().redo();
        settle(views);
        elapsed += timer.nsecsElapsed();
        state.SetIterationTime(double(elapsed) * 1e-9);
    }
    document.history().clear();
    state.counters["seconds_per_undo_redo"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void summarize(const BenchResults &results, BenchSummary &summary)
{
    summary.addGoal("100k nodes: one completion toggle, from the command to the canvas, side bar "
                    "and minimap up to date on the GUI thread, under 5 ms");
    summary.addGoal("10k nodes: undo then redo of a 100-node group move with the views' updates, "
                    "both together, under 5 ms");
    summary.addGoal("ratio = following the change / every view given the whole list");
    const auto figure = [&](const std::string &name, const std::string &ours,
                            const std::string &whole, const std::string &counter) {
        const auto mine = results.counter(ours, counter);
        const auto theirs = results.counter(whole, counter);
        if (mine && theirs)
            summary.addFigure(name, *mine * 1e3, "ms", *mine / *theirs, "whole lists");
    };
    figure("edit_to_frame_100k", "edit_to_frame/100k", "edit_to_frame_whole_lists/100k",
           "seconds_per_edit");
    figure("undo_redo_10k", "undo_redo_views/10k", "undo_redo_views_whole_lists/10k",
           "seconds_per_undo_redo");
}

} // namespace

int main(int argc, char **argv)
{
    const auto registerAll = [] {
        const auto add = [](const char *name, auto run) {
            benchmark::RegisterBenchmark(name, run)->UseManualTime()->Unit(benchmark::kMillisecond);
        };
        add("edit_to_frame/100k",
            [](benchmark::State &state) { toggleCompletion(state, *setup(100000).screen); });
        add("edit_to_frame_whole_lists/100k",
            [](benchmark::State &state) { toggleCompletion(state, *setup(100000).whole); });
        add("undo_redo_views/10k",
            [](benchmark::State &state) { undoRedoGroupMove(state, *setup(10000).screen); });
        add("undo_redo_views_whole_lists/10k",
            [](benchmark::State &state) { undoRedoGroupMove(state, *setup(10000).whole); });
    };
    return runAppBenchmarks(argc, argv, registerAll, summarize, [] { setups().clear(); });
}
