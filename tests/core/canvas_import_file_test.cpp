/*
 * Checks how CanvasImporter::importFile turns a path into either an error text or an imported
 * project. The first test builds one bad path per table row, reads it on another thread and
 * compares the start of the error. The second exports a fixture project to Canvas text, saves it,
 * and compares the file import with an import of the same text from memory. In both, an empty path
 * means that the setup itself failed.
 */
#include "formats/canvas_exporter.h"
#include "formats/canvas_importer.h"
#include "model/project_file.h"
#include "support/export_fixture.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <sys/stat.h>

using namespace nodara;

namespace {

// Returns the path only when the whole array was accepted, else a null QString, which callers
// catch with isEmpty() before importing. The file closes as the function returns, so buffered
// bytes are written out before the reader opens it.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? path : QString();
}

} // namespace

// Reading a .canvas file shares the checks of opening a project file: every refusal names its
// reason, and nothing that is not a regular file is waited for.
TEST(CanvasImporterFile, RefusesWhatCannotBeRead)
{
    // make builds the input inside the given folder and returns its path, or an empty string if it
    // could not; error is only the start of the expected message.
    struct Case {
        const char *name;
        std::function<QString(const QString &dir)> make;
        const char *error;
    };
    const Case cases[] = {
        {"missing", [](const QString &dir) { return dir + QStringLiteral("/none.canvas"); },
         "file not found"},
        {"missing folder on the way",
         [](const QString &dir) { return dir + QStringLiteral("/none/map.canvas"); },
         "file not found"},
        {"folder",
         [](const QString &dir) {
             const QString path = dir + QStringLiteral("/folder.canvas");
             return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 ? path : QString();
         },
         "is a folder, not a file"},
        {"fifo",
         [](const QString &dir) {
             const QString path = dir + QStringLiteral("/pipe.canvas");
             return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
         },
         "is a pipe (FIFO), not a file"},
        {"device", [](const QString &) { return QStringLiteral("/dev/zero"); },
         "is a device, not a file"},
        {"oversize",
         [](const QString &dir) {
             // Sparse: no gigabyte is written.
             QFile file(dir + QStringLiteral("/huge.canvas"));
             // One byte over the limit, the smallest size that must be refused: 1073741824 + 1
             // gives the 1073741825 in the message below.
             return file.open(QIODevice::WriteOnly) && file.resize(ProjectFile::kMaxFileSize + 1)
                        ? file.fileName()
                        : QString();
         },
         "is too large to open (1073741825 bytes; a JSON Canvas file holds at most 1 GiB)"},
        {"not JSON",
         [](const QString &dir) {
             return writeFile(dir + QStringLiteral("/notes.canvas"), "# Just notes\n");
         },
         "not a JSON Canvas file: not JSON"},
        {"a project file",
         [](const QString &dir) {
             return writeFile(dir + QStringLiteral("/project.canvas"),
                              QByteArray::fromStdString(
                                  ProjectFile::serialize(test::exportFixture())));
         },
         "not a JSON Canvas file: "},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make(dir.path());
        ASSERT_FALSE(path.isEmpty());
        // On a thread, so that a reader that waits shows as a failure, not as a hung test.
        auto reading =
            std::async(std::launch::async, [&path] { return CanvasImporter::importFile(path); });
        if (reading.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "the reader is waiting";
            // For the pipe, opening the other end for writing lets a blocked reader's open return,
            // and closing it at the end of this scope gives end of file; otherwise get() below
            // would keep waiting.
            QFile unblock(path);
            (void)unblock.open(QIODevice::WriteOnly);
        }
        const CanvasImporter::ImportResult result = reading.get();
        const QString *error = std::get_if<QString>(&result);
        // ASSERT leaves the whole test, so cases after an unexpected import do not run; a wrong
        // message lets the loop go on.
        ASSERT_NE(error, nullptr) << "imported";
        EXPECT_TRUE(error->startsWith(QString::fromUtf8(c.error))) << error->toStdString();
    }
}

TEST(CanvasImporterFile, ImportsAFileNamedAfterItsBaseName)
{
    const ProjectModel original = test::exportFixture();
    const QByteArray text = QByteArray::fromStdString(CanvasExporter::toCanvas(
        original, [](const NodeModel &) { return QSizeF(200, 120); }));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two dots in the name: only the last suffix may go, so the project must be called "Road
    // map.v2", not "Road map".
    const QString path = writeFile(dir.path() + QStringLiteral("/Road map.v2.canvas"), text);
    ASSERT_FALSE(path.isEmpty());

    const CanvasImporter::ImportResult result = CanvasImporter::importFile(path);
    ASSERT_TRUE(std::holds_alternative<CanvasImporter::Result>(result))
        << std::get<QString>(result).toStdString();
    const CanvasImporter::Result &imported = std::get<CanvasImporter::Result>(result);
    EXPECT_EQ(imported.project.name, QStringLiteral("Road map.v2"));
    EXPECT_EQ(imported.skipped, 0);
    // The same project as importing the text itself: the file is read whole.
    const CanvasImporter::ImportResult direct =
        CanvasImporter::import(text, QStringLiteral("Road map.v2"));
    ASSERT_TRUE(std::holds_alternative<CanvasImporter::Result>(direct));
    EXPECT_EQ(imported.project.nodes, std::get<CanvasImporter::Result>(direct).project.nodes);
    EXPECT_EQ(imported.project.commentBoxes,
              std::get<CanvasImporter::Result>(direct).project.commentBoxes);
    // Comparing with the original as well catches nodes lost in both imports alike, which the
    // comparisons above could not show.
    EXPECT_EQ(imported.project.nodes.size(), original.nodes.size());
}
