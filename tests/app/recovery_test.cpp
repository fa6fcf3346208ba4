// Unsaved work survives: the recovery copy kept while the editor has unsaved changes, the
// question on opening a project that has one, and closing the window with unsaved changes.

#include "dashboard/project_operations.h"
#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "editor/top_bar.h"
#include "model/project_file.h"
#include "shell/alert_dialog.h"
#include "shell/delays.h"
#include "shell/route_names.h"
#include "store/key_value_store.h"
#include "store/recovery_copies.h"
#include "store/store_keys.h"
#include "window_close_guard.h"

#include "app/dashboard_fixture.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <variant>

using namespace nodara;
using namespace nodara::test;

namespace {

NodeModel node(const QString &id)
{
    NodeModel n;
    n.setId(id);
    n.setTitle(QStringLiteral("Node ") + id);
    n.setPosition({100, 100});
    return n;
}

// Keeps the order of the list, so comparisons also notice nodes that changed places.
QList<QString> nodeIds(const QList<NodeModel> &nodes)
{
    QList<QString> ids;
    for (const NodeModel &n : nodes)
        ids.append(n.id());
    return ids;
}

// An unreadable file gives a marker entry, which equals none of the expected lists, the empty one
// included.
QList<QString> idsInFile(const QString &path)
{
    const ProjectFile::ReadResult read = ProjectFile::read(path);
    const auto *project = std::get_if<ProjectModel>(&read);
    return project ? nodeIds(project->nodes) : QList<QString>{QStringLiteral("<unreadable>")};
}

const QList<QString> kSavedIds{QStringLiteral("a"), QStringLiteral("b")};
// What the project holds after the node "new" was added to the saved two; added nodes go to the
// end of the list.
const QList<QString> kEditedIds{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("new")};

// Carries the steps the tests share. savedProject() writes the file, openEditor() opens it and
// sets m_editor, and editAndWaitForCopy() and the later steps work on that editor, so they are
// called in this order. Tests that reach the editor through the dashboard leave m_editor null and
// ask the navigator instead.
class RecoveryTest : public DashboardTest {
protected:
    // A library project saved to its file an hour ago; `folder` is made for the file.
    ProjectModel savedProject(const QString &folder = {})
    {
        ProjectModel p = project(QStringLiteral("Road Map"));
        p.nodes = {node(QStringLiteral("a")), node(QStringLiteral("b"))};
        if (!folder.isEmpty()) {
            // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
            // value.
            EXPECT_TRUE(QDir(m_files.path()).mkpath(folder));
        }
        p.filePath = filePath(folder.isEmpty() ? QStringLiteral("map.nodx")
                                               : folder + QStringLiteral("/map.nodx"));
        EXPECT_EQ(ProjectFile::write(*p.filePath, p), std::nullopt);
        // The age leaves room on both sides: a copy written now is newer than the file, and one
        // set back two hours is older.
        setModified(*p.filePath, QDateTime::currentDateTime().addSecs(-3600));
        return p;
    }

    // The time can only be set on an open file. ReadWrite opens it without emptying it, so the
    // content survives.
    static void setModified(const QString &path, const QDateTime &time)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // Depends on the id and the file path together, so the project must have a path.
    QString copyOf(const ProjectModel &p)
    {
        return RecoveryCopies(store().folder()).copyPath(p.id, *p.filePath);
    }

    // The dashboard with the project in the library, then the editor on it.
    MainScreen &openEditor(const ProjectModel &p)
    {
        openDashboard({p});
        m_editor = qobject_cast<MainScreen *>(
            navigator().replaceAll(routes::editor, QVariant::fromValue(p)));
        // Waiting for the initialized project matters because edits made before that are not taken
        // as the user's and would start no copy.
        EXPECT_TRUE(waitFor([this] { return m_editor && m_editor->isProjectInitialized(); }));
        return *m_editor;
    }

    // Adds the node "new" and waits for the copy that holds it.
    void editAndWaitForCopy(const ProjectModel &p)
    {
        m_editor->document()->addNode(node(QStringLiteral("new")));
        ASSERT_TRUE(waitFor([&] { return QFile::exists(copyOf(p)); }));
        EXPECT_EQ(idsInFile(copyOf(p)), kEditedIds);
    }

    // Removals run on the editor's worker after what it has under way.
    bool copyGone(const ProjectModel &p)
    {
        // The wait is part of the answer: false means the copy was still there when the time ran
        // out. The caller decides how to report that.
        return waitFor([&] { return !QFile::exists(copyOf(p)); });
    }

    void waitForQuiet()
    {
        // Holds once no save runs and no delay is pending. A destroyed editor counts as quiet, so
        // this also works after the user has left the editor.
        ASSERT_TRUE(waitFor([this] {
            return (!m_editor || !m_editor->isSaving()) && Delays::pendingCount() == 0;
        }));
    }

    QPushButton *dialogButton(const QString &text) { return topDialogAction(navigator(), text); }

    // Empty when no dialog is open or the top one is of another type, so a wait can poll it until
    // the expected question appears.
    QString topDialogTitle()
    {
        auto *dialog = qobject_cast<AlertDialog *>(navigator().topDialog());
        return dialog ? dialog->titleLabel()->text() : QString();
    }

    // Turns null when the editor is destroyed, which is how the tests notice that the user has
    // left it.
    QPointer<MainScreen> m_editor;
};

// The copy while editing.

TEST_F(RecoveryTest, AnEditReachesTheCopyAndASaveRemovesIt)
{
    const ProjectModel p = savedProject();
    MainScreen &editor = openEditor(p);
    // Opening a project is no edit and must leave no copy behind.
    EXPECT_FALSE(QFile::exists(copyOf(p)));

    editAndWaitForCopy(p);
    // The project file is left alone until the user saves.
    EXPECT_EQ(idsInFile(*p.filePath), kSavedIds);

    editor.saveProject();
    // The save has to be over before the file is read. The removal of the copy may come later
    // still, so copyGone() waits for it separately.
    waitForQuiet();
    EXPECT_EQ(idsInFile(*p.filePath), kEditedIds);
    EXPECT_TRUE(copyGone(p));

    // Edits after the save are kept again.
    editor.document()->deleteNode(QStringLiteral("a"));
    // Shows that the save did not end the copying. The expected ids come from the edited list a,
    // b, new without "a".
    ASSERT_TRUE(waitFor([&] { return QFile::exists(copyOf(p)); }));
    EXPECT_EQ(idsInFile(copyOf(p)), (QList<QString>{QStringLiteral("b"), QStringLiteral("new")}));
}

TEST_F(RecoveryTest, UndoingBackToTheSavedStateRemovesTheCopy)
{
    const ProjectModel p = savedProject();
    MainScreen &editor = openEditor(p);
    editAndWaitForCopy(p);

    // One undo is enough, since editAndWaitForCopy() made a single edit.
    editor.document()->history().undo();
    EXPECT_TRUE(copyGone(p));
}

TEST_F(RecoveryTest, ExitWithoutSavingRemovesTheCopyForGood)
{
    const ProjectModel p = savedProject();
    MainScreen &editor = openEditor(p);
    editAndWaitForCopy(p);
    // An edit whose write is still due when the user leaves.
    editor.document()->deleteNode(QStringLiteral("b"));

    editor.handleExit();
    QTest::mouseClick(dialogButton(QStringLiteral("Exit without Saving")), Qt::LeftButton);
    // From here on the reference to the editor is dangling, so the rest uses only the project and
    // m_editor.
    ASSERT_TRUE(waitFor([this] { return m_editor.isNull(); }));
    waitForQuiet();

    // The editor is gone, and with it the worker: nothing can bring the copy back.
    EXPECT_FALSE(QFile::exists(copyOf(p)));
    EXPECT_EQ(idsInFile(*p.filePath), kSavedIds);
}

// Closing the window.

struct CloseCase {
    const char *name;
    bool edited;
    // The answer to the exit question; empty when none is expected.
    const char *answer;
    // The folder of the project file is deleted before the save, so there is nowhere to write.
    bool saveFails;
    bool windowCloses;
    bool copyStays;
    // Left empty for the failing save, where the file is gone and is not read.
    QList<QString> fileIds;
};

TEST_F(RecoveryTest, ClosingTheWindowAsksWhileThereAreUnsavedChanges)
{
    const CloseCase cases[] = {
        {"no changes", false, "", false, true, false, kSavedIds},
        {"cancel", true, "Cancel", false, false, true, kSavedIds},
        {"exit without saving", true, "Exit without Saving", false, true, false, kSavedIds},
        {"save and exit", true, "Save and Exit", false, true, false, kEditedIds},
        {"save and exit, the save fails", true, "Save and Exit", true, false, true, {}},
    };
    for (const CloseCase &c : cases) {
        SCOPED_TRACE(c.name);
        // "save and exit" becomes "save-and-exit". With a folder per case, the removal for the
        // failing save takes only that project's file.
        const QString folder = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-'));
        const ProjectModel p = savedProject(folder);
        openEditor(p);
        WindowCloseGuard guard;
        guard.watch(m_root.get());
        if (c.edited)
            editAndWaitForCopy(p);
        if (c.saveFails) {
            // Done only after the edit has reached the copy. The copy lies in the store's folder,
            // so it is expected to outlive this and still hold the work.
            ASSERT_TRUE(QDir(filePath(folder)).removeRecursively());
        }

        m_root->close();
        // An empty answer means no question is expected: with nothing unsaved the window has to
        // close on its own.
        if (*c.answer) {
            EXPECT_TRUE(m_root->isVisible()) << "closed before the answer";
            EXPECT_EQ(topDialogTitle(), QStringLiteral("Save your work?"));
            QPushButton *answer = dialogButton(QString::fromLatin1(c.answer));
            ASSERT_NE(answer, nullptr);
            QTest::mouseClick(answer, Qt::LeftButton);
        }
        waitForQuiet();

        // The guard refuses a close by keeping the window visible, so visibility tells whether it
        // was let go.
        EXPECT_EQ(!m_root->isVisible(), c.windowCloses);
        if (!c.windowCloses) {
            // The editor stays as it was, with the work unsaved.
            EXPECT_FALSE(navigator().isDialogOpen());
            ASSERT_FALSE(m_editor.isNull());
            EXPECT_TRUE(m_editor->document()->isModified());
        }
        if (c.copyStays) {
            // A kept copy can be checked at once because all is quiet by now; a removed one may
            // need a moment and is waited for.
            EXPECT_TRUE(QFile::exists(copyOf(p)));
        } else {
            EXPECT_TRUE(copyGone(p));
        }
        if (c.saveFails) {
            ASSERT_FALSE(m_banners.isEmpty());
            EXPECT_TRUE(m_banners.last().message.startsWith(QStringLiteral("Save failed: ")));
        } else {
            EXPECT_EQ(idsInFile(*p.filePath), c.fileIds);
        }
        // Gives the next case a fresh window, store and editor. The calls stay balanced, as the
        // framework runs SetUp before the first round and TearDown after the last.
        TearDown();
        SetUp();
    }
}

TEST_F(RecoveryTest, ALogoutWritesTheCopyAtOnce)
{
    const ProjectModel p = savedProject();
    MainScreen &editor = openEditor(p);
    WindowCloseGuard guard;
    editor.document()->addNode(node(QStringLiteral("new")));

    // No turn of the event loop: the worker and the delay have no chance to run.
    guard.commitData();
    // Read without any wait, so commitData() must have finished the write before it returned. The
    // guard was not told to watch a window here; it has to reach the open editor by itself.
    EXPECT_EQ(idsInFile(copyOf(p)), kEditedIds);
}

// Opening a project that has a copy.

struct OpenCase {
    const char *name;
    // Age is meant relative to the project file, which savedProject() dates an hour back.
    enum Copy { newer, stale, unreadable } copy;
    // The answer to "Restore unsaved changes?"; empty when the question is not expected.
    const char *answer;
    QList<QString> editorIds;
    bool modified;
    // A restored copy stays, because the work in it is still unsaved; in the other cases it has to
    // be gone.
    bool copyStays;
};

TEST_F(RecoveryTest, OpeningOffersANewerCopyBack)
{
    const OpenCase cases[] = {
        {"restore", OpenCase::newer, "Restore", kEditedIds, true, true},
        {"discard", OpenCase::newer, "Discard", kSavedIds, false, false},
        {"stale copy", OpenCase::stale, "", kSavedIds, false, false},
        {"unreadable copy", OpenCase::unreadable, "", kSavedIds, false, false},
    };
    for (const OpenCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectModel p = savedProject();
        ProjectModel unsaved = p;
        unsaved.nodes.append(node(QStringLiteral("new")));
        const QString copy = copyOf(p);
        // Written straight to its place without an editor, so its time is now and it is newer than
        // the file.
        ASSERT_EQ(RecoveryCopies::writeFile(copy, unsaved), std::nullopt);
        // Leaves JSON that breaks off after the first key. The file object closes at the end of
        // this block, so the text is on disk before the project is opened.
        if (c.copy == OpenCase::unreadable) {
            QFile file(copy);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("{\"id\": ");
        }
        // Two hours back against one hour for the file makes the copy the older of the two, so the
        // file wins without a question.
        if (c.copy == OpenCase::stale)
            setModified(copy, QDateTime::currentDateTime().addSecs(-7200));
        HomeScreen &home = openDashboard({p});
        // Taken once the dashboard is up, so the comparison at the end sees only what opening and
        // restoring did.
        const QString storedLibrary = *store().text(keys::projects);

        ProjectOperations(&home).openProject(p);
        if (*c.answer) {
            // After the busy indicator.
            ASSERT_TRUE(waitFor([this] {
                return topDialogTitle() == QStringLiteral("Restore unsaved changes?");
            }));
            const QList<QLabel *> labels = navigator().topDialog()->findChildren<QLabel *>();
            EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
                return label->text().contains(QStringLiteral("\"Road Map\""));
            }));
            ASSERT_NE(dialogButton(QStringLiteral("Discard")), nullptr);
            QTest::mouseClick(dialogButton(QString::fromLatin1(c.answer)), Qt::LeftButton);
        }
        // Waited for in all cases: with or without a question, opening has to end in an editor
        // with the project loaded.
        ASSERT_TRUE(waitFor([this] {
            auto *editor = qobject_cast<MainScreen *>(navigator().currentScreen());
            return editor && editor->isProjectInitialized();
        }));
        auto *editor = qobject_cast<MainScreen *>(navigator().currentScreen());
        EXPECT_EQ(nodeIds(editor->document()->nodes()), c.editorIds);
        EXPECT_EQ(editor->document()->isModified(), c.modified);
        EXPECT_EQ(editor->topBar()->isUnsaved(), c.modified);
        // A restored project must still point to its own file and not to the copy, or the next
        // save would go to the wrong place.
        EXPECT_EQ(editor->project().filePath, p.filePath);
        // Checked without a wait, so a discarded or useless copy must be gone by the time the
        // editor is ready.
        EXPECT_EQ(QFile::exists(copy), c.copyStays);
        if (c.copy == OpenCase::unreadable) {
            // An unreadable copy is set aside under a new name instead of being deleted.
            EXPECT_TRUE(QFile::exists(copy + QStringLiteral(".unreadable")));
        }
        // Restoring changes neither the file nor the library until the user saves.
        EXPECT_EQ(idsInFile(*p.filePath), kSavedIds);
        EXPECT_EQ(*store().text(keys::projects), storedLibrary);
        TearDown();
        SetUp();
    }
}

TEST_F(RecoveryTest, ImportingAFileWithANewerCopyOffersItBack)
{
    const ProjectModel p = savedProject();
    ProjectModel unsaved = p;
    unsaved.nodes.append(node(QStringLiteral("new")));
    ASSERT_EQ(RecoveryCopies::writeFile(copyOf(p), unsaved), std::nullopt);
    // The library is empty here, so the project can only come in through the file chosen below.
    HomeScreen &home = openDashboard();

    m_dialogs.answer = *p.filePath;
    ProjectOperations(&home).importProject();
    // The copy lies under the path made from the project's id and file, so it is found only if the
    // import keeps both.
    ASSERT_TRUE(waitFor([this] { return dialogButton(QStringLiteral("Restore")) != nullptr; }));
    QTest::mouseClick(dialogButton(QStringLiteral("Restore")), Qt::LeftButton);

    ASSERT_TRUE(waitFor([this] {
        auto *editor = qobject_cast<MainScreen *>(navigator().currentScreen());
        return editor && editor->isProjectInitialized();
    }));
    auto *editor = qobject_cast<MainScreen *>(navigator().currentScreen());
    EXPECT_EQ(nodeIds(editor->document()->nodes()), kEditedIds);
    EXPECT_TRUE(editor->document()->isModified());
}

} // namespace
