// The nodara-file tool, run as a real process on fixture files and on files made here.

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <cctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The defaults describe a run that gave no result; -1 matches none of the exit codes 0, 1 and 2
// expected below.
struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

QString projectsDir()
{
    // The macro must expand to a string literal, as it is joined with the next one at compile
    // time.
    return QStringLiteral(NODARA_TEST_DATA_DIR "/projects");
}

// Runs the tool in `workDir` so that relative names come back exactly as passed.
ToolRun runTool(const QStringList &arguments, const QString &workDir = projectsDir())
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.start(QStringLiteral(NODARA_FILE_TOOL), arguments);
    ToolRun run;
    // Waits up to two minutes. On a timeout the early return destroys the QProcess, which kills
    // the tool, and the caller sees `finished` still false.
    if (!process.waitForStarted() || !process.waitForFinished(120000))
        return run;
    // A crash also ends the process, so only a normal exit counts as finished.
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// An unreadable file and an empty one both give empty bytes; a caller that must tell them apart
// has to check for itself.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A short write counts as failure. The QFile closes on return, so the bytes are flushed before the
// caller starts the tool.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// True when the whole of `text` matches `pattern`.
bool matchesWhole(const QByteArray &text, const std::string &pattern)
{
    // Anchoring makes leftover text before or after the match a failure, the final newline
    // included. The dot does not match a newline by default, so ".+" in a pattern cannot swallow a
    // second output line.
    const QRegularExpression regex(QRegularExpression::anchoredPattern(QString::fromStdString(pattern)));
    return regex.match(QString::fromUtf8(text)).hasMatch();
}

// GoogleTest accepts only ASCII letters, digits and underscores in parameter names:
// "missing-title.nodx" becomes "missing_title_nodx". Different files can map to the same name, and
// duplicates within one suite are refused.
std::string caseName(const std::string &file)
{
    std::string name;
    // The cast is needed because isalnum() is undefined for negative values, which bytes of UTF-8
    // text can be where char is signed.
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

// GoogleTest finds this by the argument's namespace, so it must stay beside the type. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const CheckCase &c, std::ostream *os)
{
    *os << c.file;
}

class NodaraFileCheck : public testing::TestWithParam<CheckCase> {};

// A bad file is a regular verdict for check: it goes to stdout with exit code 1, and stderr stays
// empty.
TEST_P(NodaraFileCheck, PrintsOneVerdictLine)
{
    const CheckCase &c = GetParam();
    const ToolRun run = runTool({QStringLiteral("check"), QString::fromStdString(c.file)});
    // Stops here since the exit code and output mean nothing for a run that did not finish.
    ASSERT_TRUE(run.finished) << "the tool crashed or hung";
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(matchesWhole(run.out, c.line + "\n"))
        << "stdout: " << run.out.toStdString() << "\nexpected: " << c.line;
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

// Dots and brackets of the literal text are escaped, because these are patterns. Wording that may
// vary, such as the parser's own message, is left to ".+", while the place of the error, such as
// nodes[1], is fixed.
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

INSTANTIATE_TEST_SUITE_P(Fixtures, NodaraFileCheck, testing::ValuesIn(kCheckCases),
                         [](const auto &info) { return caseName(info.param.file); });

// --- check on files made here ---------------------------------------------------------------

struct MadeFileCase {
    // The part of the name before its first dot must be unique in the table, as it becomes the
    // test name.
    std::string name;
    QByteArray content;
    std::string reason; // regular expression after "FILE: "
};

void PrintTo(const MadeFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class NodaraFileCheckMadeFile : public testing::TestWithParam<MadeFileCase> {};

// The file is passed by its absolute path, so the verdict is expected to start with that path and
// not with the bare name.
TEST_P(NodaraFileCheckMadeFile, ReportsWithoutCrashing)
{
    const MadeFileCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromStdString(c.name));
    ASSERT_TRUE(writeFile(path, c.content));

    const ToolRun run = runTool({QStringLiteral("check"), path});
    ASSERT_TRUE(run.finished) << "the tool crashed or hung";
    // rfind() with position 0 can match only at the start, so this asks whether the reason begins
    // with "ok ". The expected exit code follows from it and needs no field of its own.
    const bool ok = c.reason.rfind("ok ", 0) == 0;
    EXPECT_EQ(run.exitCode, ok ? 0 : 1);
    // The path is literal text within a pattern; unescaped, its dots would match any character.
    const std::string expected =
        QRegularExpression::escape(path).toStdString() + ": " + c.reason + "\n";
    EXPECT_TRUE(matchesWhole(run.out, expected)) << run.out.toStdString();
}

// Builds a project of `count` minimal nodes with the ids "0", "1" and so on. A count of 0 gives an
// empty, still well-formed node list.
QByteArray manyNodes(int count)
{
    QByteArray json = R"({"id":"p","name":"Big","createdAt":"2025-01-01","nodes":[)";
    for (int i = 0; i < count; ++i) {
        // The comma goes before each node but the first, as JSON allows none after the last.
        if (i > 0)
            json += ',';
        json += R"({"id":")" + QByteArray::number(i) +
                R"(","title":"T","body":"B","position":{"dx":1,"dy":2},"color":0})";
    }
    json += "]}";
    return json;
}

// Content with a zero byte is given its length, since a plain C string would end there: 9 bytes
// instead of 11. Byte positions count from 0. In the control case the tab is byte 8, after the 8
// bytes {"id":"a. For numbers the position lies just past them: 1e999 fills bytes 6 to 10 and is
// reported at 11. Chopping 5 bytes off manyNodes(3) removes :0}]} and leaves the last "color" key
// without a value.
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
                             // Cuts at the first dot, so "nul-position.nodx" is named
                             // nul_position.
                             return caseName(info.param.name.substr(0, info.param.name.find('.')));
                         });

// The failing file stands between good ones, which shows that the tool goes on after an error and
// that a later success does not reset the exit code. Naming valid.nodx twice shows that repeats
// are not merged.
TEST(NodaraFileCheckMany, PrintsOneLinePerFileInArgumentOrderAndFailsIfAnyFails)
{
    const ToolRun run = runTool({QStringLiteral("check"), QStringLiteral("valid.nodx"),
                                 QStringLiteral("missing-title.nodx"),
                                 QStringLiteral("empty-project.nodx"),
                                 QStringLiteral("valid.nodx")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    // The line breaks inside the raw string are part of the pattern, the last one standing for the
    // final newline of the output.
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
    EXPECT_EQ(run.out.count('\n'), 2) << run.out.toStdString();
}

// The folder comes first, so the second verdict proves that it does not end the run. The system's
// reason may differ and is left open.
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

// Runs inside the temporary folder because the name has to be relative: an absolute path would not
// start with a dash.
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
    // The bytes 0xFF and 0xFE occur in no valid UTF-8 text, so this name cannot pass through
    // QString unchanged.
    const QByteArray name("map-\xff\xfe.nodx");
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    const QByteArray content = readFile(projectsDir() + QStringLiteral("/valid.nodx"));
    // Uses the POSIX call because QFile takes its name as a QString. O_EXCL makes the call fail if
    // the name already exists.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
    ::close(fd);

    // The shell passes the bytes on as they are; a QString argument could not hold them.
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // The argument after the script becomes $0, here the path of the tool. exec replaces the
    // shell, so the exit code is the tool's own, and printf turns the octal \377\376 into the
    // bytes 0xFF 0xFE. The raw string needs its own delimiter since the script itself contains )".
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral(R"sh(exec "$0" check "$(printf 'map-\377\376.nodx')")sh"),
                   QStringLiteral(NODARA_FILE_TOOL)});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0);
    // Compared as bytes, not with matchesWhole(), which would decode the output as UTF-8 and lose
    // the two odd bytes.
    EXPECT_EQ(process.readAllStandardOutput(), name + ": ok (3 nodes, 2 comment boxes)\n");
    ::unlink(path.constData());
}

// Each of these inputs could stall a tool that simply reads: a pipe without a writer blocks,
// /dev/zero never ends, and the huge file would have to be loaded whole.
TEST(NodaraFileCheckSpecialFiles, ReportsWhatIsNoFileAtOnceAsAnUnreadableInput)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe.nodx"));
    // Nobody opens the pipe for writing, so a plain blocking open for reading would wait until
    // runTool() gives up.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath(QStringLiteral("huge.nodx"));
    {
        // The inner block closes the file before the tool looks at it.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte more than 1 GiB: 1073741824 + 1 gives the 1073741825 expected in the message.
        ASSERT_TRUE(file.resize((qint64(1) << 30) + 1)); // sparse
    }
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
            // check reports on stdout, format on stderr, because the stdout of format is reserved
            // for the project itself.
            const QByteArray &verdict = command == QLatin1String("check") ? run.out : run.err;
            EXPECT_TRUE(matchesWhole(verdict, QRegularExpression::escape(c.path).toStdString() +
                                                  ": error: " + c.reason + "\n"))
                << verdict.toStdString();
        }
    }
}

// --- format ---------------------------------------------------------------------------------

struct FormatCase {
    // Both are file names in the projects folder. Equal names mean that the input is already in
    // canonical form.
    std::string input;
    std::string canonical;
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.input;
}

class NodaraFileFormat : public testing::TestWithParam<FormatCase> {};

// The first run is compared with a stored file, the second takes the first run's output as its
// input. The second step guards against a form that shifts a little with each pass.
TEST_P(NodaraFileFormat, PrintsTheCanonicalBytesAndFormattingThemAgainChangesNothing)
{
    const FormatCase &c = GetParam();
    const QByteArray canonical =
        readFile(projectsDir() + QLatin1Char('/') + QString::fromStdString(c.canonical));
    // readFile() gives empty bytes for a missing file, so this catches a wrong fixture name before
    // the comparison.
    ASSERT_FALSE(canonical.isEmpty());

    const ToolRun first = runTool({QStringLiteral("format"), QString::fromStdString(c.input)});
    ASSERT_TRUE(first.finished);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_TRUE(first.err.isEmpty()) << first.err.toStdString();
    // The canonical form ends without a newline, and the tool must not add one for the terminal.
    EXPECT_FALSE(first.out.endsWith('\n'));
    // Compared as std::string so that GoogleTest prints readable text when the two differ.
    EXPECT_EQ(first.out.toStdString(), canonical.toStdString());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString formatted = dir.filePath(QStringLiteral("formatted.nodx"));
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

// With stdout left empty, a caller who redirects it to a file gets no half-written project, and
// the reason still shows.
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
        // The reason has the same form as in check, file name first and one line long.
        EXPECT_TRUE(matchesWhole(run.err, std::string(c.err) + "\n")) << run.err.toStdString();
    }
}

// --- usage ----------------------------------------------------------------------------------

struct UsageCase {
    // Used as the test name without caseName(), so it may hold only letters, digits and
    // underscores.
    std::string name;
    QStringList arguments;
};

void PrintTo(const UsageCase &c, std::ostream *os)
{
    *os << c.name;
}

class NodaraFileUsage : public testing::TestWithParam<UsageCase> {};

// Exit code 2 sets a wrong command line apart from a bad file, which gives 1.
TEST_P(NodaraFileUsage, WrongCommandLineGivesUsageAndExitsWithTwo)
{
    const ToolRun run = runTool(GetParam().arguments);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    // Searches anywhere in the text, so a message about the mistake may come before the usage.
    EXPECT_TRUE(run.err.contains("Usage: nodara-file")) << run.err.toStdString();
}

// Some cases name valid.nodx, a good file, so that the command line alone is at fault. The empty
// stdout then shows that no file was checked along the way.
const std::vector<UsageCase> kUsageCases = {
    {"NoCommand", {}},
    {"UnknownCommand", {QStringLiteral("validate"), QStringLiteral("valid.nodx")}},
    {"CheckWithoutFiles", {QStringLiteral("check")}},
    {"FormatWithoutFile", {QStringLiteral("format")}},
    {"FormatWithTwoFiles",
     {QStringLiteral("format"), QStringLiteral("valid.nodx"), QStringLiteral("loose.nodx")}},
    {"UnknownOption", {QStringLiteral("check"), QStringLiteral("-x"), QStringLiteral("valid.nodx")}},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, NodaraFileUsage, testing::ValuesIn(kUsageCases),
                         [](const auto &info) { return info.param.name; });

// Help that was asked for is a result and goes to stdout with code 0, unlike the usage text after
// a mistake.
TEST(NodaraFileHelp, HelpGoesToStdoutAndSucceeds)
{
    // The last form has a command but no files. On its own that is a usage error, so --help has to
    // win over it.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
          QStringList{QStringLiteral("check"), QStringLiteral("--help")}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = runTool(arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.startsWith("Usage: nodara-file check FILE...")) << run.out.toStdString();
        EXPECT_TRUE(run.err.isEmpty());
    }
}

} // namespace
