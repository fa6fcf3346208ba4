/*
 * Checks how project files are parsed, read and saved, comparing exact messages, exact bytes or
 * equal models. Parsing cases hand text to ProjectFile::parse and pass the result through errorOf,
 * so an unexpected success shows up as a wrong message. Saving cases build a model with
 * sampleProject, write it into a temporary folder and then look at what the folder holds. Some
 * tests change state of the whole process, such as a resource limit, a signal handler or the
 * DiskSync function, and must put it back before other tests run. The memory test sets its cap in
 * a child process instead, so the cap ends with that process.
 */
#include "model/disk_sync.h"
#include "model/project_file.h"

#include "support/json_test_support.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace nodara;

namespace {

// The ids are "0", "1" and so on, which lets a test find one node in the serialized text. The
// titles carry characters outside ASCII, and x is fractional for odd i (10.5 for node 1), so a
// round trip exercises both.
ProjectModel sampleProject(int nodeCount)
{
    ProjectModel project = ProjectModel::create(QStringLiteral("Sample"));
    for (int i = 0; i < nodeCount; ++i) {
        NodeModel node = NodeModel::empty();
        node.setId(QString::number(i));
        node.setTitle(QStringLiteral("Node %1 — ünïcode").arg(i));
        // Gives the file a size that grows with the node count: fifty nodes hold at least 10,000
        // bytes of body text, which the size limit test relies on.
        node.setBody(QString(200, QLatin1Char('b')));
        node.setPosition(QPointF(i * 10.5, i));
        project.nodes.append(node);
    }
    return project;
}

// Returns a marker instead of throwing when the read succeeded, so a comparison with an expected
// message fails with a readable text.
QString errorOf(const ProjectFile::ReadResult &result)
{
    const QString *error = std::get_if<QString>(&result);
    return error ? *error : QStringLiteral("<read succeeded>");
}

// The marker keeps a file that can't be opened apart from an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

TEST(ProjectFileRead, ReportsWhyTextIsNoProject)
{
    // Offsets count bytes from 0. In the second case the quote is byte 7 and "a" is byte 8, so the
    // bad byte is 9. In the third, a character cut short is reported at its first byte, 8, not
    // where the next byte is lacking. In the fourth, the stray comma is byte 11 and the fault is
    // given just after it, at 12.
    const std::pair<QByteArray, const char *> cases[] = {
        {QByteArray(""), "not JSON: the text is empty (at byte 0)"},
        {QByteArray("{\"id\": \"a\xff\"}"), "not valid UTF-8 (at byte 9)"},
        {QByteArray("{\"id\": \"\xe2\x82\"}"), "not valid UTF-8 (at byte 8)"},
        {QByteArray("{\"id\": \"a\",,}"), "not JSON: unterminated object (at byte 12)"},
        {QByteArray("[1,2]"), "not a JSON object (the text holds an array)"},
        {QByteArray("\"text\""), "not a JSON object (the text holds a string)"},
        {QByteArray("{\"id\":\"p\",\"name\":\"n\"}"), "\"createdAt\" is missing"},
    };
    for (const auto &[bytes, message] : cases)
        EXPECT_EQ(errorOf(ProjectFile::parse(bytes)), QString::fromUtf8(message)) << bytes.data();
}

TEST(ProjectFileRead, AcceptsAByteOrderMarkAndSpacing)
{
    // The text has just the three fields id, name and createdAt, so this also shows that a project
    // reads without any of its lists.
    const QByteArray text =
        "\xEF\xBB\xBF { \"id\" : \"p\" ,\n \"name\" : \"n\", \"createdAt\" : \"2025-01-01\" }\n";
    const auto result = ProjectFile::parse(text);
    ASSERT_TRUE(std::holds_alternative<ProjectModel>(result)) << errorOf(result).toStdString();
    EXPECT_EQ(std::get<ProjectModel>(result).name, QStringLiteral("n"));
}

TEST(ProjectFileRead, ReportsMissingFilesAndFolders)
{
    QTemporaryDir dir;
    EXPECT_EQ(errorOf(ProjectFile::read(dir.filePath(QStringLiteral("none.nodx")))),
              QStringLiteral("file not found"));
    EXPECT_EQ(errorOf(ProjectFile::read(dir.path())), QStringLiteral("is a folder, not a file"));
}

TEST(ProjectFileWrite, WritesCompactBytesThatReadBackEqual)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.nodx"));
    ProjectModel project = sampleProject(3);
    project.filePath = path;
    ASSERT_EQ(ProjectFile::write(path, project), std::nullopt);

    const QByteArray bytes = readAll(path);
    EXPECT_EQ(bytes.toStdString(), ProjectFile::serialize(project));
    // The first and last keys are pinned without spaces, and nothing, not even a newline, may
    // follow the closing brace.
    EXPECT_TRUE(bytes.startsWith("{\"id\":"));
    EXPECT_TRUE(bytes.endsWith("\"commentBoxes\":[]}"));
    const auto back = ProjectFile::read(path);
    ASSERT_TRUE(std::holds_alternative<ProjectModel>(back)) << errorOf(back).toStdString();
    EXPECT_EQ(std::get<ProjectModel>(back), project);
    // Serializing what was read must give the same bytes again, so saving an unchanged project
    // does not alter its file.
    EXPECT_EQ(ProjectFile::serialize(std::get<ProjectModel>(back)), bytes.toStdString());
}

TEST(ProjectFileWrite, AFailedWriteLeavesTheOldFileWholeAndReportsTheError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.nodx"));
    ASSERT_EQ(ProjectFile::write(path, sampleProject(1)), std::nullopt);
    const QByteArray old = readAll(path);

    // A file size limit makes the disk "full" part-way through the new content.
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write call fail with an error instead, so this has to come before the limit is
    // lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
    // again. The allowance of 100 bytes over the old file is far below what fifty nodes need.
    small.rlim_cur = rlim_t(old.size() + 100);
    setrlimit(RLIMIT_FSIZE, &small);
    const std::optional<QString> error = ProjectFile::write(path, sampleProject(50));
    // The limit and the handler are restored before any assertion, because a failing ASSERT
    // returns at once and would leave later tests with the tiny limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());
    EXPECT_EQ(readAll(path), old);
    // The partly written temporary file must be gone as well, not just the old content kept.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("map.nodx")});
}

TEST(ProjectFileWrite, AnUnwritablePlaceIsAnError)
{
    QTemporaryDir dir;
    // The parent folders do not exist, and the save must report that rather than create them.
    const std::optional<QString> error = ProjectFile::write(
        dir.filePath(QStringLiteral("missing/folder/map.nodx")), sampleProject(1));
    EXPECT_TRUE(error.has_value());
    // Writing over a folder must fail too, and leave the folder alone.
    const QString folder = dir.filePath(QStringLiteral("folder.nodx"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_TRUE(ProjectFile::write(folder, sampleProject(1)).has_value());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}


// --- reading a document a piece at a time ---------------------------------------------------

constexpr const char *kHead = R"("id":"p","name":"n","createdAt":"2025-01-01")";

// The fields must begin with a comma, as they follow the head directly. The brace and the 44 bytes
// of the head put that comma at byte 45, which is the base for offsets expected in cases built
// here.
QByteArray project(const char *fields)
{
    return QByteArray("{") + kHead + fields + "}";
}

TEST(ProjectFileRead, ErrorsComeInTheOrderOfTheFieldsNotOfTheText)
{
    // In the case expecting byte 66, the fields start at 45, the "]" after the stray comma is byte
    // 65, and the fault is reported just past it. In the last case the syntax fault sits at byte
    // 17, yet the bad character at byte 23 is reported, so the whole text has to be checked for
    // UTF-8 before another error is given.
    const std::pair<QByteArray, const char *> cases[] = {
        // A bad node early in the text, a bad "id" after it: "id" is read first.
        {R"({"nodes":[{"id":1}],"id":5,"name":"n","createdAt":"2025-01-01"})",
         "\"id\" must be a string, not a number"},
        {project(R"(,"commentBoxes":[{}],"nodes":[3])"), "nodes[0] must be an object, not a number"},
        {project(R"(,"nodes":[{"id":"a","body":"b","position":{"dx":0,"dy":0},"color":0}])"),
         "nodes[0]: \"title\" is missing"},
        // The last of duplicate keys wins, a list or not.
        {project(R"(,"nodes":[1],"nodes":5)"),
         "\"nodes\" must be an array of objects or null, not a number"},
        {project(R"(,"nodes":{"a":[1]})"),
         "\"nodes\" must be an array of objects or null, not an object"},
        {project(R"(,"tags":"t")"), "\"tags\" must be an array or null, not a string"},
        {project(R"(,"status":[1,2])"), "\"status\" must be a string or null, not an array"},
        // A key may be spelled with escapes.
        {project(R"(,"\u006eodes":[true])"), "nodes[0] must be an object, not a boolean"},
        // A syntax error anywhere outweighs a record's error, bad UTF-8 anywhere outweighs both.
        {project(R"(,"nodes":[1],"x":[1,])"), "not JSON: object is missing after a comma (at byte 66)"},
        {QByteArray("{\"nodes\":[1],\"x\":,\"y\":\"\xff\"}"), "not valid UTF-8 (at byte 23)"},
    };
    for (const auto &[bytes, message] : cases)
        EXPECT_EQ(errorOf(ProjectFile::parse(bytes)), QString::fromUtf8(message)) << bytes.data();
}

TEST(ProjectFileRead, ListsReadApartGiveTheSameProject)
{
    // The first "nodes" holds a number, which would be an error by itself, but the later empty
    // list replaces it and its error. The unknown key is passed over.
    const auto result = ProjectFile::parse(project(
        R"(,"nodes":[1],"nodes":[],"tags":[1.5,"a",{"b":[true]},null],"unknown":{"x":[1e5]})"));
    ASSERT_TRUE(std::holds_alternative<ProjectModel>(result)) << errorOf(result).toStdString();
    const ProjectModel &read = std::get<ProjectModel>(result);
    EXPECT_TRUE(read.nodes.isEmpty());
    // Tags that are not strings are kept as their compact JSON text, so the number 1.5 becomes
    // "1.5" and null becomes "null".
    EXPECT_EQ(read.tags, (QList<QString>{QStringLiteral("1.5"), QStringLiteral("a"),
                                         QStringLiteral("{\"b\":[true]}"), QStringLiteral("null")}));
}

// Faults Qt's parser lets through but simdjson does not: each has its position now.
TEST(ProjectFileRead, StrictFaultsHaveTheirByteOffset)
{
    // Which byte is named depends on the fault. A control character is named itself, a lone low
    // surrogate at its backslash (7), and a high surrogate at byte 13, where its partner should
    // start. A number out of range is named at the byte after its last digit: 1e400 fills bytes 5
    // to 9, giving 10. The 1025 brackets fill bytes 0 to 1024, giving 1025. None of these texts is
    // a complete project, so the syntax fault also has to win over missing fields.
    const std::pair<QByteArray, const char *> cases[] = {
        {QByteArray("{\"id\":\"a\x01\"}"), "unescaped control character in a string (at byte 8)"},
        {R"({"id":"\x"})", "invalid escape sequence (at byte 8)"},
        {R"({"id":"\ud800"})", "invalid escape sequence (at byte 13)"},
        {R"({"id":"\ud800\u0041"})", "invalid escape sequence (at byte 13)"},
        {R"({"id":"\udc00"})", "invalid escape sequence (at byte 7)"},
        {R"({"n":1e400})", "illegal number (at byte 10)"},
        {R"({"n":-1.8e308})", "illegal number (at byte 13)"},
        {R"({"n":18446744073709551616})", "illegal number (at byte 25)"},
        {R"({"n":-9223372036854775809})", "illegal number (at byte 25)"},
        {R"({"n":1.})", "illegal number (at byte 7)"},
        {R"({"n":1e+})", "illegal number (at byte 8)"},
        {R"({"n":-})", "illegal number (at byte 6)"},
        {QByteArray(1025, '[') + QByteArray(1025, ']'), "too deeply nested document (at byte 1025)"},
    };
    for (const auto &[bytes, message] : cases) {
        EXPECT_EQ(errorOf(ProjectFile::parse(bytes)), QStringLiteral("not JSON: ") + QLatin1String(message))
            << bytes.left(40).data();
    }
    // Numbers at the edges of the range still read.
    const auto edges = ProjectFile::parse(project(
        R"(,"x":[18446744073709551615,-9223372036854775808,1.7976931348623157e308,2e-400,0.5])"));
    EXPECT_TRUE(std::holds_alternative<ProjectModel>(edges)) << errorOf(edges).toStdString();
}

// Where Qt's parser finds the fault too, the words and the byte are the ones it gives, as when
// it was the one that reported syntax errors.
TEST(ProjectFileRead, SyntaxErrorsQtFindsReadAsQtReportsThem)
{
    const QByteArray cases[] = {
        "{\"id\": \"a\",,}", "{\"a\" 1}", "{\"a\":1 \"b\":2}", "{\"a\":1,}", "[1 2]", "[1,]", "[1",
        "[1 2", "{\"a\":[1,2}", "{\"a\":tru}", "{\"a\":nul", "[null", "{\"a\":\"b", "{\"a\":\"b\"",
        "{\"a\"", "{\"a\":", "{\"a\":}", "{\"a\":,}", "[x]", "x", "]", "{1:2}", "[01]", "[1x]",
        "{\"a\":\"\\u12\"}", "{\"a\":\"\\u12G4\"}", "{} x", "[] ]", "\v{}", "[\"\\", "{\"id\":\"p\"\0}",
        "\"a\" \"b\"", "1e999", QByteArray(2000, '['),
    };
    for (const QByteArray &bytes : cases) {
        // The expected words and offset are taken from Qt at run time, so the test follows the Qt
        // it is built with instead of a fixed list of messages.
        QJsonParseError qtError;
        QJsonDocument::fromJson(bytes, &qtError);
        // A text that Qt accepts would have no fault to compare with, so each case must first fail
        // there.
        ASSERT_NE(qtError.error, QJsonParseError::NoError) << bytes.left(40).data();
        EXPECT_EQ(errorOf(ProjectFile::parse(bytes)),
                  QStringLiteral("not JSON: %1 (at byte %2)").arg(qtError.errorString()).arg(qtError.offset))
            << bytes.left(40).data();
    }
}

// A file larger than the reader's window: values, escapes and characters cut by the window's
// edges read as when the text is parsed whole.
TEST(ProjectFileRead, AFileReadInChunksReadsAsTheWholeText)
{
    ProjectModel big = sampleProject(6000);
    NodeModel node = big.nodes[10];
    // At two UTF-8 bytes each, the four million characters come to 8,000,000 bytes, and the other
    // bodies add about 1.2 million, which together pass the 8 MiB (8,388,608) asserted below. The
    // tail adds characters that need escaping and one of four bytes.
    node.setBody(QString(4'000'000, QChar(0x00E9)) + QStringLiteral("\"\\\n🌱"));
    big.nodes[10] = node;
    const std::string bytes = ProjectFile::serialize(big);
    ASSERT_GT(bytes.size(), size_t(8) << 20);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.nodx"));
    {
        // The block ends the life of the QFile, which flushes and closes it before the project is
        // read.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF");
        file.write(bytes.data(), qint64(bytes.size()));
    }
    const auto read = ProjectFile::read(path);
    ASSERT_TRUE(std::holds_alternative<ProjectModel>(read)) << errorOf(read).toStdString();
    EXPECT_EQ(std::get<ProjectModel>(read), big);

    // Bad UTF-8 far into the file, after a record error: the byte counts from after the mark.
    std::string broken = bytes;
    // Both strings are 8 bytes long, so the offsets after them do not move. The closing quote in
    // the pattern makes it match node 1 and not node 10.
    broken.replace(broken.find("\"id\":\"1\""), 8, "\"id\":111");
    const size_t bad = broken.size() - 100;
    // 0xC3 opens a two-byte character and "x" cannot continue it, so the fault lies at the 0xC3.
    broken[bad] = '\xC3';
    broken[bad + 1] = 'x';
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\xEF\xBB\xBF");
    file.write(broken.data(), qint64(broken.size()));
    // This QFile lives to the end of the test, so it has to be closed here for the read to see all
    // of its bytes.
    file.close();
    EXPECT_EQ(errorOf(ProjectFile::read(path)), QStringLiteral("not valid UTF-8 (at byte %1)").arg(bad));
    EXPECT_EQ(errorOf(ProjectFile::parse(QByteArray::fromStdString(broken))),
              QStringLiteral("not valid UTF-8 (at byte %1)").arg(bad));
}

// In a child process whose address space is capped a little above what it uses now: a read that
// needs more is refused with its reason, and the process lives on to say so.
TEST(ProjectFileRead, WhatDoesNotFitInTheMemoryAtHandIsRefused)
{
    // Built before the fork, so that its 64 MiB already count in the child's usage when the cap is
    // worked out.
    const QByteArray text =
        project(R"(,"nodes":[{"id":"a","title":"t","position":{"dx":0,"dy":0},"color":0,"body":")") +
        QByteArray(qsizetype(64) << 20, 'b') + "\"}]}";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The limit applies to the child alone. It leaves through _exit, so that exit handlers and
    // buffered output inherited from the parent do not run a second time.
    if (child == 0) {
        ::close(fds[0]);
        size_t used = 0;
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : status.readAll().split('\n')) {
                // The line gives the size in kB after the 7 characters of its label: a value of
                // 204800 becomes 209,715,200 bytes.
                if (line.startsWith("VmSize:"))
                    used = size_t(line.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
            }
        }
        // The 96 MiB of headroom hold one more copy of the 64 MiB body, but not two.
        const rlimit cap{used + (size_t(96) << 20), used + (size_t(96) << 20)};
        ::setrlimit(RLIMIT_AS, &cap);
        const QByteArray verdict = errorOf(ProjectFile::parse(text)).toUtf8();
        (void)!::write(fds[1], verdict.constData(), size_t(verdict.size()));
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray verdict;
    char buffer[256];
    // Reads until end of file, which comes once every write end is closed. The parent must have
    // closed its own copy first, or this loop would wait forever.
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        verdict.append(buffer, got);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal, as after an uncaught allocation failure, does not count as
    // exited, so a crash is told apart from a wrong verdict.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reading process crashed";
    EXPECT_EQ(verdict, QByteArray("too large for the memory available"));
}

// --- what is not a regular file, and what is too large --------------------------------------

struct NotAFileCase {
    const char *name;
    // Creates the object in the given folder and returns its path, or an empty string if it could
    // not be set up.
    std::function<QString(const QString &dir)> make;
    const char *error;
};

TEST(ProjectFileRead, OnlyRegularFilesAreReadAndNeverWaitedFor)
{
    // Collects the descriptors opened by the socket case, to be closed after the loop.
    std::vector<int> sockets;
    const NotAFileCase cases[] = {
        {"fifo",
         [](const QString &dir) {
             // Opening a pipe for reading blocks until somebody opens it for writing, and here
             // nobody does, so the reader has to recognise the pipe without waiting on it.
             const QString path = dir + QStringLiteral("/pipe.nodx");
             return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
         },
         "is a pipe (FIFO), not a file"},
        {"device", [](const QString &) { return QStringLiteral("/dev/zero"); },
         "is a device, not a file"},
        {"socket",
         [&sockets](const QString &dir) {
             const QByteArray path = QFile::encodeName(dir + QStringLiteral("/socket.nodx"));
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // The struct starts zeroed, so copying at most one byte less than its size leaves the
             // path terminated.
             std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
             sockets.push_back(fd);
             return ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
                        ? QFile::decodeName(path)
                        : QString();
         },
         "is a socket, not a file"},
        {"oversize",
         [](const QString &dir) {
             // Sparse: no gigabyte is written.
             QFile file(dir + QStringLiteral("/huge.nodx"));
             // One byte over the limit: 1 GiB is 1,073,741,824 bytes, hence the 1073741825 in the
             // message.
             return file.open(QIODevice::WriteOnly) && file.resize(ProjectFile::kMaxFileSize + 1)
                        ? file.fileName()
                        : QString();
         },
         "is too large to open (1073741825 bytes; a project file holds at most 1 GiB)"},
    };
    QTemporaryDir dir;
    for (const NotAFileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make(dir.path());
        ASSERT_FALSE(path.isEmpty());
        // On a thread, so that a reader that waits shows as a failure, not as a hung test.
        auto reading = std::async(std::launch::async, [&path] { return ProjectFile::read(path); });
        if (reading.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "the reader is waiting";
            // Opening the other end frees a reader stuck on the pipe, and closing it at the end of
            // this block gives it an end of file. Without that, the get() below would hang.
            QFile unblock(path);
            (void)unblock.open(QIODevice::WriteOnly);
        }
        EXPECT_EQ(errorOf(reading.get()), QString::fromLatin1(c.error));
    }
    for (const int fd : sockets)
        ::close(fd);
}

// --- saving: the data on the disk before the rename, stale temporaries ----------------------

// A flush that fails for a file, a folder or neither, as a disk that refuses the data would.
enum class FailingSync { None, File, Folder };
// Global because the injected function is a plain function pointer and cannot carry state. Atomic,
// so that a flush made on another thread could read it without a race.
std::atomic<FailingSync> failingSync{FailingSync::None};

// Stands in for fsync. The type of the descriptor decides whether the flush is for the file or its
// folder, and a call not chosen to fail is passed on to the real fsync.
int injectedSync(int fd)
{
    struct stat info {};
    ::fstat(fd, &info);
    const FailingSync failing = failingSync.load();
    if ((failing == FailingSync::File && S_ISREG(info.st_mode)) ||
        (failing == FailingSync::Folder && S_ISDIR(info.st_mode))) {
        // The caller learns the reason through errno, and the test looks for the text of EIO in
        // the message.
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

// Installs injectedSync for the length of one test. setFunction hands back the function it
// replaces, which is kept so that TearDown can reinstall it.
class ProjectFileSync : public testing::Test {
protected:
    void SetUp() override { m_previous = DiskSync::setFunction(&injectedSync); }
    void TearDown() override
    {
        // Needed even though the test resets this itself, as a failed ASSERT can leave the test
        // early.
        failingSync = FailingSync::None;
        DiskSync::setFunction(m_previous);
    }

private:
    DiskSync::Function m_previous = nullptr;
};

TEST_F(ProjectFileSync, AFailedFlushFailsTheSave)
{
    // The two failures differ in when they strike. A file flush fails before the rename, so the
    // old content stays. A folder flush fails after it, so the new content is already in place
    // although the save reports an error. A null error means that the save must succeed.
    const struct {
        FailingSync failing;
        bool keepsOldFile;
        const char *error;
    } cases[] = {
        {FailingSync::File, true, "could not be written to the disk: "},
        {FailingSync::Folder, false, "the folder could not be written to the disk: "},
        {FailingSync::None, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.failing));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("map.nodx"));
        ASSERT_EQ(ProjectFile::write(path, sampleProject(1)), std::nullopt);
        const QByteArray old = readAll(path);

        // Set after the first save, which has to succeed to give the old content, and reset before
        // the assertions.
        failingSync = c.failing;
        const ProjectModel changed = sampleProject(5);
        const std::optional<QString> error = ProjectFile::write(path, changed);
        failingSync = FailingSync::None;

        if (c.error) {
            ASSERT_TRUE(error.has_value());
            EXPECT_TRUE(error->startsWith(QLatin1String(c.error))) << error->toStdString();
            EXPECT_TRUE(error->contains(qt_error_string(EIO))) << error->toStdString();
        } else {
            EXPECT_EQ(error, std::nullopt);
        }
        const QByteArray now = readAll(path);
        if (c.keepsOldFile)
            EXPECT_EQ(now, old);
        else
            EXPECT_EQ(now.toStdString(), ProjectFile::serialize(changed));
        // Hidden files are listed too, so a leftover temporary with a leading dot would also be
        // noticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("map.nodx")});
    }
}

TEST(ProjectFileWrite, RemovesItsOwnStaleTemporariesOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.nodx"));
    ASSERT_EQ(ProjectFile::write(path, sampleProject(1)), std::nullopt);
    // A temporary is named after the target, followed by a dot and exactly six letters or digits.
    const QStringList stale = {QStringLiteral("map.nodx.AbCdEf"), QStringLiteral("map.nodx.x1Y2z3")};
    // Each name misses the pattern in one way: an ending of three, five or seven characters, a
    // hyphen among the six, a different base name, or a letter where the dot belongs. That last
    // one would slip through if the dot were matched as a wildcard.
    const QStringList kept = {
        QStringLiteral("map.nodx.bak"),     QStringLiteral("map.nodx.old"),
        QStringLiteral("othermap.nodx.AbC123"), QStringLiteral("map.nodx.AbCdEfG"),
        QStringLiteral("map.nodx.AbCdE"),   QStringLiteral("map.nodx.Ab-dEf"),
        QStringLiteral("xmap.nodx.AbCdEf"), QStringLiteral("map.nodxAAbCdEf"),
        QStringLiteral("map.nod.AbCdEf")};
    for (const QString &name : stale + kept) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left behind");
    }
    // A folder of the pattern is not a temporary file of ours.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("map.nodx.Folder")));

    ASSERT_EQ(ProjectFile::write(path, sampleProject(2)), std::nullopt);
    for (const QString &name : stale)
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_EQ(readAll(dir.filePath(name)), QByteArray("left behind")) << name.toStdString();
    // "Folder" has six letters, so the name fits the pattern and only its being a folder spares
    // it.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("map.nodx.Folder"))).isDir());
}

TEST(ProjectFileWrite, KeepsTheFilesPermissionsAndWritesThroughALink)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.nodx"));
    ASSERT_EQ(ProjectFile::write(path, sampleProject(1)), std::nullopt);
    // Group read access is set so that the save has a mode to carry over. A new file renamed into
    // place would otherwise bring its own.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = dir.filePath(QStringLiteral("link.nodx"));
    ASSERT_TRUE(QFile::link(path, link));

    const ProjectModel changed = sampleProject(3);
    ASSERT_EQ(ProjectFile::write(link, changed), std::nullopt);
    // Renaming over the link itself would turn it into a regular file and leave map.nodx with its
    // old content; this check and the next rule out both.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(path).toStdString(), ProjectFile::serialize(changed));
    // The "User" flags tell what this process may do; the others are the file's own.
    const QFileDevice::Permissions own =
        QFile::permissions(path) & ~QFileDevice::Permissions(0x0700);
    // The mask 0x0700 has removed the read, write and execute flags of the "User" group, leaving
    // those of owner, group and others to compare.
    EXPECT_EQ(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
}

} // namespace
