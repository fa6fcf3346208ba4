// The nodara-file tool, run as a real process on fixture files and on files made here.

#include "formats/canvas_exporter.h"
#include "formats/canvas_importer.h"
#include "model/project_file.h"
#include "support/export_fixture.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>

#include <cctype>
#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Starts the command-line tool as a child process and judges it from outside: by exit code, by the
// bytes on stdout and stderr, and by the files it leaves behind. Commands run through runTool,
// which fills a ToolRun; matchesWhole then holds the output against a regular expression. A run
// that didn't start, hung or crashed has finished false, so tests assert that before they trust
// the other fields. The tables and loops expect exit code 0 for success, 1 for a file that can't
// be read, converted or written, and 2 for a wrong command line. Tests that write anything do so
// in a QTemporaryDir of their own, so they need no order among themselves.
struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The data folder macro must expand to a string literal, since it is joined to "/projects" at
// compile time inside QStringLiteral.
QString projectsDir()
{
    return QStringLiteral(NODARA_TEST_DATA_DIR "/projects");
}

// Runs the tool in `workDir` so that relative names come back exactly as passed. There is no
// display and no platform chosen: the tool must need neither.
ToolRun runTool(const QStringList &arguments, const QString &workDir = projectsDir())
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed rather than set to empty, so the child sees these variables as absent even when the
    // tests themselves run on a desktop.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(NODARA_FILE_TOOL), arguments);
    ToolRun run;
    // The limit is 120000 ms, two minutes, for one run. On a failed start or a timeout the
    // defaults go back to the caller, finished false and exitCode -1, and the QProcess destructor
    // kills a child that is still running.
    if (!process.waitForStarted() || !process.waitForFinished(120000))
        return run;
    // A crash also ends the process, so waitForFinished alone doesn't tell it from a normal end.
    // The exit code means something only after a normal exit.
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    // QProcess has been buffering both channels while it waited, so reading them after the end
    // still gives the whole output, and a child that writes a lot doesn't block on a full pipe.
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A file that can't be opened reads as empty, the same as a file with no bytes. Callers that need
// the content therefore check that it isn't empty or compare what depends on it.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure, because write returns the number of bytes taken. The QFile
    // is closed when it goes out of scope, so the bytes are handed over before a caller starts the
    // tool on that path.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// True when the whole of `text` matches `pattern`.
bool matchesWhole(const QByteArray &text, const std::string &pattern)
{
    // Anchoring at both ends makes extra output fail the match, before or after the expected text.
    // The dot doesn't match a newline by default, so a ".+" in a pattern stays within one line and
    // can't swallow a second verdict. An empty pattern matches only empty text.
    const QRegularExpression regex(QRegularExpression::anchoredPattern(QString::fromStdString(pattern)));
    return regex.match(QString::fromUtf8(text)).hasMatch();
}

// GoogleTest allows only letters, digits and underscores in the name of a parameterized case, so
// other bytes become underscores: "missing-title.nodx" gives "missing_title_nodx". Two names that
// differ only in such characters would collide, and the names within one suite must be unique.
std::string caseName(const std::string &file)
{
    std::string name;
    // The cast matters for bytes above 127: where char is signed they are negative, and
    // std::isalnum is undefined for negative values other than EOF.
    for (char c : file)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// --- check on one fixture -------------------------------------------------------------------

struct CheckCase {
    std::string file;
    std::string line; // regular expression for the whole stdout, newline included
    int exitCode;
};

// GoogleTest finds this by argument-dependent lookup when it prints the parameter of a case, so it
// has to stay in the namespace of the type. Without it, the raw bytes of the struct would be
// printed.
void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.file;
}

class NodaraFileCheck : public testing::TestWithParam<CheckCase> {};

// The file names are relative and runTool starts in the fixture folder by default, so the verdict
// begins with the bare name that the patterns expect.
TEST_P(NodaraFileCheck, PrintsOneVerdictLine)
{
    const CheckCase &c = GetParam();
    const ToolRun run = runTool({QStringLiteral("check"), QString::fromStdString(c.file)});
    ASSERT_TRUE(run.finished) << "the tool crashed or hung";
    EXPECT_EQ(run.exitCode, c.exitCode);
    // The newline is added here, so the patterns in the table end with the last visible character.
    EXPECT_TRUE(matchesWhole(run.out, c.line + "\n"))
        << "stdout: " << run.out.toStdString() << "\nexpected: " << c.line;
    // With check, a bad file is a result and not a breakdown: the reason is part of the verdict on
    // stdout, and stderr stays empty even when the exit code is 1.
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

// The patterns are regular expressions in raw strings, so dots, brackets and parentheses of the
// real output are escaped. Where the tail of a message is left as ".+", only the location and the
// key are pinned, such as nodes[1] and "title", and the wording after them may change freely.
const std::vector<CheckCase> kCheckCases = {
    {"valid.nodx", R"(valid\.nodx: ok \(3 nodes, 2 comment boxes\))", 0},
    {"empty-project.nodx", R"(empty-project\.nodx: ok \(0 nodes, 0 comment boxes\))", 0},
    {"loose.nodx", R"(loose\.nodx: ok \(2 nodes, 2 comment boxes\))", 0},
    {"missing-title.nodx", R"(missing-title\.nodx: error: nodes\[1\]: "title" .+)", 1},
    {"fractional-color.nodx", R"(fractional-color\.nodx: error: nodes\[0\]: "color" .+)", 1},
    {"bad-comment-box.nodx",
     R"(bad-comment-box\.nodx: error: commentBoxes\[0\]: "position" .+)", 1},
    {"bad-created-at.nodx", R"(bad-created-at\.nodx: error: "createdAt" .+)", 1},
    {"numeric-created-at.nodx",
     R"(numeric-created-at\.nodx: error: "createdAt" must be a date-time text.*)", 1},
    {"not-json.nodx", R"(not-json\.nodx: error: not JSON: .+ \(at byte \d+\))", 1},
    {"empty.nodx", R"(empty\.nodx: error: not JSON: .+ \(at byte 0\))", 1},
    {"not-utf8.nodx", R"(not-utf8\.nodx: error: not valid UTF-8 \(at byte 21\))", 1},
    {"array.nodx", R"(array\.nodx: error: not a JSON object.*)", 1},
    {"no-such-file.nodx", R"(no-such-file\.nodx: error: file not found)", 1},
};

// The suffix function names each case after its file, which makes a single one easy to select:
// Fixtures/NodaraFileCheck.PrintsOneVerdictLine/valid_nodx.
INSTANTIATE_TEST_SUITE_P(Fixtures, NodaraFileCheck, testing::ValuesIn(kCheckCases),
                         [](const auto &info) { return caseName(info.param.file); });

// --- check on files made here ---------------------------------------------------------------

struct MadeFileCase {
    // Serves both as the file name in the temporary folder and, up to its first dot, as the source
    // of the test name. That part must therefore differ between cases, even where the contents are
    // the same.
    std::string name;
    QByteArray content;
    std::string reason; // regular expression after "FILE: "
};

void PrintTo(const MadeFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class NodaraFileCheckMadeFile : public testing::TestWithParam<MadeFileCase> {};

TEST_P(NodaraFileCheckMadeFile, ReportsWithoutCrashing)
{
    const MadeFileCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This path is absolute, so the tool's working folder plays no part here and the verdict
    // starts with the full path.
    const QString path = dir.filePath(QString::fromStdString(c.name));
    ASSERT_TRUE(writeFile(path, c.content));

    const ToolRun run = runTool({QStringLiteral("check"), path});
    ASSERT_TRUE(run.finished) << "the tool crashed or hung";
    // The expected exit code is derived from the pattern: one that starts with "ok " means 0,
    // anything else means 1. A new case for a valid file must therefore begin with exactly that
    // text.
    const bool ok = c.reason.rfind("ok ", 0) == 0;
    EXPECT_EQ(run.exitCode, ok ? 0 : 1);
    // Only the path is escaped, since a temporary path or a name with dots and spaces must match
    // literally. The reason is a pattern already and is appended as it is.
    const std::string expected =
        QRegularExpression::escape(path).toStdString() + ": " + c.reason + "\n";
    EXPECT_TRUE(matchesWhole(run.out, expected)) << run.out.toStdString();
}

// Builds the JSON by hand, so the input doesn't depend on the serializer. With count 0 the nodes
// array is empty but the document is still valid.
QByteArray manyNodes(int count)
{
    QByteArray json = R"({"id":"p","name":"Big","createdAt":"2025-01-01","nodes":[)";
    for (int i = 0; i < count; ++i) {
        // The comma goes before each node except the first, because JSON allows none after the
        // last.
        if (i > 0)
            json += ',';
        json += R"({"id":")" + QByteArray::number(i) +
                R"(","title":"T","body":"B","position":{"dx":1,"dy":2},"color":0})";
    }
    json += "]}";
    return json;
}

// Byte positions count from 0: in "{} {}" the garbage is at byte 3, the second brace. A bad number
// is reported just past its end, so the twenty digits that start at byte 5 give byte 25. The
// contents with a NUL pass their length, 11 or 16, because a plain C string would stop at the NUL.
// Chopping 5 bytes off manyNodes(3) removes the last ":0}]}", leaving the final "color" key
// without a value. The 100000 brackets are refused at byte 1025, just after 1024 levels.
const std::vector<MadeFileCase> kMadeFileCases = {
    // The name is printed as given, spaces and all.
    {"my map é 🌱.nodx", R"({"id":"p","name":"n","createdAt":"2025-01-01"})",
     R"(ok \(0 nodes, 0 comment boxes\))"},
    {"many.nodx", manyNodes(20000), R"(ok \(20000 nodes, 0 comment boxes\))"},
    // Nesting far deeper than any parser stack must be refused, not followed.
    {"deep.nodx", QByteArray(100000, '['), R"(error: not JSON: .+)"},
    {"nul.nodx", QByteArray("{\"id\":\"p\"\0}", 11), R"(error: not JSON: .+)"},
    {"binary.nodx", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
     R"(error: not valid UTF-8 \(at byte 0\))"},
    {"string.nodx", R"("just text")", R"(error: not a JSON object.*)"},
    {"truncated.nodx", manyNodes(3).chopped(5), R"(error: not JSON: .+)"},
    // Syntax errors carry their byte, those a lenient parser would let through included.
    {"deep-position.nodx", QByteArray(100000, '['),
     R"(error: not JSON: too deeply nested document \(at byte 1025\))"},
    {"nul-position.nodx", QByteArray("{\"id\":\"p\"\0}", 11),
     R"(error: not JSON: unterminated object \(at byte 10\))"},
    {"truncated-position.nodx", manyNodes(3).chopped(5),
     R"(error: not JSON: .+ \(at byte \d+\))"},
    {"control.nodx", QByteArray("{\"id\":\"a\tb\"}"),
     R"(error: not JSON: unescaped control character in a string \(at byte 8\))"},
    {"surrogate.nodx", R"({"id":"\udc00"})", R"(error: not JSON: invalid escape sequence \(at byte 7\))"},
    {"escape.nodx", R"({"id":"\q"})", R"(error: not JSON: invalid escape sequence \(at byte 8\))"},
    {"overflow.nodx", R"({"n":[1e999]})", R"(error: not JSON: illegal number \(at byte 11\))"},
    {"bigint.nodx", R"({"n":99999999999999999999})",
     R"(error: not JSON: illegal number \(at byte 25\))"},
    {"fraction.nodx", R"({"n":[2.]})", R"(error: not JSON: illegal number \(at byte 8\))"},
    {"after.nodx", R"({} {})", R"(error: not JSON: garbage at the end of the document \(at byte 3\))"},
};

INSTANTIATE_TEST_SUITE_P(Made, NodaraFileCheckMadeFile, testing::ValuesIn(kMadeFileCases),
                         [](const auto &info) {
                             // The name is cut at its first dot, so "many.nodx" becomes "many".
                             // Non-ASCII characters turn into one underscore per UTF-8 byte, four
                             // for the seedling.
                             return caseName(info.param.name.substr(0, info.param.name.find('.')));
                         });

// One bad file in the middle must not stop the run: the files after it still get their lines, and
// the exit code is 1 although the last file is fine. valid.nodx is passed twice and must be
// reported twice, so duplicates are not merged.
TEST(NodaraFileCheckMany, PrintsOneLinePerFileInArgumentOrderAndFailsIfAnyFails)
{
    const ToolRun run = runTool({QStringLiteral("check"), QStringLiteral("valid.nodx"),
                                 QStringLiteral("missing-title.nodx"),
                                 QStringLiteral("empty-project.nodx"),
                                 QStringLiteral("valid.nodx")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    // The line breaks inside the raw string are part of the pattern, including the one before the
    // closing parenthesis, which stands for the newline after the last verdict.
    EXPECT_TRUE(matchesWhole(run.out, R"(valid\.nodx: ok \(3 nodes, 2 comment boxes\)
missing-title\.nodx: error: nodes\[1\]: "title" .+
empty-project\.nodx: ok \(0 nodes, 0 comment boxes\)
valid\.nodx: ok \(3 nodes, 2 comment boxes\)
)")) << run.out.toStdString();
}

TEST(NodaraFileCheckMany, SucceedsWhenAllFilesAreProjects)
{
    const ToolRun run = runTool({QStringLiteral("check"), QStringLiteral("valid.nodx"),
                                 QStringLiteral("loose.nodx")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // Counts newlines, so this checks for one complete line per file without repeating the verdict
    // texts that the fixture cases already pin.
    EXPECT_EQ(run.out.count('\n'), 2) << run.out.toStdString();
}

// The folder comes first, so the test also shows that the tool goes on to the next argument after
// it.
TEST(NodaraFileCheckMany, ReportsAFolderAsAnError)
{
    const ToolRun run = runTool({QStringLiteral("check"), QStringLiteral("."),
                                 QStringLiteral("valid.nodx")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(matchesWhole(run.out, R"(\.: error: .+
valid\.nodx: ok \(3 nodes, 2 comment boxes\)
)")) << run.out.toStdString();
}

// The working folder is the temporary one so that the argument can be the bare "-v.nodx". An
// absolute path would start with a slash and never look like an option.
TEST(NodaraFileCheckMany, TakesNamesStartingWithADashAfterDoubleDash)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(projectsDir() + QStringLiteral("/valid.nodx"),
                            dir.filePath(QStringLiteral("-v.nodx"))));
    const ToolRun run =
        runTool({QStringLiteral("check"), QStringLiteral("--"), QStringLiteral("-v.nodx")},
                dir.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("-v.nodx: ok (3 nodes, 2 comment boxes)\n"));
}

// --- files by their bytes, and what is no file to read ---------------------------------------

TEST(NodaraFileCheckName, ANameThatIsNotUtf8IsOpenedByItsBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The bytes 0xff and 0xfe can't occur in valid UTF-8. The dot that follows ends the
    // hexadecimal escape, which would otherwise take in any hex digits after it.
    const QByteArray name("map-\xff\xfe.nodx");
    // Only the folder goes through QFile::encodeName. The name is joined as raw bytes, because a
    // trip through QString would replace the two invalid ones.
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    const QByteArray content = readFile(projectsDir() + QStringLiteral("/valid.nodx"));
    // The POSIX call takes the bytes of the path as they are, where QFile would want a QString.
    // O_EXCL makes the call fail if the name exists already.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
    ::close(fd);

    // The shell passes the bytes on as they are; a QString argument could not hold them.
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // With sh -c, the first argument after the script becomes $0, here the path of the tool.
    // printf turns the octal escapes \377\376 into the bytes 0xff 0xfe. exec replaces the shell,
    // so the exit code and output read below are the tool's own. The raw string needs its "sh"
    // delimiter because the script itself contains a parenthesis followed by a quote, which would
    // end a plain one.
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral(R"sh(exec "$0" check "$(printf 'map-\377\376.nodx')")sh"),
                   QStringLiteral(NODARA_FILE_TOOL)});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0);
    // Compared as bytes and not through matchesWhole, which decodes UTF-8 and would lose the very
    // bytes under test.
    EXPECT_EQ(process.readAllStandardOutput(), name + ": ok (3 nodes, 2 comment boxes)\n");
    ::unlink(path.constData());
}

TEST(NodaraFileCheckSpecialFiles, ReportsWhatIsNoFileAtOnceAsAnUnreadableInput)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // A tool that simply opened it would hang until runTool gives up, and the finished check would
    // fail.
    const QString fifo = dir.filePath(QStringLiteral("pipe.nodx"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // One byte over 1 GiB: 2^30 + 1 = 1073741825, the number the message must show. The file is
    // extended by resize and not written, so it takes hardly any disk space where the file system
    // supports holes.
    const QString huge = dir.filePath(QStringLiteral("huge.nodx"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize((qint64(1) << 30) + 1)); // sparse
    }
    // The reasons are patterns while the paths are literal text, so only the paths are escaped
    // when the two are joined below. /dev/zero has no end, so a tool that read it until the end of
    // file would never finish.
    const struct {
        QString path;
        const char *reason;
    } cases[] = {
        {fifo, "is a pipe \\(FIFO\\), not a file"},
        {QStringLiteral("/dev/zero"), "is a device, not a file"},
        {huge, "is too large to open \\(1073741825 bytes; .+\\)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        for (const QString &command : {QStringLiteral("check"), QStringLiteral("format")}) {
            const ToolRun run = runTool({command, c.path}, dir.path());
            ASSERT_TRUE(run.finished) << "the tool crashed or hung";
            EXPECT_EQ(run.exitCode, 1);
            // The two commands report on different channels: check puts its verdict on stdout,
            // while format keeps stdout for the document and sends the error to stderr. The text
            // itself must be the same for both.
            const QByteArray &verdict = command == QLatin1String("check") ? run.out : run.err;
            EXPECT_TRUE(matchesWhole(verdict, QRegularExpression::escape(c.path).toStdString() +
                                                  ": error: " + c.reason + "\n"))
                << verdict.toStdString();
        }
    }
}

// --- format ---------------------------------------------------------------------------------

struct FormatCase {
    // Both fields name files in the fixture folder. The output for input must equal the bytes of
    // canonical; where the two names are the same, the fixture is already in canonical form and
    // must come back unchanged.
    std::string input;
    std::string canonical;
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.input;
}

class NodaraFileFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(NodaraFileFormat, PrintsTheCanonicalBytesAndFormattingThemAgainChangesNothing)
{
    const FormatCase &c = GetParam();
    const QByteArray canonical =
        readFile(projectsDir() + QLatin1Char('/') + QString::fromStdString(c.canonical));
    // readFile gives empty bytes for a missing file, so this stops a mistyped fixture name from
    // being compared as if it were an expected result.
    ASSERT_FALSE(canonical.isEmpty());

    const ToolRun first = runTool({QStringLiteral("format"), QString::fromStdString(c.input)});
    ASSERT_TRUE(first.finished);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_TRUE(first.err.isEmpty()) << first.err.toStdString();
    // The document goes out exactly as it is stored, with no newline added for the terminal, so
    // redirecting stdout to a file gives the canonical bytes.
    EXPECT_FALSE(first.out.endsWith('\n'));
    // Compared as std::string so that GoogleTest can print both texts, and a line diff, when they
    // differ.
    EXPECT_EQ(first.out.toStdString(), canonical.toStdString());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString formatted = dir.filePath(QStringLiteral("formatted.nodx"));
    // The second run reads the output of the first from a new file, so it tests that the canonical
    // form is a fixed point: formatting it once more gives the same bytes.
    ASSERT_TRUE(writeFile(formatted, first.out));
    const ToolRun second = runTool({QStringLiteral("format"), formatted});
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out.toStdString(), first.out.toStdString());
}

const std::vector<FormatCase> kFormatCases = {
    {"valid.nodx", "valid.nodx"},
    {"empty-project.nodx", "empty-project.nodx"},
    // Spaces, other key order, escapes, integers for doubles, other date-time forms, a zone
    // offset, an unparseable node date, and optional keys missing or null.
    {"loose.nodx", "loose.canonical.nodx"},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, NodaraFileFormat, testing::ValuesIn(kFormatCases),
                         [](const auto &info) {
                             return caseName(info.param.input.substr(0, info.param.input.find('.')));
                         });

// Stdout must stay empty on failure, so a caller who redirects it doesn't take half a document or
// an error message for a project.
TEST(NodaraFileFormatErrors, BadFileGivesItsReasonOnStderrAndNothingOnStdout)
{
    const struct {
        const char *file;
        const char *err;
    } cases[] = {
        {"missing-title.nodx", R"(missing-title\.nodx: error: nodes\[1\]: "title" .+)"},
        {"not-utf8.nodx", R"(not-utf8\.nodx: error: not valid UTF-8 \(at byte 21\))"},
        {"no-such-file.nodx", R"(no-such-file\.nodx: error: file not found)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const ToolRun run = runTool({QStringLiteral("format"), QString::fromLatin1(c.file)});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(matchesWhole(run.err, std::string(c.err) + "\n")) << run.err.toStdString();
    }
}

// --- usage ----------------------------------------------------------------------------------

struct UsageCase {
    // Used unchanged as the test name, so it may hold only letters, digits and underscores.
    std::string name;
    QStringList arguments;
};

void PrintTo(const UsageCase &c, std::ostream *os)
{
    *os << c.name;
}

class NodaraFileUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(NodaraFileUsage, WrongCommandLineGivesUsageAndExitsWithTwo)
{
    // This runs in the fixture folder, where the project files named in the arguments exist. Exit
    // code 2 therefore comes from the command line itself and not from a file that can't be found.
    const ToolRun run = runTool(GetParam().arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    // Only the start of the usage text is looked for, which leaves room for a message about the
    // particular mistake around it.
    EXPECT_TRUE(run.err.contains("Usage: nodara-file")) << run.err.toStdString();
}

// Options belong to certain commands: --scale and --json are known to the tool, yet check must
// refuse them just like the unknown -x.
const std::vector<UsageCase> kUsageCases = {
    {"NoCommand", {}},
    {"UnknownCommand", {QStringLiteral("validate"), QStringLiteral("valid.nodx")}},
    {"CheckWithoutFiles", {QStringLiteral("check")}},
    {"FormatWithoutFile", {QStringLiteral("format")}},
    {"FormatWithTwoFiles",
     {QStringLiteral("format"), QStringLiteral("valid.nodx"), QStringLiteral("loose.nodx")}},
    {"UnknownOption", {QStringLiteral("check"), QStringLiteral("-x"), QStringLiteral("valid.nodx")}},
    {"ScaleForCheck",
     {QStringLiteral("check"), QStringLiteral("--scale"), QStringLiteral("2"),
      QStringLiteral("valid.nodx")}},
    {"PlanWithoutFile", {QStringLiteral("plan")}},
    {"PlanWithTwoFiles",
     {QStringLiteral("plan"), QStringLiteral("valid.nodx"), QStringLiteral("loose.nodx")}},
    {"JsonForCheck",
     {QStringLiteral("check"), QStringLiteral("--json"), QStringLiteral("valid.nodx")}},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, NodaraFileUsage, testing::ValuesIn(kUsageCases),
                         [](const auto &info) { return info.param.name; });

// --- plan -----------------------------------------------------------------------------------

// Design is done; Build needs it and Budget and starts before Design ends; Ship needs Build;
// A and B need each other.
nodara::ProjectModel plannedProject()
{
    using nodara::DateTime;
    using nodara::NodeModel;
    // Builds one node whose id is its title in lower case, so the dependency lists below name
    // "design" and not "Design". A null date leaves that end of the range unset.
    const auto node = [](const char *title, QList<QString> dependencies, const char *start,
                         const char *end, bool done = false) {
        NodeModel n;
        n.setId(QString::fromLatin1(title).toLower());
        n.setTitle(QString::fromLatin1(title));
        n.setDependencies(dependencies);
        n.setCompleted(done);
        if (start)
            n.setStartDate(DateTime::parse(std::string_view(start)));
        if (end)
            n.setEndDate(DateTime::parse(std::string_view(end)));
        return n;
    };
    nodara::ProjectModel project = nodara::ProjectModel::create(QStringLiteral("Launch"));
    // The dates are chosen for the expected plan. Build starts on 2 March, before Design ends on
    // the 3rd, which is the one conflict; Budget ends on the day Build starts, and that is none.
    // Ship also names the id "gone", which no node has, and the plan doesn't list it as something
    // to wait for. The order of the nodes matters too: Build, Ship, A and B are expected in this
    // order under Blocked.
    project.nodes = {node("Design", {}, "2027-03-01", "2027-03-03", true),
                     node("Budget", {}, "2027-03-01", "2027-03-02"),
                     node("Build", {QStringLiteral("design"), QStringLiteral("budget")},
                          "2027-03-02", "2027-03-06"),
                     node("Ship", {QStringLiteral("build"), QStringLiteral("gone")}, nullptr,
                          nullptr),
                     node("A", {QStringLiteral("b")}, nullptr, nullptr),
                     node("B", {QStringLiteral("a")}, nullptr, nullptr)};
    return project;
}

TEST(NodaraFilePlan, PrintsTheSectionsAsTextOrJson)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("launch.nodx")),
                          QByteArray::fromStdString(
                              nodara::ProjectFile::serialize(plannedProject()))));

    const ToolRun text =
        runTool({QStringLiteral("plan"), QStringLiteral("launch.nodx")}, dir.path());
    ASSERT_TRUE(text.finished);
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    // The 7 days count both ends of each range: Budget takes 2 (1 to 2 March) and Build 5 (2 to 6
    // March), while Ship has no dates and adds nothing. Through Design, with its 3 days, the sum
    // would be 8, but Design is completed and is left out of the path, of the ready list and of
    // what Build waits for. It still counts for the date conflict.
    EXPECT_EQ(QString::fromUtf8(text.out),
              QStringLiteral("Ready (1)\n"
                             "  Budget\n"
                             "Blocked (4)\n"
                             "  Build \u2014 waiting for Budget\n"
                             "  Ship \u2014 waiting for Build\n"
                             "  A \u2014 waiting for B\n"
                             "  B \u2014 waiting for A\n"
                             "Critical path (7 days)\n"
                             "  Budget\n"
                             "  Build\n"
                             "  Ship\n"
                             "Date conflicts (1)\n"
                             "  Build \u2014 starts before Design ends\n"
                             "Loops (1)\n"
                             "  A \u2192 B \u2192 A\n"));

    const ToolRun json = runTool(
        {QStringLiteral("plan"), QStringLiteral("--json"), QStringLiteral("launch.nodx")},
        dir.path());
    ASSERT_TRUE(json.finished);
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    // The same facts as the text form, in the same order, on a single line with a newline after
    // it. The loop repeats its first title at the end, so A and B needing each other gives three
    // entries.
    EXPECT_EQ(QString::fromUtf8(json.out),
              QStringLiteral(
                  R"({"ready":["Budget"],"blocked":[{"title":"Build","waitingFor":["Budget"]},)"
                  R"({"title":"Ship","waitingFor":["Build"]},{"title":"A","waitingFor":["B"]},)"
                  R"({"title":"B","waitingFor":["A"]}],"criticalPath":{"days":7,"nodes":)"
                  R"(["Budget","Build","Ship"]},"dateConflicts":[{"title":"Build",)"
                  R"("startsBefore":"Design"}],"loops":[["A","B","A"]]})"
                  "\n"));

    // A plan that can't be made follows the pattern of format: the reason on stderr, nothing on
    // stdout, exit code 1.
    const ToolRun missing =
        runTool({QStringLiteral("plan"), QStringLiteral("none.nodx")}, dir.path());
    ASSERT_TRUE(missing.finished);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_EQ(missing.err, QByteArray("none.nodx: error: file not found\n"));
}

TEST(NodaraFileHelp, HelpGoesToStdoutAndSucceeds)
{
    // The last of these asks for help after a command and without a file. On its own, check
    // without files is a usage error with exit code 2, so help has to win over that.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
          QStringList{QStringLiteral("check"), QStringLiteral("--help")}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = runTool(arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.startsWith("Usage: nodara-file check FILE...")) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains("nodara-file export FILE OUT [--scale S]"));
        EXPECT_TRUE(run.out.contains("nodara-file import IN.canvas OUT.nodx"));
        EXPECT_TRUE(run.err.isEmpty());
    }
}

// --- export ---------------------------------------------------------------------------------

using nodara::CanvasExporter;
using nodara::CanvasImporter;
using nodara::ProjectFile;
using nodara::ProjectModel;

// The export fixture (every kind of field, a cycle, a comment box) saved as a project file.
QString writeFixtureProject(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("fixture.nodx"));
    // The result of write converts to true when writing failed, hence the empty string in that
    // case. Callers must assert that the path isn't empty before they use it.
    return ProjectFile::write(path, nodara::test::exportFixture()) ? QString() : path;
}

QStringList entriesOf(const QString &folder)
{
    // Hidden entries are included so that a leftover temporary file with a leading dot is noticed
    // too. Sorting by name gives two listings of the same folder the same order, so they can be
    // compared directly.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Reads an XML document to its end: empty when well-formed, else the parser's complaint.
QString xmlError(const QByteArray &text)
{
    QXmlStreamReader reader(text);
    // atEnd also becomes true once an error is met, so the loop ends on malformed input as well.
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

// The width and height a PNG's header states.
QSize pngSize(const QByteArray &bytes)
{
    // A PNG begins with an 8-byte signature, then the first chunk's 4-byte length and 4-byte type,
    // so "IHDR" stands at byte 12, the width at 16 and the height at 20. That needs 24 bytes.
    // Anything else gives an invalid QSize, for which isEmpty is true and width and height are -1.
    if (bytes.size() < 24 || bytes.mid(12, 4) != "IHDR")
        return {};
    // Reads four bytes with the most significant first: 00 00 04 B0 gives 1200. Each byte passes
    // through quint8 before it is widened, because a negative char would otherwise fill the upper
    // bits with ones.
    auto number = [&bytes](int at) {
        return int(quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 |
                   quint32(quint8(bytes[at + 2])) << 8 | quint32(quint8(bytes[at + 3])));
    };
    return QSize(number(16), number(20));
}

struct ExportCase {
    // The extension of OUT, which is all that tells the tool which format to write. It is also the
    // test name, so it may hold only letters, digits and underscores.
    std::string suffix;
    // Fails the test when the written bytes are not a file of the format.
    std::function<void(const QByteArray &)> check;
};

void PrintTo(const ExportCase &c, std::ostream *os)
{
    *os << c.suffix;
}

class NodaraFileExport : public testing::TestWithParam<ExportCase> {};

TEST_P(NodaraFileExport, WritesTheFormatOutsExtensionNames)
{
    const ExportCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = writeFixtureProject(dir);
    ASSERT_FALSE(input.isEmpty());
    // OUT is relative and so lands in the working folder given to runTool, while the input path is
    // absolute. The success line must repeat OUT exactly as it was passed.
    const QString out = QStringLiteral("map.") + QString::fromStdString(c.suffix);

    const ToolRun run = runTool({QStringLiteral("export"), input, out}, dir.path());
    ASSERT_TRUE(run.finished) << "the tool crashed or hung";
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, out.toUtf8() + ": exported 5 nodes, 1 comment boxes\n");
    // No warning either: the build tree's fonts are found.
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    // An empty result covers both a missing and an empty file, and the assertion that follows
    // keeps the format checks away from either.
    const QByteArray written = readFile(dir.filePath(out));
    ASSERT_FALSE(written.isEmpty());
    c.check(written);
    // Only the input and the output: no temporary left beside them.
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{QStringLiteral("fixture.nodx"), out}));
}

const std::vector<ExportCase> kExportCases = {
    {"png",
     [](const QByteArray &bytes) {
         EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
         const QSize size = pngSize(bytes);
         // The fixture spans about 1,100 x 600 units at scale 1, plus the margins.
         EXPECT_GT(size.width(), 1000);
         // The limits lie well below the expected size, so changes in fonts or margins don't break
         // the test, while a blank or tiny picture would.
         EXPECT_GT(size.height(), 400);
         EXPECT_GT(size.width(), size.height());
     }},
    {"svg",
     [](const QByteArray &bytes) {
         EXPECT_EQ(xmlError(bytes), QString());
         EXPECT_TRUE(bytes.contains("<svg"));
         // Text stays text.
         EXPECT_TRUE(bytes.contains("Review")) << "no title in the SVG";
     }},
    {"pdf",
     [](const QByteArray &bytes) {
         EXPECT_TRUE(bytes.startsWith("%PDF-"));
         // Trimmed first, because a line break may follow the end marker.
         EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
     }},
    {"md",
     [](const QByteArray &bytes) {
         const QString text = QString::fromUtf8(bytes);
         // A prerequisite before what depends on it.
         const qsizetype plan = text.indexOf(QStringLiteral("計画"));
         const qsizetype build = text.indexOf(QStringLiteral("# Build"));
         // indexOf gives -1 for text that isn't there. Without this line a missing prerequisite
         // would pass the next check, since any position found is greater than -1. A missing "#
         // Build" fails there by itself.
         EXPECT_GE(plan, 0);
         EXPECT_GT(build, plan);
     }},
    {"opml",
     [](const QByteArray &bytes) {
         EXPECT_EQ(xmlError(bytes), QString());
         EXPECT_TRUE(bytes.contains("<opml version=\"2.0\""));
         // One per node, then the critical path's heading and its one node.
         EXPECT_EQ(bytes.count("<outline "), 7);
         EXPECT_TRUE(bytes.contains("<outline text=\"Critical path ("));
     }},
    {"canvas",
     [](const QByteArray &bytes) {
         // A round trip through the importer: what the export wrote must come back with the same
         // number of nodes and comment boxes and nothing skipped.
         const CanvasImporter::ImportResult result =
             CanvasImporter::import(bytes, QStringLiteral("Back"));
         // The result holds either the project or an error text. A failed assertion leaves only
         // this lambda, which is enough to keep the std::get below from throwing on the wrong
         // alternative.
         ASSERT_TRUE(std::holds_alternative<CanvasImporter::Result>(result))
             << std::get<QString>(result).toStdString();
         const auto &back = std::get<CanvasImporter::Result>(result);
         EXPECT_EQ(back.skipped, 0);
         EXPECT_EQ(back.project.nodes.size(), 5);
         EXPECT_EQ(back.project.commentBoxes.size(), 1);
     }},
};

INSTANTIATE_TEST_SUITE_P(Formats, NodaraFileExport, testing::ValuesIn(kExportCases),
                         [](const auto &info) { return info.param.suffix; });

TEST(NodaraFileExportScale, ScalesAPictureAndAnyCaseOfTheExtensionCounts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = writeFixtureProject(dir);
    ASSERT_FALSE(input.isEmpty());
    // This run has no --scale, so its picture is the measure for the other two. Its upper-case
    // extension must select the PNG format all the same.
    const ToolRun whole = runTool({QStringLiteral("export"), input, QStringLiteral("one.PNG")},
                                  dir.path());
    // The option is given before the files here, as two arguments, and after them in the next run,
    // joined by an equals sign. Both places and both spellings must work.
    const ToolRun half = runTool({QStringLiteral("export"), QStringLiteral("--scale"),
                                  QStringLiteral("0.5"), input, QStringLiteral("half.png")},
                                 dir.path());
    const ToolRun twice = runTool(
        {QStringLiteral("export"), input, QStringLiteral("twice.png"), QStringLiteral("--scale=2")},
        dir.path());
    for (const ToolRun *run : {&whole, &half, &twice}) {
        ASSERT_TRUE(run->finished);
        EXPECT_EQ(run->exitCode, 0) << run->err.toStdString();
    }
    const QSize one = pngSize(readFile(dir.filePath(QStringLiteral("one.PNG"))));
    const QSize small = pngSize(readFile(dir.filePath(QStringLiteral("half.png"))));
    const QSize large = pngSize(readFile(dir.filePath(QStringLiteral("twice.png"))));
    // pngSize gives an empty size for a missing file or one that isn't a PNG, and comparing the
    // scaled pictures with that would prove nothing.
    ASSERT_FALSE(one.isEmpty());
    // One pixel of tolerance allows for rounding: a width of 1201 halves to 600.5, and a picture
    // can only be 600 or 601 wide.
    EXPECT_NEAR(small.width(), one.width() / 2.0, 1.0);
    EXPECT_NEAR(small.height(), one.height() / 2.0, 1.0);
    EXPECT_NEAR(large.width(), one.width() * 2.0, 1.0);
    EXPECT_NEAR(large.height(), one.height() * 2.0, 1.0);
}

TEST(NodaraFileExportUsage, WrongCommandLineExitsWithTwoAndWritesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = writeFixtureProject(dir);
    ASSERT_FALSE(input.isEmpty());
    const QString e = QStringLiteral("export");
    // The scale values cover different ways to slip through a parser: "2x" has a valid number in
    // front, while "inf" and "nan" are accepted as numbers by many parsers, and nan fails every
    // ordered comparison, so a test for "not positive" alone would miss it. Besides that, --scale
    // is refused for an outline such as map.md, where there is no picture to scale.
    const struct {
        const char *name;
        QStringList arguments;
    } cases[] = {
        {"no arguments", {e}},
        {"no OUT", {e, input}},
        {"three files", {e, input, QStringLiteral("a.md"), QStringLiteral("b.md")}},
        {"unknown extension", {e, input, QStringLiteral("map.txt")}},
        {"no extension", {e, input, QStringLiteral("map")}},
        {"project file as OUT", {e, input, QStringLiteral("copy.nodx")}},
        {"scale without value", {e, input, QStringLiteral("map.png"), QStringLiteral("--scale")}},
        {"scale zero", {e, input, QStringLiteral("map.png"), QStringLiteral("--scale"), QStringLiteral("0")}},
        {"scale negative", {e, input, QStringLiteral("map.png"), QStringLiteral("--scale=-1")}},
        {"scale not a number", {e, input, QStringLiteral("map.png"), QStringLiteral("--scale=big")}},
        {"scale with trailing text", {e, input, QStringLiteral("map.png"), QStringLiteral("--scale=2x")}},
        {"scale infinite", {e, input, QStringLiteral("map.png"), QStringLiteral("--scale=inf")}},
        {"scale not a number value", {e, input, QStringLiteral("map.png"), QStringLiteral("--scale=nan")}},
        {"scale for an outline", {e, input, QStringLiteral("map.md"), QStringLiteral("--scale=2")}},
        {"unknown option", {e, input, QStringLiteral("map.png"), QStringLiteral("--dpi=300")}},
        // A usage error comes first, even when the input could not be read either.
        {"unknown extension, missing input",
         {e, QStringLiteral("none.nodx"), QStringLiteral("map.txt")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runTool(c.arguments, dir.path());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains("Usage: nodara-file")) << run.err.toStdString();
        // The folder is shared by the cases, so it must hold only the input after every one of
        // them. A file written by one case would make the later ones fail as well.
        EXPECT_EQ(entriesOf(dir.path()), QStringList{QStringLiteral("fixture.nodx")});
    }
}

TEST(NodaraFileExportErrors, UnreadableInputOrUnwritableOutExitsWithOneAndLeavesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = writeFixtureProject(dir);
    ASSERT_FALSE(input.isEmpty());
    // These folders carry extensions that export accepts. As OUT they get past the check of the
    // command line, and the failure comes only when the file is to be written: once for a picture,
    // once for an outline.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.png")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.md")));
    const QString notProject = dir.filePath(QStringLiteral("notes.nodx"));
    ASSERT_TRUE(writeFile(notProject, "# notes\n"));
    // Taken after the folders and the text file are made, so each run is compared with the
    // finished set-up.
    const QStringList before = entriesOf(dir.path());
    const struct {
        const char *name;
        QString file;
        QString out;
        std::string err; // regular expression for the whole of stderr
    } cases[] = {
        {"missing input", QStringLiteral("none.nodx"), QStringLiteral("map.png"),
         R"(none\.nodx: error: file not found)"},
        {"input not a project", QStringLiteral("notes.nodx"), QStringLiteral("map.md"),
         R"(notes\.nodx: error: not JSON: .+)"},
        {"input a folder", QStringLiteral("taken.png"), QStringLiteral("map.svg"),
         R"(taken\.png: error: is a folder, not a file)"},
        {"OUT in a missing folder", QStringLiteral("fixture.nodx"),
         QStringLiteral("no/such/map.pdf"), R"(no/such/map\.pdf: error: .+)"},
        {"OUT is a folder", QStringLiteral("fixture.nodx"), QStringLiteral("taken.png"),
         R"(taken\.png: error: .+)"},
        {"OUT outline is a folder", QStringLiteral("fixture.nodx"), QStringLiteral("taken.md"),
         R"(taken\.md: error: .+)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runTool({QStringLiteral("export"), c.file, c.out}, dir.path());
        ASSERT_TRUE(run.finished) << "the tool crashed or hung";
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        // The message must name the file that failed: the input when it can't be read, OUT when it
        // can't be written. Both are given as passed, relative to the working folder.
        EXPECT_TRUE(matchesWhole(run.err, c.err + "\n")) << run.err.toStdString();
        EXPECT_EQ(entriesOf(dir.path()), before);
        // The listing of the outer folder wouldn't show a file dropped inside one of these, so
        // they are looked into separately.
        EXPECT_TRUE(entriesOf(dir.filePath(QStringLiteral("taken.png"))).isEmpty());
        EXPECT_TRUE(entriesOf(dir.filePath(QStringLiteral("taken.md"))).isEmpty());
    }
}

// --- import ---------------------------------------------------------------------------------

struct ImportCase {
    std::string name;
    QByteArray canvas; // empty: no IN file at all
    int exitCode;
    // Unlike the check cases, these patterns contain their own newline. An empty pattern demands
    // that nothing at all was printed.
    std::string out; // regular expression for the whole of stdout
    std::string err; // the same for stderr
    // This count and the next are compared only when the exit code is 0, so failing cases can
    // leave them out.
    qsizetype nodes = 0;
    qsizetype dependencies = 0;
};

void PrintTo(const ImportCase &c, std::ostream *os)
{
    *os << c.name;
}

class NodaraFileImport : public testing::TestWithParam<ImportCase> {};

TEST_P(NodaraFileImport, ConvertsAJsonCanvasIntoAProject)
{
    const ImportCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The space and the extra dot are there for the project name: only the last extension may be
    // dropped, so the project must be called "Big plan.v2" and not "Big plan".
    const QString in = QStringLiteral("Big plan.v2.canvas");
    if (!c.canvas.isEmpty()) {
        ASSERT_TRUE(writeFile(dir.filePath(in), c.canvas));
    }
    const QStringList before = entriesOf(dir.path());

    const ToolRun run =
        runTool({QStringLiteral("import"), in, QStringLiteral("out.nodx")}, dir.path());
    ASSERT_TRUE(run.finished) << "the tool crashed or hung";
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(matchesWhole(run.out, c.out)) << run.out.toStdString();
    EXPECT_TRUE(matchesWhole(run.err, c.err)) << run.err.toStdString();
    // On failure, the folder must hold just what it held before, so there is no out.nodx, not even
    // a partial one, and nothing to read back.
    if (c.exitCode != 0) {
        EXPECT_EQ(entriesOf(dir.path()), before);
        return;
    }
    // Read back through the library and not through the tool, so the test sees the project that
    // was really stored.
    const ProjectFile::ReadResult read =
        ProjectFile::read(dir.filePath(QStringLiteral("out.nodx")));
    ASSERT_TRUE(std::holds_alternative<ProjectModel>(read)) << std::get<QString>(read).toStdString();
    const ProjectModel &project = std::get<ProjectModel>(read);
    EXPECT_EQ(project.name, QStringLiteral("Big plan.v2"));
    EXPECT_EQ(project.nodes.size(), c.nodes);
    // Summed over the nodes, since each node holds its own list. Every imported edge should add
    // one entry.
    qsizetype dependencies = 0;
    for (const auto &node : project.nodes)
        dependencies += node.dependencies().size();
    EXPECT_EQ(dependencies, c.dependencies);
}

// The exporter asks a callback for the size of each node; a fixed 200 x 120 makes the canvas
// independent of fonts and text layout. It is called while the table below is initialized, before
// main runs.
QByteArray exportedFixture()
{
    return QByteArray::fromStdString(CanvasExporter::toCanvas(
        nodara::test::exportFixture(), [](const auto &) { return QSizeF(200, 120); }));
}

// In "Skipped", the node of the unknown type "portal" and the edge to the missing "gone" are the 2
// skipped items; a and b remain with e1 as their one dependency. In "OneSkipped", the unknown
// top-level key "version" is what counts as skipped, and the message must say "item" in the
// singular. "AProjectFile" is valid JSON, so it has to be refused for its structure and not for
// its syntax.
const std::vector<ImportCase> kImportCases = {
    // The fixture's dependency on a missing node has no edge: 4 of its 5 dependencies remain.
    {"Exported", exportedFixture(), 0,
     R"(Big plan\.v2\.canvas: imported 5 nodes, 1 comment boxes \(0 items skipped\)\n)", "", 5,
     4},
    {"Skipped",
     R"({"nodes":[{"id":"a","type":"text","text":"A","x":0,"y":0,"width":200,"height":100},
                  {"id":"b","type":"link","url":"https://example.com","x":300,"y":0,
                   "width":200,"height":100},
                  {"id":"c","type":"portal","x":0,"y":0,"width":1,"height":1}],
         "edges":[{"id":"e1","fromNode":"a","toNode":"b"},
                  {"id":"e2","fromNode":"a","toNode":"gone"}]})",
     0, R"(Big plan\.v2\.canvas: imported 2 nodes, 0 comment boxes \(2 items skipped\)\n)", "",
     2, 1},
    {"OneSkipped", R"({"nodes":[],"edges":[],"version":"1"})", 0,
     R"(Big plan\.v2\.canvas: imported 0 nodes, 0 comment boxes \(1 item skipped\)\n)", "", 0,
     0},
    {"NotJson", "# notes\n", 1, "",
     R"(Big plan\.v2\.canvas: error: not a JSON Canvas file: not JSON.*\n)"},
    {"AProjectFile",
     QByteArray::fromStdString(ProjectFile::serialize(nodara::test::exportFixture())), 1, "",
     R"(Big plan\.v2\.canvas: error: not a JSON Canvas file: .+\n)"},
    {"Missing", {}, 1, "", R"(Big plan\.v2\.canvas: error: file not found\n)"},
};

INSTANTIATE_TEST_SUITE_P(Files, NodaraFileImport, testing::ValuesIn(kImportCases),
                         [](const auto &info) { return info.param.name; });

TEST(NodaraFileImportErrors, WrongCommandLineOrUnwritableOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The input exists and is a valid, empty canvas, so a failure below can only come from the
    // arguments or from OUT.
    const QString in = dir.filePath(QStringLiteral("in.canvas"));
    ASSERT_TRUE(writeFile(in, R"({"nodes":[],"edges":[]})"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.nodx")));
    const QStringList before = entriesOf(dir.path());
    const QString i = QStringLiteral("import");
    const struct {
        const char *name;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"no arguments", {i}, 2},
        {"no OUT", {i, in}, 2},
        {"three files", {i, in, QStringLiteral("a.nodx"), QStringLiteral("b.nodx")}, 2},
        {"OUT not a project file", {i, in, QStringLiteral("out.canvas")}, 2},
        {"scale", {i, in, QStringLiteral("out.nodx"), QStringLiteral("--scale=2")}, 2},
        {"OUT in a missing folder", {i, in, QStringLiteral("no/such/out.nodx")}, 1},
        {"OUT is a folder", {i, in, QStringLiteral("taken.nodx")}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runTool(c.arguments, dir.path());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        // An exit code of 1 must name OUT, which is the argument at index 2 after "import" and the
        // input. Some of the usage cases have fewer arguments than that, so the index may be used
        // only in the other branch.
        if (c.exitCode == 2)
            EXPECT_TRUE(run.err.contains("Usage: nodara-file")) << run.err.toStdString();
        else
            EXPECT_TRUE(matchesWhole(run.err, c.arguments[2].toStdString() + ": error: .+\n"))
                << run.err.toStdString();
        EXPECT_EQ(entriesOf(dir.path()), before);
        // A folder that stands in the place of OUT must still be there and still be empty: neither
        // replaced nor used as a place for temporary files.
        EXPECT_TRUE(entriesOf(dir.filePath(QStringLiteral("taken.nodx"))).isEmpty());
    }
}

} // namespace
