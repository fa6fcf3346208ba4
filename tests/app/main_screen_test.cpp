/*
 * Drives the editor screen as a user would, by key events, mouse clicks and direct calls, and
 * checks what reaches the document, the canvas controller, the key-value store, the project
 * library, the banners and the navigator. A typical test builds a two-node project, sets stored
 * values and the file dialog's answer, calls open(), acts, and then waits for work that ends in
 * the event loop. The order matters: what the screen reads while loading has to be in the store
 * before open(), and a dialog answer has to be set before the action that asks for it. The
 * fixture's screen pointer, banner list and fake dialogs are the state that helpers and tests
 * share.
 */
#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "editor/mini_map_panel.h"
#include "editor/plan_panel.h"

#include "canvas/canvas_area.h"
#include "canvas/node_selection.h"
#include "dialogs/node_detail_view.h"
#include "dialogs/node_editor_dialog.h"
#include "editor/context_menu_overlay.h"
#include "shell/toggle_switch.h"

#include "canvas/viewport_holder.h"
#include "dashboard/home_screen.h"
#include "editor/saving_layer.h"
#include "editor/side_bar.h"
#include "editor/side_bar_handle.h"
#include "editor/tool_mode_button.h"
#include "editor/top_bar.h"
#include "model/project_file.h"
#include "platform/services.h"
#include "render/plan_marks_painter.h"
#include "rules/arrangement.h"
#include "rules/canvas_geometry.h"
#include "rules/layered_layout.h"
#include "rules/viewport_transform.h"
#include "shell/alert_dialog.h"
#include "shell/banner.h"
#include "shell/delays.h"
#include "shell/double_ring_spinner.h"
#include "shell/navigator.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/node_store.h"
#include "store/project_store.h"
#include "store/store_keys.h"
#include "support/app/fake_file_dialogs.h"

#include "app/editor_fixture.h"
#include "support/app/app_test.h"
#include "support/app/warning_log.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "support/app/accessible_tree.h"

#include <gtest/gtest.h>

#include <tuple>
#include <variant>

using namespace nodara;
using namespace nodara::test;

namespace {

// Title and body are derived from the id, so "a" gives "Node a". Tests look for those texts in
// lists, banners and exported files, and two calls with the same arguments give equal nodes, which
// lets a later project().nodes stand for the loaded state.
NodeModel node(const QString &id, QPointF position)
{
    NodeModel n;
    n.setId(id);
    n.setTitle(QStringLiteral("Node ") + id);
    n.setBody(QStringLiteral("Body of ") + id);
    n.setPosition(position);
    n.setColor(0xFF2196F3);
    return n;
}

// Adds fake file dialogs, key sending and a small project to the editor fixture. Tests that
// destroy the screen rely on m_screen turning null by itself, so go through it rather than through
// a kept reference once a test has left the editor.
class MainScreenTest : public EditorTest {
protected:
    // The base set-up runs first, then the fake dialogs are registered by address. They are a
    // member of the fixture, so they outlive the body of the test, and a save or an export asks
    // them instead of opening a native dialog that would block the run.
    void SetUp() override
    {
        AppTest::SetUp();
        Services::setFileDialogs(&m_dialogs);
    }

    // The order of the two nodes is part of the contract: "a" is index 0 at (100, 100) and "b" is
    // index 1 at (600, 400). Tests use these indexes and positions as literals, so a change here
    // shifts expected offsets, pixels and undo results further down.
    ProjectModel project(const QString &name = QStringLiteral("Road Map"))
    {
        ProjectModel p = ProjectModel::create(name);
        p.nodes = {node(QStringLiteral("a"), {100, 100}), node(QStringLiteral("b"), {600, 400})};
        return p;
    }
    QString path(const QString &fileName) const { return m_dir.filePath(fileName); }

    // Waits until no save runs and nothing more is due, so that a second save would show.
    void waitForSaveToEnd()
    {
        // A missing screen counts as finished, because a save that is followed by leaving can
        // outlive the editor. The assertion returns only from this helper: on a timeout the
        // failure is recorded, but the calling test goes on.
        ASSERT_TRUE(waitFor([this] {
            return (!m_screen || !m_screen->isSaving()) && Delays::pendingCount() == 0;
        }));
    }

    // Null when no dialog is open and also when the top dialog is of another type, so a caller has
    // to check the result before using it.
    AlertDialog *exitDialog() { return qobject_cast<AlertDialog *>(navigator().topDialog()); }
    QPushButton *exitDialogButton(const QString &text)
    {
        return topDialogAction(navigator(), text);
    }

    // A press without its release leaves the key logically down for the screen, which is what the
    // held Space tests need. QTest::keyClick would send both halves.
    void press(QWidget *target, Qt::Key key, bool autoRepeat = false)
    {
        send(target, QEvent::KeyPress, key, autoRepeat);
    }
    void release(QWidget *target, Qt::Key key, bool autoRepeat = false)
    {
        send(target, QEvent::KeyRelease, key, autoRepeat);
    }
    // Delivers the event at once to the given widget, whatever has the focus. As with real key
    // input, Qt offers it to the parent widgets in turn when the target does not accept it, so
    // sending to an inner part also tests the way up to the screen.
    void send(QWidget *target, QEvent::Type type, Qt::Key key, bool autoRepeat)
    {
        // Letter keys have the code of their capital letter, so Qt::Key_H gives "H" and then "h".
        // The conversion fits keys whose code is a character; text fields type this text, so a key
        // such as Delete would need a case of its own.
        const QString text =
            key == Qt::Key_Space ? QStringLiteral(" ") : QString(QChar(char16_t(key))).toLower();
        QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
        QApplication::sendEvent(target, &event);
    }

    // Empty when nothing was stored for this project's id, which tests use to show that a view has
    // not been written yet.
    std::optional<QJsonValue> storedViewport(const ProjectModel &p)
    {
        return store().value(keys::viewportMatrix(p.id));
    }
    QList<ProjectModel> library() { return projectsProvider(); }

    // `answer` is the path the user picks, or nullopt for a cancelled dialog. With `deferred` set,
    // the request stays open until answerNow(), so a test can look at the editor in between.
    // `requests` records what was asked, in order.
    FakeFileDialogs m_dialogs;
};

// ---- Layout and start values

struct SideBarWidthCase {
    // Shown in place of the parameter's bytes when a case fails, through PrintTo() below.
    const char *name;
    // nullopt leaves the key out of the store altogether, which is a different case from storing a
    // value that is not a number.
    std::optional<QJsonValue> stored;
    int expectedWidth;
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the namespace
// of the struct. The same holds for the other PrintTo() functions here.
void PrintTo(const SideBarWidthCase &c, std::ostream *out)
{
    *out << c.name;
}

class MainScreenSideBarWidthTest : public MainScreenTest,
                                   public ::testing::WithParamInterface<SideBarWidthCase> {};

TEST_P(MainScreenSideBarWidthTest, SideBarTakesItsStoredWidthAndTheCanvasTheRest)
{
    // The width is stored before open(), since the screen is expected to have it in its first
    // layout. For a stored 312 in a 1280 x 720 window, with a handle 5 wide and a bar 70 high, the
    // canvas starts at x = 317 and is 963 wide and 650 high.
    const SideBarWidthCase c = GetParam();
    if (c.stored)
        store().setValue(keys::sidebarWidth, *c.stored);
    MainScreen &screen = open(project(), {1280, 720});

    EXPECT_EQ(screen.topBar()->geometry(), QRect(0, 0, 1280, TopBar::barHeight));
    // This geometry is in the side bar's own coordinates and so starts at (0, 0), while the side
    // bar and the canvas place below are measured in the screen and start under the top bar. The
    // side bar is wider than its panel by the handle.
    EXPECT_EQ(screen.sideBar()->panel()->geometry(),
              QRect(0, 0, c.expectedWidth, 720 - TopBar::barHeight));
    // The side bar's resize handle lies between the two.
    const int canvasLeft = c.expectedWidth + SideBarHandle::kWidth;
    EXPECT_EQ(screen.sideBar()->geometry(),
              QRect(0, TopBar::barHeight, canvasLeft, 720 - TopBar::barHeight));
    EXPECT_EQ(screen.canvasPlace()->geometry(),
              QRect(canvasLeft, TopBar::barHeight, 1280 - canvasLeft, 720 - TopBar::barHeight));
}

INSTANTIATE_TEST_SUITE_P(
    Stored, MainScreenSideBarWidthTest,
    ::testing::Values(SideBarWidthCase{"absent", std::nullopt, 240},
                      SideBarWidthCase{"a stored width", QJsonValue(312.0), 312},
                      // Used as stored: only a drag on the side bar clamps it.
                      SideBarWidthCase{"beyond the drag limits", QJsonValue(520.0), 520},
                      SideBarWidthCase{"not a number", QJsonValue(QStringLiteral("wide")), 240}));

TEST_F(MainScreenTest, StartsWithTheDefaultDisplaySettingsAndKeepsThemOutOfStorage)
{
    MainScreen &screen = open(project());
    // These defaults are fixed as literals on purpose of comparison: a changed start value has to
    // be changed here as well. No held mode exists until Space goes down.
    EXPECT_EQ(screen.toolMode(), CanvasToolMode::select);
    EXPECT_FALSE(screen.heldToolMode());
    EXPECT_TRUE(screen.showGrid());
    EXPECT_FALSE(screen.animation());
    EXPECT_FALSE(screen.blurEffect());
    EXPECT_DOUBLE_EQ(screen.animationSpeed(), 3.0);
    EXPECT_TRUE(screen.showMiniMap());
    EXPECT_EQ(screen.canvasColor(), QColor::fromRgba(0xFF0F1013));
    // The colour is checked twice, as the screen's setting and as the palette of the widget behind
    // the canvas, because the setting alone would not show that it is painted.
    EXPECT_EQ(screen.canvasPlace()->palette().color(QPalette::Window),
              QColor::fromRgba(0xFF0F1013));
    EXPECT_FALSE(screen.isSaving());
    EXPECT_FALSE(screen.savingLayer()->isVisible());

    // The Map action flips the minimap; nothing of it reaches the store.
    QTest::mouseClick(screen.topBar()->labelledActionButtons().at(2), Qt::LeftButton);
    EXPECT_FALSE(screen.showMiniMap());
    const QStringList keysBefore = store().keys();
    screen.toggleMiniMap();
    EXPECT_TRUE(screen.showMiniMap());
    EXPECT_EQ(store().keys(), keysBefore);
}

// ---- Entering

// What a screen reader finds on the editor: every control it can reach has a name, and
// nothing hidden is there.
TEST_F(MainScreenTest, AssistiveTechnologyFindsEveryShownControlByName)
{
    MainScreen &screen = open(project());
    // Comparing with an empty list instead of asking for isEmpty() makes a failure print the names
    // of the controls concerned.
    EXPECT_EQ(unnamedControls(screen.window()), QStringList());
    EXPECT_EQ(invisibleControls(screen.window()), QStringList());
}

// Follows one project from construction to its first frame. It builds the screen by hand instead
// of calling open(), so that the state between the two moments can be checked: the record and
// comment boxes are there at once, the nodes and the canvas size come with the frame.
TEST_F(MainScreenTest, FirstFrameLoadsTheProjectIntoTheDocumentAndTheScreen)
{
    // The scratch copy an earlier visit left: never read into a project.
    nodeStoreProvider().writeScratchCopy({node(QStringLiteral("stale"), {0, 0})});
    // Taken after the stale copy is written, so the later comparison shows two things: the stale
    // node did not get into the project, and loading did not write over the copy.
    const std::optional<QString> scratch = store().text(keys::nodes);
    ProjectModel p = project();
    p.canvasWidth = 3000;
    p.canvasHeight = 2000;
    CommentBoxModel box;
    box.id = QStringLiteral("1700000000000");
    box.text = QStringLiteral("Remember the budget");
    box.position = {50, 60};
    p.commentBoxes = {box};

    // A navigator without an editor, so nothing triggers the first frame until replaceAll() puts
    // this screen up.
    Navigator &nav = bareNavigator();
    auto *screen = new MainScreen(p);
    // Before the first frame only the record and its comment boxes are taken over.
    EXPECT_FALSE(screen->isProjectInitialized());
    EXPECT_EQ(screen->project(), p);
    EXPECT_EQ(screen->document()->commentBoxes(), p.commentBoxes);
    EXPECT_TRUE(screen->document()->nodes().isEmpty());
    // The project asks for 3000, but the document still has its start size of 5000. The difference
    // tells a size that was loaded from one that was there before.
    EXPECT_DOUBLE_EQ(screen->document()->canvasSize().width(), 5000);

    // Connected before the screen is put up, so that a rebuild during loading is counted. The
    // check below asks for at least one, as the exact number is not part of the contract.
    int rebuilds = 0;
    QObject::connect(screen, &MainScreen::rebuilt, screen, [&rebuilds] { ++rebuilds; });
    nav.replaceAll(screen);
    // Loading happens from the event loop after the screen is put up, so its end has to be waited
    // for. The assertion stops the test here, since the checks below mean nothing on an unloaded
    // document.
    ASSERT_TRUE(waitFor([screen] { return screen->isProjectInitialized(); }));

    EXPECT_EQ(screen->document()->nodes(), p.nodes);
    // The same nodes are checked in the document, in the canvas controller and through the side
    // bar's count, because each view receives them on its own path.
    EXPECT_EQ(screen->canvasArea()->controller()->nodes(), p.nodes);
    EXPECT_EQ(screen->sideBar()->countLabel()->text(), QStringLiteral("All Nodes (2)"));
    EXPECT_DOUBLE_EQ(screen->document()->canvasSize().width(), 3000);
    EXPECT_DOUBLE_EQ(screen->document()->canvasSize().height(), 2000);
    EXPECT_EQ(screen->document()->commentBoxes(), p.commentBoxes);
    EXPECT_GE(rebuilds, 1);
    // Loading writes no scratch copy.
    EXPECT_EQ(store().text(keys::nodes), scratch);
    EXPECT_TRUE(screen->hasFocus());
}

// The document's changes go to the views that show them; the screen's own settings are shown
// when they change, not with every edit.
TEST_F(MainScreenTest, DocumentChangesReachTheViewsWithoutRebuildingTheScreen)
{
    // Counting starts after open(), as loading may rebuild the screen itself. The checks follow
    // the edits without running the event loop, so the views have to be updated by the time each
    // document call returns.
    MainScreen &screen = open(project());
    int rebuilds = 0;
    QObject::connect(&screen, &MainScreen::rebuilt, &screen, [&rebuilds] { ++rebuilds; });
    const CanvasController *canvas = screen.canvasArea()->controller();

    screen.document()->addNode(node(QStringLiteral("c"), {10, 10}));
    screen.document()->setNodeCompleted(QStringLiteral("a"), true);
    screen.document()->moveNode(QStringLiteral("b"), {700, 800});
    screen.document()->setCanvasSize({4000, 3000});
    screen.document()->addCommentBox({20, 30});
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(canvas->nodes(), screen.document()->nodes());
    EXPECT_EQ(canvas->effectivePosition(1), QPointF(700, 800));
    // Node b has index 1 and now starts at (700, 800), so a point 10 to the right and 10 below its
    // corner is on the card. The same point has to miss once the move is undone, which shows that
    // the index drops old places as well.
    EXPECT_EQ(canvas->cardAt({710, 810}), 1) << "the spatial index follows the move";
    EXPECT_TRUE(canvas->nodeById(QStringLiteral("a"))->completed());
    EXPECT_EQ(canvas->commentBoxes(), screen.document()->commentBoxes());
    EXPECT_DOUBLE_EQ(canvas->canvasSize().width(), 4000);
    EXPECT_EQ(screen.sideBar()->countLabel()->text(), QStringLiteral("All Nodes (3)"));

    // Undone, each view shows the loaded project again.
    while (screen.document()->history().canUndo())
        screen.document()->history().undo();
    // A fresh project() serves as the expected value: node contents depend only on the arguments
    // given there. Only the nodes are compared, not the whole record.
    EXPECT_EQ(canvas->nodes(), project().nodes);
    EXPECT_EQ(canvas->cardAt({710, 810}), -1);
    EXPECT_EQ(screen.sideBar()->countLabel()->text(), QStringLiteral("All Nodes (2)"));

    // The counterpart to the edits above: a setting of the screen itself rebuilds it, and exactly
    // once.
    screen.toggleMiniMap();
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(screen.miniMap()->isVisibleTo(&screen));
}

// Window and canvas size go in; scale, tx and ty are the view expected when the store has none for
// the project.
struct DefaultViewCase {
    QSize window;
    double canvasWidth;
    double canvasHeight;
    double scale;
    double tx;
    double ty;
};

void PrintTo(const DefaultViewCase &c, std::ostream *out)
{
    *out << c.canvasWidth << "x" << c.canvasHeight << " canvas in a " << c.window.width() << "x"
         << c.window.height() << " window";
}

class MainScreenDefaultViewTest : public MainScreenTest,
                                  public ::testing::WithParamInterface<DefaultViewCase> {};

// The expected scale is the smaller of window width / canvas width and window height / canvas
// height, held between 0.1 and 5. It is worked out from the whole window, not from the area left
// beside the side bar.
TEST_P(MainScreenDefaultViewTest, WithoutAStoredViewTheCanvasFitsTheWindow)
{
    const DefaultViewCase c = GetParam();
    ProjectModel p = project();
    p.canvasWidth = c.canvasWidth;
    p.canvasHeight = c.canvasHeight;
    MainScreen &screen = open(p, c.window);
    // The expected numbers depend on the window's size, so a platform that gave another size
    // should fail here and not at the entries.
    ASSERT_EQ(screen.window()->size(), c.window);

    const ViewportTransform &view = screen.viewport()->value();
    // The view is a 4 x 4 matrix stored column by column: entries 0, 5 and 10 are the scale, 12
    // and 13 the translation, 15 the constant 1.
    EXPECT_NEAR(view.entry(0), c.scale, 1e-9);
    EXPECT_NEAR(view.entry(5), c.scale, 1e-9);
    EXPECT_NEAR(view.entry(10), c.scale, 1e-9);
    // The wider tolerance allows for table values rounded to two decimals, such as 166.67 for 500
    // / 3.
    EXPECT_NEAR(view.entry(12), c.tx, 0.01);
    EXPECT_NEAR(view.entry(13), c.ty, 0.01);
    EXPECT_DOUBLE_EQ(view.entry(15), 1.0);
}

// Free width is split one third to the left, free height in half. At 0.18 the first canvas is 900
// wide, leaving 600 and so tx = 200. At 0.1 the third is 5000 wide and high: (1000 - 5000) / 3 =
// -1333.33 and (700 - 5000) / 2 = -2150. In the last, 0.64 beats 0.72 and leaves 80 of height, so
// ty = 40.
INSTANTIATE_TEST_SUITE_P(
    Sizes, MainScreenDefaultViewTest,
    ::testing::Values(
        // The height decides: 900 / 5000. A third of the free width is left on the left.
        DefaultViewCase{{1500, 900}, 5000, 5000, 0.18, 200, 0},
        // 5.6 and 6.0 both exceed the largest scale.
        DefaultViewCase{{3000, 2800}, 500, 500, 5.0, 166.67, 150},
        // Below the smallest scale: the canvas overflows the window.
        DefaultViewCase{{1000, 700}, 50000, 50000, 0.1, -1333.33, -2150},
        DefaultViewCase{{1280, 720}, 2000, 1000, 0.64, 0, 40}));

// `restored` and `conversionWarning` are separate because there are two ways to fall back: a list
// of the wrong length is ignored silently, an element that is not a number also writes a warning.
struct StoredViewCase {
    const char *name;
    QJsonValue stored;
    bool restored;
    bool conversionWarning;
};

void PrintTo(const StoredViewCase &c, std::ostream *out)
{
    *out << c.name;
}

QJsonArray numbers(int count)
{
    // A scale of 2 and a translation of (30, -40) when there are 16.
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        // Fills the diagonal of a column-by-column 4 x 4 matrix. With 15 numbers the closing 1 is
        // missing, with 17 an extra 0 follows a matrix that is otherwise complete, so those cases
        // differ from the valid one by length alone.
        double value = (i == 0 || i == 5 || i == 10) ? 2.0 : (i == 15 ? 1.0 : 0.0);
        if (i == 12)
            value = 30;
        if (i == 13)
            value = -40;
        list.append(value);
    }
    return list;
}

// The list is taken by value, so the caller's copy stays numeric. The index has to exist already;
// the text looks like a number to show that it is not converted.
QJsonArray withText(QJsonArray list, int index)
{
    list[index] = QStringLiteral("1.5");
    return list;
}

class MainScreenStoredViewTest : public MainScreenTest,
                                 public ::testing::WithParamInterface<StoredViewCase> {};

// Stores the value under this project's id, opens the editor on the project and compares the view
// with either the stored matrix or the default one. The log has to exist before open(), because
// the conversion happens while the project loads.
TEST_P(MainScreenStoredViewTest, RestoresSixteenNumbersAndFallsBackToTheDefaultOtherwise)
{
    const StoredViewCase c = GetParam();
    const ProjectModel p = project();
    store().setValue(keys::viewportMatrix(p.id), c.stored);
    WarningLog warnings;
    MainScreen &screen = open(p, {1500, 900});

    // The fallback is computed by the same function the editor is expected to use; its numbers are
    // pinned by the default view cases above. The 1500 x 900 window has to agree with the size
    // passed to open().
    const ViewportTransform expected = c.restored
                                           ? ViewportTransform::fromScaleAndTranslation(2, 30, -40)
                                           : ViewportTransform::defaultView(1500, 900, 5000, 5000);
    EXPECT_EQ(screen.viewport()->value(), expected);
    const QStringList lines = warnings.lines();
    if (c.conversionWarning) {
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Failed to convert matrix: ")))
            << lines.first().toStdString();
        // Something has to follow the prefix, so that the log says why the conversion failed. The
        // wording itself is left open.
        EXPECT_GT(lines.first().size(), QStringLiteral("Failed to convert matrix: ").size());
    } else {
        EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
    }
}

// "a text among 15" warns although the length is wrong too, while 15 plain numbers do not. So the
// element types have to be looked at before the length decides, and swapping those two checks
// would break this row. A value that is no list at all falls back without a warning.
INSTANTIATE_TEST_SUITE_P(
    Stored, MainScreenStoredViewTest,
    ::testing::Values(StoredViewCase{"16 numbers", numbers(16), true, false},
                      StoredViewCase{"15 numbers", numbers(15), false, false},
                      StoredViewCase{"17 numbers", numbers(17), false, false},
                      StoredViewCase{"a text among 16", withText(numbers(16), 3), false, true},
                      StoredViewCase{"a text among 15", withText(numbers(15), 0), false, true},
                      StoredViewCase{"not a list", QJsonValue(QStringLiteral("2,0,0")), false,
                                     false}));

// ---- Keyboard

using MainScreenKeyboardTest = MainScreenTest;

TEST_F(MainScreenKeyboardTest, VSelectsAndHPans)
{
    MainScreen &screen = open(project());
    // Keys sent to a part of the screen rise to the screen unless the part takes them.
    QWidget *inside = screen.canvasPlace();
    press(inside, Qt::Key_H);
    EXPECT_EQ(screen.toolMode(), CanvasToolMode::pan);
    EXPECT_TRUE(screen.topBar()->handToolButton()->isActive());
    // Both buttons are checked, since activating one without clearing the other would leave two
    // tools marked.
    EXPECT_FALSE(screen.topBar()->selectToolButton()->isActive());
    release(inside, Qt::Key_H);
    press(inside, Qt::Key_V);
    EXPECT_EQ(screen.toolMode(), CanvasToolMode::select);
    EXPECT_TRUE(screen.topBar()->selectToolButton()->isActive());
}

// Space switches to panning for as long as it is down. The mode to go back to is kept in
// heldToolMode(), which is empty when Space is not held, so it also tells whether a release has
// something to restore.
TEST_F(MainScreenKeyboardTest, HeldSpacePansUntilReleasedAndIgnoresRepeats)
{
    MainScreen &screen = open(project());
    press(&screen, Qt::Key_Space);
    EXPECT_EQ(screen.toolMode(), CanvasToolMode::pan);
    EXPECT_EQ(screen.heldToolMode(), CanvasToolMode::select);
    EXPECT_TRUE(screen.topBar()->handToolButton()->isActive());

    // The system's repeats arrive as release and press pairs while the key is held.
    for (int i = 0; i < 3; ++i) {
        // Both halves are marked as repeats. If the screen took a repeated release for a real one,
        // it would drop back to select here; if it took the repeated press for a new one, it would
        // remember pan as the mode to return to.
        release(&screen, Qt::Key_Space, true);
        press(&screen, Qt::Key_Space, true);
        EXPECT_EQ(screen.toolMode(), CanvasToolMode::pan);
        EXPECT_EQ(screen.heldToolMode(), CanvasToolMode::select);
    }
    release(&screen, Qt::Key_Space);
    EXPECT_EQ(screen.toolMode(), CanvasToolMode::select);
    EXPECT_FALSE(screen.heldToolMode());
    EXPECT_TRUE(screen.topBar()->selectToolButton()->isActive());
}

// In the rows below `afterRelease` equals `before`: what is pressed while Space is down changes
// the tool only until Space comes up.
struct HeldSpaceCase {
    CanvasToolMode before;
    Qt::Key pressedWhileHeld;
    CanvasToolMode whileHeld;
    CanvasToolMode afterRelease;
};

void PrintTo(const HeldSpaceCase &c, std::ostream *out)
{
    *out << (c.before == CanvasToolMode::pan ? "pan" : "select") << ", then "
         << (c.pressedWhileHeld == Qt::Key_V ? "V" : "H") << " while Space is held";
}

class MainScreenHeldSpaceTest : public MainScreenKeyboardTest,
                                public ::testing::WithParamInterface<HeldSpaceCase> {};

// Traced for the first row: pan is remembered when Space goes down, V switches to select, the
// second Space press must not remember select, and the release returns to pan. Had the second
// press replaced the remembered mode, the result would be select.
TEST_P(MainScreenHeldSpaceTest, ReleasingSpaceRestoresTheModeFromWhenItWentDown)
{
    const HeldSpaceCase c = GetParam();
    MainScreen &screen = open(project());
    screen.setToolMode(c.before);
    press(&screen, Qt::Key_Space);
    press(&screen, c.pressedWhileHeld);
    EXPECT_EQ(screen.toolMode(), c.whileHeld);
    // A second Space press (another key down without a release) keeps the first held mode.
    press(&screen, Qt::Key_Space);
    release(&screen, Qt::Key_Space);
    EXPECT_EQ(screen.toolMode(), c.afterRelease);
    // A release with nothing held changes nothing.
    release(&screen, Qt::Key_Space);
    EXPECT_EQ(screen.toolMode(), c.afterRelease);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainScreenHeldSpaceTest,
    ::testing::Values(HeldSpaceCase{CanvasToolMode::pan, Qt::Key_V, CanvasToolMode::select,
                                    CanvasToolMode::pan},
                      HeldSpaceCase{CanvasToolMode::select, Qt::Key_V, CanvasToolMode::select,
                                    CanvasToolMode::select},
                      HeldSpaceCase{CanvasToolMode::select, Qt::Key_H, CanvasToolMode::pan,
                                    CanvasToolMode::select}));

// `make` creates the field as a child of the given widget, which then owns it. `typed` is what "h
// v" leaves in the field, so an empty value stands for a field that takes no text.
struct TextFieldCase {
    const char *name;
    std::function<QWidget *(QWidget *parent)> make;
    std::function<QString(QWidget *field)> text;
    QString typed;
};

void PrintTo(const TextFieldCase &c, std::ostream *out)
{
    *out << c.name;
}

class MainScreenTextFieldTest : public MainScreenTest,
                                public ::testing::WithParamInterface<TextFieldCase> {};

TEST_P(MainScreenTextFieldTest, KeysInATextFieldOfTheScreenLeaveTheToolAlone)
{
    const TextFieldCase c = GetParam();
    MainScreen &screen = open(project());
    // The field is placed inside the side bar, so a key it does not accept passes through real
    // parents of the field before it gets to the screen.
    QWidget *field = c.make(screen.sideBar()->panel());
    field->show();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());

    // These three keys are the ones the screen acts on: H, Space and V. The tool has to stay on
    // select and nothing may be held, even for a field that passes them on.
    QTest::keyClicks(field, QStringLiteral("h v"));
    EXPECT_EQ(c.text(field), c.typed);
    EXPECT_EQ(screen.toolMode(), CanvasToolMode::select);
    EXPECT_FALSE(screen.heldToolMode());

    // Keys the field leaves unhandled rise to the screen and are left alone there too: Space
    // went down on the screen, and its release in the field restores nothing.
    screen.setFocus();
    // Sets up the mixed case: Space goes down on the screen, so pan is active with select
    // remembered, and then the focus moves. The release and the V sent to the field must change
    // neither of the two values.
    press(&screen, Qt::Key_Space);
    ASSERT_EQ(screen.toolMode(), CanvasToolMode::pan);
    field->setFocus();
    release(field, Qt::Key_Space);
    press(field, Qt::Key_V);
    EXPECT_EQ(screen.toolMode(), CanvasToolMode::pan);
    EXPECT_EQ(screen.heldToolMode(), CanvasToolMode::select);

    // Back on the screen, the keys work again.
    screen.setFocus();
    // The held state survived the detour through the field, so the release on the screen still
    // finds select to return to.
    release(&screen, Qt::Key_Space);
    EXPECT_EQ(screen.toolMode(), CanvasToolMode::select);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, MainScreenTextFieldTest,
    ::testing::Values(
        TextFieldCase{"line", [](QWidget *parent) -> QWidget * { return new QLineEdit(parent); },
                      [](QWidget *field) { return static_cast<QLineEdit *>(field)->text(); },
                      QStringLiteral("h v")},
        // A read-only field types nothing and passes its key presses on.
        TextFieldCase{"read-only line",
                      [](QWidget *parent) -> QWidget * {
                          // Needs statements of its own because QLineEdit has no constructor that
                          // makes the field read-only.
                          auto *field = new QLineEdit(parent);
                          field->setReadOnly(true);
                          return field;
                      },
                      [](QWidget *field) { return static_cast<QLineEdit *>(field)->text(); },
                      QString()},
        // Multi-line editors pass their key releases on.
        TextFieldCase{
            "multi-line", [](QWidget *parent) -> QWidget * { return new QPlainTextEdit(parent); },
            [](QWidget *field) { return static_cast<QPlainTextEdit *>(field)->toPlainText(); },
            QStringLiteral("h v")}));

// ---- Saving

TEST_F(MainScreenTest, SavingTwiceQuicklySavesOnce)
{
    const ProjectModel p = project();
    // The project is put in the library before the counter is connected, so the one change counted
    // later is the save's replacement of the entry.
    projectStoreProvider().addProject(p);
    m_dialogs.answer = path(QStringLiteral("road.nodx"));
    MainScreen &screen = open(p);
    int storeChanges = 0;
    QObject::connect(&projectStoreProvider(), &ProjectStore::stateChanged, &screen,
                     [&storeChanges] { ++storeChanges; });
    int ended = 0;
    QObject::connect(&screen, &MainScreen::saveEnded, &screen, [&ended] { ++ended; });

    screen.topBar()->saveButton()->click();
    // The saving flag has to be set by the time the click returns. If it were set only when the
    // dialog opens, the second click would start another save.
    EXPECT_TRUE(screen.isSaving());
    screen.topBar()->saveButton()->click();
    waitForSaveToEnd();

    EXPECT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(storeChanges, 1);
    EXPECT_EQ(ended, 1);
    int successBanners = 0;
    // Counted by text instead of asking for one banner in total, so only a doubled success message
    // fails this test.
    for (const ShownBanner &banner : std::as_const(m_banners))
        successBanners += banner.message == QStringLiteral("Project saved successfully!");
    EXPECT_EQ(successBanners, 1);
}

TEST_F(MainScreenTest, SavingLayerCoversTheScreenWhileTheKeysStillWork)
{
    const ProjectModel p = project();
    // Holds the file dialog open, which keeps the save running long enough to inspect the layer.
    m_dialogs.deferred = true;
    MainScreen &screen = open(p);
    screen.saveProject();
    // The dialog is asked for from the event loop and not within saveProject(), so the request has
    // to be waited for.
    ASSERT_TRUE(waitFor([this] { return !m_dialogs.requests.isEmpty(); }));

    SavingLayer *layer = screen.savingLayer();
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->geometry(), screen.rect());
    EXPECT_EQ(layer->spinner()->color(), QColor(Qt::white));
    EXPECT_EQ(layer->spinner()->sizeHint(), QSize(50, 50));
    EXPECT_DOUBLE_EQ(layer->spinner()->lineWidth(), 7);
    EXPECT_EQ(layer->spinner()->cycleMs(), 1200);
    // A click on the Save button lands on the layer.
    QPushButton *save = screen.topBar()->saveButton();
    // The button's centre is turned into the screen's coordinates, then childAt() reports the
    // topmost visible child there. The hit may be the layer or something on it, such as the
    // spinner; either way the button does not get the click.
    const QPoint onSave = save->mapTo(&screen, save->rect().center());
    QWidget *hit = screen.childAt(onSave);
    EXPECT_TRUE(hit == layer || layer->isAncestorOf(hit));

    press(&screen, Qt::Key_H);
    EXPECT_EQ(screen.toolMode(), CanvasToolMode::pan);

    m_dialogs.answerNow();
    waitForSaveToEnd();
    EXPECT_FALSE(layer->isVisible());
}

TEST_F(MainScreenTest, CancellingTheSaveDialogWritesNothingAndSaysNothing)
{
    const ProjectModel p = project();
    projectStoreProvider().addProject(p);
    // The library text exists only because the project was added just before; reading it from an
    // empty store would dereference an empty optional. The raw text is kept, so any rewrite that
    // changes it shows.
    const QString storedLibrary = *store().text(keys::projects);
    m_dialogs.answer = std::nullopt;
    MainScreen &screen = open(p);

    screen.saveProject();
    waitForSaveToEnd();

    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.nodx")}).isEmpty());
    EXPECT_EQ(*store().text(keys::projects), storedLibrary);
    EXPECT_TRUE(m_banners.isEmpty());
    EXPECT_FALSE(screen.isSaving());
    EXPECT_FALSE(screen.savingLayer()->isVisible());
}

// Covers one save from the dialog's request to the file, the library entry, the stored view and
// the banner. It also shows that the path chosen in the dialog goes to the file and to the
// library, but not into the open editor's record.
TEST_F(MainScreenTest, SaveWritesTheFileReplacesTheLibraryEntryAndStoresTheView)
{
    // The leading space and the double space are there for the suggested file name: each space
    // becomes one underscore, nothing is trimmed or merged, so " My  Road Map" gives
    // "_My__Road_Map.nodx".
    ProjectModel p = project(QStringLiteral(" My  Road Map"));
    projectStoreProvider().addProject(p);
    const QString target = path(QStringLiteral("saved.nodx"));
    m_dialogs.answer = target;
    MainScreen &screen = open(p);
    // The working state is what is saved: a node added in the editor goes with it.
    screen.document()->addNode(node(QStringLiteral("c"), {900, 900}));
    screen.viewport()->setValue(ViewportTransform::fromScaleAndTranslation(1.5, -20, 35));

    screen.saveProject();
    waitForSaveToEnd();

    ASSERT_EQ(m_dialogs.requests.size(), 1);
    const FakeFileDialogs::Request &request = m_dialogs.requests.first();
    EXPECT_EQ(request.suggestedName, QStringLiteral("_My__Road_Map.nodx"));
    ASSERT_EQ(request.types.size(), 1);
    EXPECT_EQ(request.types.first().label, QStringLiteral("Nodara Project"));
    EXPECT_EQ(request.types.first().extensions, QStringList{QStringLiteral("nodx")});

    const ProjectFile::ReadResult read = ProjectFile::read(target);
    // The result holds either the project or an error text. The text on the right is only
    // evaluated when the assertion fails, which is when the QString is the active alternative.
    ASSERT_TRUE(std::holds_alternative<ProjectModel>(read))
        << std::get<QString>(read).toStdString();
    const ProjectModel saved = std::get<ProjectModel>(read);
    EXPECT_EQ(saved.id, p.id);
    EXPECT_EQ(saved.name, p.name);
    EXPECT_EQ(saved.filePath, target);
    EXPECT_EQ(saved.nodes, screen.document()->nodes());
    EXPECT_EQ(saved.nodes.size(), 3);
    // At least, not later than: both times can fall in the same microsecond or clock step when the
    // test runs fast.
    EXPECT_GE(saved.lastModified.microsecondsSinceEpoch(), p.lastModified.microsecondsSinceEpoch());
    EXPECT_FALSE(saved.lastModified.isUtc());
    ASSERT_EQ(library().size(), 1);
    // The whole record is compared, so the library entry and the file have to agree in time stamp,
    // path and nodes alike.
    EXPECT_EQ(library().first(), saved);

    const std::optional<QJsonValue> view = storedViewport(p);
    ASSERT_TRUE(view);
    EXPECT_EQ(*view, ViewportTransform::fromScaleAndTranslation(1.5, -20, 35).toStoredValue());

    ASSERT_EQ(m_banners.size(), 1);
    EXPECT_EQ(m_banners.first().message, QStringLiteral("Project saved successfully!"));
    EXPECT_EQ(m_banners.first().durationMs, 2000);
    EXPECT_EQ(m_banners.first().glyph, MaterialIcon::checkCircle);

    // The editor keeps its own record: the next save of this visit asks again.
    EXPECT_FALSE(screen.project().filePath);
    screen.saveProject();
    waitForSaveToEnd();
    EXPECT_EQ(m_dialogs.requests.size(), 2);
}

TEST_F(MainScreenTest, AProjectWithAFileIsWrittenThereWithoutAsking)
{
    ProjectModel p = project();
    p.filePath = path(QStringLiteral("existing.nodx"));
    // A write returns something that counts as false when it succeeds and an error otherwise,
    // hence ASSERT_FALSE. The file starts with two nodes in it.
    ASSERT_FALSE(ProjectFile::write(*p.filePath, p));
    projectStoreProvider().addProject(p);
    MainScreen &screen = open(p);
    // Deleting both nodes makes the outcome clear: a file that was not rewritten would still hold
    // them, and an empty node list has to be saved as such.
    screen.document()->deleteNodes({QStringLiteral("a"), QStringLiteral("b")});

    screen.saveProject();
    waitForSaveToEnd();

    EXPECT_TRUE(m_dialogs.requests.isEmpty());
    const ProjectFile::ReadResult read = ProjectFile::read(*p.filePath);
    ASSERT_TRUE(std::holds_alternative<ProjectModel>(read));
    EXPECT_TRUE(std::get<ProjectModel>(read).nodes.isEmpty());
}

// Such as the tutorial: once saved to a file, it joins the library as an import of the file
// would add it.
TEST_F(MainScreenTest, AProjectOutsideTheLibraryJoinsItOnceSavedToAFile)
{
    // Deliberately not added to the library first, so the single entry found at the end can only
    // come from the save.
    const ProjectModel p = project(QStringLiteral("Nodara Tutorial"));
    const QString target = path(QStringLiteral("tutorial.nodx"));
    m_dialogs.answer = target;
    MainScreen &screen = open(p);

    screen.saveProject();
    waitForSaveToEnd();

    EXPECT_TRUE(std::holds_alternative<ProjectModel>(ProjectFile::read(target)));
    ASSERT_EQ(library().size(), 1);
    EXPECT_EQ(library().first().id, p.id);
    EXPECT_EQ(library().first().filePath, target);
    ASSERT_EQ(m_banners.size(), 1);
    EXPECT_EQ(m_banners.first().message, QStringLiteral("Project saved successfully!"));
}

// The target's folder does not exist, so the write fails for real. The failure has to be reported
// once in the log and once in a banner, and neither the library nor the stored view may change.
TEST_F(MainScreenTest, AFailedWriteIsReportedAndChangesNothing)
{
    ProjectModel p = project();
    p.filePath = path(QStringLiteral("missing/folder/road.nodx"));
    projectStoreProvider().addProject(p);
    const QString storedLibrary = *store().text(keys::projects);
    MainScreen &screen = open(p);
    WarningLog warnings;

    screen.saveProject();
    waitForSaveToEnd();

    const QString prefix = QStringLiteral("Failed to save project: ");
    const QStringList lines = warnings.lines();
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(lines.first().startsWith(prefix)) << lines.first().toStdString();
    // The error text is cut from the log line and then expected in the banner, so both have to
    // give the same reason without the test fixing the system's wording.
    const QString error = lines.first().mid(prefix.size());
    EXPECT_FALSE(error.isEmpty());

    ASSERT_EQ(m_banners.size(), 1);
    EXPECT_EQ(m_banners.first().message, QStringLiteral("Save failed: ") + error);
    EXPECT_EQ(m_banners.first().durationMs, 3000);
    EXPECT_EQ(m_banners.first().glyph, MaterialIcon::error);

    EXPECT_FALSE(QFile::exists(*p.filePath));
    EXPECT_EQ(*store().text(keys::projects), storedLibrary);
    // The view is stored as part of a successful save, so a failed one must not leave it behind
    // while the editor is still open.
    EXPECT_FALSE(storedViewport(p));
    EXPECT_FALSE(screen.isSaving());
}

// ---- Leaving

TEST_F(MainScreenTest, ExitAsksWhetherToSave)
{
    MainScreen &screen = open(project());
    screen.topBar()->exitButton()->click();

    AlertDialog *dialog = exitDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Save your work?"));
    const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
    // The question is looked for among all labels of the dialog, so the test does not depend on
    // where the layout puts it.
    EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(), [](QLabel *label) {
        return label->text() == QStringLiteral("Do you want to save your work before exiting?");
    }));
    QStringList texts;
    QStringList roles;
    for (QPushButton *button : dialog->actions()) {
        texts.append(button->text());
        roles.append(button->property("role").toString());
    }
    // The order of the actions is checked together with their roles: only "Save and Exit" is
    // filled, which marks it as the main choice.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Exit without Saving"),
                                  QStringLiteral("Save and Exit"), QStringLiteral("Cancel")}));
    EXPECT_EQ(roles, (QStringList{QStringLiteral("text"), QStringLiteral("filled"),
                                  QStringLiteral("text")}));
    // No label is cut.
    for (QPushButton *button : dialog->actions())
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
}

TEST_F(MainScreenTest, CancelClosesTheDialogAndStays)
{
    const ProjectModel p = project();
    MainScreen &screen = open(p);
    screen.handleExit();
    ASSERT_NE(exitDialogButton(QStringLiteral("Cancel")), nullptr);
    QTest::mouseClick(exitDialogButton(QStringLiteral("Cancel")), Qt::LeftButton);

    EXPECT_FALSE(navigator().isDialogOpen());
    // Lets anything that was queued run, so that a navigation started by mistake would show before
    // the screen is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(current<MainScreen>(), &screen);
    EXPECT_FALSE(screen.isSaving());
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
}

// Unsaved edits are dropped while the view is kept, as the view belongs to the stored settings and
// not to the project's content.
TEST_F(MainScreenTest, ExitWithoutSavingDropsTheChangesButKeepsTheView)
{
    const ProjectModel p = project();
    projectStoreProvider().addProject(p);
    const QString storedLibrary = *store().text(keys::projects);
    MainScreen &screen = open(p);
    screen.document()->addNode(node(QStringLiteral("unsaved"), {0, 0}));
    screen.viewport()->setValue(ViewportTransform::fromScaleAndTranslation(0.5, 10, 20));

    screen.handleExit();
    QTest::mouseClick(exitDialogButton(QStringLiteral("Exit without Saving")), Qt::LeftButton);

    EXPECT_FALSE(navigator().isDialogOpen());
    ASSERT_TRUE(waitFor([this] { return current<HomeScreen>() != nullptr; }));
    // Leaving and destroying are two steps: the home screen can be current before the old editor
    // is gone. The view is expected in the store afterwards, so the test waits for the destruction
    // first.
    ASSERT_TRUE(waitFor([this] { return m_screen.isNull(); }));
    EXPECT_EQ(navigator().screenCount(), 1);
    EXPECT_EQ(*store().text(keys::projects), storedLibrary);
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
    EXPECT_EQ(storedViewport(p),
              ViewportTransform::fromScaleAndTranslation(0.5, 10, 20).toStoredValue());
}

// Leaving has to hang on the end of the save and not on its success. With the dialog deferred, the
// editor must stay; once the dialog is answered with a cancel, the home screen comes although no
// file was written.
TEST_F(MainScreenTest, SaveAndExitLeavesOnlyAfterTheSaveEndsEvenWhenCancelled)
{
    const ProjectModel p = project();
    projectStoreProvider().addProject(p);
    const QString storedLibrary = *store().text(keys::projects);
    m_dialogs.deferred = true;
    m_dialogs.answer = std::nullopt;
    MainScreen &screen = open(p);

    screen.handleExit();
    QTest::mouseClick(exitDialogButton(QStringLiteral("Save and Exit")), Qt::LeftButton);

    EXPECT_FALSE(navigator().isDialogOpen());
    // The save is already running when the click returns, before the file dialog has been asked
    // for.
    EXPECT_TRUE(screen.isSaving());
    // Nothing is said before the save has done anything.
    EXPECT_TRUE(m_banners.isEmpty());

    // While the file dialog is open the editor stays.
    ASSERT_TRUE(waitFor([this] { return !m_dialogs.requests.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(current<MainScreen>(), &screen);

    m_dialogs.answerNow();
    ASSERT_TRUE(waitFor([this] { return current<HomeScreen>() != nullptr; }));
    EXPECT_EQ(navigator().screenCount(), 1);
    EXPECT_EQ(*store().text(keys::projects), storedLibrary);
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.nodx")}).isEmpty());
    EXPECT_TRUE(storedViewport(p));
    EXPECT_TRUE(m_banners.isEmpty()) << "a cancelled save says nothing";
}

// The order is what counts here: no banner while the dialog is open, then one after the file
// exists. A banner shown at the click would announce a save that can still be cancelled.
TEST_F(MainScreenTest, SaveAndExitSaysSavedOnlyOnceTheFileIsWritten)
{
    const ProjectModel p = project();
    projectStoreProvider().addProject(p);
    m_dialogs.deferred = true;
    m_dialogs.answer = path(QStringLiteral("kept.nodx"));
    MainScreen &screen = open(p);

    screen.handleExit();
    QTest::mouseClick(exitDialogButton(QStringLiteral("Save and Exit")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return !m_dialogs.requests.isEmpty(); }));
    EXPECT_TRUE(m_banners.isEmpty()) << "nothing is saved while the file dialog is open";

    m_dialogs.answerNow();
    ASSERT_TRUE(waitFor([this] { return current<HomeScreen>() != nullptr; }));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("kept.nodx"))));
    ASSERT_EQ(m_banners.size(), 1);
    EXPECT_EQ(m_banners.first().message, QStringLiteral("Project saved successfully!"));
    // Half as long as the 2000 ms of a save without leaving.
    EXPECT_EQ(m_banners.first().durationMs, 1000);
    EXPECT_EQ(m_banners.first().glyph, MaterialIcon::checkCircle);
}

// A failed save must not trap the user in the editor. The project has a path in a folder that does
// not exist, so no dialog is asked for and the write fails straight away; the screen still leaves,
// with the error as its only banner.
TEST_F(MainScreenTest, SaveAndExitAfterAFailureStillLeaves)
{
    ProjectModel p = project();
    p.filePath = path(QStringLiteral("missing/road.nodx"));
    MainScreen &screen = open(p);
    WarningLog warnings;

    screen.handleExit();
    QTest::mouseClick(exitDialogButton(QStringLiteral("Save and Exit")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return current<HomeScreen>() != nullptr; }));
    ASSERT_EQ(warnings.lines().size(), 1);
    EXPECT_TRUE(warnings.lines().first().startsWith(QStringLiteral("Failed to save project: ")));
    QStringList messages;
    for (const ShownBanner &banner : std::as_const(m_banners))
        messages.append(banner.message);
    ASSERT_EQ(messages.size(), 1) << "no success is said for a save that failed";
    EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("Save failed: ")));
}

// ---- Disposal

TEST_F(MainScreenTest, TheViewIsStoredWhenTheScreenGoesAway)
{
    const ProjectModel p = project();
    MainScreen &screen = open(p);
    // Setting the view alone stores nothing, which the next line confirms. That leaves the
    // destructor as the source of the value found later.
    screen.viewport()->setValue(ViewportTransform::fromScaleAndTranslation(3, 1, 2));
    EXPECT_FALSE(storedViewport(p));
    // Destroyed directly, without the navigator's way of leaving. The check follows without
    // running the event loop, so the view has to be written during destruction.
    delete &screen;
    EXPECT_EQ(storedViewport(p),
              ViewportTransform::fromScaleAndTranslation(3, 1, 2).toStoredValue());
}

TEST_F(MainScreenTest, AScreenGoneBeforeItsFirstFrameKeepsTheStoredView)
{
    const ProjectModel p = project();
    const QJsonValue stored = numbers(16);
    store().setValue(keys::viewportMatrix(p.id), stored);
    // The screen is never shown, so it never loads the stored view and still has its start value.
    // Writing that on destruction would replace what an earlier visit stored, so a screen without
    // a first frame has to leave the key alone.
    delete new MainScreen(p);
    EXPECT_EQ(storedViewport(p), stored);
}

} // namespace

// ---- Context menu

class MainScreenContextMenuTest : public MainScreenTest {
protected:
    // The menu is reached through static functions and not through the fixture, so one left open
    // by a test that stopped early is closed here, before the base class takes the rest down.
    void TearDown() override
    {
        ContextMenuOverlay::hide();
        MainScreenTest::TearDown();
    }

    // A secondary click on the canvas area at its own point `local`.
    void secondaryClick(QPoint local)
    {
        // Works on the screen of the last open(), so it must not be called before that.
        CanvasArea *canvas = m_screen->canvasArea();
        QTest::mousePress(canvas, Qt::RightButton, {}, local);
        QTest::mouseRelease(canvas, Qt::RightButton, {}, local);
    }
    // Searches the open menu by accessible name. Null means either that no menu is open or that it
    // has no such entry, so tests check for the menu first when the difference matters.
    QPushButton *entry(const QString &label)
    {
        ContextMenuOverlay *menu = ContextMenuOverlay::current();
        if (!menu)
            return nullptr;
        for (QPushButton *button : menu->entries()) {
            if (button->accessibleName() == label)
                return button;
        }
        return nullptr;
    }
};

// The click is given in canvas coordinates so that a row says directly whether it is on the 5000 x
// 5000 canvas, whatever the scale.
struct MenuCase {
    const char *name;
    double scale;
    QPointF translation;
    // The click, in canvas coordinates; it is turned into the canvas area's point.
    QPointF canvasPoint;
    bool shows;
};

void PrintTo(const MenuCase &c, std::ostream *out)
{
    *out << c.name;
}

class MainScreenMenuPlaceTest : public MainScreenContextMenuTest,
                                public ::testing::WithParamInterface<MenuCase> {};

// Each row sets a view, clicks at the matching point of the canvas area and expects a menu only if
// the point is on the canvas. Where one opens, the rest of the way is followed too: the place of
// the box, its entries and the comment box added at the clicked point.
TEST_P(MainScreenMenuPlaceTest, OpensOnlyOnTheCanvasAndAddsACommentAtTheClickedPoint)
{
    const MenuCase &c = GetParam();
    ProjectModel p = project();
    // Without nodes no card can lie under the click, so the outcome depends on the canvas bounds
    // alone.
    p.nodes.clear();
    MainScreen &screen = open(p);
    screen.viewport()->setValue(
        ViewportTransform::fromScaleAndTranslation(c.scale, c.translation.x(), c.translation.y()));
    // For the first row (400, 400) becomes 400 x 0.5 + 100 = 300 and 400 x 0.5 + 50 = 250. The
    // rows are chosen to give whole view points, because toPoint() rounds and the comment's
    // position is compared exactly afterwards.
    const QPointF local = screen.viewport()->value().mapToView(c.canvasPoint);
    secondaryClick(local.toPoint());
    ASSERT_EQ(ContextMenuOverlay::current() != nullptr, c.shows);
    if (!c.shows)
        return;
    const QPoint rootPosition = screen.canvasArea()->mapTo(navigator().root(), local.toPoint());
    const QWidget *box = ContextMenuOverlay::current()->menu();
    // The menu widget includes room for its shadow as layout margins. The visible box begins
    // inside them, so the margins are added before comparing with the pointer.
    const QMargins shadow = box->layout()->contentsMargins();
    EXPECT_EQ(box->mapTo(navigator().root(), QPoint(shadow.left(), shadow.top())), rootPosition)
        << "the menu box starts at the pointer";
    QPushButton *create = entry(MainScreen::createNodeHereLabel);
    QPushButton *comment = entry(MainScreen::addCommentLabel);
    ASSERT_TRUE(create && comment);
    EXPECT_EQ(ContextMenuOverlay::current()->entries(), (QList<QPushButton *>{create, comment}));
    QTest::mouseClick(comment, Qt::LeftButton);
    EXPECT_EQ(ContextMenuOverlay::current(), nullptr) << "choosing closes the menu";
    ASSERT_EQ(screen.document()->commentBoxes().size(), 1);
    EXPECT_EQ(screen.document()->commentBoxes().constFirst().position, c.canvasPoint);
    EXPECT_TRUE(screen.document()->isModified());
}

// The far corner at scale 0.1 with an offset of 20 is at (520, 520) in the view and still counts.
// Ten canvas units further right is one pixel, (521, 420), and is outside. The first two rejected
// rows are off by one and two pixels at scale 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainScreenMenuPlaceTest,
    ::testing::Values(MenuCase{"scaled and moved", 0.5, {100, 50}, {400, 400}, true},
                      MenuCase{"left of the canvas", 1, {100, 50}, {-1, 10}, false},
                      MenuCase{"above the canvas", 1, {100, 50}, {10, -2}, false},
                      MenuCase{
                          "the far corner counts as inside", 0.1, {20, 20}, {5000, 5000}, true},
                      MenuCase{"past the far corner", 0.1, {20, 20}, {5010, 4000}, false}));

TEST_F(MainScreenContextMenuTest, TheCanvasAreaStartsAfterTheSideBarAndItsHandle)
{
    MainScreen &screen = open(project());
    const QPoint origin = screen.canvasArea()->mapTo(navigator().root(), QPoint(0, 0));
    // The default panel width of 240 plus the 5 of the handle, and the 70 of the top bar.
    EXPECT_EQ(origin, QPoint(245, 70));
    EXPECT_EQ(screen.canvasArea()->accessibleName(), QStringLiteral("Map canvas"));
}

TEST_F(MainScreenContextMenuTest, OneMenuAtATimeClosedByAClickOutsideThatReachesNothing)
{
    MainScreen &screen = open(project());
    secondaryClick({600, 500});
    // A QPointer, because the test needs to see that the first overlay is destroyed and not merely
    // hidden.
    QPointer<ContextMenuOverlay> first = ContextMenuOverlay::current();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->geometry(), navigator().root()->rect()) << "the layer covers the window";
    // A second menu replaces the first.
    screen.handleSecondaryTap(QPoint(700, 400));
    // A widget released with deleteLater() lives until its deferred deletion is delivered. Sending
    // those events here makes the destruction visible on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    ContextMenuOverlay *menu = ContextMenuOverlay::current();
    ASSERT_TRUE(menu);
    screen.canvasArea()->controller()->selection()->replace(
        {QStringLiteral("a"), QStringLiteral("b")});
    // The press lands on the layer, not on the canvas: the selection stays, the menu goes.
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(300, 600));
    EXPECT_EQ(ContextMenuOverlay::current(), nullptr);
    EXPECT_EQ(screen.canvasArea()->controller()->selection()->ids().size(), 2);
    EXPECT_TRUE(screen.document()->commentBoxes().isEmpty());
}

TEST_F(MainScreenContextMenuTest, NearTheCornerTheMenuRunsPastTheWindowAndKeysStillWork)
{
    MainScreen &screen = open(project());
    // Gives the history one step, so that Ctrl+Z sent to the menu has something to undo: node a
    // goes back from (300, 300) to (100, 100).
    screen.document()->moveNode(QStringLiteral("a"), {300, 300});
    screen.viewport()->setValue(ViewportTransform::fromScaleAndTranslation(1, 0, 0));
    const QSize window = navigator().root()->size();
    screen.handleSecondaryTap(QPoint(window.width() - 10, window.height() - 10));
    ContextMenuOverlay *menu = ContextMenuOverlay::current();
    ASSERT_TRUE(menu);
    const QRect box = menu->menu()->geometry();
    // Takes roughly the middle of the box. It lies beyond the window's edge only if more than half
    // of the box does, which could not happen if the menu were shifted to fit.
    EXPECT_GT(box.right() - box.width() / 2, window.width()) << "not moved to stay inside";
    EXPECT_GT(box.bottom() - box.height() / 2, window.height());
    // Ctrl+Z reaches the editor through the menu.
    QTest::keyClick(menu, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(screen.document()->nodes().constFirst().position(), QPointF(100, 100));
    EXPECT_TRUE(ContextMenuOverlay::current());
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(ContextMenuOverlay::current(), nullptr);
}

TEST_F(MainScreenContextMenuTest, TheMenuFadesInWithItsEntriesNamed)
{
    MainScreen &screen = open(project());
    screen.handleSecondaryTap(QPoint(600, 400));
    ContextMenuOverlay *menu = ContextMenuOverlay::current();
    ASSERT_TRUE(menu);
    // Read straight after opening, before the event loop can advance the fade. The full value is
    // then waited for.
    EXPECT_LT(menu->opacity(), 1.0);
    EXPECT_TRUE(waitFor([menu] { return menu->opacity() == 1.0; }));
    QList<QString> names;
    for (QPushButton *button : menu->entries())
        names.append(button->accessibleName());
    // The texts are written out here, while the other tests use the screen's label constants, so a
    // changed label is noticed.
    EXPECT_EQ(names, (QList<QString>{QStringLiteral("Create Node Here"),
                                     QStringLiteral("Add a Comment")}));
}

// ---- Command keys

struct CommandKeyCase {
    const char *name;
    // Selected before the keys, by id.
    QList<QString> selected;
    // Pressed in order on the screen, each with its modifiers, as full clicks of press and
    // release.
    QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    // Counts are absolute, starting from the two nodes of the project. `selectedAfter` counts ids
    // in the selection and not cards: after "delete both" there are no nodes, yet two ids stay
    // selected.
    int nodesAfter;
    int selectedAfter;
    // Undo steps the keys made.
    int historySteps;
};

void PrintTo(const CommandKeyCase &c, std::ostream *out)
{
    *out << c.name;
}

class MainScreenCommandKeyTest : public MainScreenTest,
                                 public ::testing::WithParamInterface<CommandKeyCase> {};

// Selects by id, presses the keys and compares node count, selection and added undo steps. Undoing
// exactly that many steps has to give two nodes again, so a deletion of two nodes split into two
// steps would fail.
TEST_P(MainScreenCommandKeyTest, ActsOnTheSelectionAsOneStep)
{
    const CommandKeyCase &c = GetParam();
    MainScreen &screen = open(project());
    CanvasController *canvas = screen.canvasArea()->controller();
    canvas->selection()->replace(c.selected);
    const int before = screen.document()->history().count();
    for (const auto &[key, modifiers] : c.keys)
        QTest::keyClick(&screen, key, modifiers);
    EXPECT_EQ(screen.document()->nodes().size(), c.nodesAfter);
    EXPECT_EQ(canvas->selection()->ids().size(), c.selectedAfter);
    EXPECT_EQ(screen.document()->history().count() - before, c.historySteps);
    // Each step undoes whole: back to the two nodes.
    for (int i = 0; i < c.historySteps; ++i)
        screen.document()->history().undo();
    EXPECT_EQ(screen.document()->nodes().size(), 2);
}

const QString kA = QStringLiteral("a");
const QString kB = QStringLiteral("b");

// A paste is one step however many nodes it brings, and the selection moves to the copies. "paste
// twice" therefore ends with 2 + 1 + 1 = 4 nodes, only the last copy selected and two steps.
// Selecting, clearing and deleting with nothing selected leave the history alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, MainScreenCommandKeyTest,
    ::testing::Values(
        CommandKeyCase{"delete both", {kA, kB}, {{Qt::Key_Delete, Qt::NoModifier}}, 0, 2, 1},
        CommandKeyCase{"backspace one", {kB}, {{Qt::Key_Backspace, Qt::NoModifier}}, 1, 1, 1},
        CommandKeyCase{"delete nothing selected", {}, {{Qt::Key_Delete, Qt::NoModifier}}, 2, 0, 0},
        CommandKeyCase{"select all", {}, {{Qt::Key_A, Qt::ControlModifier}}, 2, 2, 0},
        CommandKeyCase{"escape clears", {kA, kB}, {{Qt::Key_Escape, Qt::NoModifier}}, 2, 0, 0},
        CommandKeyCase{"copy and paste select the copies",
                       {kA, kB},
                       {{Qt::Key_C, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier}},
                       4,
                       2,
                       1},
        CommandKeyCase{"duplicate", {kA}, {{Qt::Key_D, Qt::ControlModifier}}, 3, 1, 1},
        CommandKeyCase{"paste twice",
                       {kA},
                       {{Qt::Key_C, Qt::ControlModifier},
                        {Qt::Key_V, Qt::ControlModifier},
                        {Qt::Key_V, Qt::ControlModifier}},
                       4,
                       1,
                       2}));

TEST_F(MainScreenTest, CommandKeysLeaveATextFieldAloneButEscapeLeavesIt)
{
    MainScreen &screen = open(project());
    auto *field = new QLineEdit(&screen);
    field->show();
    field->setFocus();
    ASSERT_TRUE(waitFor([field] { return field->hasFocus(); }));
    // One selected node is the trap: if Backspace got past the field the node would be deleted,
    // and if Ctrl+A did, the selection would grow to two.
    screen.canvasArea()->controller()->selection()->replace({kA});
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(screen.document()->nodes().size(), 2);
    EXPECT_EQ(screen.canvasArea()->controller()->selection()->ids().size(), 1);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(screen.canvasArea()->controller()->selection()->ids().size(), 1)
        << "the first Escape only leaves the field";
}

TEST_F(MainScreenTest, PastedNodesGetNewIdsAndKeepTheirOwnConnections)
{
    ProjectModel p = project();
    // Node b depends on one node that is copied with it and on one id the project does not have.
    // The first has to be turned into the id of the new copy, the second has to be kept as it is.
    p.nodes[1].setDependencies({kA, QStringLiteral("elsewhere")});
    MainScreen &screen = open(p);
    screen.canvasArea()->controller()->selection()->replace({kA, kB});
    QTest::keyClick(&screen, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&screen, Qt::Key_V, Qt::ControlModifier);
    const QList<NodeModel> nodes = screen.document()->nodes();
    ASSERT_EQ(nodes.size(), 4);
    // Copies are appended after the originals in the same order, so index 2 is the copy of a and
    // index 3 that of b.
    const NodeModel &pastedA = nodes.at(2);
    const NodeModel &pastedB = nodes.at(3);
    EXPECT_NE(pastedA.id(), kA);
    EXPECT_NE(pastedB.id(), kB);
    EXPECT_NE(pastedA.id(), pastedB.id());
    EXPECT_EQ(pastedB.dependencies(), (QList<QString>{pastedA.id(), QStringLiteral("elsewhere")}));
    // The difference of the originals: 600 - 100 and 400 - 100. The offset given to the whole
    // paste is left open.
    EXPECT_EQ(pastedB.position() - pastedA.position(), QPointF(500, 300)) << "kept apart";
}

TEST_F(MainScreenTest, AnAltDragConnectsTwoCardsOnce)
{
    MainScreen &screen = open(project());
    // At scale 1 without translation, view points and canvas points are the same, so (150, 150) is
    // on node a and (650, 450) on node b.
    screen.viewport()->setValue(ViewportTransform::fromScaleAndTranslation(1, 0, 0));
    CanvasController *canvas = screen.canvasArea()->controller();
    // The same drag is done twice. The second would repeat an existing dependency, so it may add
    // neither a connection nor an undo step.
    for (int attempt = 0; attempt < 2; ++attempt) {
        canvas->pointerDown({{150, 150}, Qt::LeftButton, 0, Qt::AltModifier});
        canvas->pointerMove({{650, 450}, Qt::LeftButton, 0, Qt::AltModifier});
        canvas->pointerUp({{650, 450}, Qt::NoButton, 0, Qt::AltModifier});
    }
    // The card where the drag ends gets the dependency: b depends on a after a drag from a to b.
    EXPECT_EQ(screen.document()->nodes().at(1).dependencies(), QList<QString>{kA});
    EXPECT_EQ(screen.document()->history().count(), 1) << "the second adds nothing";
    EXPECT_EQ(canvas->dependencyConnections().size(), 1);
}

// ---- Node editor and detail view

TEST_F(MainScreenTest, TheNodeEditorCreatesANodeAtItsPointAsOneStep)
{
    MainScreen &screen = open(project());
    screen.createNodeAt({1200, 900});
    auto *editor = qobject_cast<NodeEditorDialog *>(navigator().topDialog());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->titleLabel()->text(), QStringLiteral("Create Node"));
    auto *title = findAccessible<QLineEdit>(editor, QStringLiteral("Node Title"));
    auto *content = findAccessible<QPlainTextEdit>(editor, QStringLiteral("Content"));
    auto *create = findAccessible<QPushButton>(editor, QStringLiteral("Create Node"));
    ASSERT_TRUE(title && content && create);
    // The spaces around the title show that it is trimmed before the node is made.
    title->setText(QStringLiteral("  Launch  "));
    content->setPlainText(QStringLiteral("Plan it"));
    create->click();
    EXPECT_FALSE(navigator().isDialogOpen());
    ASSERT_EQ(screen.document()->nodes().size(), 3);
    const NodeModel created = screen.document()->nodes().constLast();
    EXPECT_EQ(created.title(), QStringLiteral("Launch"));
    EXPECT_EQ(created.position(), QPointF(1200, 900));
    EXPECT_FALSE(created.id().isEmpty());
    EXPECT_TRUE(screen.document()->isModified());
    screen.document()->history().undo();
    EXPECT_EQ(screen.document()->nodes().size(), 2);
}

// While the node editor is open its dependency candidates follow the document (the tutorial's
// nodes may still be arriving).
TEST_F(MainScreenTest, TheOpenNodeEditorFollowsTheDocumentsNodes)
{
    MainScreen &screen = open(project());
    screen.createNodeAt({1200, 900});
    auto *editor = qobject_cast<NodeEditorDialog *>(navigator().topDialog());
    ASSERT_TRUE(editor);
    // Hidden until the connection switch is on.
    const auto *list = findNamed<QListView>(editor, QStringLiteral("Depends on (Optional)"));
    ASSERT_TRUE(list);
    // The rows are compared relative to the start, so the test holds whatever candidates the list
    // begins with. The model is filled even while the list is hidden, and has to grow as soon as
    // the document gets the node.
    const int before = list->model()->rowCount();
    screen.document()->feedNode(node(QStringLiteral("fed"), {10, 10}));
    EXPECT_EQ(list->model()->rowCount(), before + 1);
}

TEST_F(MainScreenTest, TheNodeButtonCreatesInTheMiddleOfTheView)
{
    MainScreen &screen = open(project());
    screen.viewport()->setValue(ViewportTransform::fromScaleAndTranslation(0.5, -500, -250));
    // The middle of the canvas area in canvas coordinates. The point asked for is a card's
    // top-left corner, so it lies (100, 75) up and left of the middle, which puts the card's own
    // middle there.
    const QPointF centre =
        screen.viewport()->value().mapToCanvas(QRectF(screen.canvasArea()->rect()).center());
    EXPECT_EQ(screen.newNodePoint(), centre - QPointF(100, 75));
    // Far outside the canvas the point is kept inside it.
    screen.viewport()->setValue(ViewportTransform::fromScaleAndTranslation(1, 100000, 100000));
    EXPECT_EQ(screen.newNodePoint(), QPointF(0, 0));
}

TEST_F(MainScreenTest, TheDetailViewCompletesEditsAndDeletesThroughTheDocument)
{
    MainScreen &screen = open(project());
    screen.showNodeDetails(kA);
    NodeDetailView *view = screen.detailView();
    ASSERT_TRUE(view);
    EXPECT_EQ(navigator().topDialog(), view);
    EXPECT_TRUE(navigator().isScreenInert());

    view->completionSwitch()->click();
    // The view only asks for the change; the document makes it, and the switch has to show the
    // result.
    EXPECT_TRUE(screen.document()->nodes().constFirst().completed());
    EXPECT_TRUE(view->completionSwitch()->isChecked());

    // An edit from the view: the view closes, the editor opens in edit mode and keeps the mark.
    view->editButton()->click();
    // The sheet closes over time, so its end is waited for. Only then is the editor sure to be the
    // top dialog.
    EXPECT_TRUE(waitFor([&] { return !screen.detailView(); }));
    auto *editor = qobject_cast<NodeEditorDialog *>(navigator().topDialog());
    ASSERT_TRUE(editor);
    ASSERT_EQ(editor->titleLabel()->text(), QStringLiteral("Edit Node"));
    auto *goal = findAccessible<QLineEdit>(editor, QStringLiteral("Goal (Optional)"));
    auto *update = findAccessible<QPushButton>(editor, QStringLiteral("Update Node"));
    ASSERT_TRUE(goal && update);
    goal->setText(QStringLiteral("Ship it"));
    update->click();
    EXPECT_FALSE(navigator().isDialogOpen());
    const NodeModel edited = screen.document()->nodes().constFirst();
    EXPECT_EQ(edited.goal(), std::optional<QString>(QStringLiteral("Ship it")));
    EXPECT_TRUE(edited.completed()) << "an edit keeps the completion mark";
    // One step for the completion mark and one for the edit.
    EXPECT_EQ(screen.document()->history().count(), 2);
}

// The chips of the nodes a node depends on, and of those that depend on it, show that node: the
// sheet closes and the view centres it, at the same scale.
TEST_F(MainScreenTest, TheDetailViewsChipsLocateTheirNodes)
{
    MainScreen &screen = open(project());
    // The first argument is the prerequisite, the second the node that depends on it: b depends on
    // a. So a is a chip under b's dependencies, and b is one under a's dependents, which are the
    // two rounds of the loop.
    ASSERT_TRUE(screen.document()->addDependency(kA, kB));
    for (const auto &[shown, section, target] :
         {std::tuple{kB, "dependenciesSection", kA}, std::tuple{kA, "dependentsSection", kB}}) {
        // Set again in each round, because the round before moved the view. A chip that did
        // nothing would otherwise go unnoticed if the view already fitted.
        screen.viewport()->setValue(ViewportTransform::fromScaleAndTranslation(0.5, -900, -700));
        screen.showNodeDetails(shown);
        NodeDetailView *view = screen.detailView();
        ASSERT_TRUE(view);
        auto *part = view->findChild<QWidget *>(QString::fromLatin1(section));
        ASSERT_TRUE(part) << section;
        auto *chip = part->findChild<QPushButton *>(QStringLiteral("chip"));
        ASSERT_TRUE(chip) << section;
        chip->click();
        EXPECT_TRUE(waitFor([&] { return !screen.detailView(); })) << section;
        const QPointF at = target == kA ? QPointF(100, 100) : QPointF(600, 400);
        // The scale of 0.5 is passed through unchanged. The view is centred with the size of the
        // whole window, not that of the canvas area, so the same size has to be used here.
        EXPECT_EQ(screen.viewport()->value(),
                  locateTransform(at, 0.5, screen.canvasArea()->window()->size()))
            << section;
    }
}

// A connection that would close a loop is refused where it is made: an Alt-drag with a banner
// naming the loop, a candidate in the node editor disabled with the reason.
TEST_F(MainScreenTest, LoopsAreRefusedWhereTheyAreMade)
{
    ProjectModel p = project();
    p.nodes.append(node(QStringLiteral("c"), {900, 700}));
    MainScreen &screen = open(p);
    EditorDocument *document = screen.document();
    ASSERT_TRUE(document->addDependency(kA, kB));
    ASSERT_TRUE(document->addDependency(kB, QStringLiteral("c")));
    // Taken after the two dependencies are set, so a refused connection has to leave this number
    // as it is: refusing must not add an empty step.
    const int steps = document->history().count();

    // c depends on b, b on a: a on c would close a → b → c → a.
    emit screen.canvasArea()->controller()->connectionRequested(QStringLiteral("c"), kA);
    EXPECT_EQ(document->history().count(), steps);
    EXPECT_TRUE(bannerMessages().contains(
        QStringLiteral("That would make a loop: Node c \u2192 Node a \u2192 Node b \u2192 Node c")))
        << bannerMessages().join(u'|').toStdString();
    // The other way round is a plain new dependency.
    emit screen.canvasArea()->controller()->connectionRequested(kA, QStringLiteral("c"));
    EXPECT_EQ(document->history().count(), steps + 1);

    // Opens node a for editing. Node b and node c both lead back to a, so each of them is a
    // candidate that has to be disabled; a itself is not in the list.
    screen.editNode(document->nodes().constFirst());
    auto *editor = qobject_cast<NodeEditorDialog *>(navigator().topDialog());
    ASSERT_TRUE(editor);
    const auto *list = findNamed<QListView>(editor, QStringLiteral("Depends on (Optional)"));
    ASSERT_TRUE(list);
    QStringList rows;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        const bool enabled = index.flags() & Qt::ItemIsEnabled;
        // A disabled row is written as its text, a colon and its tooltip, so one comparison covers
        // the names, the enabled state and the reason.
        rows.append(
            index.data().toString() +
            (enabled ? QString() : QStringLiteral(": ") + index.data(Qt::ToolTipRole).toString()));
    }
    EXPECT_EQ(rows, QStringList({QStringLiteral("Node b: Would make a loop through Node a"),
                                 QStringLiteral("Node c: Would make a loop through Node a")}));
    // A disabled row does not tick.
    EXPECT_FALSE(
        list->model()->setData(list->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole));
}

// Ctrl+P (or the top bar's "Plan") shows the Plan panel in the side bar's place: its lists
// follow the document, and a click on a node's row brings the node into view and selects it.
TEST_F(MainScreenTest, ThePlanPanelListsTheWorkAndFollowsTheDocument)
{
    MainScreen &screen = open(project());
    EditorDocument *document = screen.document();
    ASSERT_TRUE(document->addDependency(kA, kB));
    PlanPanel *panel = screen.planPanel();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    QTest::keyClick(&screen, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(screen.findChild<SideBar *>()->isVisible());
    // Lets pending layout and visibility changes take effect before the accessible controls are
    // collected.
    QCoreApplication::processEvents();
    EXPECT_EQ(unnamedControls(screen.window()), QStringList());
    EXPECT_EQ(invisibleControls(screen.window()), QStringList());
    EXPECT_NE(findAccessible<QListView>(screen.window(), QStringLiteral("Plan")), nullptr);

    // The event loop runs first, so that the panel can catch up with the last document change. The
    // accessible text is read because it includes what a row says beyond its name, such as what a
    // node waits for.
    const auto rows = [&] {
        QCoreApplication::processEvents();
        QStringList texts;
        const QAbstractItemModel *model = panel->list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, 0).data(Qt::AccessibleTextRole).toString());
        return texts;
    };
    // Headings and nodes are rows of one flat list, with the count in each heading. A node can be
    // listed twice: a is both ready and on the critical path.
    EXPECT_EQ(rows(),
              QStringList({QStringLiteral("Ready (1)"), QStringLiteral("Node a"),
                           QStringLiteral("Blocked (1)"),
                           QStringLiteral("Node b \u2014 waiting for Node a"),
                           QStringLiteral("Critical path (0 days)"), QStringLiteral("Node a"),
                           QStringLiteral("Node b"), QStringLiteral("Date conflicts (0)"),
                           QStringLiteral("Loops (0)")}));
    document->setNodeCompleted(kA, true);
    // With a done, b moves from blocked to ready and a leaves the lists. Only the first four rows
    // are compared: two headings, the one node and the next heading.
    EXPECT_EQ(rows().mid(0, 4), QStringList({QStringLiteral("Ready (1)"), QStringLiteral("Node b"),
                                             QStringLiteral("Blocked (0)"),
                                             QStringLiteral("Critical path (0 days)")}));

    // The row of Node b: to the side bar's place for a chosen node, at 100 %, and selected.
    screen.viewport()->setValue(ViewportTransform::fromScaleAndTranslation(0.5, -300, -200));
    // Row 0 is the heading "Ready (1)", so row 1 is Node b. It is scrolled into view first, as the
    // click needs a point inside the visible part of the list.
    const QModelIndex row = panel->list()->model()->index(1, 0);
    panel->list()->scrollTo(row);
    QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {},
                      panel->list()->visualRect(row).center());
    // At scale 1 a canvas point is shown at itself plus the translation. Subtracting node b's
    // position (600, 400) therefore puts its corner exactly at the navigation point.
    EXPECT_EQ(screen.viewport()->value(),
              ViewportTransform::fromScaleAndTranslation(1, SideBar::kNavigateX - 600,
                                                         SideBar::kNavigateY - 400));
    EXPECT_EQ(screen.findChild<NodeSelection *>()->ids(), QList<QString>{kB});

    // The top bar's button closes it again.
    screen.togglePlan();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(screen.findChild<SideBar *>()->isVisible());
}

// "Show plan" marks the cards that are not done (ready: a ring on a dark disc at the top-right
// corner; blocked: a lock) and thickens the critical path's arrow in the accent colour; off,
// the canvas is drawn as without it.
TEST_F(MainScreenTest, ShowPlanMarksTheCardsAndTheCriticalPath)
{
    MainScreen &screen = open(project());
    ASSERT_TRUE(screen.document()->addDependency(kA, kB));
    screen.togglePlan();
    auto *canvas = screen.findChild<CanvasArea *>();
    ASSERT_TRUE(canvas);
    screen.viewport()->setValue(ViewportTransform::fromScaleAndTranslation(1, 0, 0));
    // copy() gives each frame pixels of its own, so a later rendering cannot change an image kept
    // for comparison.
    const auto frame = [&] { return canvas->renderFrame(canvas->size(), 1.0).copy(); };
    // Node a at (100, 100) is ready, Node b at (600, 400) blocked by it.
    const QPoint readyMark = PlanMarksPainter::markCentre({100, 100}).toPoint();
    // Two pixels below the mark's centre, to sample the lock's body. The plain centre is used
    // again later, when b shows a ring instead.
    const QPoint blockedMark = PlanMarksPainter::markCentre({600, 400}).toPoint() + QPoint(0, 2);
    // Halfway between the middles of the cards: the corners (100, 100) and (600, 400) average to
    // (350, 250), and half a card adds (100, 75).
    const QPoint arrowMiddle(450, 325);
    const QImage before = frame();

    ToggleSwitch *toggle = screen.planPanel()->showPlanSwitch();
    EXPECT_EQ(toggle->accessibleName(), QStringLiteral("Show plan"));
    toggle->click();
    ASSERT_TRUE(canvas->showsPlan());
    const QImage shown = frame();
    // The ring is open in the middle, so the centre pixel shows the dark disc and not the ring's
    // colour.
    EXPECT_EQ(shown.pixelColor(readyMark), Theme::panel);
    const QColor lock = shown.pixelColor(blockedMark);
    EXPECT_GT(lock.red(), 200) << "the lock's body is orange";
    EXPECT_GT(lock.green(), 120);
    const QColor arrow = shown.pixelColor(arrowMiddle);
    EXPECT_LT(arrow.red(), 60) << "the critical arrow is cyan";
    EXPECT_GT(arrow.green(), 180);
    EXPECT_GT(arrow.blue(), 180);

    // A done prerequisite ends the path's arrow and b's lock: b is ready now.
    screen.document()->setNodeCompleted(kA, true);
    // Without running the event loop in between, the next frame has to use the new state: b's mark
    // has the open centre of a ring, and a, being done, has no disc any more.
    const QImage followed = frame();
    EXPECT_EQ(followed.pixelColor(blockedMark - QPoint(0, 2)), Theme::panel);
    EXPECT_NE(followed.pixelColor(readyMark), Theme::panel);
    // Takes the completion back so that the last frame can be compared with the first; a done card
    // could look different for reasons unrelated to the plan.
    screen.document()->history().undo();

    toggle->click();
    EXPECT_FALSE(canvas->showsPlan());
    const QImage after = frame();
    for (const QPoint &at : {readyMark, blockedMark, arrowMiddle}) {
        // Compares 21 x 21 pixels centred on each point, so leftovers of a mark or of the thicker
        // arrow beside the sampled pixel are found as well.
        const QRect around(at - QPoint(10, 10), QSize(21, 21));
        EXPECT_EQ(after.copy(around), before.copy(around)) << at.x() << "," << at.y();
    }
}

// Each loop in the panel has a "Break loop" button: its first node stops depending on the
// others of its group, in one undo step; what remains of the group may loop still, smaller.
TEST_F(MainScreenTest, BreakLoopRemovesTheFirstNodesDependenciesInTheLoop)
{
    ProjectModel p = project();
    p.nodes.append(node(QStringLiteral("c"), {1000, 100}));
    p.nodes.append(node(QStringLiteral("d"), {1000, 600}));
    // a → b → c → a with b ↔ c inside it (b also names an unknown id); d on itself.
    p.nodes[0].setDependencies({QStringLiteral("c")});
    p.nodes[1].setDependencies({QStringLiteral("a"), QStringLiteral("gone"), QStringLiteral("c")});
    p.nodes[2].setDependencies({QStringLiteral("b")});
    p.nodes[3].setDependencies({QStringLiteral("d")});
    MainScreen &screen = open(p);
    screen.togglePlan();
    PlanPanel *panel = screen.planPanel();
    // Returns one line per shown loop, in the panel's order. The path is read from the button's
    // description, since the buttons share one text.
    const auto loops = [&] {
        QCoreApplication::processEvents();
        QStringList shown;
        for (QPushButton *button : panel->breakLoopButtons()) {
            EXPECT_EQ(button->text(), QStringLiteral("Break loop"));
            EXPECT_TRUE(button->isVisibleTo(panel));
            shown.append(button->accessibleDescription());
        }
        return shown;
    };
    // Nodes a, b and c form one group with one button, although two loops run through it. A node
    // that depends on itself is a group of its own.
    EXPECT_EQ(loops(), QStringList({QStringLiteral("Node a → Node b → Node c → Node a"),
                                    QStringLiteral("Node d → Node d")}));
    panel->breakLoopButtons().first()->click();
    EXPECT_TRUE(screen.document()->nodes().at(0).dependencies().isEmpty());
    // With a out of the group, the smaller loop between b and c comes to light and takes the first
    // place in the list.
    EXPECT_EQ(loops(), QStringList({QStringLiteral("Node b → Node c → Node b"),
                                    QStringLiteral("Node d → Node d")}));
    panel->breakLoopButtons().first()->click();
    // Only c is removed from b. Node a is no longer in the same loop and "gone" never was, so both
    // stay.
    EXPECT_EQ(screen.document()->nodes().at(1).dependencies(),
              QList<QString>({QStringLiteral("a"), QStringLiteral("gone")}));
    EXPECT_EQ(loops(), QStringList({QStringLiteral("Node d → Node d")}));
    panel->breakLoopButtons().first()->click();
    EXPECT_TRUE(screen.document()->nodes().at(3).dependencies().isEmpty());
    EXPECT_EQ(loops(), QStringList());

    // Each of the three clicks was one step. Undoing them has to restore the dependencies exactly,
    // in their old order and with the unknown id.
    for (int step = 0; step < 3; ++step)
        screen.document()->history().undo();
    EXPECT_EQ(screen.document()->nodes(), p.nodes);
    EXPECT_EQ(loops().size(), 2);
}

// Ctrl+Shift+L arranges the map in columns by dependency as one undo step; with animation on
// the cards glide there and then rest on their records.
TEST_F(MainScreenTest, ArrangeLaysOutTheMapInOneUndoStep)
{
    ProjectModel p = project();
    // Close to node a at (100, 100), so the two cards overlap at the start and the arrangement has
    // to separate them.
    p.nodes.append(node(QStringLiteral("c"), {90, 120}));
    p.nodes[0].setDependencies({QStringLiteral("b")});
    p.nodes[2].setDependencies({QStringLiteral("b")});
    MainScreen &screen = open(p);
    CanvasController *canvas = screen.findChild<CanvasArea *>()->controller();
    // Animation is off by default, and the glide needs it. It is switched on through the settings
    // dialog, which is closed again so that the shortcut goes to an editor without an open dialog.
    screen.showCanvasSettingsDialog();
    ToggleSwitch *animation =
        findAccessible<ToggleSwitch>(navigator().topDialog(), QStringLiteral("Animation"));
    ASSERT_TRUE(animation);
    animation->click();
    navigator().closeTopDialog();
    ASSERT_TRUE(canvas->animation());
    QTest::keyClick(&screen, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    // The records have their final positions as soon as the key is handled; only the drawn cards
    // lag behind. The reference stays on the document's list for the comparisons below.
    const QList<NodeModel> &nodes = screen.document()->nodes();
    // b first, a and c after it in one column, apart.
    EXPECT_EQ(nodes.at(1).position().x(), Arrangement::kMargin);
    EXPECT_EQ(nodes.at(0).position().x(), nodes.at(2).position().x());
    // The second column begins at least one card width and one layer gap after the first, so the
    // arrow between them has room.
    EXPECT_GE(nodes.at(0).position().x(), Arrangement::kMargin + kNodeWidth + kArrangeLayerGap);
    EXPECT_GE(std::abs(nodes.at(0).position().y() - nodes.at(2).position().y()),
              kNodeHeight + kArrangeCardGap);
    EXPECT_EQ(screen.document()->history().undoText(), QStringLiteral("Arrange"));
    // On the way: the cards show between where they were and where they go.
    ASSERT_TRUE(screen.isGliding());
    // A third of the way in, so the sample falls inside the glide with time to spare on a slow
    // machine. Node b goes from x = 600 to the margin and has to be strictly between the two.
    QTest::qWait(MainScreen::kGlideMs / 3);
    const QPointF halfway = canvas->effectivePosition(1);
    EXPECT_GT(halfway.x(), Arrangement::kMargin);
    EXPECT_LT(halfway.x(), p.nodes.at(1).position().x());
    // During the glide the canvas shows cards at temporary drag positions. Once these are gone,
    // the effective position of each card has to be its record's.
    EXPECT_TRUE(waitFor([&] { return canvas->dragPositions().isEmpty(); }));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(canvas->effectivePosition(i), nodes.at(i).position()) << i;

    screen.document()->history().undo();
    EXPECT_EQ(screen.document()->nodes(), p.nodes);
    EXPECT_FALSE(screen.document()->history().canUndo());
}

// A layout wider than the largest canvas is refused with a banner, and nothing moves.
TEST_F(MainScreenTest, ArrangeRefusesWhatNoCanvasCanHold)
{
    ProjectModel p = project();
    p.nodes.clear();
    // A single chain in which each node depends on the one before. No two can share a column, so
    // the layout needs 3200 of them and grows too wide for the largest canvas.
    for (int i = 0; i < 3200; ++i) {
        NodeModel step = node(QString::number(i), {0, 0});
        if (i > 0)
            step.setDependencies({QString::number(i - 1)});
        p.nodes.append(step);
    }
    MainScreen &screen = open(p);
    screen.arrange();
    ASSERT_EQ(m_banners.size(), 1);
    EXPECT_EQ(m_banners.first().message, QStringLiteral("Too many nodes to arrange on one canvas"));
    // The refusal has to come before anything is changed: same positions, and no step in the
    // history that would undo nothing.
    EXPECT_EQ(screen.document()->nodes(), p.nodes);
    EXPECT_FALSE(screen.document()->history().canUndo());
}

TEST_F(MainScreenTest, TheDetailViewFollowsItsNodeAndClosesWhenItGoes)
{
    MainScreen &screen = open(project());
    screen.showNodeDetails(kB);
    ASSERT_TRUE(screen.detailView());
    screen.document()->setNodeCompleted(kB, true);
    // The open view has to show the new state of its node at once. After the deletion below it has
    // no node left to show, closes by itself and makes the screen usable again.
    EXPECT_TRUE(screen.detailView()->currentNode().completed());
    screen.document()->deleteNode(kB);
    EXPECT_TRUE(waitFor([&] { return !screen.detailView(); }));
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_FALSE(navigator().isScreenInert());
}

namespace {

// ---- Export

TEST_F(MainScreenTest, CtrlEExportsWhatTheEditorShowsUnsavedEditsIncluded)
{
    const ProjectModel p = project();
    MainScreen &screen = open(p);
    // One node is added and one deleted without saving, so the export can be told apart from the
    // project as it was opened in both directions.
    NodeModel added = node(QStringLiteral("c"), {900, 900});
    added.setTitle(QStringLiteral("Not saved yet"));
    screen.document()->addNode(added);
    screen.document()->deleteNode(QStringLiteral("a"));
    // The suggested name ends in .png, but the chosen file ends in .md. The content read back
    // below is text, so the format has to follow the chosen name.
    const QString target = path(QStringLiteral("out.md"));
    m_dialogs.answer = target;

    QTest::keyClick(&screen, Qt::Key_E, Qt::ControlModifier);

    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(m_dialogs.requests.first().types.size(), 6);
    EXPECT_EQ(m_dialogs.requests.first().suggestedName, QStringLiteral("Road_Map.png"));
    // The banner is used as the sign that the export has ended; the file is read only after it.
    ASSERT_TRUE(waitFor([this] { return !m_banners.isEmpty(); }));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Not saved yet"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Node b")));
    EXPECT_FALSE(text.contains(QStringLiteral("Node a"))) << "the deleted node is gone";
    EXPECT_TRUE(screen.document()->isModified()) << "an export is no save";
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Road_Map.nodx"))));
    ASSERT_EQ(m_banners.size(), 1);
    EXPECT_EQ(m_banners.first().message, QStringLiteral("Exported to out.md"));
}

TEST_F(MainScreenTest, CtrlEWaitsWhileADialogIsOpen)
{
    MainScreen &screen = open(project());
    m_dialogs.answer = std::nullopt;
    // Opens the exit question, which stands for any dialog over the editor. The shortcut must not
    // open a file dialog on top of it, and must work again once the question is closed.
    screen.handleExit();
    ASSERT_TRUE(navigator().isDialogOpen());
    QTest::keyClick(&screen, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
    navigator().closeTopDialog();
    QTest::keyClick(&screen, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(m_dialogs.requests.size(), 1) << "asked, then cancelled without a word";
    EXPECT_TRUE(m_banners.isEmpty());
}

} // namespace
