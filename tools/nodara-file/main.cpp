// nodara-file: checks Nodara project files, prints them in the exact form the app writes, and
// converts maps to and from the formats other tools read.

#include "formats/canvas_importer.h"
#include "model/project_file.h"
#include "model/read_error.h"
#include "render/assets.h"
#include "render/map_export.h"
#include "render/theme.h"
#include "rules/node_index.h"
#include "rules/plan.h"
#include "rules/plan_report.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtGui/QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using nodara::MapExport;
using nodara::ProjectFile;
using nodara::ProjectModel;

// Failing to write output also ends in kExitBadFile, not just an unreadable input. kExitUsage is
// returned through usageError alone.
constexpr int kExitOk = 0;
constexpr int kExitBadFile = 1;
constexpr int kExitUsage = 2;

// Shared by usageError and printHelp. printHelp appends kHelp straight after it, which is why
// kHelp opens with a newline.
constexpr std::string_view kSynopsis = "Usage: nodara-file check FILE...\n"
                                       "       nodara-file format FILE\n"
                                       "       nodara-file export FILE OUT [--scale S]\n"
                                       "       nodara-file import IN.canvas OUT.nodx\n"
                                       "       nodara-file plan FILE [--json]\n";

// The output shapes quoted here are built by hand in check, countText, errorLine and importCanvas,
// so a change to one of those lines has to be repeated in this text.
constexpr std::string_view kHelp =
    "\n"
    "Commands:\n"
    "  check   read each FILE as a Nodara project (.nodx) and print one line per file,\n"
    "          \"FILE: ok (N nodes, M comment boxes)\" or \"FILE: error: REASON\"\n"
    "  format  print FILE exactly as Nodara writes it: compact, canonical key order,\n"
    "          no trailing newline\n"
    "  export  write the project FILE (.nodx) to OUT in the format OUT's extension names:\n"
    "          .png .svg .pdf (pictures, drawn as the canvas draws the map), .md (Markdown\n"
    "          outline), .opml (OPML outline) or .canvas (JSON Canvas); OUT is replaced\n"
    "          whole or not at all. Needs no display.\n"
    "  import  read the JSON Canvas file IN.canvas and save it as the project OUT.nodx,\n"
    "          named after IN; prints \"IN: imported N nodes, M comment boxes (K items\n"
    "          skipped)\", counting what has no place in a project\n"
    "  plan    print what the dependencies of FILE say: the sections \"Ready (N)\",\n"
    "          \"Blocked (N)\", \"Critical path (N days)\", \"Date conflicts (N)\" and\n"
    "          \"Loops (N)\", each entry on a line of its own indented by two spaces\n"
    "\n"
    "Options:\n"
    "  --json      plan: print the same as one JSON object\n"
    "  --scale S   export: pixels per canvas unit of a picture (a positive number; by\n"
    "              default 1, or less where the long side would pass 8192 pixels)\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "  --          end of options: every later argument is a FILE\n"
    "\n"
    "Exit status: 0 when every FILE is a valid project (check) or the command is done,\n"
    "1 when an input cannot be read or the output cannot be written, 2 when the command\n"
    "line is wrong.\n";

// Writes everything or reports false; stdout may be a closed pipe or a full disk.
bool writeAll(std::FILE *stream, std::string_view bytes)
{
    // With an element size of 1, fwrite returns a byte count, so a short write shows as a smaller
    // number and empty input succeeds as 0 == 0. The bytes may still sit in the stream's buffer,
    // so success is certain only after finish.
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

bool finish(std::FILE *stream)
{
    // The flush brings out errors that buffering has delayed, and ferror catches a failure left
    // over from an earlier write.
    return std::fflush(stream) == 0 && !std::ferror(stream);
}

// Callers return its result directly as the exit status and pass the problem without a prefix or
// newline. The result of the write is ignored because the status already reports failure.
int usageError(std::string_view problem)
{
    std::string text = "nodara-file: ";
    text += problem;
    text += '\n';
    text += kSynopsis;
    text += "Run \"nodara-file --help\" for more.\n";
    writeAll(stderr, text);
    return kExitUsage;
}

int printHelp()
{
    std::string text(kSynopsis);
    text += kHelp;
    return writeAll(stdout, text) && finish(stdout) ? kExitOk : kExitBadFile;
}

int printVersion()
{
    // The three pieces join at compile time, so NODARA_VERSION must expand to a string literal.
    return writeAll(stdout, "nodara-file " NODARA_VERSION "\n") && finish(stdout) ? kExitOk
                                                                                  : kExitBadFile;
}

std::string toUtf8(const QString &text)
{
    return text.toStdString();
}

// The project in the file or the reason it cannot be read. Never throws: a file too large for
// memory must end in an error line like any other bad file. The name is used byte for byte as
// given: it need not be valid UTF-8.
ProjectFile::ReadResult readProject(const char *argument)
{
    // ReadResult holds either the project or a QString with the reason, so returning a string from
    // a handler is what marks the read as failed. bad_alloc derives from std::exception and must
    // be caught before it, or its fixed wording would give way to the library's what() text.
    try {
        return ProjectFile::readEncoded(QByteArray(argument));
    } catch (const nodara::ReadError &error) {
        return error.message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("out of memory");
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
}

// "FILE: error: REASON\n", with FILE byte for byte as given on the command line.
std::string errorLine(std::string_view argument, const QString &reason)
{
    // The argument is copied as raw bytes; a trip through QString could change a name that is not
    // valid UTF-8. Only the reason is converted.
    std::string line(argument);
    line += ": error: ";
    line += toUtf8(reason);
    line += '\n';
    return line;
}

// Reports on stderr because stdout is the stream that has just failed.
int writeFailed()
{
    writeAll(stderr, "nodara-file: cannot write to standard output\n");
    return kExitBadFile;
}

// A bad file does not stop the run: with three files and the second one broken, three lines are
// printed and the status is 1. Error lines go to stdout here, among the verdicts, while the other
// commands send theirs to stderr. Only a failed write to stdout ends the loop early.
int check(const std::vector<const char *> &files)
{
    bool allOk = true;
    for (const char *file : files) {
        const ProjectFile::ReadResult result = readProject(file);
        std::string line;
        if (const auto *project = std::get_if<ProjectModel>(&result)) {
            line = file;
            line += ": ok (";
            line += std::to_string(project->nodes.size());
            line += " nodes, ";
            line += std::to_string(project->commentBoxes.size());
            line += " comment boxes)\n";
        } else {
            allOk = false;
            line = errorLine(file, std::get<QString>(result));
        }
        // Flushed per file so that a script sees each verdict as soon as it is known.
        if (!writeAll(stdout, line) || !finish(stdout))
            return writeFailed();
    }
    return allOk ? kExitOk : kExitBadFile;
}

// Errors go to stderr so that stdout carries nothing but the serialized project and can be
// redirected into a file.
int format(const char *file)
{
    const ProjectFile::ReadResult result = readProject(file);
    if (const auto *reason = std::get_if<QString>(&result)) {
        writeAll(stderr, errorLine(file, *reason));
        return kExitBadFile;
    }
    // The whole text is built before the first byte is written, so running out of memory in
    // serialize leaves stdout empty rather than cut short.
    std::string bytes;
    try {
        bytes = ProjectFile::serialize(std::get<ProjectModel>(result));
    } catch (const std::bad_alloc &) {
        writeAll(stderr, errorLine(file, QStringLiteral("out of memory")));
        return kExitBadFile;
    }
    if (!writeAll(stdout, bytes) || !finish(stdout))
        return writeFailed();
    return kExitOk;
}

int printPlan(const char *file, bool json)
{
    const ProjectFile::ReadResult result = readProject(file);
    if (const auto *reason = std::get_if<QString>(&result)) {
        writeAll(stderr, errorLine(file, *reason));
        return kExitBadFile;
    }
    // A reference into `result`, which therefore has to outlive both the plan and the report.
    const QList<nodara::NodeModel> &nodes = std::get<ProjectModel>(result).nodes;
    // The NodeIndex is a temporary that dies at the end of this declaration, so nothing may keep a
    // reference to it.
    const nodara::Plan plan(nodes, nodara::NodeIndex(nodes));
    const nodara::PlanReport report(nodes, plan);
    if (!writeAll(stdout, json ? report.json() : report.text()) || !finish(stdout))
        return writeFailed();
    return kExitOk;
}

// Shared by the success lines of export and import. The nouns are always plural: 3 and 1 give "3
// nodes, 1 comment boxes".
std::string countText(qsizetype nodes, qsizetype boxes)
{
    return std::to_string(nodes) + " nodes, " + std::to_string(boxes) + " comment boxes";
}

// The app's assets folder: beside an installed nodara-file (<prefix>/bin) in the app's install
// folder, or the build tree's copy when run from the build.
QString findAssets()
{
    // applicationDirPath needs a live application object, so this may be called only after
    // startExportApplication has created one.
    const QDir bin(QCoreApplication::applicationDirPath());
    // Tried in order, so an installed assets folder wins over the build tree's copy.
    const QString candidates[] = {
        QDir::cleanPath(bin.filePath(QStringLiteral(NODARA_FILE_INSTALLED_ASSETS))),
        QStringLiteral(NODARA_FILE_BUILD_ASSETS),
    };
    for (const QString &folder : candidates) {
        // A folder counts only if it has a "fonts" subfolder, the part startExportApplication
        // registers. When neither candidate has one, the empty string returned below means "not
        // found".
        if (QFileInfo(folder + QStringLiteral("/fonts")).isDir())
            return folder;
    }
    return {};
}

// Exports draw cards with the app's fonts and painters, so they run in a GUI application on
// the offscreen platform: no display is needed. Only export creates it, so check and format
// start as fast as before.
std::unique_ptr<QGuiApplication> startExportApplication(int &argc, char **argv)
{
    // Must come before the application is constructed, because Qt chooses its platform plugin
    // there. A non-empty value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Scripts read stderr as the tool's verdicts: Qt's notes about the session (no runtime
    // folder, no display) are not for them. A fatal message still ends the process.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        // Debug, info and warning messages are dropped. The handler goes in before the constructor
        // so that it also covers what Qt says while starting, and it stays for the rest of the
        // process.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            writeAll(stderr, "nodara-file: " + toUtf8(text) + '\n');
    });
    // QGuiApplication keeps the reference to argc and may remove arguments it recognizes, so argc
    // is passed by reference all the way from main; a by-value parameter here would dangle once
    // this function returns.
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    const QString assets = findAssets();
    // Missing assets only cause a warning: the export goes on and can still end with status 0.
    if (assets.isEmpty()) {
        writeAll(stderr, "nodara-file: warning: the app's assets were not found; the export "
                         "uses the system's fonts\n");
    } else {
        nodara::Assets::setRoot(assets);
        nodara::Theme::registerFonts(QDir(assets).filePath(QStringLiteral("fonts")));
    }
    return application;
}

// Picture formats take a scale; the outlines and JSON Canvas have none.
bool isPicture(MapExport::Format format)
{
    return format == MapExport::Format::png || format == MapExport::Format::svg ||
           format == MapExport::Format::pdf;
}

// The checks run from cheap to costly: the command line first, then the project, then Qt's
// start-up. A wrong extension therefore exits with 2 before FILE is opened, and an unreadable FILE
// exits with 1 before any application exists.
int exportMap(int &argc, char **argv, const char *file, const char *out,
              std::optional<double> scale)
{
    // The decoded name is for the path calls; messages keep using the raw bytes of `out`.
    const QString outPath = QFile::decodeName(out);
    const std::optional<MapExport::Format> format = MapExport::formatForPath(outPath);
    if (!format) {
        std::string problem = "cannot tell the format of \"";
        problem += out;
        problem += "\": OUT must end in .png, .svg, .pdf, .md, .opml or .canvas";
        return usageError(problem);
    }
    // Checked here rather than in main because it depends on OUT's format: "export a.nodx b.md
    // --scale 2" is a usage error.
    if (scale && !isPicture(*format))
        return usageError("--scale applies to pictures only (.png, .svg, .pdf)");

    const ProjectFile::ReadResult result = readProject(file);
    if (const auto *reason = std::get_if<QString>(&result)) {
        writeAll(stderr, errorLine(file, *reason));
        return kExitBadFile;
    }
    const ProjectModel &project = std::get<ProjectModel>(result);

    // Not used by name below, but it has to stay alive until the write is done, since fonts and
    // painting depend on it.
    const std::unique_ptr<QGuiApplication> application = startExportApplication(argc, argv);
    MapExport::PictureOptions options;
    // Left empty when no --scale was given, which leaves the choice of scale to MapExport.
    options.scale = scale;
    std::optional<QString> error;
    // write returns its failures as text; running out of memory is turned into the same form so
    // that one branch below reports both.
    try {
        error = MapExport::write(project, *format, outPath, options);
    } catch (const std::bad_alloc &) {
        error = QStringLiteral("out of memory");
    }
    if (error) {
        writeAll(stderr, errorLine(out, *error));
        return kExitBadFile;
    }
    std::string line(out);
    line += ": exported ";
    line += countText(project.nodes.size(), project.commentBoxes.size());
    line += '\n';
    if (!writeAll(stdout, line) || !finish(stdout))
        return writeFailed();
    return kExitOk;
}

// The two failures name different files: a canvas that cannot be read is reported against IN, a
// project that cannot be saved against OUT.
int importCanvas(const char *in, const char *out)
{
    nodara::CanvasImporter::ImportResult result;
    try {
        result = nodara::CanvasImporter::importEncoded(QByteArray(in));
    } catch (const std::bad_alloc &) {
        result = QStringLiteral("out of memory");
    }
    if (const auto *reason = std::get_if<QString>(&result)) {
        writeAll(stderr, errorLine(in, *reason));
        return kExitBadFile;
    }
    const auto &imported = std::get<nodara::CanvasImporter::Result>(result);
    if (const std::optional<QString> error =
            ProjectFile::write(QFile::decodeName(out), imported.project)) {
        writeAll(stderr, errorLine(out, *error));
        return kExitBadFile;
    }
    std::string line(in);
    line += ": imported ";
    line += countText(imported.project.nodes.size(), imported.project.commentBoxes.size());
    line += " (";
    line += std::to_string(imported.skipped);
    // Only this count has a singular: 1 gives "(1 item skipped)", 0 gives "(0 items skipped)".
    line += imported.skipped == 1 ? " item skipped)\n" : " items skipped)\n";
    if (!writeAll(stdout, line) || !finish(stdout))
        return writeFailed();
    return kExitOk;
}

// A positive, finite number, all of `text`.
std::optional<double> parseScale(std::string_view text)
{
    // strtod needs a terminating null, which a string_view does not promise.
    const std::string copy(text);
    char *end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // `end` must reach the end of the copy, so "2x" is refused because parsing stops at the x.
    // "1e999" overflows to infinity and fails isfinite, as does "nan"; "0" and "-1" fail the last
    // test.
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

bool isHelp(std::string_view argument)
{
    return argument == "-h" || argument == "--help";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usageError("no command given");

    // Help and version are recognized in place of a command. After a command, --help still works
    // but --version is an unknown option.
    const std::string_view command = argv[1];
    if (isHelp(command))
        return printHelp();
    if (command == "--version")
        return printVersion();
    // Unknown commands are turned away before any option is parsed, so whatever passes the
    // dispatch at the end of main can only be "format".
    if (command != "check" && command != "format" && command != "export" && command != "import" &&
        command != "plan") {
        std::string problem = "unknown command \"";
        problem += command;
        problem += '"';
        return usageError(problem);
    }

    // Holds pointers to the argument strings themselves, not positions in argv, so they remain
    // valid if Qt later rearranges argv.
    std::vector<const char *> files;
    std::optional<double> scale;
    bool json = false;
    bool optionsEnded = false;
    // Arguments are judged from left to right and the first decisive one wins: "check --help
    // --bad" prints the help, "check --bad --help" is a usage error.
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Only the first "--" ends the options; a second one is taken as a file name.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && isHelp(argument))
            return printHelp();
        // With any other command, --json falls through to the unknown option error below.
        if (!optionsEnded && command == "plan" && argument == "--json") {
            json = true;
            continue;
        }
        // "--scale=" is 8 characters long, and substr simply returns less for a shorter argument.
        // A word such as "--scalex" matches neither form and ends up as an unknown option.
        if (!optionsEnded && command == "export" &&
            (argument == "--scale" || argument.substr(0, 8) == "--scale=")) {
            std::string_view value;
            if (argument == "--scale") {
                if (i + 1 >= argc)
                    return usageError("--scale needs a value");
                // Advancing i consumes the value so that it is not taken for a file. It also skips
                // the dash check: "--scale -1" is reported as a bad scale, not as an unknown
                // option.
                value = argv[++i];
            } else {
                value = argument.substr(8);
            }
            // A repeated --scale replaces the earlier one, but each value must be valid. Parsing
            // happens before QGuiApplication can change the C locale, so strtod expects a point as
            // the decimal separator.
            scale = parseScale(value);
            if (!scale) {
                std::string problem = "--scale must be a positive number, not \"";
                problem += value;
                problem += '"';
                return usageError(problem);
            }
            continue;
        }
        // "-" alone is a file name; any other dash word is an option we do not know.
        if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            std::string problem = "unknown option \"";
            problem += argument;
            problem += "\" (put \"--\" before a file name that starts with \"-\")";
            return usageError(problem);
        }
        files.push_back(argv[i]);
    }

    if (command == "check") {
        if (files.empty())
            return usageError("check needs at least one FILE");
        return check(files);
    }
    if (command == "export") {
        if (files.size() != 2)
            return usageError("export needs a FILE and an OUT");
        return exportMap(argc, argv, files[0], files[1], scale);
    }
    if (command == "import") {
        if (files.size() != 2)
            return usageError("import needs an IN.canvas and an OUT.nodx");
        // The comparison ignores ASCII case, so "Map.NODX" passes. It comes before IN is read, so
        // a wrong name costs no work and writes nothing.
        if (!QByteArray(files[1]).toLower().endsWith(".nodx"))
            return usageError("import writes a Nodara project: OUT must end in .nodx");
        return importCanvas(files[0], files[1]);
    }
    if (command == "plan") {
        if (files.size() != 1)
            return usageError("plan needs exactly one FILE");
        return printPlan(files.front(), json);
    }
    if (files.size() != 1)
        return usageError("format needs exactly one FILE");
    return format(files.front());
}
