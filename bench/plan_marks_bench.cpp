// The plan on the canvas: the marks pass alone (the cards' status marks, the critical path's and
// the loops' arrows) drawn over an already drawn frame of the generated 10k-node map at scale 1,
// set against one pan step of that frame as the widget paints it.

#include "bench_app.h"
#include "project_generator.h"

#include "canvas/canvas_area.h"
#include "canvas/canvas_controller.h"
#include "canvas/node_selection.h"
#include "canvas/paint_thread.h"
#include "canvas/viewport_holder.h"
#include "render/plan_marks_painter.h"
#include "rules/canvas_geometry.h"
#include "rules/node_index.h"
#include "rules/plan.h"
#include "rules/viewport_transform.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <memory>

using namespace nodara;

namespace {

// Wall time per run: the painting runs on the pool's threads, which the CPU time of the
// benchmark's thread leaves out.
void perRun(benchmark::State &state, qint64 nanoseconds)
{
    state.counters["seconds_per_run"] = double(nanoseconds) * 1e-9 / double(state.iterations());
}

constexpr QSize kFrame(1920, 1080);
constexpr int kNodeCount = 10000;

struct Scene {
    ProjectModel project = ProjectGenerator().project(kNodeCount);
    Plan plan{project.nodes, NodeIndex(project.nodes)};
    QList<QPointF> positions;
    ViewportHolder viewport;
    NodeSelection selection;
    std::unique_ptr<CanvasArea> area = std::make_unique<CanvasArea>(&viewport, &selection);
    ViewportTransform centred;

    Scene()
    {
        for (const NodeModel &node : std::as_const(project.nodes))
            positions.append(node.position());
        area->resize(kFrame);
        area->controller()->setViewSize(kFrame);
        area->controller()->setWindowSize(kFrame);
        area->setCanvasSize(QSizeF(project.canvasWidth, project.canvasHeight));
        area->setNodes(project.nodes);
        area->setCommentBoxes(project.commentBoxes);
        centred = ViewportTransform::fromScaleAndTranslation(
            1.0, kFrame.width() / 2.0 - project.canvasWidth / 2.0,
            kFrame.height() / 2.0 - project.canvasHeight / 2.0);
        viewport.setValue(centred);
    }
};

Scene &scene()
{
    static Scene s;
    return s;
}

void marksPass(benchmark::State &state)
{
    Scene &s = scene();
    const QImage drawn = s.area->renderFrame(kFrame, 1.0).copy();
    const QTransform toCanvas = s.area->viewTransform();
    const QRectF visible = toCanvas.inverted().mapRect(QRectF(QPointF(0, 0), QSizeF(kFrame)));
    // The cards the frame shows, as the canvas finds them.
    const QList<int> cards = s.area->controller()->nodesIn(visible.adjusted(-8, -400, 8, 8));
    QImage frame = drawn;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        // Where the widget paints its frames.
        PaintThread::run([&] {
            QPainter painter(&frame);
            painter.setTransform(toCanvas);
            const PlanMarksPainter marks(s.plan, s.positions);
            marks.paintArrows(painter, visible);
            marks.paintMarks(painter, cards);
        });
    }
    perRun(state, clock.nsecsElapsed());
    state.counters["cards"] = double(cards.size());
    state.counters["critical_nodes"] = double(s.plan.criticalPath().size());
}

// One pan step of the same frame, plan off: what a frame of a pan costs.
void panStep(benchmark::State &state)
{
    Scene &s = scene();
    s.viewport.setValue(s.centred);
    s.area->renderFrame(kFrame, 1.0);
    double dx = 1;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        const ViewportTransform now = s.viewport.value();
        s.viewport.setValue(ViewportTransform::fromScaleAndTranslation(
            1.0, now.translation().x() + dx, now.translation().y()));
        dx = -dx;
        benchmark::DoNotOptimize(s.area->renderFrame(kFrame, 1.0).constBits());
    }
    perRun(state, clock.nsecsElapsed());
}

void registerBenchmarks()
{
    benchmark::RegisterBenchmark("plan_marks/10k/scale1", marksPass)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plan_marks_pan_step/10k/scale1", panStep)
        ->Unit(benchmark::kMillisecond);
}

void summarize(const BenchResults &results, BenchSummary &summary)
{
    summary.addGoal("the plan's marks pass (status marks, critical and loop arrows) over a drawn "
                    "frame of the 10k map at scale 1 in under 1 ms");
    summary.addGoal("ratio: the marks pass / one pan step of that frame");
    const auto marks = results.counter("plan_marks/10k/scale1", "seconds_per_run");
    const auto pan = results.counter("plan_marks_pan_step/10k/scale1", "seconds_per_run");
    if (marks && pan)
        summary.addFigure("plan_marks_frame_10k", *marks * 1e3, "ms", *marks / *pan,
                          "one pan step of the frame");
}

} // namespace

int main(int argc, char **argv)
{
    return runAppBenchmarks(argc, argv, registerBenchmarks, summarize);
}
