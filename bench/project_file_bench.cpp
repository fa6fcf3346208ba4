// Reading and writing project files, each against the fastest thing it could possibly be:
// reading against a bare simdjson parse of the same bytes, writing against copying them, and
// the memory a read project holds against the size of its file.

#include "bench_main.h"
#include "project_generator.h"

#include "model/json_parser.h"
#include "model/project_file.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <malloc.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <variant>
#include <map>
#include <memory>
#include <string>
#include <utility>

using namespace nodara;

namespace {

struct Size {
    int nodes;
    const char *label;
};

constexpr std::array kSizes = {Size{1000, "1k"}, Size{10000, "10k"}, Size{100000, "100k"}};
constexpr Size kMemorySize = kSizes.back();

// One generated project and its file bytes, made on first use and kept for every benchmark.
struct Sample {
    ProjectModel project;
    std::string bytes;
    // The bytes as ProjectFile::read holds a file: with room for the parser's padding.
    QByteArray file;
    simdjson::padded_string padded;
    // Why the bytes do not read back, if they do not: then no figure would mean anything.
    std::string readError;
};

QByteArrayView view(const std::string &bytes)
{
    return QByteArrayView(bytes.data(), qsizetype(bytes.size()));
}

const Sample &sample(int nodeCount)
{
    static std::map<int, std::unique_ptr<Sample>> samples;
    std::unique_ptr<Sample> &slot = samples[nodeCount];
    if (!slot) {
        slot = std::make_unique<Sample>();
        slot->project = ProjectGenerator().project(nodeCount);
        slot->bytes = ProjectFile::serialize(slot->project);
        slot->padded = simdjson::padded_string(slot->bytes);
        slot->file.reserve(qsizetype(slot->bytes.size() + simdjson::SIMDJSON_PADDING));
        slot->file.append(slot->bytes.data(), qsizetype(slot->bytes.size()));
        const ProjectFile::ReadResult check = ProjectFile::parse(view(slot->bytes));
        if (const QString *error = std::get_if<QString>(&check))
            slot->readError = "the generated file does not read back: " + error->toStdString();
        else if (std::get<ProjectModel>(check) != slot->project)
            slot->readError = "the generated project reads back different from what was written";
    }
    return *slot;
}

// Bytes the allocator has handed out: small blocks plus the large ones it maps separately.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::string name(const char *what, const Size &size)
{
    return std::string(what) + '/' + size.label;
}

void readFile(benchmark::State &state, int nodeCount)
{
    const Sample &data = sample(nodeCount);
    if (!data.readError.empty()) {
        state.SkipWithError(data.readError.c_str());
        return;
    }
    for (auto _ : state) {
        ProjectFile::ReadResult result = ProjectFile::parse(data.file);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(data.bytes.size()));
}

void rawParse(benchmark::State &state, int nodeCount)
{
    const Sample &data = sample(nodeCount);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (const auto error = parser.parse(data.padded).get(root)) {
            state.SkipWithError(simdjson::error_message(error));
            break;
        }
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(data.bytes.size()));
}

void writeFile(benchmark::State &state, int nodeCount)
{
    const Sample &data = sample(nodeCount);
    for (auto _ : state) {
        std::string bytes = ProjectFile::serialize(data.project);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(data.bytes.size()));
}

void copy(benchmark::State &state, int nodeCount)
{
    const Sample &data = sample(nodeCount);
    std::string target(data.bytes.size(), '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), data.bytes.data(), data.bytes.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(data.bytes.size()));
}

// What a read project keeps on the heap once the parser has let go of its buffers.
void memoryHeld(benchmark::State &state, int nodeCount)
{
    const Sample &data = sample(nodeCount);
    if (!data.readError.empty()) {
        state.SkipWithError(data.readError.c_str());
        return;
    }
    // Lets the first read set up whatever Qt and the parser create once (time zone data, ...).
    (void)ProjectFile::parse(view(sample(kSizes.front().nodes).bytes));

    size_t held = 0;
    for (auto _ : state) {
        JsonParser::shared().trim();
        const size_t before = heapInUse();
        ProjectModel kept;
        {
            ProjectFile::ReadResult result = ProjectFile::parse(view(data.bytes));
            if (ProjectModel *project = std::get_if<ProjectModel>(&result)) {
                kept = std::move(*project);
            } else {
                state.SkipWithError("the generated file does not read back");
                break;
            }
        }
        JsonParser::shared().trim();
        held = heapInUse() - before;
        benchmark::DoNotOptimize(kept);
    }
    state.counters["held_bytes"] = double(held);
    state.counters["file_bytes"] = double(data.bytes.size());
    state.counters["held_per_file_byte"] = double(held) / double(data.bytes.size());
}

// --- peak memory of reading a file --------------------------------------------------------

constexpr const char *kReadPeakOption = "--read-peak-of";
// About the size of the large JSON documents that are no project.
constexpr size_t kNumbersSize = size_t(200) << 20;

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), or 0.
size_t statusBytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ':';
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return size_t(std::stoull(line.substr(prefix.size()))) * 1024;
    }
    return 0;
}

// In a fresh process: reads the file and prints how far the resident memory rose above where it
// stood before ("PEAK_BYTES ok|error").
int measureReadPeak(const char *path)
{
    // Starts the high-water mark over from the memory in use now.
    if (std::FILE *clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear);
        std::fclose(clear);
    }
    const size_t before = statusBytes("VmRSS");
    const ProjectFile::ReadResult result = ProjectFile::read(QFile::decodeName(path));
    const size_t peak = statusBytes("VmHWM");
    std::printf("%zu %s\n", peak > before ? peak - before : 0,
                std::holds_alternative<ProjectModel>(result) ? "ok" : "error");
    return 0;
}

// Writes the bytes to a file, has a fresh process read it (so nothing earlier pollutes the
// figure) and records the peak against the file size. `project` says whether the file is one.
void readPeak(benchmark::State &state, const std::function<std::string()> &makeBytes, bool project)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("read-peak.nodx"));
    size_t fileBytes = 0;
    {
        const std::string bytes = makeBytes();
        fileBytes = bytes.size();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
            state.SkipWithError("cannot write the file to read");
            return;
        }
    }
    size_t peak = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                    {QString::fromLatin1(kReadPeakOption), path});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the reading process failed");
            return;
        }
        const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
        if (words.size() != 2 || words[1] != (project ? "ok" : "error")) {
            state.SkipWithError(project ? "the project does not read back"
                                        : "a file that is no project was read as one");
            return;
        }
        peak = size_t(words[0].toULongLong());
    }
    state.counters["peak_bytes"] = double(peak);
    state.counters["file_bytes"] = double(fileBytes);
    state.counters["peak_per_file_byte"] = double(peak) / double(fileBytes);
}

// Small numbers, the worst case of a whole-document parse: a value every three bytes.
std::string numbers(std::string prefix, std::string suffix)
{
    std::string text = std::move(prefix);
    text.reserve(kNumbersSize + suffix.size() + 16);
    text += '[';
    for (unsigned i = 0; text.size() < kNumbersSize; ++i) {
        text += std::to_string(i % 100);
        text += ',';
    }
    text.back() = ']';
    return text + suffix;
}

const std::array<std::pair<const char *, bool>, 3> kPeakCases = {
    {{"read_peak_memory/100k", true},
     {"read_peak_memory/numbers_array", false},
     {"read_peak_memory/numbers_nodes", false}}};

void registerBenchmarks()
{
    using Function = void (*)(benchmark::State &, int);
    const std::array<std::pair<const char *, Function>, 4> kinds = {
        {{"read", readFile},
         {"raw_simdjson_parse", rawParse},
         {"write", writeFile},
         {"memcpy", copy}}};
    for (const Size &size : kSizes) {
        for (const auto &[what, function] : kinds) {
            benchmark::internal::Benchmark *registered =
                benchmark::RegisterBenchmark(name(what, size).c_str(), function, size.nodes);
            registered->Unit(benchmark::kMillisecond);
            // A single slow iteration of the largest file would fill the default time alone.
            if (size.nodes >= 100000)
                registered->MinTime(2.0);
        }
    }
    benchmark::RegisterBenchmark(name("memory", kMemorySize).c_str(), memoryHeld, kMemorySize.nodes)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);

    const std::array<std::function<std::string()>, 3> makers = {
        [] { return sample(kMemorySize.nodes).bytes; },
        [] { return numbers("", ""); },
        [] { return numbers(R"({"id":"p","name":"n","createdAt":"2025-01-01","nodes":)", "}"); }};
    for (size_t i = 0; i < kPeakCases.size(); ++i) {
        const auto &[what, project] = kPeakCases[i];
        benchmark::RegisterBenchmark(what,
                                     [make = makers[i], project = project](benchmark::State &state) {
                                         readPeak(state, make, project);
                                     })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

void summarize(const BenchResults &results, BenchSummary &summary)
{
    constexpr double megabyte = 1e6;
    summary.addGoal("reading within x4 of the raw simdjson parse (ratio = raw speed / read speed)");
    summary.addGoal("writing at 800 MB/s or more (ratio = write speed / memcpy speed)");
    summary.addGoal("a 100k-node project held in less than x2.5 its file size");

    for (const Size &size : kSizes) {
        const auto ours = results.bytesPerSecond(name("read", size));
        const auto raw = results.bytesPerSecond(name("raw_simdjson_parse", size));
        if (ours && raw)
            summary.addFigure(std::string("read_") + size.label, *ours / megabyte, "MB/s",
                              *raw / *ours, "raw simdjson parse");
    }
    for (const Size &size : kSizes) {
        const auto ours = results.bytesPerSecond(name("write", size));
        const auto copied = results.bytesPerSecond(name("memcpy", size));
        if (ours && copied)
            summary.addFigure(std::string("write_") + size.label, *ours / megabyte, "MB/s",
                              *ours / *copied, "memcpy");
    }
    const std::string memory = name("memory", kMemorySize);
    const auto held = results.counter(memory, "held_bytes");
    const auto file = results.counter(memory, "file_bytes");
    if (held && file)
        summary.addFigure(std::string("memory_") + kMemorySize.label, *held / megabyte, "MB",
                          *held / *file, "file size");

    summary.addGoal("reading a 100k-node project peaks at less than x3 its file size, any file at "
                    "less than x6 (200 MB of numbers as an array and as \"nodes\"; peak resident "
                    "memory of a fresh process above where it stood before reading)");
    for (const auto &[what, project] : kPeakCases) {
        const auto peak = results.counter(what, "peak_bytes");
        const auto size = results.counter(what, "file_bytes");
        std::string figure = what;
        figure[figure.find('/')] = '_';
        if (peak && size)
            summary.addFigure(figure, *peak / megabyte, "MB", *peak / *size, "file size");
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], kReadPeakOption) == 0)
        return measureReadPeak(argv[2]);
    registerBenchmarks();
    return runBenchmarks(argc, argv, summarize);
}
