// The editor's commands as actions: which key runs which command, where the keys do not reach
// them (a text field, an open dialog), a layer that passes keys on, and the Undo and Redo
// buttons that show the history.

#include "canvas/canvas_area.h"
#include "canvas/comment_box_editor.h"
#include "canvas/node_selection.h"
#include "editor/editor_actions.h"
#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "editor/top_bar.h"
#include "shell/alert_dialog.h"
#include "shell/navigator.h"
#include "store/node_store.h"

#include "app/editor_fixture.h"
#include "support/app/accessible_tree.h"
#include "support/app/app_test.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace nodara;
using namespace nodara::test;

namespace {

using Command = EditorActions::Command;

// The id also serves as the title, so a test names a node once. The other fields keep the model's
// defaults.
NodeModel makeNode(const QString &id, QPointF position)
{
    NodeModel n;
    n.setId(id);
    n.setTitle(id);
    n.setPosition(position);
    return n;
}

// The name only labels a failure through SCOPED_TRACE. The key and modifiers are what a test
// sends.
struct Key {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Every key of the README's key table but held Space, and what it runs.
struct KeyCase {
    Key key;
    Command command;
};
// The rows go by key, not by command, because several keys can share one: redo has two rows and
// zoomIn has four. The keypad rows carry KeypadModifier beside Ctrl, as Qt reports such keys, so a
// match on the exact modifiers that did not allow for this flag would miss them.
const KeyCase kKeyTable[] = {
    {{"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier}, Command::undo},
    {{"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}, Command::redo},
    {{"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier}, Command::redo},
    {{"Delete", Qt::Key_Delete, Qt::NoModifier}, Command::deleteSelection},
    {{"Backspace", Qt::Key_Backspace, Qt::NoModifier}, Command::deleteSelection},
    {{"Ctrl+A", Qt::Key_A, Qt::ControlModifier}, Command::selectAll},
    {{"Escape", Qt::Key_Escape, Qt::NoModifier}, Command::clearSelection},
    {{"Ctrl+C", Qt::Key_C, Qt::ControlModifier}, Command::copy},
    {{"Ctrl+V", Qt::Key_V, Qt::ControlModifier}, Command::paste},
    {{"Ctrl+D", Qt::Key_D, Qt::ControlModifier}, Command::duplicate},
    {{"Ctrl+N", Qt::Key_N, Qt::ControlModifier}, Command::newNode},
    {{"Ctrl+S", Qt::Key_S, Qt::ControlModifier}, Command::save},
    {{"Ctrl+E", Qt::Key_E, Qt::ControlModifier}, Command::exportMap},
    {{"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier}, Command::zoomIn},
    {{"Ctrl++", Qt::Key_Plus, Qt::ControlModifier}, Command::zoomIn},
    {{"Ctrl+Shift++", Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier}, Command::zoomIn},
    {{"Ctrl+keypad plus", Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier}, Command::zoomIn},
    {{"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier}, Command::zoomOut},
    {{"Ctrl+keypad minus", Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier},
     Command::zoomOut},
    {{"Ctrl+0", Qt::Key_0, Qt::ControlModifier}, Command::fit},
    {{"V", Qt::Key_V, Qt::NoModifier}, Command::selectTool},
    {{"H", Qt::Key_H, Qt::NoModifier}, Command::handTool},
    {{"Ctrl+P", Qt::Key_P, Qt::ControlModifier}, Command::togglePlan},
    {{"Ctrl+Shift+L", Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier}, Command::arrange},
};

// Near misses that run nothing.
const Key kNoCommand[] = {
    {"Z", Qt::Key_Z, Qt::NoModifier},
    {"Ctrl+Alt+Z", Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier},
    {"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier},
    {"Ctrl+Shift+D", Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier},
    {"Ctrl+Shift+V", Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier},
    {"=", Qt::Key_Equal, Qt::NoModifier},
    {"Ctrl+Alt+0", Qt::Key_0, Qt::ControlModifier | Qt::AltModifier},
    {"Shift+H", Qt::Key_H, Qt::ShiftModifier},
    {"Ctrl+L", Qt::Key_L, Qt::ControlModifier},
};

// The actions on a screen of their own: a document of two nodes with one step done and one
// undone, so that Undo and Redo both can run.
class EditorActionsTest : public EditorTest {
protected:
    // Calls AppTest::SetUp by name and then builds a bare screen, so these tests run the actions
    // without a MainScreen. The order matters: the map is loaded before the actions are made, the
    // spies exist before any key is sent, and the history is prepared last.
    void SetUp() override
    {
        AppTest::SetUp();
        Navigator &nav = bareNavigator();
        m_document = &ownDocument();
        ProjectModel p = ProjectModel::create(QStringLiteral("Actions"));
        p.nodes = {makeNode(QStringLiteral("a"), {10, 10}),
                   makeNode(QStringLiteral("b"), {300, 10})};
        m_document->load(p);
        m_screen = new QWidget;
        m_screen->setFocusPolicy(Qt::StrongFocus);
        nav.replaceAll(m_screen);
        m_selection = new NodeSelection(m_screen);
        // The lambda supplies a fixed map point, (500, 500), where a real editor would work one
        // out from its canvas.
        m_actions = new EditorActions(
            *m_document, *m_selection, [] { return QPointF(500, 500); }, m_screen);
        // One spy per command, added in the order of commands(). They are held by shared_ptr
        // because a QSignalSpy cannot be copied into a QList.
        for (const Command command : EditorActions::commands()) {
            m_triggered.append(
                std::make_shared<QSignalSpy>(m_actions->action(command), &QAction::triggered));
        }
        // Only the active window has a focus widget. Without this wait setFocus would merely be
        // remembered, and the hasFocus check below could fail.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_screen->window()));
        m_screen->setFocus();
        ASSERT_TRUE(m_screen->hasFocus());
        resetHistory();
    }

    // Back to the loaded map, then one step done and one undone.
    void resetHistory()
    {
        // Undoing everything first returns the nodes to their loaded places, and clear() then
        // drops the redo steps this leaves. The two moves and one undo leave node a at (20, 20)
        // with index() at 1 of 2 steps, so one step lies on each side. A disabled QAction emits no
        // triggered signal, so without this the undo and redo keys could not be counted.
        while (m_document->history().canUndo())
            m_document->history().undo();
        m_document->history().clear();
        m_document->moveNode(QStringLiteral("a"), {20, 20});
        m_document->moveNode(QStringLiteral("a"), {30, 30});
        m_document->history().undo();
    }

    // A key click is a press and a release. A command that also ran on the release would be
    // counted twice.
    void press(QWidget *target, const Key &key) { QTest::keyClick(target, key.key, key.modifiers); }

    // How often each command ran since the last call, by command.
    QList<int> takeRuns()
    {
        // Reading and clearing go together, so no run is carried over into the next check.
        QList<int> runs;
        for (const auto &spy : std::as_const(m_triggered)) {
            runs.append(int(spy->count()));
            spy->clear();
        }
        return runs;
    }
    // The list to expect from takeRuns: 1 at the command's place and 0 elsewhere, or all zeros for
    // nullopt. Comparing whole lists also proves that no other command ran along with the expected
    // one.
    static QList<int> runsOf(std::optional<Command> command)
    {
        QList<int> runs(EditorActions::commands().size(), 0);
        if (command)
            runs[EditorActions::commands().indexOf(*command)] = 1;
        return runs;
    }

    EditorDocument *m_document = nullptr;
    QWidget *m_screen = nullptr;
    NodeSelection *m_selection = nullptr;
    EditorActions *m_actions = nullptr;
    // The spy at position i belongs to commands().at(i). takeRuns and runsOf both build their
    // lists on this order, so it must not change.
    QList<std::shared_ptr<QSignalSpy>> m_triggered;
};

// The history is renewed before each table key because earlier keys use it up. Ctrl+Z, for
// example, goes from index 1 to 0, and the next Ctrl+Z would find nothing to undo.
TEST_F(EditorActionsTest, EachKeyRunsItsCommandOnce)
{
    for (const KeyCase &c : kKeyTable) {
        SCOPED_TRACE(c.key.name);
        resetHistory();
        press(m_screen, c.key);
        EXPECT_EQ(takeRuns(), runsOf(c.command));
    }
    for (const Key &key : kNoCommand) {
        SCOPED_TRACE(key.name);
        press(m_screen, key);
        EXPECT_EQ(takeRuns(), runsOf(std::nullopt));
    }
}

TEST_F(EditorActionsTest, HeldKeysRepeatOnlyTheCommandsMeantToRepeat)
{
    struct Case {
        Key key;
        Command command;
        // Whether a press marked as a repeat runs the command again.
        bool repeats;
    };
    const Case cases[] = {
        {{"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier}, Command::undo, true},
        {{"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier}, Command::zoomIn, true},
        {{"Ctrl+N", Qt::Key_N, Qt::ControlModifier}, Command::newNode, false},
        {{"Ctrl+S", Qt::Key_S, Qt::ControlModifier}, Command::save, false},
        {{"Ctrl+E", Qt::Key_E, Qt::ControlModifier}, Command::exportMap, false},
        {{"V", Qt::Key_V, Qt::NoModifier}, Command::selectTool, false},
        {{"H", Qt::Key_H, Qt::NoModifier}, Command::handTool, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.name);
        resetHistory();
        // The system's repeats: presses marked as repeated while the key stays down.
        QKeyEvent repeat(QEvent::KeyPress, c.key.key, c.key.modifiers, QString(), true);
        // A QKeyEvent built by hand can carry the repeat flag. sendEvent delivers it before
        // returning and does not take ownership, so the event may live on the stack and the runs
        // can be read straight after.
        QApplication::sendEvent(m_screen, &repeat);
        EXPECT_EQ(takeRuns(), c.repeats ? runsOf(c.command) : runsOf(std::nullopt));
    }
}

// Typed into a text field, every key stays the field's: the editor's undo, delete, select all
// and tool keys act on the text, not on the map.
struct FieldCase {
    // make and text form a pair: text casts the widget to the very type make created, so a new
    // case must supply both for the same class.
    const char *name;
    std::function<QWidget *(QWidget *parent)> make;
    std::function<QString(QWidget *field)> text;
};

class EditorActionsFieldTest : public EditorActionsTest,
                               public ::testing::WithParamInterface<FieldCase> {};

// The field is a child of the screen, and Qt passes a key that a widget does not accept on to its
// parent. A key the field let through would therefore reach the screen and show up in the run
// counts. The first half checks what the keys do to the text, the second only that no command
// runs.
TEST_P(EditorActionsFieldTest, ATextFieldKeepsEveryKey)
{
    const FieldCase &c = GetParam();
    QWidget *field = c.make(m_screen);
    field->show();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());

    // On the screen, H and V choose tools. Here they must arrive as letters.
    QTest::keyClicks(field, QStringLiteral("hv"));
    EXPECT_EQ(c.text(field), QStringLiteral("hv"));
    // Ctrl+A and Delete empty the field, and Ctrl+Z then brings "hv" back from the field's own
    // undo history. Had the map taken any of these, the text would not follow.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(c.text(field), QString());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(c.text(field), QStringLiteral("hv"));
    EXPECT_EQ(takeRuns(), runsOf(std::nullopt));
    // SetUp left the index at 1, and an undo that leaked to the map would make it 0.
    EXPECT_EQ(m_document->history().index(), 1) << "the map's history is untouched";

    for (const KeyCase &key : kKeyTable) {
        SCOPED_TRACE(key.key.name);
        // Escape can hand the focus back to the screen, as the line edit does in the next test, so
        // the field takes it again before each key.
        field->setFocus();
        press(field, key.key);
        EXPECT_EQ(takeRuns(), runsOf(std::nullopt));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, EditorActionsFieldTest,
    ::testing::Values(
        FieldCase{"line edit", [](QWidget *parent) -> QWidget * { return new QLineEdit(parent); },
                  [](QWidget *field) { return static_cast<QLineEdit *>(field)->text(); }},
        FieldCase{
            "comment box editor",
            [](QWidget *parent) -> QWidget * { return new CommentBoxEditor(parent); },
            [](QWidget *field) { return static_cast<CommentBoxEditor *>(field)->toPlainText(); }}));

// Two presses of the same key, told apart by where the focus is: the first returns it to the
// screen and keeps the one selected node, the second clears the selection.
TEST_F(EditorActionsTest, EscapeLeavesAFieldBeforeItClearsTheSelection)
{
    auto *field = new QLineEdit(m_screen);
    field->show();
    field->setFocus();
    m_selection->replace({QStringLiteral("a")});
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(m_screen->hasFocus());
    EXPECT_EQ(m_selection->ids().size(), 1);
    QTest::keyClick(m_screen, Qt::Key_Escape);
    EXPECT_TRUE(m_selection->ids().isEmpty());
}

// Starting with b selected tells a fresh selection from an extended one: adding the missing node
// to the end would give b, a instead of a, b.
TEST_F(EditorActionsTest, SelectAllTakesEveryNodeInListOrder)
{
    m_selection->replace({QStringLiteral("b")});
    QTest::keyClick(m_screen, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(m_selection->ids(), (QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
}

// Each round opens the same content as a dialog or as a sheet, checks that everything is off,
// changes the history underneath, and then closes it. Closing must restore each action's own
// state, not simply switch all of them on.
TEST_F(EditorActionsTest, AnOpenDialogOrSheetDisablesEveryAction)
{
    const auto enabled = [this] {
        QList<bool> states;
        for (const Command command : EditorActions::commands())
            states.append(m_actions->action(command)->isEnabled());
        return states;
    };
    const QList<bool> before = enabled();
    // If every action were disabled from the start, the all-false comparison below would prove
    // nothing.
    ASSERT_TRUE(before.contains(true));

    for (const bool sheet : {false, true}) {
        SCOPED_TRACE(sheet ? "sheet" : "dialog");
        auto *content = new AlertDialog(QStringLiteral("Open"));
        if (sheet)
            navigator().showSheet(content);
        else
            navigator().showDialog(content);
        EXPECT_EQ(enabled(), QList<bool>(before.size(), false));
        // A step made meanwhile (a settings dialog's) does not bring Undo back under it.
        m_document->moveNode(QStringLiteral("b"), {400, 400});
        // The move has just added an undoable step, which would normally enable Undo. The open
        // dialog has to outweigh it.
        EXPECT_FALSE(m_actions->action(Command::undo)->isEnabled());
        navigator().closeTopDialog();
        EXPECT_TRUE(m_actions->action(Command::undo)->isEnabled());
        // Redo went with the new step.
        EXPECT_FALSE(m_actions->action(Command::redo)->isEnabled());
        // The move of b cut off the undone step, so Redo would differ from the first snapshot.
        // Renewing the history puts one step back on each side before the states are compared.
        resetHistory();
        EXPECT_EQ(enabled(), before);
    }
}

// trigger() answers two separate questions: whether the key belongs to the editor, by its return
// value, and whether a command runs now. A layer can use the return value to decide whether to
// handle the key itself.
TEST_F(EditorActionsTest, ALayerOverTheScreenPassesTheEditorsKeysOn)
{
    struct Case {
        const char *name;
        QEvent::Type type;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        // The expected return value of trigger(). It can be true while runs is empty: the release
        // of Ctrl+Z and a held Ctrl+N are taken, so the layer does not use them, yet they start
        // nothing.
        bool taken;
        std::optional<Command> runs;
    };
    const Case cases[] = {
        {"Ctrl+Z", QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, false, true, Command::undo},
        {"its release", QEvent::KeyRelease, Qt::Key_Z, Qt::ControlModifier, false, true, {}},
        {"Ctrl+keypad minus", QEvent::KeyPress, Qt::Key_Minus,
         Qt::ControlModifier | Qt::KeypadModifier, false, true, Command::zoomOut},
        {"Ctrl+N held", QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, true, true, {}},
        {"H", QEvent::KeyPress, Qt::Key_H, Qt::NoModifier, false, true, Command::handTool},
        {"Ctrl+Alt+Z",
         QEvent::KeyPress,
         Qt::Key_Z,
         Qt::ControlModifier | Qt::AltModifier,
         false,
         false,
         {}},
        {"Space", QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetHistory();
        QKeyEvent event(c.type, c.key, c.modifiers, QString(), c.autoRepeat);
        EXPECT_EQ(m_actions->trigger(&event), c.taken);
        EXPECT_EQ(takeRuns(), runsOf(c.runs));
    }
    EXPECT_EQ(m_document->history().index(), 1);
}

// ---- The Undo and Redo buttons of the editor's top bar

// Tooltip and enabled state of both buttons.
struct State {
    // Comparing all four values at once catches a tooltip that changes without its button's
    // enabled state, or the reverse.
    QString undo;
    bool canUndo;
    QString redo;
    bool canRedo;
    friend bool operator==(const State &, const State &) = default;
};

class HistoryButtonsTest : public EditorTest {
protected:
    // Hides EditorTest::open, so the base version is called by its full name. The nodes a and b
    // stand at indexes 0 and 1, which the tests rely on.
    MainScreen &open()
    {
        ProjectModel p = ProjectModel::create(QStringLiteral("History"));
        p.nodes = {makeNode(QStringLiteral("a"), {100, 100}),
                   makeNode(QStringLiteral("b"), {600, 400})};
        return EditorTest::open(p);
    }
    // The button a screen reader finds under the name.
    QToolButton *button(const QString &name) const
    {
        QToolButton *found = nullptr;
        // Hidden buttons are passed over and a second visible match is reported. The check is an
        // EXPECT because gtest's ASSERT macros need a function that returns void. With no match
        // the result is null.
        for (QToolButton *b : m_screen->findChildren<QToolButton *>()) {
            if (b->accessibleName() == name && b->isVisible()) {
                EXPECT_EQ(found, nullptr) << "two buttons named " << name.toStdString();
                found = b;
            }
        }
        return found;
    }
    State state() const
    {
        QToolButton *undo = button(QStringLiteral("Undo"));
        QToolButton *redo = button(QStringLiteral("Redo"));
        // A missing button gives empty tooltips and disabled states. No expected State has an
        // empty tooltip, so the comparison fails with a readable message instead of following a
        // null pointer.
        if (!undo || !redo)
            return {};
        return {undo->toolTip(), undo->isEnabled(), redo->toolTip(), redo->isEnabled()};
    }
};

// gtest finds this through the argument's namespace, so it must stay in the namespace of State.
// Otherwise a failure would print the raw bytes of the struct.
void PrintTo(const State &s, std::ostream *out)
{
    *out << '"' << s.undo.toStdString() << "\" " << (s.canUndo ? "enabled" : "disabled") << ", \""
         << s.redo.toStdString() << "\" " << (s.canRedo ? "enabled" : "disabled");
}

// Each tooltip names the step on its own side of the current position. After the move and the
// completion the index is 2, so Undo offers Complete. One click leads to index 1, with Move behind
// and Complete ahead, and a second to 0, where only Redo has a step.
TEST_F(HistoryButtonsTest, TooltipsSayWhatTheButtonsWouldDoAndTheEndsDisableThem)
{
    MainScreen &screen = open();
    EditorDocument &document = *screen.document();
    using S = State;
    EXPECT_EQ(state(), (S{QStringLiteral("Undo"), false, QStringLiteral("Redo"), false}));

    document.moveNode(QStringLiteral("a"), {150, 150});
    document.setNodeCompleted(QStringLiteral("b"), true);
    EXPECT_EQ(state(), (S{QStringLiteral("Undo Complete"), true, QStringLiteral("Redo"), false}));

    QTest::mouseClick(button(QStringLiteral("Undo")), Qt::LeftButton);
    EXPECT_FALSE(document.nodes().at(1).completed());
    EXPECT_EQ(state(),
              (S{QStringLiteral("Undo Move"), true, QStringLiteral("Redo Complete"), true}));

    QTest::mouseClick(button(QStringLiteral("Undo")), Qt::LeftButton);
    EXPECT_EQ(document.nodes().at(0).position(), QPointF(100, 100));
    EXPECT_EQ(state(), (S{QStringLiteral("Undo"), false, QStringLiteral("Redo Move"), true}));
    // Disabled at the start of the history: a click does nothing.
    QTest::mouseClick(button(QStringLiteral("Undo")), Qt::LeftButton);
    EXPECT_EQ(document.history().index(), 0);

    // Two clicks replay the steps in their first order, the move and then the completion, and end
    // in the same state as before the undos.
    QTest::mouseClick(button(QStringLiteral("Redo")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("Redo")), Qt::LeftButton);
    EXPECT_EQ(document.nodes().at(0).position(), QPointF(150, 150));
    EXPECT_TRUE(document.nodes().at(1).completed());
    EXPECT_EQ(state(), (S{QStringLiteral("Undo Complete"), true, QStringLiteral("Redo"), false}));

    // The click leaves the keyboard on the editor.
    EXPECT_TRUE(screen.hasFocus());
    // Whatever the history holds, a screen reader finds both by the same names.
    QStringList names;
    for (const AccessibleElement &element : accessibleElements(screen.topBar())) {
        if (element.role == QAccessible::Button)
            names.append(element.name);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Undo"))) << names.join(u',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Redo"))) << names.join(u',').toStdString();
}

TEST_F(HistoryButtonsTest, TheButtonsSitLeftOfSaveIconOnlyAtEveryWidth)
{
    for (const int width : {1280, 1051, 1000}) {
        SCOPED_TRACE(width);
        MainScreen &screen = open();
        screen.window()->resize(width, 720);
        // Resizing only queues the layout work. The events must run before the buttons' positions
        // are read.
        QCoreApplication::processEvents();
        TopBar *bar = screen.topBar();
        QToolButton *undo = button(QStringLiteral("Undo"));
        QToolButton *redo = button(QStringLiteral("Redo"));
        ASSERT_TRUE(undo && redo);
        // The buttons need not share a parent, so each position is mapped into the bar's
        // coordinates. The right edge is the first x past the widget: at x 100 and 32 wide it is
        // 132, and a neighbour starting at 132 touches without overlapping.
        const auto left = [bar](QWidget *w) { return w->mapTo(bar, QPoint()).x(); };
        const auto right = [&left](QWidget *w) { return left(w) + w->width(); };
        EXPECT_LE(right(undo), left(redo));
        EXPECT_LE(right(redo), left(bar->saveButton()));
        EXPECT_LE(right(bar->exitButton()), width) << "nothing is pushed past the right edge";
        for (QToolButton *b : {undo, redo}) {
            EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
            // With no text on the button, its name for a screen reader has to be set separately,
            // and button() finds it by that name.
            EXPECT_TRUE(b->text().isEmpty());
            EXPECT_FALSE(b->icon().isNull());
        }
    }
}

} // namespace
