// The minimap over the 100k-node map. What every canvas frame costs for it: the canvas blurs the
// frame under the panel (frosted glass) and the panel paints its box and the kept picture over
// it, as the window's backing store gets them. Set against drawing the picture anew in every
// frame, which is what one redraw adds: the redraw itself (connections, dots, frame) happens
// only when the map, the canvas size or the panel change. The zoom controls' frame, the
// other panel over the canvas, is measured the same way.

#include "bench_main.h"
#include "project_generator.h"

#include "canvas/backdrop_blur.h"
#include "canvas/canvas_area.h"
#include "canvas/canvas_controller.h"
#include "canvas/paint_thread.h"
#include "canvas/viewport_holder.h"
#include "editor/frosted_panel.h"
#include "editor/mini_map_panel.h"
#include "editor/zoom_controls.h"
#include "shell/theme.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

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
    std::unique_ptr<CanvasArea> area;
    MiniMapPanel *map = nullptr;
    ZoomControls *zoom = nullptr;
    QImage frame;

    Scene() : project(ProjectGenerator().project(kNodes)), frame(kFrame, QImage::Format_RGB32)
    {
        area = std::make_unique<CanvasArea>(&viewport);
        area->resize(kFrame);
        area->setNodes(project.nodes);
        map = new MiniMapPanel(area.get());
        zoom = new ZoomControls(area.get(), {});
        map->setInputs(project.nodes, area->controller()->dependencyConnections(),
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
    for (auto _ : state) {
        if (redraw) {
            // New inputs every frame: the picture is drawn again.
            s.map->setInputs(s.project.nodes, s.area->controller()->dependencyConnections(),
                             QSizeF(s.project.canvasWidth, s.project.canvasHeight +
                                                               (s.map->picturesDrawn() % 2)));
        }
        s.paintOver(s.map);
        benchmark::DoNotOptimize(s.frame.constBits());
    }
    perFrame(state);
    state.counters["pictures_drawn"] = s.map->picturesDrawn() - drawnBefore;
}

// One redraw of the kept picture alone.
void miniMapRedraw(benchmark::State &state)
{
    Scene &s = scene();
    double extra = 0;
    for (auto _ : state) {
        extra = extra == 0 ? 1 : 0;
        s.map->setInputs(s.project.nodes, s.area->controller()->dependencyConnections(),
                         QSizeF(s.project.canvasWidth, s.project.canvasHeight + extra));
        s.map->refreshPicture(1.0);
        benchmark::DoNotOptimize(s.map->picture().constBits());
    }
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
                    "change): reported; ratio = this / a frame with the picture kept");
    const auto seconds = [&](const char *run) {
        return results.counter(run, "seconds_per_frame");
    };
    const auto frame = seconds("minimap_frame/100k");
    const auto redrawn = seconds("minimap_frame_redrawn/100k");
    const auto redraw = seconds("minimap_redraw/100k");
    const auto zoom = seconds("zoom_controls_frame");
    if (frame && redrawn)
        summary.addFigure("minimap_frame_100k", *frame * 1000.0, "ms", *frame / *redrawn,
                          "the picture drawn every frame");
    if (redraw && frame)
        summary.addFigure("minimap_redraw_100k", *redraw * 1000.0, "ms", *redraw / *frame,
                          "a frame with the picture kept");
    if (zoom && frame)
        summary.addFigure("zoom_controls_frame", *zoom * 1000.0, "ms", *zoom / *frame,
                          "the minimap's frame");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Theme::apply(application);
    registerBenchmarks();
    return runBenchmarks(argc, argv, summarize);
}
