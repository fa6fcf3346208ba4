/*
 * Tests how recovery copies are named, judged against the saved project file and written, first
 * through RecoveryCopies directly and then through RecoveryCopyWriter, whose requests are waited
 * for before the result is read. The fixture gives each test its own temporary folder, with the
 * store in a subfolder and project files beside it. Tests ask copyPath where a copy belongs, plant
 * bytes there or have them written, and compare the outcome with the serialised project.
 */
#include "store/recovery_copies.h"
#include "store/recovery_copy_writer.h"

#include "model/project_file.h"
#include "support/node_fixtures.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <variant>

using namespace nodara;
using namespace nodara::test;

namespace {

// Replaces the id that create gave, so that a test can ask copyPath for the same id the serialised
// project carries. A readable copy holding a different id is treated as unreadable by check.
ProjectModel projectWith(int nodeCount, const QString &id = QStringLiteral("project-1"))
{
    ProjectModel project = ProjectModel::create(QStringLiteral("Plan"));
    project.id = id;
    for (int i = 0; i < nodeCount; ++i)
        project.nodes.append(titledNode(QStringLiteral("Node %1").arg(i)));
    return project;
}

// A file that cannot be opened gives the same empty array as an empty file, so a missing copy
// shows up as a mismatch with the expected bytes.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent folder is made first because QFile does not create folders. The file is closed on
// return, so a modification time set afterwards is not overwritten by a late flush.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns void because the ASSERT macros leave the function with a plain return. A failure here
// ends this helper and marks the test as failed, but the calling test goes on.
void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    // ReadWrite keeps the contents, whereas WriteOnly alone would truncate the file whose time is
    // being set.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

QByteArray bytesOf(const ProjectModel &project)
{
    return QByteArray::fromStdString(ProjectFile::serialize(project));
}

class RecoveryCopiesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Must stay declared before m_copies, whose initialiser calls filePath on it; members are
    // initialised in the order of declaration.
    QTemporaryDir m_dir;
    RecoveryCopies m_copies{m_dir.filePath(QStringLiteral("store"))};
};

TEST_F(RecoveryCopiesTest, ACopyIsNamedByTheProjectAndItsFileTogether)
{
    const QString a = path(QStringLiteral("a.nodx"));
    const QString b = path(QStringLiteral("b.nodx"));
    // Neither project file is created, so a name must be available for a path with nothing on
    // disk.
    const QString copy = m_copies.copyPath(QStringLiteral("p"), a);
    EXPECT_TRUE(copy.startsWith(m_dir.filePath(QStringLiteral("store/recovery/"))));
    EXPECT_TRUE(copy.endsWith(QStringLiteral(".nodx")));

    // Two files of one project, and one file named for two projects, never share a copy.
    EXPECT_NE(copy, m_copies.copyPath(QStringLiteral("p"), b));
    EXPECT_NE(copy, m_copies.copyPath(QStringLiteral("q"), a));
    // The id and the path do not run into each other.
    EXPECT_NE(m_copies.copyPath(QStringLiteral("ab"), QStringLiteral("/c")),
              m_copies.copyPath(QStringLiteral("a"), QStringLiteral("b/c")));
    // One file however its path is written.
    EXPECT_EQ(copy, m_copies.copyPath(QStringLiteral("p"),
                                      m_dir.path() + QStringLiteral("/sub/../a.nodx")));
}

// What opening finds, by the age of the copy against its file and by its content.
TEST_F(RecoveryCopiesTest, CheckKeepsOnlyReadableCopiesNewerThanTheFile)
{
    // What is planted at the copy's path: the saved project with one more node, JSON cut off in
    // the middle, or a well-formed project with another id.
    enum class Content { project, garbage, otherProject };
    struct Case {
        const char *name;
        Content content;
        int copyAgeSeconds; // against the file's time
        bool fileExists;
        RecoveryCopies::Found::Kind kind;
        bool copyStays;
        // The copy leaves its own path but its bytes live on at setAsidePath. With copyStays also
        // false and this false, check simply leaves nothing at the copy's path.
        bool setAside;
    };
    using Kind = RecoveryCopies::Found::Kind;
    // Equal times count as not newer. Without the project file even a copy dated 60 seconds before
    // it is offered. Age is judged before content: stale garbage gives none, not unreadable.
    const Case cases[] = {
        {"newer", Content::project, 60, true, Kind::newer, true, false},
        {"older", Content::project, -60, true, Kind::none, false, false},
        {"as old as the file", Content::project, 0, true, Kind::none, false, false},
        {"file gone", Content::project, -60, false, Kind::newer, true, false},
        {"garbage", Content::garbage, 60, true, Kind::unreadable, false, true},
        {"another project", Content::otherProject, 60, true, Kind::unreadable, false, true},
        {"stale garbage", Content::garbage, -60, true, Kind::none, false, false},
    };
    // An hour back, so that copies dated 60 seconds to either side still lie in the past.
    const QDateTime fileTime = QDateTime::currentDateTime().addSecs(-3600);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectModel saved = projectWith(1);
        // All cases share one project id and one folder, so a file name of its own is what gives
        // each case a separate copy.
        const QString file = path(QString::fromLatin1(c.name) + QStringLiteral(".nodx"));
        ASSERT_EQ(ProjectFile::write(file, saved), std::nullopt);
        setModified(file, fileTime);

        // Two nodes against the one in the file, so the comparison of nodes below tells the copy's
        // content from the saved one.
        ProjectModel unsaved = saved;
        unsaved.nodes.append(titledNode(QStringLiteral("unsaved")));
        const QByteArray bytes = c.content == Content::project ? bytesOf(unsaved)
                                 : c.content == Content::garbage
                                     ? QByteArray("{\"id\": \"project-1\", \"nodes\": [")
                                     : bytesOf(projectWith(2, QStringLiteral("other")));
        const QString copy = m_copies.copyPath(saved.id, file);
        ASSERT_TRUE(writeBytes(copy, bytes));
        // Set after the bytes are written, since writing would move the modification time to the
        // present.
        setModified(copy, fileTime.addSecs(c.copyAgeSeconds));
        if (!c.fileExists) {
            ASSERT_TRUE(QFile::remove(file));
        }

        const RecoveryCopies::Found found = m_copies.check(saved.id, file);

        EXPECT_EQ(found.kind, c.kind);
        EXPECT_EQ(QFile::exists(copy), c.copyStays);
        if (c.kind == Kind::newer) {
            EXPECT_EQ(found.project.nodes, unsaved.nodes);
            EXPECT_EQ(found.writtenAt, fileTime.addSecs(c.copyAgeSeconds));
        }
        if (c.setAside) {
            EXPECT_FALSE(found.error.isEmpty());
            EXPECT_TRUE(found.setAsidePath.endsWith(QStringLiteral(".unreadable")));
            // Kept byte for byte, for the user to look at.
            EXPECT_EQ(readAll(found.setAsidePath), bytes);
            // Set aside once: the next opening finds nothing.
            EXPECT_EQ(m_copies.check(saved.id, file).kind, Kind::none);
        }
    }
}

TEST_F(RecoveryCopiesTest, ASecondUnreadableCopyDoesNotReplaceTheFirst)
{
    // This file is never written, so the age of the copies does not matter and no times need to be
    // set.
    const QString file = path(QStringLiteral("map.nodx"));
    const QString copy = m_copies.copyPath(QStringLiteral("p"), file);
    ASSERT_TRUE(writeBytes(copy, "first"));
    const QString first = m_copies.check(QStringLiteral("p"), file).setAsidePath;
    ASSERT_TRUE(writeBytes(copy, "second"));
    const QString second = m_copies.check(QStringLiteral("p"), file).setAsidePath;

    // Both copies came from the same path, so the set-aside name cannot depend on that path alone.
    EXPECT_NE(first, second);
    EXPECT_EQ(readAll(first), "first");
    EXPECT_EQ(readAll(second), "second");
}

TEST_F(RecoveryCopiesTest, WriteFileMakesTheFolderAndReplacesTheOldCopy)
{
    const QString copy = m_copies.copyPath(QStringLiteral("p"), path(QStringLiteral("m.nodx")));
    const ProjectModel older = projectWith(1);
    const ProjectModel newer = projectWith(2);
    // Nothing in this test creates the store's folder beforehand; std::nullopt means success, and
    // an error is returned otherwise.
    ASSERT_EQ(RecoveryCopies::writeFile(copy, older), std::nullopt);
    ASSERT_EQ(RecoveryCopies::writeFile(copy, newer), std::nullopt);
    EXPECT_EQ(readAll(copy), bytesOf(newer));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(m_copies.folder()).entryList(QDir::Files).size(), 1);

    // A plain file stands where the parent folder would have to be, so the folder cannot be made
    // and writeFile must report an error.
    const QString blocked = path(QStringLiteral("plain-file"));
    ASSERT_TRUE(writeBytes(blocked, "x"));
    EXPECT_NE(RecoveryCopies::writeFile(blocked + QStringLiteral("/copy.nodx"), older),
              std::nullopt);
}

// Adds one fixed copy path whose id matches the default id of projectWith. The project file
// map.nodx is never created, as the writer is given only the copy's path.
class RecoveryCopyWriterTest : public RecoveryCopiesTest {
protected:
    QString copyPath() const
    {
        return m_copies.copyPath(QStringLiteral("project-1"), path(QStringLiteral("map.nodx")));
    }
};

TEST_F(RecoveryCopyWriterTest, TheNewestRequestIsWhatTheCopyHolds)
{
    RecoveryCopyWriter writer(copyPath());
    // With this many nodes serialising takes time, so later requests can arrive while an earlier
    // one is still being handled. Only the last state, "State 4", is checked; whether the ones
    // before it ever reach the disk is left open.
    ProjectModel project = projectWith(2000);
    for (int i = 0; i < 5; ++i) {
        project.name = QStringLiteral("State %1").arg(i);
        writer.write(project);
    }
    // Requests may still be running in the background, so the copy can be read reliably only after
    // this.
    writer.waitForDone();
    EXPECT_EQ(readAll(copyPath()), bytesOf(project));
}

TEST_F(RecoveryCopyWriterTest, ARemovalDropsTheWritesAskedForBeforeIt)
{
    RecoveryCopyWriter writer(copyPath());
    // Large enough that the removal can arrive while the write is still in progress.
    const ProjectModel big = projectWith(20000);
    // Asked for and removed at once: whether the write is queued, serialising or done, no
    // copy is left.
    for (int round = 0; round < 3; ++round) {
        writer.write(big);
        writer.remove();
        writer.waitForDone();
        EXPECT_FALSE(QFile::exists(copyPath())) << "round " << round;
    }
    // A write asked for after the removal counts again.
    const ProjectModel later = projectWith(1);
    writer.write(later);
    writer.waitForDone();
    EXPECT_EQ(readAll(copyPath()), bytesOf(later));
}

TEST_F(RecoveryCopyWriterTest, WriteNowIsDoneOnReturnAndWinsOverEarlierRequests)
{
    RecoveryCopyWriter writer(copyPath());
    writer.write(projectWith(20000));
    const ProjectModel last = projectWith(3);
    ASSERT_EQ(writer.writeNow(last), std::nullopt);
    // Read without waitForDone, because writeNow must have finished the copy by the time it
    // returns.
    EXPECT_EQ(readAll(copyPath()), bytesOf(last));
    // The second read would catch the earlier 20000-node write landing late on top of the 3-node
    // copy.
    writer.waitForDone();
    EXPECT_EQ(readAll(copyPath()), bytesOf(last));
}

} // namespace
