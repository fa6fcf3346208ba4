// nodara-file: checks Nodara project files and prints them in the exact form the app writes.

#include "model/project_file.h"
#include "model/read_error.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

using nodara::ProjectFile;
using nodara::ProjectModel;

constexpr int kExitOk = 0;
constexpr int kExitBadFile = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kSynopsis = "Usage: nodara-file check FILE...\n"
                                       "       nodara-file format FILE\n";

constexpr std::string_view kHelp =
    "\n"
    "Commands:\n"
    "  check   read each FILE as a Nodara project (.nodx) and print one line per file,\n"
    "          \"FILE: ok (N nodes, M comment boxes)\" or \"FILE: error: REASON\"\n"
    "  format  print FILE exactly as Nodara writes it: compact, canonical key order,\n"
    "          no trailing newline\n"
    "\n"
    "Options:\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "  --          end of options: every later argument is a FILE\n"
    "\n"
    "Exit status: 0 when every FILE is a valid project, 1 when one is not,\n"
    "2 when the command line is wrong.\n";

// Writes everything or reports false; stdout may be a closed pipe or a full disk.
bool writeAll(std::FILE *stream, std::string_view bytes)
{
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

bool finish(std::FILE *stream)
{
    return std::fflush(stream) == 0 && !std::ferror(stream);
}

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
    std::string line(argument);
    line += ": error: ";
    line += toUtf8(reason);
    line += '\n';
    return line;
}

int writeFailed()
{
    writeAll(stderr, "nodara-file: cannot write to standard output\n");
    return kExitBadFile;
}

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

int format(const char *file)
{
    const ProjectFile::ReadResult result = readProject(file);
    if (const auto *reason = std::get_if<QString>(&result)) {
        writeAll(stderr, errorLine(file, *reason));
        return kExitBadFile;
    }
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

bool isHelp(std::string_view argument)
{
    return argument == "-h" || argument == "--help";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usageError("no command given");

    const std::string_view command = argv[1];
    if (isHelp(command))
        return printHelp();
    if (command == "--version")
        return printVersion();
    if (command != "check" && command != "format") {
        std::string problem = "unknown command \"";
        problem += command;
        problem += '"';
        return usageError(problem);
    }

    std::vector<const char *> files;
    bool optionsEnded = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && isHelp(argument))
            return printHelp();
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
    if (files.size() != 1)
        return usageError("format needs exactly one FILE");
    return format(files.front());
}
