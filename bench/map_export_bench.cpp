// Maps that leave Nodara and come in, on the generated 10k-node map: each text export written
// to a file against writing the same project as .nodx, a PNG of 4,096 pixels on the long side,
// and importing the map's JSON Canvas file against reading its .nodx file.

#include "bench_main.h"
#include "project_generator.h"

#include "formats/canvas_importer.h"
#include "model/project_file.h"
#include "render/map_export.h"
#include "render/theme.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <variant>

using namespace nodara;

namespace {

// The run names and goal texts below spell out "10k" by hand, so a change here has to be carried
// into them too.
constexpr int kNodes = 10000;
constexpr int kPngLongSide = 4096;

// The temporary folder is removed when its QTemporaryDir is destroyed, so the files at both paths
// last only as long as this object.
struct Sample {
    ProjectModel project;
    QTemporaryDir dir;
    QString nodx;
    QString canvas;
};

// Built on the first call and kept until the program exits. Each benchmark calls it before its
// loop, so generating the map and writing its .nodx file stay out of the measured time.
const Sample &sample()
{
    static std::unique_ptr<Sample> data;
    if (!data) {
        data = std::make_unique<Sample>();
        data->project = ProjectGenerator().project(kNodes);
        data->nodx = data->dir.filePath(QStringLiteral("map.nodx"));
        data->canvas = data->dir.filePath(QStringLiteral("map.canvas"));
        ProjectFile::write(data->nodx, data->project);
    }
    return *data;
}

// The rate divides iterations by elapsed time and the inversion turns that into seconds per run:
// 20 iterations in 2 s give 10 per second, stored as 0.1. Call it after the loop, when the
// iteration count is final.
void counterPerRun(benchmark::State &state)
{
    state.counters["seconds_per_run"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void writeNodx(benchmark::State &state)
{
    const Sample &data = sample();
    const QString path = data.dir.filePath(QStringLiteral("written.nodx"));
    for (auto _ : state) {
        if (const std::optional<QString> error = ProjectFile::write(path, data.project)) {
            // Returning here also skips counterPerRun, so a failed run leaves no "seconds_per_run"
            // for summarize to use.
            state.SkipWithError(error->toStdString().c_str());
            return;
        }
    }
    counterPerRun(state);
}

// Each iteration writes to the same path, whose suffix comes from the format, so exports of
// different formats don't share a file name unless their suffixes match.
void exportAs(benchmark::State &state, MapExport::Format format)
{
    const Sample &data = sample();
    const QString path =
        data.dir.filePath(QStringLiteral("export.") + MapExport::info(format).suffix);
    MapExport::PictureOptions options;
    options.longSide = kPngLongSide;
    for (auto _ : state) {
        if (const std::optional<QString> error =
                MapExport::write(data.project, format, path, options)) {
            state.SkipWithError(error->toStdString().c_str());
            return;
        }
    }
    counterPerRun(state);
}

void readNodx(benchmark::State &state)
{
    const Sample &data = sample();
    for (auto _ : state) {
        ProjectFile::ReadResult result = ProjectFile::read(data.nodx);
        if (!std::holds_alternative<ProjectModel>(result)) {
            state.SkipWithError("the .nodx file does not read back");
            return;
        }
        // Keeps the compiler from dropping the read as unused. The result is destroyed at the end
        // of each iteration, so freeing the project is timed as well.
        benchmark::DoNotOptimize(result);
    }
    counterPerRun(state);
}

void importCanvas(benchmark::State &state)
{
    const Sample &data = sample();
    // The library may call this function several times while it settles on an iteration count; the
    // export is made once, ahead of the timed loop.
    if (!QFile::exists(data.canvas))
        MapExport::write(data.project, MapExport::Format::jsonCanvas, data.canvas);
    for (auto _ : state) {
        // Opening and reading the file belong to the measured work, since the .nodx read it is
        // compared with also starts from a path.
        QFile file(data.canvas);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the .canvas file cannot be read");
            return;
        }
        CanvasImporter::ImportResult result =
            CanvasImporter::import(file.readAll(), QStringLiteral("map"));
        if (!std::holds_alternative<CanvasImporter::Result>(result)) {
            state.SkipWithError("the .canvas file does not import");
            return;
        }
        benchmark::DoNotOptimize(result);
    }
    counterPerRun(state);
}

struct Export {
    const char *name;
    MapExport::Format format;
};
// Both registerBenchmarks and summarize walk this table, which keeps the run names equal. Every
// name needs a '/', because summarize replaces the one it finds.
constexpr std::array kTextExports = {Export{"export_markdown/10k", MapExport::Format::markdown},
                                     Export{"export_opml/10k", MapExport::Format::opml},
                                     Export{"export_canvas/10k", MapExport::Format::jsonCanvas}};

void registerBenchmarks()
{
    // Wall-clock time, so waiting on the disk counts, and the rate in counterPerRun is based on it
    // too.
    auto timed = [](benchmark::internal::Benchmark *benchmark) {
        benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    timed(benchmark::RegisterBenchmark("write_nodx/10k", writeNodx));
    // The format is captured by value because the lambda runs later, from runBenchmarks.
    for (const Export &text : kTextExports)
        timed(benchmark::RegisterBenchmark(
            text.name, [format = text.format](benchmark::State &s) { exportAs(s, format); }));
    timed(benchmark::RegisterBenchmark(
        "export_png/10k", [](benchmark::State &s) { exportAs(s, MapExport::Format::png); }));
    timed(benchmark::RegisterBenchmark("read_nodx/10k", readNodx));
    timed(benchmark::RegisterBenchmark("import_canvas/10k", importCanvas));
}

void summarize(const BenchResults &results, BenchSummary &summary)
{
    summary.addGoal("10k nodes: Markdown, OPML and JSON Canvas each written within x3 of writing "
                    "the project as .nodx (ratio = export / .nodx write, both to a file)");
    summary.addGoal("10k nodes: a PNG of 4096 pixels on the long side under 1.5 s (ratio = this "
                    "/ 1.5 s)");
    summary.addGoal("10k nodes: a JSON Canvas file imported within x3 of reading the same map "
                    "as .nodx (ratio = import / .nodx read)");
    const auto seconds = [&](const std::string &run) {
        return results.counter(run, "seconds_per_run");
    };
    const auto written = seconds("write_nodx/10k");
    for (const Export &text : kTextExports) {
        std::string figure = text.name;
        // "export_opml/10k" becomes the figure "export_opml_10k".
        figure[figure.find('/')] = '_';
        // Without both times there is no ratio, and the figure is left out. An export of 0.3 s
        // against a write of 0.15 s shows as 300 ms with ratio 2, within the x3 goal.
        if (const auto ours = seconds(text.name); ours && written)
            summary.addFigure(figure, *ours * 1000.0, "ms", *ours / *written, ".nodx write");
    }
    // Measured against the fixed limit, not another run: 1.2 s gives a ratio of 0.8, and anything
    // below 1 meets the goal.
    if (const auto png = seconds("export_png/10k"))
        summary.addFigure("export_png_10k", *png * 1000.0, "ms", *png / 1.5, "1.5 s");
    if (const auto imported = seconds("import_canvas/10k"), read = seconds("read_nodx/10k");
        imported && read)
        summary.addFigure("import_canvas_10k", *imported * 1000.0, "ms", *imported / *read,
                          ".nodx read");
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, which picks its platform plugin when constructed.
    preferOffscreenPlatform();
    QGuiApplication application(argc, argv);
    // Qt's font database needs the application object, and the fonts must be in place before any
    // map is drawn.
    Theme::registerFonts(QStringLiteral(NODARA_SOURCE_ASSETS_DIR "/fonts"));
    registerBenchmarks();
    return runBenchmarks(argc, argv, summarize);
}
