// Painting the canvas: one full frame into a 1920 x 1080 image for generated maps of 1k, 10k
// and 100k nodes, at scale 1 (centred on the map) and at the scale that fits the whole map, and
// one drag step of one node on the 10k map. The 10k map with 1000 comment boxes is panned at
// every zoom too, compared with the same pan without them. Each frame is also painted with culling
// off, which is what drawing every item costs: the ratio says how much the culling and the levels
// of detail save. And a tool switch on the 10k map, which gives the canvas all the editor's inputs
// again, only the tool mode new: compared with a whole fresh frame.

#include "bench_app.h"
#include "project_generator.h"

#include "canvas/canvas_area.h"
#include "canvas/canvas_controller.h"
#include "canvas/node_selection.h"
#include "canvas/paint_thread.h"
#include "canvas/viewport_holder.h"
#include "render/theme.h"
#include "rules/canvas_geometry.h"
#include "rules/viewport_transform.h"

#include <QtCore/QThread>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>

using namespace nodara;

namespace {

constexpr QSize kFrame(1920, 1080);

struct Size {
    int nodes;
    const char *label;
};
constexpr std::array kSizes = {Size{1000, "1k"}, Size{10000, "10k"}, Size{100000, "100k"}};
constexpr Size kDragSize = kSizes[1];
constexpr Size kCommentedSize = kSizes[1];
constexpr int kCommentBoxes = 1000;
constexpr Size kToolSwitchSize = kSizes[1];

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
    NodeSelection selection;
    std::unique_ptr<CanvasArea> area;

    explicit Scene(int nodeCount, int commentBoxes = -1)
        : project(ProjectGenerator().project(nodeCount)),
          viewport(std::make_unique<ViewportHolder>()),
          area(std::make_unique<CanvasArea>(viewport.get(), &selection))
    {
        // A chosen number of boxes replaces the generator's few.
        if (commentBoxes >= 0)
            project.commentBoxes =
                ProjectGenerator(ProjectGenerator::defaultSeed + 1)
                    .commentBoxes(commentBoxes, ProjectGenerator::canvasSideFor(nodeCount));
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
        const double scale = view == View::scale1 ? 1.0
                             : view == View::wheelLimit
                                 ? effectiveMinScale(kFrame, canvas)
                                 : std::min(kFrame.width() / width, kFrame.height() / height);
        viewport->setValue(ViewportTransform::fromScaleAndTranslation(
            scale, kFrame.width() / 2.0 - width / 2.0 * scale,
            kFrame.height() / 2.0 - height / 2.0 * scale));
    }

    // The frame as the widget shows it.
    const QImage &paint() { return area->renderFrame(kFrame, 1.0); }
};

Scene &scene(int nodeCount, int commentBoxes = -1)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> &slot = scenes[{nodeCount, commentBoxes}];
    if (!slot)
        slot = std::make_unique<Scene>(nodeCount, commentBoxes);
    return *slot;
}

// What a measured frame is: painted whole with nothing kept from earlier frames; one step of a
// pan, or one notch of a wheel zoom, as the widget paints it (a large map copies its base layer
// while that covers the view, and stretches it while a zoom goes on, drawing it sharp once the
// zoom rests, which is a whole frame); or with culling off, everything drawn every frame (the
// reference).
enum class Mode { fresh, pan, zoom, unculled };
constexpr std::array kModes = {Mode::fresh, Mode::pan, Mode::zoom, Mode::unculled};

std::string frameName(const Size &size, View view, Mode mode)
{
    const char *kind = mode == Mode::fresh  ? "frame/"
                       : mode == Mode::pan  ? "pan/"
                       : mode == Mode::zoom ? "zoom/"
                                            : "frame_unculled/";
    return std::string(kind) + size.label + '/' + label(view);
}

void saveFrame(const QImage &image, const std::string &name)
{
    // To look at what was measured: NODARA_BENCH_FRAMES_DIR=/tmp/frames scripts/bench ...
    const QString folder = qEnvironmentVariable("NODARA_BENCH_FRAMES_DIR");
    if (!folder.isEmpty())
        image.save(folder + QLatin1Char('/') +
                   QString::fromStdString(name).replace(QLatin1Char('/'), QLatin1Char('_')) +
                   QStringLiteral(".png"));
}

void paintFrame(benchmark::State &state, Scene &canvas, const std::string &name, View view,
                Mode mode)
{
    canvas.area->setCullingEnabled(mode != Mode::unculled);
    canvas.look(view);
    // The first frame measures the cards that come into view; the figure is the steady frame.
    canvas.paint();
    QImage fresh(kFrame, QImage::Format_RGB32);
    const ViewportTransform start = canvas.viewport->value();
    int step = 0;
    for (auto _ : state) {
        if (mode == Mode::fresh) {
            PaintThread::run([&] {
                QPainter painter(&fresh);
                canvas.area->paintCanvas(painter, QSizeF(kFrame));
            });
            benchmark::DoNotOptimize(fresh.constBits());
            continue;
        }
        if (mode == Mode::pan) {
            // 40 steps of a brisk pan one way, then 40 back.
            step = (step + 1) % 80;
            const double along = step < 40 ? step : 80 - step;
            const QPointF shift = start.translation() + QPointF(12, 5) * along;
            canvas.viewport->setValue(
                ViewportTransform::fromScaleAndTranslation(start.scale(), shift.x(), shift.y()));
        } else if (mode == Mode::zoom) {
            // One wheel notch in, then one out, about the middle of the view.
            step = 1 - step;
            const double factor = wheelZoomFactor(step ? -120.0 : 120.0);
            const ViewportTransform now = canvas.viewport->value();
            const QPointF middle = QPointF(kFrame.width(), kFrame.height()) / 2;
            const QPointF shift = middle - (middle - now.translation()) * factor;
            canvas.viewport->setValue(ViewportTransform::fromScaleAndTranslation(
                now.scale() * factor, shift.x(), shift.y()));
        }
        benchmark::DoNotOptimize(canvas.paint().constBits());
    }
    saveFrame(mode == Mode::fresh ? fresh : canvas.paint(), name);
    canvas.viewport->setValue(start);
    canvas.area->setCullingEnabled(true);
    // Wall-clock seconds per frame: the frame is painted on a pool thread.
    state.counters["seconds_per_frame"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void paintFrame(benchmark::State &state, const Size &size, View view, Mode mode)
{
    paintFrame(state, scene(size.nodes), frameName(size, view, mode), view, mode);
}

std::string commentedPanName(View view)
{
    return std::string("pan_") + kCommentedSize.label + '_' + std::to_string(kCommentBoxes) +
           "_comments/" + label(view);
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
    QList<int> near =
        controller.nodesIn(QRectF(canvasCentre, QSizeF(1, 1)).adjusted(-400, -400, 400, 400));
    if (near.isEmpty()) {
        state.SkipWithError("no node near the centre of the view");
        return;
    }
    const QPointF grab = canvas.viewport->value().mapToView(
        controller.effectivePosition(near.first()) + QPointF(20, 20));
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

// The frame as the widget shows it once a base layer drawn in the background is in.
const QImage &settledFrame(Scene &canvas)
{
    const QImage *frame = &canvas.paint();
    while (canvas.area->isDrawingBase()) {
        QThread::msleep(1);
        frame = &canvas.paint();
    }
    return *frame;
}

// What a tool switch (V or H) costs on the 10k map at the wheel's limit (10 %), with a base layer
// kept: the editor's rebuild gives the canvas every input again, all unchanged but the tool mode,
// which alternates; then the frame, with any base layer that the inputs made it draw again.
void toolSwitch(benchmark::State &state)
{
    Scene &canvas = scene(kToolSwitchSize.nodes);
    CanvasArea &area = *canvas.area;
    canvas.look(View::wheelLimit);
    (void)settledFrame(canvas);
    const QSizeF canvasSize(canvas.project.canvasWidth, canvas.project.canvasHeight);
    const double animationSpeed = area.controller()->animationSpeed();
    const int drawn = area.baseLayersDrawn();
    bool pan = false;
    for (auto _ : state) {
        pan = !pan;
        area.setToolMode(pan ? CanvasToolMode::pan : CanvasToolMode::select);
        area.setCanvasSize(canvasSize);
        area.setShowGrid(true);
        area.setAnimation(false);
        area.setAnimationSpeed(animationSpeed);
        area.setCanvasColor(Theme::defaultCanvas);
        area.setBlurEffect(false);
        area.setCommentBoxes(canvas.project.commentBoxes);
        area.setNodes(canvas.project.nodes);
        benchmark::DoNotOptimize(settledFrame(canvas).constBits());
    }
    saveFrame(canvas.paint(), "tool_switch/10k");
    area.setToolMode(CanvasToolMode::select);
    state.counters["seconds_per_frame"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Unchanged inputs keep the base layer: this stays 0.
    state.counters["base_layers_drawn"] = area.baseLayersDrawn() - drawn;
}

void registerBenchmarks()
{
    for (const Size &size : kSizes) {
        for (View view : kViews) {
            for (Mode mode : kModes) {
                benchmark::internal::Benchmark *registered = benchmark::RegisterBenchmark(
                    frameName(size, view, mode).c_str(),
                    [=](benchmark::State &state) { paintFrame(state, size, view, mode); });
                registered->Unit(benchmark::kMillisecond)->UseRealTime();
                // Drawing everything on the largest map takes seconds a frame.
                if (mode == Mode::unculled && size.nodes >= 100000)
                    registered->Iterations(1);
            }
        }
    }
    for (View view : kViews) {
        benchmark::RegisterBenchmark(commentedPanName(view).c_str(),
                                     [=](benchmark::State &state) {
                                         paintFrame(state,
                                                    scene(kCommentedSize.nodes, kCommentBoxes),
                                                    commentedPanName(view), view, Mode::pan);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("drag_step/10k", [](benchmark::State &s) { dragStep(s, true); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("drag_step_unculled/10k",
                                 [](benchmark::State &s) { dragStep(s, false); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("tool_switch/10k", toolSwitch)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void summarize(const BenchResults &results, BenchSummary &summary)
{
    summary.addGoal("10k nodes: a frame at 8 ms or less at any zoom, a drag step at 8 ms or less");
    summary.addGoal("100k nodes: a frame at 16 ms or less at any zoom");
    summary.addGoal("paint = a whole frame, nothing kept; pan = a step of a pan as the widget "
                    "paints it; ratio = this frame / the same frame painted with culling off");
    summary.addGoal("10k nodes and 1000 comment boxes: a pan step at 8 ms or less at any zoom; "
                    "ratio = this / the same pan without the boxes");
    summary.addGoal("10k nodes at 10 %, a base layer kept: a tool switch (the editor's inputs "
                    "given again, the frame after them) under 1 ms; ratio = this / a whole fresh "
                    "frame of the same view");
    const auto add = [&](const std::string &figure, const std::string &measured,
                         const std::string &reference, const char *referenceName) {
        const auto ours = results.counter(measured, "seconds_per_frame");
        const auto theirs = results.counter(reference, "seconds_per_frame");
        if (ours && theirs)
            summary.addFigure(figure, *ours * 1000.0, "ms", *ours / *theirs, referenceName);
    };
    for (const Size &size : kSizes) {
        for (View view : kViews) {
            const std::string figure = std::string(size.label) + '_' + label(view);
            const std::string reference = frameName(size, view, Mode::unculled);
            add("paint_" + figure, frameName(size, view, Mode::fresh), reference, "culling off");
            add("pan_" + figure, frameName(size, view, Mode::pan), reference, "culling off");
            add("zoom_" + figure, frameName(size, view, Mode::zoom), reference, "culling off");
        }
    }
    for (View view : kViews) {
        std::string figure = commentedPanName(view);
        std::replace(figure.begin(), figure.end(), '/', '_');
        add(figure, commentedPanName(view), frameName(kCommentedSize, view, Mode::pan),
            "no comment boxes");
    }
    add(std::string("drag_step_") + kDragSize.label, "drag_step/10k", "drag_step_unculled/10k",
        "culling off");
    add(std::string("tool_switch_") + kToolSwitchSize.label, "tool_switch/10k",
        frameName(kToolSwitchSize, View::wheelLimit, Mode::fresh), "a fresh whole frame");
}

} // namespace

int main(int argc, char **argv)
{
    return runAppBenchmarks(argc, argv, registerBenchmarks, summarize);
}
