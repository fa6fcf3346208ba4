/*
 * Exercises the edit commands of an EditorDocument together with their undo history, on top of
 * small fixed projects. The first fixture writes a project file, reads it back and opens it behind
 * a MainScreen, so its tests can also check saving, the top bar, keyboard input and the stored
 * scratch list. The second fixture loads a bare document whose node list repeats an id, and checks
 * each command's name, reported change and step count. Both rest on one pattern: take a snapshot
 * after loading, edit, undo to the bottom and compare with the snapshot. Most tests therefore need
 * the history to be empty when they start.
 */
#include "app/editor_fixture.h"
#include "canvas/canvas_area.h"
#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "editor/node_clipboard_io.h"
#include "editor/top_bar.h"
#include "model/project_file.h"
#include "rules/node_clipboard.h"
#include "shell/alert_dialog.h"
#include "shell/navigator.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/node_store.h"
#include "store/store_keys.h"
#include "support/app/app_test.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QRegularExpression>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;
using namespace Qt::StringLiterals;

namespace {

// Title and body are derived from the id, so tests can predict texts such as "Title a" in the
// clipboard and in duplicates. Nodes made with the same id then differ only in what the caller
// passes, which is position and dependencies.
NodeModel makeNode(const QString &id, QPointF position, QList<QString> dependencies = {})
{
    NodeModel n;
    n.setId(id);
    n.setTitle(QStringLiteral("Title ") + id);
    n.setBody(QStringLiteral("Body of ") + id);
    n.setPosition(position);
    n.setColor(0xFF2196F3);
    n.setDependencies(std::move(dependencies));
    n.setTags({QStringLiteral("tag")});
    return n;
}

// The size keeps the model's default, which the comment session test later expects to be 200 by
// 100.
CommentBoxModel makeBox(const QString &id, const QString &text, QPointF position)
{
    CommentBoxModel box;
    box.id = id;
    box.text = text;
    box.position = position;
    return box;
}

// What the user can change, compared by value.
struct Content {
    QList<NodeModel> nodes;
    QList<CommentBoxModel> boxes;
    QSizeF canvasSize;
    QList<QString> tags;

    // Copies the values, so a snapshot stays as it was while the document goes on changing.
    static Content of(const EditorDocument &document)
    {
        return {document.nodes(), document.commentBoxes(), document.canvasSize(), document.tags()};
    }
    friend bool operator==(const Content &a, const Content &b)
    {
        // The order of the lists counts, so an undo that puts a node back in the wrong place makes
        // this false. Width and height are compared one by one because QSizeF's own equality is
        // approximate.
        return a.nodes == b.nodes && a.boxes == b.boxes &&
               a.canvasSize.width() == b.canvasSize.width() &&
               a.canvasSize.height() == b.canvasSize.height() && a.tags == b.tags;
    }
};

// Cuts the key and its value out and leaves the commas around them, which is enough because both
// sides of a comparison lose the same text. The pattern needs JSON without a space after the
// colon; otherwise nothing is cut and the differing times would make the comparison fail.
QByteArray withoutLastModified(QByteArray bytes)
{
    static const QRegularExpression lastModified(QStringLiteral("\"lastModified\":\"[^\"]*\""));
    return QString::fromUtf8(bytes).replace(lastModified, QString()).toUtf8();
}

// Keeps the project in three forms: the file on disk, the bytes first written to it, and the model
// read back from it. Tests open the model and compare later saves with the bytes.
class EditorDocumentTest : public EditorTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ProjectModel p = ProjectModel::create(QStringLiteral("Undo"));
        p.canvasWidth = 4000;
        p.canvasHeight = 3000;
        p.tags = {QStringLiteral("plan")};
        // Both "b" and "c" depend on "a", so deleting "a" touches a node that others refer to. The
        // fractional position of "d" has to survive writing, reading and saving unchanged.
        p.nodes = {makeNode(QStringLiteral("a"), {10, 10}),
                   makeNode(QStringLiteral("b"), {300, 10}, {QStringLiteral("a")}),
                   makeNode(QStringLiteral("c"), {600, 10}, {QStringLiteral("a")}),
                   makeNode(QStringLiteral("d"), {900.5, 400.25})};
        p.commentBoxes = {makeBox(QStringLiteral("1"), QStringLiteral("first"), {50, 600}),
                          makeBox(QStringLiteral("2"), QStringLiteral("second"), {400, 600})};
        m_file = m_dir.filePath(QStringLiteral("undo.nodx"));
        p.filePath = m_file;
        // The result of a write converts to true on failure, hence the negative assertion.
        ASSERT_FALSE(ProjectFile::write(m_file, p));
        QFile file(m_file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        m_loadedBytes = file.readAll();
        // The tests open what was read back rather than the model built above, so the comparisons
        // start from what the file really holds.
        const ProjectFile::ReadResult read = ProjectFile::read(m_file);
        ASSERT_TRUE(std::holds_alternative<ProjectModel>(read));
        m_loaded = std::get<ProjectModel>(read);
    }

    // Needed before save(), which works on the screen that was opened last. It hides the base
    // method of the same name, so the call has to be qualified.
    MainScreen &open() { return EditorTest::open(m_loaded); }

    // The spy is connected before the save starts, so an end signalled at once is counted too. A
    // failed assertion leaves only this helper; the calling test goes on.
    void save()
    {
        QSignalSpy ended(m_screen.data(), &MainScreen::saveEnded);
        m_screen->saveProject();
        ASSERT_TRUE(waitFor([&ended] { return ended.count() == 1; }));
    }

    // A file that can't be opened gives empty bytes, which then fail the caller's comparison.
    QByteArray fileBytes() const
    {
        QFile file(m_file);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Sends the key straight to the given widget, so the caller decides who receives it without
    // moving the focus.
    static void press(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(target, key, modifiers);
    }

    QString m_file;
    QByteArray m_loadedBytes;
    ProjectModel m_loaded;
};

// One row of the table below: edits to run on a freshly opened document and the number of undo
// steps they must leave.
struct Sequence {
    const char *name;
    std::function<void(EditorDocument &)> run;
    // One gesture, one command: merged typing and dialog sessions count once.
    int commands;
};

// Takes each sequence down to the loaded state, up to the edited state and down again, then saves.
// Content must match at each end, and the saved file must equal the loaded one apart from its time
// of saving.
TEST_F(EditorDocumentTest, UndoingEverySequenceRestoresTheLoadedProjectAndFile)
{
    const Sequence sequences[] = {
        {"group drag, then deleting a node others depend on, then completing",
         [](EditorDocument &d) {
             // The group move is one command for three nodes. The target of "b" lies outside the
             // 4000 by 3000 canvas; whatever position it ends up with, undo has to give back {300,
             // 10}.
             d.moveNodes({{QStringLiteral("a"), {100, 100}},
                          {QStringLiteral("b"), {-40, 9000}},
                          {QStringLiteral("c"), {500, 500}}});
             d.deleteNode(QStringLiteral("a"));
             // Edits "c" after its prerequisite "a" has gone, so the steps only come back
             // correctly when they are undone in reverse order.
             d.setNodeCompleted(QStringLiteral("c"), true);
             d.moveNode(QStringLiteral("d"), {3999, 2999});
         },
         4},
        {"typing in one box merges into one step",
         [](EditorDocument &d) {
             // Four updates share one session and make one step. With the added box and the two
             // deletions that gives the four commands expected.
             CommentBoxModel box = d.commentBoxes().at(1);
             const int session = d.startSession();
             for (const QString &text : {QStringLiteral("s"), QStringLiteral("se"),
                                         QStringLiteral("sea"), QStringLiteral("sea view")}) {
                 box.text = text;
                 d.updateCommentBox(box, session);
             }
             // The new box's id is known only from the return value, which the last deletion
             // needs.
             const QString added = d.addCommentBox({700, 700});
             d.deleteCommentBox(QStringLiteral("1"));
             d.deleteCommentBox(added);
         },
         4},
        {"dialog sessions, creating and editing",
         [](EditorDocument &d) {
             // Two sizes in one session make one step, and so do two tag lists in another. Adding,
             // replacing and deleting a node bring the count to five. Undoing the merged size step
             // must return to 4000 by 3000, not to the 3000 by 2000 in between.
             const int sizing = d.startSession();
             d.setCanvasSize({3000, 2000}, sizing);
             d.setCanvasSize({2500, 2200}, sizing);
             const int tagging = d.startSession();
             d.setTags({QStringLiteral("plan"), QStringLiteral("q3")}, tagging);
             d.setTags({QStringLiteral("q3")}, tagging);
             d.addNode(makeNode(QStringLiteral("e"), {40, 40}, {QStringLiteral("d")}));
             NodeModel edited = d.nodes().at(1);
             edited.setTitle(QStringLiteral("Renamed"));
             edited.setGoal(QStringLiteral("Ship it"));
             d.replaceNode(edited);
             d.deleteNode(QStringLiteral("e"));
         },
         5},
        {"deleting a selection, pasting, duplicating and connecting",
         [](EditorDocument &d) {
             // The copy has to be taken before the deletion, since "a" is among the deleted nodes.
             // Copying itself adds no step: the five are delete, paste, duplicate, add and
             // connect.
             const QByteArray copied = NodeClipboard::copy({d.nodes().at(0), d.nodes().at(1)}).json;
             // An id that no node has is passed over and does not stop the others from being
             // deleted.
             d.deleteNodes({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("none")});
             d.pasteNodes(copied, {2000, 2000});
             d.duplicateNodes({QStringLiteral("b"), QStringLiteral("d")});
             d.addNodes(
                 {makeNode(QStringLiteral("f"), {1, 1}), makeNode(QStringLiteral("g"), {2, 2})});
             // The prerequisite comes first and the dependent second, so here "b" gets a
             // dependency on "d".
             EXPECT_TRUE(d.addDependency(QStringLiteral("d"), QStringLiteral("b")));
         },
         5},
    };

    for (const Sequence &sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        // Each sequence opens the project afresh, which gives it the loaded content and an empty
        // history whatever the previous one did.
        MainScreen &screen = open();
        EditorDocument &document = *screen.document();
        const Content loaded = Content::of(document);
        // Loading must not alter the nodes, or the snapshot would be a different baseline from the
        // file.
        ASSERT_EQ(loaded.nodes, m_loaded.nodes);

        sequence.run(document);
        EXPECT_EQ(document.history().count(), sequence.commands);
        const Content edited = Content::of(document);
        // Without a real edit, the comparisons after undo and redo would hold for a sequence that
        // did nothing.
        EXPECT_FALSE(edited == loaded);
        EXPECT_TRUE(document.isModified());

        while (document.history().canUndo())
            document.history().undo();
        EXPECT_TRUE(Content::of(document) == loaded);
        // Nothing has been saved since loading, so the bottom of the history is the state that
        // counts as unmodified.
        EXPECT_FALSE(document.isModified());

        while (document.history().canRedo())
            document.history().redo();
        EXPECT_TRUE(Content::of(document) == edited);

        // The redo above left the edited content in place. It has to be undone again, because the
        // file written next is compared with the loaded one.
        while (document.history().canUndo())
            document.history().undo();
        save();
        EXPECT_EQ(withoutLastModified(fileBytes()), withoutLastModified(m_loadedBytes));
        // Also proves that the file was written at all: an untouched file would pass the
        // comparison above.
        EXPECT_NE(fileBytes(), m_loadedBytes) << "every save sets lastModified";
        // Puts the first bytes back so that the next sequence starts with the same file. The QFile
        // is closed, and its data flushed, when it goes out of scope at the end of the loop body.
        ASSERT_TRUE(QFile::remove(m_file));
        QFile restore(m_file);
        ASSERT_TRUE(restore.open(QIODevice::WriteOnly));
        restore.write(m_loadedBytes);
    }
}

TEST_F(EditorDocumentTest, LoadingAndFedNodesStartAnEmptyHistory)
{
    MainScreen &screen = open();
    EditorDocument &document = *screen.document();
    EXPECT_EQ(document.history().count(), 0);
    EXPECT_FALSE(document.isModified());

    // Puts a step on the history first, so that the zero below shows feeding a node clears the
    // history and not just that it adds nothing.
    document.setNodeCompleted(QStringLiteral("a"), true);
    ASSERT_EQ(document.history().count(), 1);
    // The tutorial's nodes arrive outside the history: they are not an edit to undo.
    document.feedNode(makeNode(QStringLiteral("fed"), {0, 0}));
    EXPECT_EQ(document.history().count(), 0);
    EXPECT_EQ(document.nodes().size(), 5);
    EXPECT_EQ(document.nodes().last().id(), QStringLiteral("fed"));
    // The index gives positions in the node list: the project has four nodes, so the fed one is at
    // 4.
    EXPECT_EQ(document.nodeIndex().first(QStringLiteral("fed")), 4);
    // The canvas shows it too.
    EXPECT_NE(screen.canvasArea()->controller()->nodeById(QStringLiteral("fed")), nullptr);
}

TEST_F(EditorDocumentTest, GroupMovesWriteTheScratchListWhenTheStoreFlushesAndUndoWritesItBack)
{
    MainScreen &screen = open();
    EditorDocument &document = *screen.document();
    document.moveNodes({{QStringLiteral("a"), {70, 80}}, {QStringLiteral("b"), {90, 100}}});
    // The moved positions reach the scratch list with this flush, so it has to come before the
    // first read. The undo below is read without another flush.
    store().flush();
    // A new store reads the scratch list as it was written.
    auto storedPositionOfA = [this] {
        // A store is built for each call, so the answer comes from the stored data and not from
        // the document's nodes in memory.
        const NodeStore reread(store());
        for (const NodeModel &n : reread.storedNodes()) {
            if (n.id() == QStringLiteral("a"))
                return n.position();
        }
        // Stands for a missing "a" and differs from both expected positions, so a lost node fails
        // the check.
        return QPointF(-1, -1);
    };
    EXPECT_EQ(storedPositionOfA(), QPointF(70, 80));
    document.history().undo();
    EXPECT_EQ(storedPositionOfA(), QPointF(10, 10));
}

// Follows the unsaved state through the top bar. A save marks the current step as the saved one,
// and the document is modified whenever the history stands anywhere else, whether above or below
// it.
TEST_F(EditorDocumentTest, SavingMarksTheProjectSavedAndUndoMakesItUnsavedAgain)
{
    MainScreen &screen = open();
    EditorDocument &document = *screen.document();
    TopBar *bar = screen.topBar();
    EXPECT_FALSE(bar->unsavedDot()->isVisible());
    EXPECT_TRUE(bar->saveButton()->toolTip().isEmpty());

    document.setNodeCompleted(QStringLiteral("b"), true);
    EXPECT_TRUE(bar->unsavedDot()->isVisible());
    EXPECT_EQ(bar->saveButton()->toolTip(), QStringLiteral("Unsaved changes"));
    EXPECT_EQ(bar->saveButton()->accessibleDescription(), QStringLiteral("Unsaved changes"));

    save();
    EXPECT_FALSE(document.isModified());
    EXPECT_FALSE(bar->unsavedDot()->isVisible());
    // The file holds the completion; undoing it after the save is a change again.
    document.history().undo();
    EXPECT_TRUE(document.isModified());
    EXPECT_TRUE(bar->unsavedDot()->isVisible());
    // Redo returns to exactly the step that was saved, so the document counts as unmodified again
    // without another save.
    document.history().redo();
    EXPECT_FALSE(document.isModified());

    // Typing after a save does not merge into the saved step.
    CommentBoxModel box = document.commentBoxes().first();
    const int session = document.startSession();
    box.text = QStringLiteral("x");
    document.updateCommentBox(box, session);
    save();
    // The session is the same as before the save, yet this must be a new step. Merged into the
    // saved one, it would leave no step that matches the file. The three steps are the completion,
    // "x" and "xy".
    box.text = QStringLiteral("xy");
    document.updateCommentBox(box, session);
    EXPECT_TRUE(document.isModified());
    EXPECT_EQ(document.history().count(), 3);
}

TEST_F(EditorDocumentTest, HistoryKeysActOnlyWhenNoTextFieldOrDialogHasTheKeyboard)
{
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool textFocused;
        bool dialogOpen;
        // Completed after the keys: undone (false) or still done (true).
        bool completedAfter;
    };
    // Each row completes "a" first, so there is one step to undo. Only the first row may undo it;
    // in the others "a" stays completed.
    const Case cases[] = {
        {"Ctrl+Z undoes", Qt::Key_Z, Qt::ControlModifier, false, false, false},
        {"Ctrl+Z in a text field", Qt::Key_Z, Qt::ControlModifier, true, false, true},
        {"Ctrl+Z under a dialog", Qt::Key_Z, Qt::ControlModifier, false, true, true},
        {"Z alone", Qt::Key_Z, Qt::NoModifier, false, false, true},
        {"Ctrl+Alt+Z", Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainScreen &screen = open();
        EditorDocument &document = *screen.document();
        document.setNodeCompleted(QStringLiteral("a"), true);
        QWidget *target = &screen;
        // Created in each case and owned by the screen. It gets the keys only when the row asks
        // for a text field.
        auto *field = new QLineEdit(&screen);
        if (c.textFocused)
            target = field;
        // The keys still go to the screen in this case, so it is the open dialog alone that has to
        // hold the undo back.
        if (c.dialogOpen)
            Navigator::instance()->showDialog(new AlertDialog(QStringLiteral("Open")));
        press(target, c.key, c.modifiers);
        EXPECT_EQ(document.nodes().first().completed(), c.completedAfter);
        // A dialog left open would also block the keys of the next case.
        if (c.dialogOpen)
            Navigator::instance()->closeTopDialog();
    }

    // Both redo keys redo.
    MainScreen &screen = open();
    EditorDocument &document = *screen.document();
    // Two steps, so each redo key has one of its own. After both undos Ctrl+Shift+Z completes "a"
    // again and Ctrl+Y then completes "b".
    document.setNodeCompleted(QStringLiteral("a"), true);
    document.setNodeCompleted(QStringLiteral("b"), true);
    press(&screen, Qt::Key_Z, Qt::ControlModifier);
    press(&screen, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(document.nodes().at(0).completed());
    press(&screen, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(document.nodes().at(0).completed());
    press(&screen, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(document.nodes().at(1).completed());
}

// The document on its own, over a node store of the test's key-value store.
class EditorDocumentCommandsTest : public EditorTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_document = &ownDocument();
        ProjectModel p = ProjectModel::create(QStringLiteral("Commands"));
        // The id "b" occurs twice, at positions 1 and 3, to show which commands touch each match
        // and which only the first. With five nodes loaded, added ones start at position 5.
        p.nodes = {makeNode(QStringLiteral("a"), {10, 10}),
                   makeNode(QStringLiteral("b"), {300, 10}, {QStringLiteral("a")}),
                   makeNode(QStringLiteral("c"), {600, 10}, {QStringLiteral("a")}),
                   makeNode(QStringLiteral("b"), {900, 10}),
                   makeNode(QStringLiteral("d"), {1200, 10})};
        p.commentBoxes = {makeBox(QStringLiteral("1"), QStringLiteral("first"), {50, 600})};
        m_document->load(p);
        // Taken from the document after loading and not from the model, so anything loading fills
        // in belongs to the baseline.
        m_loaded = Content::of(*m_document);
    }

    EditorDocument &doc() { return *m_document; }

    // Lists the ids in node order with repeats, which is a, b, c, b, d after loading.
    QStringList ids() const
    {
        QStringList list;
        for (const NodeModel &n : m_document->nodes())
            list.append(n.id());
        return list;
    }

    // Undo gives the loaded content back and redo the edited one.
    void expectUndoAndRedo(int commands)
    {
        // Needs a history whose bottom is the loaded content, so it can't follow a clear() made
        // after an edit. It ends with all steps redone, and callers that want the loaded content
        // back have to undo again.
        EXPECT_EQ(m_document->history().count(), commands);
        const Content edited = Content::of(*m_document);
        while (m_document->history().canUndo())
            m_document->history().undo();
        EXPECT_TRUE(Content::of(*m_document) == m_loaded);
        while (m_document->history().canRedo())
            m_document->history().redo();
        EXPECT_TRUE(Content::of(*m_document) == edited);
    }

    EditorDocument *m_document = nullptr;
    // Here the baseline is a snapshot of the content, where the other fixture keeps a whole
    // project under this name.
    Content m_loaded;
};

// Each step is named as the Undo and Redo buttons show it ("Undo Move"), whatever it touched.
TEST_F(EditorDocumentCommandsTest, EveryCommandNamesItsStep)
{
    const QString a = QStringLiteral("a");
    const QByteArray copied = NodeClipboard::copy({doc().nodes().at(0)}).json;
    const CommentBoxModel box = doc().commentBoxes().first();
    // Changes a copy of the loaded box, so each row differs from the document only in the fields
    // it sets. The step's name is chosen from that difference.
    const auto boxWith = [&box](const std::function<void(CommentBoxModel &)> &change) {
        CommentBoxModel changed = box;
        change(changed);
        return changed;
    };
    struct Case {
        const char *text;
        std::function<void(EditorDocument &)> run;
    };
    const Case cases[] = {
        {"Move",
         [&](EditorDocument &d) {
             d.moveNode(a, {40, 40});
         }},
        {"Move",
         [&](EditorDocument &d) {
             d.moveNodes({{a, {40, 40}}, {u"d"_s, {90, 90}}});
         }},
        {"Delete", [&](EditorDocument &d) { d.deleteNode(a); }},
        {"Delete",
         [&](EditorDocument &d) {
             d.deleteNodes({a, u"c"_s});
         }},
        {"Create Node",
         [](EditorDocument &d) {
             d.addNode(makeNode(u"x"_s, {1, 2}));
         }},
        {"Create Node",
         [](EditorDocument &d) {
             d.addNodes({makeNode(u"x"_s, {1, 2}), makeNode(u"y"_s, {3, 4})});
         }},
        {"Edit Node",
         [](EditorDocument &d) {
             NodeModel edited = d.nodes().at(0);
             edited.setTitle(u"renamed"_s);
             d.replaceNode(edited);
         }},
        {"Complete", [&](EditorDocument &d) { d.setNodeCompleted(a, true); }},
        {"Reopen",
         [&](EditorDocument &d) {
             // Makes two steps, "Complete" and "Reopen", and only the upper name is checked. This
             // row is why the loop below undoes until nothing is left.
             d.setNodeCompleted(a, true);
             d.setNodeCompleted(a, false);
         }},
        {"Connect", [](EditorDocument &d) { d.addDependency(u"d"_s, u"c"_s); }},
        {"Paste",
         [&](EditorDocument &d) {
             d.pasteNodes(copied, {500, 500});
         }},
        {"Duplicate", [&](EditorDocument &d) { d.duplicateNodes({a}); }},
        {"Add Comment",
         [](EditorDocument &d) {
             d.addCommentBox({700, 700});
         }},
        {"Edit Comment",
         [&](EditorDocument &d) {
             d.updateCommentBox(boxWith([](CommentBoxModel &b) { b.text = u"second"_s; }));
         }},
        // Typing that makes the box grow is still writing.
        {"Edit Comment",
         [&](EditorDocument &d) {
             // Text and size both change here, and the changed text decides the name. "Resize
             // Comment" is for a change of size alone.
             d.updateCommentBox(boxWith([](CommentBoxModel &b) {
                 b.text += u"\nmore"_s;
                 b.size.rheight() += 20;
             }));
         }},
        {"Move Comment",
         [&](EditorDocument &d) {
             d.updateCommentBox(boxWith([](CommentBoxModel &b) { b.position += QPointF(5, 0); }));
         }},
        {"Resize Comment",
         [&](EditorDocument &d) {
             d.updateCommentBox(boxWith([](CommentBoxModel &b) { b.size.rwidth() += 30; }));
         }},
        {"Delete Comment", [&](EditorDocument &d) { d.deleteCommentBox(box.id); }},
        {"Canvas Size",
         [](EditorDocument &d) {
             d.setCanvasSize({6000, 6000});
         }},
        {"Tags", [](EditorDocument &d) { d.setTags({u"plan"_s}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        c.run(doc());
        EXPECT_EQ(doc().history().undoText(), QString::fromLatin1(c.text));
        // The same step must give its name on both sides, first as the one to undo and then as the
        // one to redo.
        doc().history().undo();
        EXPECT_EQ(doc().history().redoText(), QString::fromLatin1(c.text));
        while (doc().history().canUndo())
            doc().history().undo();
        // Drops the undone steps so that the next row starts empty. The content check after it is
        // an assertion because the later rows build on the loaded content.
        doc().history().clear();
        ASSERT_TRUE(Content::of(doc()) == m_loaded);
    }
}

TEST_F(EditorDocumentCommandsTest, DeletingASelectionIsOneStepAndUndoPutsEachNodeBackInPlace)
{
    // Counts the reports, since removing three nodes has to reach the views as one change.
    QSignalSpy changed(&doc(), &EditorDocument::nodesChanged);
    // The list has an unknown id and a repeated one, and is not in node order. Both nodes called
    // "b" go, so a, b, c, b, d becomes a, c. Undo must put them back at 1 and 3, and "d" at 4.
    doc().deleteNodes(
        {QStringLiteral("d"), QStringLiteral("b"), QStringLiteral("none"), QStringLiteral("d")});
    EXPECT_EQ(ids(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(doc().history().undoText(), QStringLiteral("Delete"));
    // Dependencies on the deleted nodes stay.
    EXPECT_EQ(doc().nodes().at(1).dependencies(), QList<QString>{QStringLiteral("a")});
    expectUndoAndRedo(1);

    // Nothing to delete pushes nothing: the undone step stays redoable.
    doc().history().undo();
    doc().deleteNodes({QStringLiteral("none")});
    doc().deleteNodes({});
    EXPECT_EQ(doc().history().count(), 1);
    // The count alone can't show this: a new step would replace the undone one and leave the count
    // at 1 as well.
    EXPECT_TRUE(doc().history().canRedo());
}

// Each change reports what it changed, so that the views follow it; undo reports the inverse.
TEST_F(EditorDocumentCommandsTest, EveryNodeChangeReportsWhatItChanged)
{
    using Kind = NodeListChange::Kind;
    struct Case {
        const char *name;
        std::function<void(EditorDocument &)> run;
        NodeListChange done;
        NodeListChange undone;
    };
    // Positions come in ascending order whatever the order of the ids: deleting "d" and "a"
    // reports 0 and 4, counted in the list before the deletion. A move reports both nodes called
    // "b", at 1 and 3, while connecting reports only the first.
    const Case cases[] = {
        {"moving both nodes with a repeated id",
         [](EditorDocument &d) {
             d.moveNodes({{QStringLiteral("b"), {50, 60}}});
         },
         {Kind::changed, {1, 3}},
         {Kind::changed, {1, 3}}},
        {"completing",
         [](EditorDocument &d) { d.setNodeCompleted(QStringLiteral("c"), true); },
         {Kind::changed, {2}},
         {Kind::changed, {2}}},
        {"adding",
         [](EditorDocument &d) {
             d.addNode(makeNode(QStringLiteral("x"), {1, 1}));
         },
         {Kind::added, {5}},
         {Kind::removed, {5}}},
        {"deleting",
         [](EditorDocument &d) {
             d.deleteNodes({QStringLiteral("d"), QStringLiteral("a")});
         },
         {Kind::removed, {0, 4}},
         {Kind::added, {0, 4}}},
        {"connecting",
         [](EditorDocument &d) { d.addDependency(QStringLiteral("d"), QStringLiteral("b")); },
         {Kind::changed, {1}},
         {Kind::changed, {1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<NodeListChange> reported;
        const auto connection = QObject::connect(
            &doc(), &EditorDocument::nodesChanged, &doc(), [&](const NodeListChange &change) {
                // Runs while the change is being reported, so the index compared below must
                // already be rebuilt by then. The repeated id is used because it has two positions
                // to get right.
                reported.append(change);
                // The index is current when the views hear of a change.
                EXPECT_TRUE(NodeIndex(doc().nodes()).all(QStringLiteral("b")) ==
                            doc().nodeIndex().all(QStringLiteral("b")));
            });
        c.run(doc());
        doc().history().undo();
        // The handler holds a reference to a list that ends with this round, so it must not hear
        // the changes of the next one.
        QObject::disconnect(connection);
        // Exactly two reports, one for the edit and one for the undo, in that order.
        EXPECT_EQ(reported, (QList<NodeListChange>{c.done, c.undone}));
        EXPECT_TRUE(Content::of(doc()) == m_loaded);
    }
    // Loading says nothing about what stayed.
    QList<NodeListChange> reported;
    QObject::connect(&doc(), &EditorDocument::nodesChanged, &doc(),
                     [&](const NodeListChange &change) { reported.append(change); });
    doc().load(ProjectModel::create(QStringLiteral("Empty")));
    EXPECT_EQ(reported, QList<NodeListChange>{NodeListChange{}});
}

TEST_F(EditorDocumentCommandsTest, AddingSeveralNodesAppendsThemInOneStep)
{
    // Both nodes go to the end in the order given, so "x" is at 5 and "y" at 6.
    doc().addNodes({makeNode(QStringLiteral("x"), {1, 2}), makeNode(QStringLiteral("y"), {3, 4})});
    EXPECT_EQ(ids().mid(5), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(doc().nodes().at(6).position(), QPointF(3, 4));
    expectUndoAndRedo(1);
    // An empty list adds no step. All steps are redone at this point, so an extra one would show
    // as a count of 2.
    doc().addNodes({});
    EXPECT_EQ(doc().history().count(), 1);
}

TEST_F(EditorDocumentCommandsTest, AddingADependencyAppendsItToTheFirstDependentOnly)
{
    struct Case {
        const char *name;
        QString prerequisite;
        QString dependent;
        bool added;
    };
    // A refused link must leave both content and history alone. In the second row "c" already
    // depends on "a", and the link the other way is expected to be accepted too.
    const Case cases[] = {
        {"a new one", QStringLiteral("d"), QStringLiteral("b"), true},
        {"onto a node without any", QStringLiteral("c"), QStringLiteral("a"), true},
        {"one id twice", QStringLiteral("b"), QStringLiteral("b"), false},
        {"an unknown prerequisite", QStringLiteral("none"), QStringLiteral("b"), false},
        {"an unknown dependent", QStringLiteral("a"), QStringLiteral("none"), false},
        {"one that exists", QStringLiteral("a"), QStringLiteral("b"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(doc().addDependency(c.prerequisite, c.dependent), c.added);
        EXPECT_EQ(doc().history().count(), c.added ? 1 : 0);
        if (!c.added) {
            EXPECT_TRUE(Content::of(doc()) == m_loaded);
            continue;
        }
        // Finds the first match, which for "b" is position 1. Its list [a] becomes [a, d], with
        // the new entry last.
        const qsizetype index = ids().indexOf(c.dependent);
        EXPECT_EQ(doc().nodes().at(index).dependencies(),
                  m_loaded.nodes.at(index).dependencies() + QList<QString>{c.prerequisite});
        expectUndoAndRedo(1);
        // The check before this leaves the step redone, so it is undone once more to give the next
        // row the loaded content.
        doc().history().undo();
        doc().history().clear();
    }
    // The second node with the id keeps its own list.
    ASSERT_TRUE(doc().addDependency(QStringLiteral("d"), QStringLiteral("b")));
    EXPECT_TRUE(doc().nodes().at(3).dependencies().isEmpty());
    // Refused because the first "b" now has the dependency, even though the second one still lacks
    // it.
    EXPECT_FALSE(doc().addDependency(QStringLiteral("d"), QStringLiteral("b")));
}

TEST_F(EditorDocumentCommandsTest, PastingAddsFreshNodesAtThePointInOneStep)
{
    const QByteArray copied = NodeClipboard::copy({doc().nodes().at(0), doc().nodes().at(1)}).json;
    // The returned ids are in list order: the copy of "a" lands at 5 and the copy of "b" at 6. The
    // x of 4900 is pulled back to 4800, while the y of 2000 already fits.
    const QList<QString> pasted = doc().pasteNodes(copied, {4900, 2000});
    ASSERT_EQ(pasted.size(), 2);
    EXPECT_EQ(ids().mid(5), QStringList(pasted));
    // Clamped into the canvas, the dependency on the copied "a" following its copy.
    EXPECT_EQ(doc().nodes().at(5).position(), QPointF(4800, 2000));
    EXPECT_EQ(doc().nodes().at(6).dependencies(), QList<QString>{pasted.first()});
    EXPECT_EQ(doc().history().undoText(), QStringLiteral("Paste"));
    expectUndoAndRedo(1);

    // Text that can't be read as copied nodes gives no ids and adds no step.
    EXPECT_TRUE(doc().pasteNodes("garbage", {0, 0}).isEmpty());
    EXPECT_EQ(doc().history().count(), 1);
}

TEST_F(EditorDocumentCommandsTest, DuplicatingCopiesTheNodesBesideThemselvesInOneStep)
{
    // The order of the ids passed in does not matter and the unknown one is skipped. Copies are
    // shifted by 30 both ways: {10, 10} becomes {40, 40} and {600, 10} becomes {630, 40}.
    const QList<QString> copies =
        doc().duplicateNodes({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("none")});
    ASSERT_EQ(copies.size(), 2);
    // In list order: "a" first; "c" depends on the copy of "a".
    EXPECT_EQ(doc().nodes().at(5).title(), QStringLiteral("Title a"));
    EXPECT_EQ(doc().nodes().at(5).position(), QPointF(40, 40));
    EXPECT_EQ(doc().nodes().at(6).position(), QPointF(630, 40));
    EXPECT_EQ(doc().nodes().at(6).dependencies(), QList<QString>{copies.first()});
    expectUndoAndRedo(1);
    EXPECT_TRUE(doc().duplicateNodes({QStringLiteral("none")}).isEmpty());
    EXPECT_EQ(doc().history().count(), 1);
}

// New ids are millisecond times, moved forward to the first one that is free. The expected values
// hold as long as the comment boxes are added within three seconds of the time taken here, and the
// node is duplicated within thirty.
TEST_F(EditorDocumentCommandsTest, NewIdsSkipEveryIdInUseAroundTheCurrentTime)
{
    // Ids of the next few seconds already in use, as a paste made a moment ago leaves them.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<NodeModel> nodes;
    QList<CommentBoxModel> boxes;
    for (qint64 ms = now; ms < now + 30000; ++ms) {
        nodes.append(makeNode(QString::number(ms), {0, 0}));
        // Boxes take up a shorter span than nodes, to show that the two kinds of id are checked
        // separately.
        if (ms < now + 3000)
            boxes.append(makeBox(QString::number(ms), {}, {0, 0}));
    }
    ProjectModel p = ProjectModel::create(QStringLiteral("Ids"));
    p.nodes = nodes;
    p.commentBoxes = boxes;
    doc().load(p);

    EXPECT_EQ(doc().duplicateNodes({QString::number(now)}),
              QList<QString>{QString::number(now + 30000)});
    const QString first = doc().addCommentBox({0, 0});
    const QString second = doc().addCommentBox({0, 0});
    // This number is already the id of a node but not of a box, so a box may have it. The second
    // box has to step past the first and gets the next number.
    EXPECT_EQ(first.toLongLong(), now + 3000);
    EXPECT_EQ(second.toLongLong(), now + 3001);
    EXPECT_EQ(doc().commentBoxes().last().id, second);
}

TEST_F(EditorDocumentCommandsTest, OneCommentSessionIsOneStepAndANewSessionANewStep)
{
    CommentBoxModel box = doc().commentBoxes().first();
    const int typing = doc().startSession();
    for (const QString &text : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc")}) {
        box.text = text;
        doc().updateCommentBox(box, typing);
    }
    EXPECT_EQ(doc().history().count(), 1);
    // A new session begins a new step even though it is the same box that changes.
    const int resizing = doc().startSession();
    box.size = {300, 120};
    doc().updateCommentBox(box, resizing);
    box.size = {320, 140};
    doc().updateCommentBox(box, resizing);
    EXPECT_EQ(doc().history().count(), 2);

    // Takes back the whole resize at once, past the 300 by 120 in between, and leaves the typed
    // text alone.
    doc().history().undo();
    EXPECT_EQ(doc().commentBoxes().first().text, QStringLiteral("abc"));
    EXPECT_EQ(doc().commentBoxes().first().size, QSizeF(200, 100));
    doc().history().undo();
    EXPECT_TRUE(Content::of(doc()) == m_loaded);
    doc().history().redo();
    doc().history().redo();
    EXPECT_EQ(doc().commentBoxes().first(), box);

    // Outside a session every change is its own step.
    box.text = QStringLiteral("x");
    // Without a session argument two updates in a row don't merge, which takes the count from 2 to
    // 4.
    doc().updateCommentBox(box);
    box.text = QStringLiteral("xy");
    doc().updateCommentBox(box);
    EXPECT_EQ(doc().history().count(), 4);
}

TEST_F(EditorDocumentCommandsTest, CopiedNodesTravelThroughTheClipboardInBothForms)
{
    const QList<NodeModel> selected = {doc().nodes().at(0), doc().nodes().at(2)};
    QClipboard &clipboard = *QGuiApplication::clipboard();
    NodeClipboardIo::put(clipboard, selected);
    ASSERT_NE(clipboard.mimeData(), nullptr);
    // The plain text form is the titles, one to a line in the order selected, for programs that
    // don't know the node format.
    EXPECT_EQ(clipboard.text(), QStringLiteral("Title a\nTitle c"));
    EXPECT_EQ(NodeClipboardIo::read(clipboard), NodeClipboard::copy(selected).json);
    EXPECT_EQ(doc().pasteNodes(NodeClipboardIo::read(clipboard), {0, 0}).size(), 2);

    // Text from elsewhere is no paste.
    clipboard.setText(QStringLiteral("Title a"));
    EXPECT_TRUE(NodeClipboardIo::read(clipboard).isEmpty());
    EXPECT_TRUE(NodeClipboardIo::nodesJson(nullptr).isEmpty());
    // This object is never handed to the clipboard, so the test owns it and has to free it.
    std::unique_ptr<QMimeData> data(NodeClipboardIo::mimeData(selected));
    EXPECT_EQ(data->data(QLatin1String(NodeClipboard::kMimeType)),
              NodeClipboard::copy(selected).json);
    EXPECT_EQ(data->text(), QStringLiteral("Title a\nTitle c"));
}

} // namespace
