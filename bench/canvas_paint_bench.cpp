// Painting the canvas: one full frame into a 1920 x 1080 image for generated maps of 1k, 10k
// and 100k nodes, at scale 1 (centred on the map) and at the scale that fits the whole map, and
// one drag step of one node on the 10k map. Each frame is also painted with culling off, which
// is what drawing every item costs: the ratio says how much the culling and the levels of
// detail save.

#include "bench_main.h"
#include "project_generator.h"

#include "canvas/canvas_area.h"
#include "canvas/canvas_controller.h"
#include "editor/viewport_holder.h"
#include "rules/canvas_geometry.h"
#include "rules/viewport_transform.h"
#include "shell/theme.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>

using namespace nodara;

namespace {

constexpr QSize kFrame(1920, 1080);

struct Size {
    int nodes;
    const char *label;
};
constexpr std::array kSizes = {Size{1000, "1k"}, Size{10000, "10k"}, Size{100000, "100k"}};
constexpr Size kDragSize = kSizes[1];

// Scale 1; the smallest scale the wheel reaches (0.1 on these maps); the whole map in view.
enum class View { scale1, wheelLimit, fitAll };
constexpr std::array kViews = {View::scale1, View::wheelLimit, View::fitAll};
const char *label(View view)
{
    switch (view) {
    case View::scale1:
        return "scale1";
    case View::wheelLimit:
        return "wheel_limit";
    case View::fitAll:
        break;
    }
    return "fit";
}

// A canvas showing one generated map, as the editor sets it up.
struct Scene {
    ProjectModel project;
    std::unique_ptr<ViewportHolder> viewport;
    std::unique_ptr<CanvasArea> area;

    explicit Scene(int nodeCount)
        : project(ProjectGenerator().project(nodeCount)),
          viewport(std::make_unique<ViewportHolder>()),
          area(std::make_unique<CanvasArea>(viewport.get()))
    {
        area->resize(kFrame);
        area->controller()->setViewSize(kFrame);
        area->controller()->setWindowSize(kFrame);
        area->setCanvasSize(QSizeF(project.canvasWidth, project.canvasHeight));
        area->setNodes(project.nodes);
        area->setCommentBoxes(project.commentBoxes);
    }

    void look(View view)
    {
        const double width = project.canvasWidth;
        const double height = project.canvasHeight;
        const QSizeF canvas(width, height);
        const double scale = view == View::scale1       ? 1.0
                             : view == View::wheelLimit ? effectiveMinScale(kFrame, canvas)
                                                        : std::min(kFrame.width() / width,
                                                                   kFrame.height() / height);
        viewport->setValue(ViewportTransform::fromScaleAndTranslation(
            scale, kFrame.width() / 2.0 - width / 2.0 * scale,
            kFrame.height() / 2.0 - height / 2.0 * scale));
    }

    // The frame as the widget shows it.
    const QImage &paint() { return area->renderFrame(kFrame, 1.0); }
};

Scene &scene(int nodeCount)
{
    static std::map<int, std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> &slot = scenes[nodeCount];
    if (!slot)
        slot = std::make_unique<Scene>(nodeCount);
    return *slot;
}

std::string frameName(const Size &size, View view, bool culling)
{
    return std::string(culling ? "frame/" : "frame_unculled/") + size.label + '/' + label(view);
}

void paintFrame(benchmark::State &state, int nodeCount, View view, bool culling)
{
    Scene &canvas = scene(nodeCount);
    canvas.area->setCullingEnabled(culling);
    canvas.look(view);
    // The first frame measures the cards that come into view; the figure is the steady frame.
    canvas.paint();
    for (auto _ : state) {
        benchmark::DoNotOptimize(canvas.paint().constBits());
    }
    // To look at what was measured: NODARA_BENCH_FRAMES_DIR=/tmp/frames scripts/bench ...
    const QString folder = qEnvironmentVariable("NODARA_BENCH_FRAMES_DIR");
    if (!folder.isEmpty())
        canvas.paint().save(folder + QLatin1Char('/') +
                            QString::fromStdString(frameName(Size{nodeCount, ""}, view, culling))
                                .replace(QLatin1Char('/'), QLatin1Char('_')) +
                            QString::number(nodeCount) + QStringLiteral(".png"));
    canvas.area->setCullingEnabled(true);
    // Wall-clock seconds per frame: the frame is painted on a pool thread.
    state.counters["seconds_per_frame"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One pointer movement that drags the node nearest the view's centre, and the frame it causes.
void dragStep(benchmark::State &state, bool culling)
{
    Scene &canvas = scene(kDragSize.nodes);
    canvas.area->setCullingEnabled(culling);
    canvas.look(View::scale1);
    CanvasController &controller = *canvas.area->controller();
    const QPointF centre(kFrame.width() / 2.0, kFrame.height() / 2.0);
    const QPointF canvasCentre = canvas.viewport->value().mapToCanvas(centre);
    QList<int> near = controller.nodesIn(QRectF(canvasCentre, QSizeF(1, 1)).adjusted(-400, -400, 400, 400));
    if (near.isEmpty()) {
        state.SkipWithError("no node near the centre of the view");
        return;
    }
    const QPointF grab = canvas.viewport->value().mapToView(controller.effectivePosition(near.first()) +
                                                           QPointF(20, 20));
    qint64 time = 0;
    controller.pointerDown({grab, Qt::LeftButton, time});
    // Past the drag threshold first, so every timed step is a drag step.
    controller.pointerMove({grab + QPointF(30, 0), Qt::LeftButton, time += 16});
    canvas.paint();
    double dx = 1;
    for (auto _ : state) {
        dx = -dx;
        controller.pointerMove({grab + QPointF(30 + dx, 0), Qt::LeftButton, time += 16});
        benchmark::DoNotOptimize(canvas.paint().constBits());
    }
    controller.pointerUp({grab + QPointF(30 + dx, 0), Qt::NoButton, time += 16});
    canvas.area->setCullingEnabled(true);
    // Wall-clock seconds per frame: the frame is painted on a pool thread.
    state.counters["seconds_per_frame"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void registerBenchmarks()
{
    for (const Size &size : kSizes) {
        for (View view : kViews) {
            for (bool culling : {true, false}) {
                benchmark::internal::Benchmark *registered = benchmark::RegisterBenchmark(
                    frameName(size, view, culling).c_str(),
                    [=](benchmark::State &state) { paintFrame(state, size.nodes, view, culling); });
                registered->Unit(benchmark::kMillisecond)->UseRealTime();
                // Drawing everything on the largest map takes seconds a frame.
                if (!culling && size.nodes >= 100000)
                    registered->Iterations(1);
            }
        }
    }
    benchmark::RegisterBenchmark("drag_step/10k", [](benchmark::State &s) { dragStep(s, true); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("drag_step_unculled/10k",
                                 [](benchmark::State &s) { dragStep(s, false); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void summarize(const BenchResults &results, BenchSummary &summary)
{
    summary.addGoal("10k nodes: a frame at 8 ms or less at any zoom, a drag step at 8 ms or less");
    summary.addGoal("100k nodes: a frame at 16 ms or less at any zoom");
    summary.addGoal("(ratio = this frame / the same frame painted with culling off)");
    const auto add = [&](const std::string &figure, const std::string &culled,
                         const std::string &unculled) {
        const auto ours = results.counter(culled, "seconds_per_frame");
        const auto all = results.counter(unculled, "seconds_per_frame");
        if (ours && all)
            summary.addFigure(figure, *ours * 1000.0, "ms", *ours / *all, "culling off");
    };
    for (const Size &size : kSizes) {
        for (View view : kViews)
            add(std::string("paint_") + size.label + '_' + label(view),
                frameName(size, view, true), frameName(size, view, false));
    }
    add(std::string("drag_step_") + kDragSize.label, "drag_step/10k", "drag_step_unculled/10k");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Theme::registerFonts(QStringLiteral(NODARA_SOURCE_ASSETS_DIR "/fonts"));
    registerBenchmarks();
    return runBenchmarks(argc, argv, summarize);
}
