// The minimap over the 100k-node map. What every canvas frame costs for it: the canvas blurs the
// frame under the panel (frosted glass) and the panel paints its box and the kept picture over
// it, as the window's backing store gets them. Set against drawing the picture anew in every
// frame, which is what one redraw adds: the redraw itself (connections, dots, frame) happens
// only when the map, the canvas size or the panel change, and then in the background; what the
// GUI thread pays for an edit is measured apart. The zoom controls' frame, the other panel over
// the canvas, is measured the same way.

#include "bench_app.h"
#include "project_generator.h"

#include "canvas/canvas_area.h"
#include "canvas/canvas_controller.h"
#include "canvas/node_selection.h"
#include "canvas/paint_thread.h"
#include "canvas/viewport_holder.h"
#include "editor/frosted_panel.h"
#include "editor/mini_map_panel.h"
#include "editor/zoom_controls.h"
#include "render/backdrop_blur.h"
#include "render/mini_map_painter.h"
#include "render/theme.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <memory>

using namespace nodara;

namespace {

constexpr QSize kFrame(1920, 1080);
constexpr int kNodes = 100000;

// A canvas area of the frame's size holding the generated map, with both panels over it, as
// the editor sets them up.
struct Scene {
    ProjectModel project;
    ViewportHolder viewport;
    NodeSelection selection;
    std::unique_ptr<CanvasArea> area;
    MiniMapPanel *map = nullptr;
    ZoomControls *zoom = nullptr;
    QImage frame;

    Scene() : project(ProjectGenerator().project(kNodes)), frame(kFrame, QImage::Format_RGB32)
    {
        area = std::make_unique<CanvasArea>(&viewport, &selection);
        area->resize(kFrame);
        area->setNodes(project.nodes);
        map = new MiniMapPanel(area.get());
        zoom = new ZoomControls(area.get(), {});
        map->setInputs(project.nodes, area->controller()->connectionEnds(),
                       QSizeF(project.canvasWidth, project.canvasHeight));
        // Something with edges for the blur to smear: stripes, as the grid draws them.
        frame.fill(Theme::defaultCanvas);
        QPainter painter(&frame);
        for (int x = 0; x < kFrame.width(); x += 40)
            painter.fillRect(x, 0, 1, kFrame.height(), Theme::white10);
    }

    // What one canvas frame costs for a panel: the blur under it, then its own paint.
    void paintOver(FrostedPanel *panel)
    {
        PaintThread::run([&] {
            QPainter painter(&frame);
            BackdropBlur::paint(painter, QRectF(panel->geometry()), FrostedPanel::kRadius,
                                FrostedPanel::kBlurSigma);
        });
        panel->render(&frame, panel->pos(), QRegion(), QWidget::DrawChildren);
    }
};

Scene &scene()
{
    static Scene s;
    return s;
}

void perFrame(benchmark::State &state)
{
    state.counters["seconds_per_frame"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void miniMapFrame(benchmark::State &state, bool redraw)
{
    Scene &s = scene();
    s.map->refreshPicture(1.0);
    const int drawnBefore = s.map->picturesDrawn();
    const MiniMapPainter painter(s.project.nodes, s.area->controller()->connectionEnds(),
                                 QSizeF(s.project.canvasWidth, s.project.canvasHeight));
    QImage picture(s.map->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (redraw) {
            // What keeping no picture would cost: drawing it anew with every frame.
            picture.fill(Qt::transparent);
            painter.draw(picture, QRectF(s.map->drawingArea()));
        }
        s.paintOver(s.map);
        benchmark::DoNotOptimize(s.frame.constBits());
        benchmark::DoNotOptimize(picture.constBits());
    }
    perFrame(state);
    state.counters["pictures_drawn"] = s.map->picturesDrawn() - drawnBefore;
}

// One full draw of the picture alone, as the background does it.
void miniMapRedraw(benchmark::State &state)
{
    Scene &s = scene();
    const MiniMapPainter painter(s.project.nodes, s.area->controller()->connectionEnds(),
                                 QSizeF(s.project.canvasWidth, s.project.canvasHeight));
    QImage image(s.map->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        painter.draw(image, QRectF(s.map->drawingArea()));
        benchmark::DoNotOptimize(image.constBits());
    }
    perFrame(state);
}

// What the GUI thread pays for an edit: one node moved, the panel given the new inputs and
// asked for its picture, until it returns (the drawing goes on in the background). Each edit
// starts with no drawing under way.
void miniMapEditGui(benchmark::State &state)
{
    Scene &s = scene();
    QList<NodeModel> nodes = s.project.nodes;
    const QSizeF canvas(s.project.canvasWidth, s.project.canvasHeight);
    const QList<NodeIndex::LinkEnds> links = s.area->controller()->connectionEnds();
    const auto settle = [&] {
        while (s.map->isDrawing()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            s.map->refreshPicture(1.0);
        }
    };
    int step = 0;
    for (auto _ : state) {
        settle();
        QElapsedTimer timer;
        timer.start();
        nodes[step % nodes.size()].setPosition(QPointF(step % 997, step % 991));
        s.map->setInputs(nodes, links, canvas);
        s.map->refreshPicture(1.0);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        ++step;
    }
    settle();
    perFrame(state);
}

void zoomControlsFrame(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        s.paintOver(s.zoom);
        benchmark::DoNotOptimize(s.frame.constBits());
    }
    perFrame(state);
}

void registerBenchmarks()
{
    benchmark::RegisterBenchmark("minimap_frame/100k",
                                 [](benchmark::State &st) { miniMapFrame(st, false); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("minimap_frame_redrawn/100k",
                                 [](benchmark::State &st) { miniMapFrame(st, true); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("minimap_redraw/100k", miniMapRedraw)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("minimap_edit_gui/100k", miniMapEditGui)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("zoom_controls_frame", zoomControlsFrame)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void summarize(const BenchResults &results, BenchSummary &summary)
{
    summary.addGoal("minimap of 100k nodes: under 2 ms per canvas frame (the blur under the "
                    "panel and its paint, the picture kept); ratio = this / the same frame "
                    "with the picture drawn anew");
    summary.addGoal("minimap redraw of 100k nodes (when the map, the canvas size or the panel "
                    "change; in the background): reported; ratio = this / a frame with the "
                    "picture kept");
    summary.addGoal("minimap after an edit of 100k nodes: the GUI thread free again quickly "
                    "(the picture drawn in the background); ratio = this / one redraw");
    const auto seconds = [&](const char *run) { return results.counter(run, "seconds_per_frame"); };
    const auto frame = seconds("minimap_frame/100k");
    const auto redrawn = seconds("minimap_frame_redrawn/100k");
    const auto redraw = seconds("minimap_redraw/100k");
    const auto zoom = seconds("zoom_controls_frame");
    const auto edit = seconds("minimap_edit_gui/100k");
    if (frame && redrawn)
        summary.addFigure("minimap_frame_100k", *frame * 1000.0, "ms", *frame / *redrawn,
                          "the picture drawn every frame");
    if (redraw && frame)
        summary.addFigure("minimap_redraw_100k", *redraw * 1000.0, "ms", *redraw / *frame,
                          "a frame with the picture kept");
    if (edit && redraw)
        summary.addFigure("minimap_edit_gui_100k", *edit * 1000.0, "ms", *edit / *redraw,
                          "one redraw");
    if (zoom && frame)
        summary.addFigure("zoom_controls_frame", *zoom * 1000.0, "ms", *zoom / *frame,
                          "the minimap's frame");
}

} // namespace

int main(int argc, char **argv)
{
    return runAppBenchmarks(argc, argv, registerBenchmarks, summarize);
}
