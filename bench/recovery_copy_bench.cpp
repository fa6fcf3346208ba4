// The recovery copy of unsaved work on the 10k-node map: what writing it costs the UI thread
// (taking the editor's state as a record and handing it to the worker), against writing it
// on the UI thread (serialising the record and replacing the file there).

#include "bench_main.h"
#include "editor/editor_document.h"
#include "project_generator.h"
#include "store/key_value_store.h"
#include "store/node_store.h"
#include "store/recovery_copies.h"
#include "store/recovery_copy_writer.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>

using namespace nodara;

namespace {

constexpr int kNodes = 10000;

// An editor's document over the generated map, with an unsaved edit, and the writer of its copy.
struct Editor {
    QTemporaryDir folder;
    std::unique_ptr<KeyValueStore> keyValues;
    std::unique_ptr<NodeStore> nodeStore;
    std::unique_ptr<EditorDocument> document;
    std::unique_ptr<RecoveryCopyWriter> writer;
    ProjectModel project;

    Editor()
    {
        keyValues = std::make_unique<KeyValueStore>(folder.path());
        nodeStore = std::make_unique<NodeStore>(*keyValues);
        document = std::make_unique<EditorDocument>(*nodeStore);
        project = ProjectGenerator().project(kNodes);
        project.filePath = folder.filePath(QStringLiteral("map.nodx"));
        document->load(project);
        const NodeModel &first = document->nodes().constFirst();
        document->setNodeCompleted(first.id(), !first.completed());
        writer = std::make_unique<RecoveryCopyWriter>(
            RecoveryCopies(folder.path()).copyPath(project.id, *project.filePath));
    }
};

Editor &editor()
{
    static Editor instance;
    return instance;
}

// What the editor does on its own thread when the delay after an edit ends.
void uiThreadShare(benchmark::State &state)
{
    Editor &e = editor();
    for (auto _ : state)
        e.writer->write(e.document->applyTo(e.project));
    e.writer->waitForDone();
    state.counters["seconds_per_write"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole write on the calling thread, as the worker does it.
void wholeWrite(benchmark::State &state)
{
    Editor &e = editor();
    for (auto _ : state) {
        if (const auto error = e.writer->writeNow(e.document->applyTo(e.project)))
            state.SkipWithError(error->toStdString().c_str());
    }
    state.counters["seconds_per_write"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void summarize(const BenchResults &results, BenchSummary &summary)
{
    summary.addGoal(
        "10k nodes: writing the recovery copy costs the UI thread under 20 ms = 20000 us "
        "(ratio = UI thread's share / the whole write on the UI thread)");
    const auto ours = results.counter("recovery_write_ui/10k", "seconds_per_write");
    const auto whole = results.counter("recovery_write_whole/10k", "seconds_per_write");
    if (ours && whole)
        // Microseconds: handing the record over takes far less than a millisecond.
        summary.addFigure("recovery_write_10k", *ours * 1e6, "us", *ours / *whole,
                          "the whole write on the UI thread");
}

} // namespace

int main(int argc, char **argv)
{
    preferOffscreenPlatform();
    QGuiApplication application(argc, argv);
    benchmark::RegisterBenchmark("recovery_write_ui/10k", uiThreadShare)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("recovery_write_whole/10k", wholeWrite)
        ->Unit(benchmark::kMillisecond);
    return runBenchmarks(argc, argv, summarize);
}
