// The editor's flows on their own: saving with the exit question (ProjectSaveFlow) and the
// timing of the recovery copy (RecoveryCopyScheduler), over a document and a bare screen.

#include "editor/editor_document.h"
#include "editor/project_save_flow.h"
#include "editor/recovery_copy_scheduler.h"
#include "model/project_file.h"
#include "platform/services.h"
#include "shell/delays.h"
#include "shell/navigator.h"
#include "store/key_value_store.h"
#include "store/node_store.h"
#include "store/recovery_copies.h"

#include "app/editor_fixture.h"
#include "support/app/app_test.h"
#include "support/app/fake_file_dialogs.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <variant>

using namespace nodara;
using namespace nodara::test;

namespace {

// The one string serves as id and title alike, so a list of ids read back from a file can be
// compared with the names used in a test.
NodeModel makeNode(const QString &id)
{
    NodeModel n;
    n.setId(id);
    n.setTitle(id);
    n.setPosition({100, 100});
    return n;
}

// Gives the ids in the order of the file. A file that can't be read gives one marker entry instead
// of an empty list, so it can't be mistaken for a project without nodes.
QList<QString> idsIn(const QString &path)
{
    // The result is kept in a local because get_if returns a pointer into it.
    const ProjectFile::ReadResult read = ProjectFile::read(path);
    const auto *project = std::get_if<ProjectModel>(&read);
    if (!project)
        return {QStringLiteral("<unreadable>")};
    QList<QString> ids;
    for (const NodeModel &n : project->nodes)
        ids.append(n.id());
    return ids;
}

// A document of one node on a screen of its own, with both flows wired to a log of what they
// report, as the editor screen wires them.
class EditorFlowsTest : public EditorTest {
protected:
    // The order matters: the fake dialogs are in place before a flow can ask for a file, and the
    // document is loaded before the flows exist, so they see nothing of the load. The log then
    // starts empty.
    void SetUp() override
    {
        AppTest::SetUp();
        Services::setFileDialogs(&m_dialogs);
        m_document = &ownDocument();
        m_project = ProjectModel::create(QStringLiteral("Flows"));
        m_project.nodes = {makeNode(QStringLiteral("a"))};
        m_document->load(m_project);

        Navigator &nav = bareNavigator();
        m_screen = new QWidget;
        nav.replaceAll(m_screen);
        // Both flows share this callback. It reads m_project when it is called, so a file path
        // that a test sets after SetUp still counts.
        const auto record = [this] { return m_document->applyTo(m_project); };
        m_flow = new ProjectSaveFlow(*m_document, record, m_screen);
        m_recovery = new RecoveryCopyScheduler(*m_document, record, m_screen);
        // The screen is the context of the connections, so they end with it and nothing is logged
        // once TearDown has destroyed it.
        QObject::connect(m_flow, &ProjectSaveFlow::savingChanged, m_screen, [this](bool saving) {
            m_log.append(saving ? QStringLiteral("saving") : QStringLiteral("not saving"));
        });
        // The signal is a template parameter, so one helper takes signals of different signatures;
        // the slot ignores their arguments. The name is captured as a bare pointer, which holds
        // because string literals are passed.
        const auto log = [this](ProjectSaveFlow *flow, auto signal, const char *name) {
            QObject::connect(flow, signal, m_screen,
                             [this, name] { m_log.append(QString::fromLatin1(name)); });
        };
        log(m_flow, &ProjectSaveFlow::fileWritten, "written");
        log(m_flow, &ProjectSaveFlow::saveEnded, "ended");
        log(m_flow, &ProjectSaveFlow::changesDropped, "dropped");
        log(m_flow, &ProjectSaveFlow::leaveRequested, "leave");
    }
    void TearDown() override
    {
        // The screen and the flows on it go before the document they follow.
        m_root.reset();
        AppTest::TearDown();
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Clicks the exit question's answer.
    void answer(const QString &text)
    {
        QPushButton *button = topDialogAction(navigator(), text);
        // ASSERT leaves only this helper. The test itself goes on, with the failure recorded.
        ASSERT_NE(button, nullptr) << text.toStdString();
        button->click();
    }
    // Turns the event loop until no delay is pending. Work that a delay hands on may still be
    // running then, which is why the tests of the copy also wait for the file itself.
    void waitForPauses()
    {
        ASSERT_TRUE(waitFor([] { return Delays::pendingCount() == 0; }));
    }
    // Needs m_project.filePath to be set, since the path of the copy is made from the project's id
    // and its file.
    QString copyPath()
    {
        return RecoveryCopies(store().folder()).copyPath(m_project.id, *m_project.filePath);
    }

    FakeFileDialogs m_dialogs;
    EditorDocument *m_document = nullptr;
    ProjectModel m_project;
    QWidget *m_screen = nullptr;
    // Both flows are made with m_screen as parent, so these pointers are valid only until TearDown
    // resets m_root.
    ProjectSaveFlow *m_flow = nullptr;
    RecoveryCopyScheduler *m_recovery = nullptr;
    QStringList m_log;
};

// ---- ProjectSaveFlow

TEST_F(EditorFlowsTest, TheExitQuestionsAnswersSaveDropOrLeaveInTheirOrder)
{
    struct Case {
        const char *name;
        const char *answer;
        // The file dialog's answer: a file name, or cancelled.
        std::optional<QString> file;
        // The whole log expected for the case, so a missing, extra or misplaced report fails it.
        QStringList reported;
        bool written;
    };
    // The file is written while the flow still counts as saving, and the end is reported only
    // after the flag is down.
    const QStringList saved{QStringLiteral("saving"), QStringLiteral("written"),
                            QStringLiteral("not saving"), QStringLiteral("ended")};
    // A cancelled file dialog runs through the same start and end, just without a written file.
    const QStringList cancelled{QStringLiteral("saving"), QStringLiteral("not saving"),
                                QStringLiteral("ended")};
    const Case cases[] = {
        {"exit without saving",
         "Exit without Saving",
         QStringLiteral("x.nodx"),
         {QStringLiteral("dropped"), QStringLiteral("leave")},
         false},
        // Leaves once the save ended, saved or not.
        {"save and exit", "Save and Exit", QStringLiteral("saved.nodx"),
         saved + QStringList{QStringLiteral("leave")}, true},
        {"save and exit, cancelled", "Save and Exit", std::nullopt,
         cancelled + QStringList{QStringLiteral("leave")}, false},
        {"cancel", "Cancel", QStringLiteral("x.nodx"), {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        // The edit gives the question something to lose. The fixture only logs fileWritten and
        // leaves m_project without a path, so the cancelled round after the saved one still gets
        // to the file dialog.
        m_document->addNode(makeNode(QStringLiteral("unsaved")));
        m_dialogs.answer = c.file ? std::optional<QString>(path(*c.file)) : std::nullopt;
        m_flow->askBeforeLeaving();
        answer(QString::fromLatin1(c.answer));
        waitForPauses();
        EXPECT_FALSE(navigator().isDialogOpen());
        EXPECT_EQ(m_log, c.reported);
        // Only a written file clears the modified state; dropping the changes reports them as
        // dropped but leaves the document modified.
        EXPECT_EQ(m_document->isModified(), !c.written);
        if (c.written) {
            EXPECT_EQ(idsIn(path(*c.file)),
                      (QList<QString>{QStringLiteral("a"), QStringLiteral("unsaved")}));
        }
        // Takes the node out again, so the next round adds a single "unsaved" to the lone "a" and
        // the expected ids hold.
        m_document->history().undo();
    }
}

// No edit is made here, yet the question is expected in all rounds: askBeforeClosingWindow asks
// whenever it is called. Unlike askBeforeLeaving, which leaves even after a cancelled save, it
// must keep the window open when the save was cancelled.
TEST_F(EditorFlowsTest, ClosingTheWindowQuitsOnlyAfterAnAnswerThatLetsGo)
{
    struct Case {
        const char *name;
        const char *answer;
        std::optional<QString> file;
        bool quits;
    };
    const Case cases[] = {
        {"exit without saving", "Exit without Saving", std::nullopt, true},
        {"saved", "Save and Exit", QStringLiteral("closing.nodx"), true},
        {"save cancelled", "Save and Exit", std::nullopt, false},
        {"cancel", "Cancel", QStringLiteral("closing.nodx"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        m_dialogs.answer = c.file ? std::optional<QString>(path(*c.file)) : std::nullopt;
        bool quit = false;
        // The callback refers to a local of this round, so the pauses have to run out below before
        // the round ends.
        m_flow->askBeforeClosingWindow([this, &quit] {
            quit = true;
            m_log.append(QStringLiteral("quit"));
        });
        answer(QString::fromLatin1(c.answer));
        waitForPauses();
        EXPECT_EQ(quit, c.quits);
        // The window never goes to the dashboard, and quits after the save ended.
        EXPECT_FALSE(m_log.contains(QStringLiteral("leave")));
        // Applies to the saved case: "quit" has to come after "written" and "ended", or the
        // program could go before the save is over.
        if (quit && c.file) {
            EXPECT_EQ(m_log.constLast(), QStringLiteral("quit"));
        }
        EXPECT_FALSE(navigator().isDialogOpen());
    }
}

TEST_F(EditorFlowsTest, ASaveAskedForWhileOneRunsIsThatSave)
{
    m_project.filePath = path(QStringLiteral("once.nodx"));
    m_flow->save();
    // Checked before the event loop turns, so save() must raise the flag itself. That flag is what
    // lets the second call below be recognised as the same save.
    EXPECT_TRUE(m_flow->isSaving());
    m_flow->save();
    waitForPauses();
    EXPECT_FALSE(m_flow->isSaving());
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("saving"), QStringLiteral("written"),
                                  QStringLiteral("not saving"), QStringLiteral("ended")}));
    EXPECT_TRUE(m_dialogs.requests.isEmpty()) << "a project with a file is written there";
}

// ---- RecoveryCopyScheduler

TEST_F(EditorFlowsTest, TheCopyHoldsTheLatestEditsOnceStartedAndGoesWhenNothingIsUnsaved)
{
    m_project.filePath = path(QStringLiteral("map.nodx"));
    // The write returns an error or nothing, so nullopt means success. The file now holds "a", the
    // state the undos at the end return to.
    ASSERT_EQ(ProjectFile::write(*m_project.filePath, m_project), std::nullopt);

    // Before the project is loaded into the screen, changes are not the user's.
    m_document->addNode(makeNode(QStringLiteral("early")));
    // Without start() an edit must not even schedule a write.
    EXPECT_EQ(Delays::pendingCount(), 0);
    m_document->history().undo();

    m_recovery->start();
    m_document->addNode(makeNode(QStringLiteral("b")));
    m_document->addNode(makeNode(QStringLiteral("c")));
    EXPECT_EQ(Delays::pendingCount(), 1) << "edits within the delay share one write";
    waitForPauses();
    ASSERT_TRUE(waitFor([this] { return QFile::exists(copyPath()); }));
    // A copy that can't be read yet yields the marker from idsIn, which doesn't match, so the wait
    // simply tries again.
    EXPECT_TRUE(waitFor([this] {
        return idsIn(copyPath()) ==
               QList<QString>{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    }));

    // Undone back to the saved state: the file holds everything again.
    m_document->history().undo();
    // The first undo leaves "a" and "b", still unsaved; only the second one reaches the saved
    // state, where the copy has to go.
    m_document->history().undo();
    EXPECT_TRUE(waitFor([this] { return !QFile::exists(copyPath()); }));
}

TEST_F(EditorFlowsTest, DroppedChangesTakeTheCopyAndNoMoreAreWritten)
{
    m_project.filePath = path(QStringLiteral("map.nodx"));
    m_recovery->start();
    m_document->addNode(makeNode(QStringLiteral("b")));
    // Writes without waiting for the delay that the edit started, so the copy can be checked on
    // the next line with no wait.
    m_recovery->writeNow();
    ASSERT_TRUE(QFile::exists(copyPath())) << "written before returning";

    m_recovery->drop();
    m_document->addNode(makeNode(QStringLiteral("c")));
    // After drop() neither the delay of a new edit nor a direct request may bring the copy back.
    m_recovery->writeNow();
    waitForPauses();
    EXPECT_TRUE(waitFor([this] { return !QFile::exists(copyPath()); }));
}

TEST_F(EditorFlowsTest, AProjectWithoutAFileHasNoCopy)
{
    m_recovery->start();
    m_document->addNode(makeNode(QStringLiteral("b")));
    m_recovery->writeNow();
    waitForPauses();
    // The folder is searched because copyPath() can't be used without a file path. A folder that
    // was never made is as good as an empty one.
    const QDir copies(RecoveryCopies(store().folder()).folder());
    EXPECT_TRUE(!copies.exists() || copies.isEmpty());
}

} // namespace
