/*
 * Drives a Navigator on a root widget through screens, dialogs, bottom sheets and overlays, and
 * checks what lies on top, what gets deleted and what still takes input. A test takes its
 * navigator from bareNavigator(), usually puts in a first screen with replaceAll(), then opens
 * something over it and closes it by call, click, key or drag. Closing reports through
 * DialogOptions::onClosed, which the tests record in captured locals. Removed widgets are watched
 * through QPointer and waitFor(), since deletion may come later than the call. Tests that look at
 * the start of a slide or rise set the time scale to 1 before navigating.
 */
#include "shell/navigator.h"

#include "shell/alert_dialog.h"
#include "shell/bottom_sheet.h"
#include "shell/delays.h"
#include "shell/modal_barrier.h"

#include "support/app/app_test.h"
#include "support/app/warning_log.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;

namespace {

class NavigatorTest : public AppTest {};

TEST_F(NavigatorTest, InstanceIsTheInstalledNavigator)
{
    Navigator &nav = bareNavigator();
    EXPECT_EQ(Navigator::instance(), &nav);
    // Destroying the root must also clear instance(), or later callers would get a dangling
    // pointer.
    m_root.reset();
    EXPECT_EQ(Navigator::instance(), nullptr);
}

TEST_F(NavigatorTest, ReplaceDeletesTheOldScreenAndFillsTheRoot)
{
    Navigator &nav = bareNavigator({800, 600});
    // QPointer turns null when its widget is destroyed, so the test can see the deletion without
    // touching freed memory.
    QPointer<QWidget> first = new QWidget;
    nav.replaceAll(first);
    QPointer<QWidget> second = new QWidget;
    nav.replace(second, ScreenTransition::fade(500));

    EXPECT_EQ(nav.currentScreen(), second);
    EXPECT_EQ(nav.screenCount(), 1);
    // The old screen's deletion marks the end of the transition. The geometry and effect checks on
    // the new screen come after it, because a running fade may still have its effect installed.
    ASSERT_TRUE(waitFor([&] { return first.isNull(); }));
    EXPECT_EQ(second->geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(second->graphicsEffect(), nullptr) << "the fade leaves nothing behind";

    // The screen has no layout of its own to follow the root, so this checks that a resize after
    // the transition is passed on to it.
    m_root->resize(900, 700);
    EXPECT_EQ(second->geometry(), QRect(0, 0, 900, 700));
}

TEST_F(NavigatorTest, PushedScreenCoversTheOneBelowUntilPopped)
{
    Navigator &nav = bareNavigator();
    QPointer<QWidget> below = new QWidget;
    nav.replaceAll(below);
    QPointer<QWidget> above = new QWidget;
    nav.push(above);

    EXPECT_EQ(nav.currentScreen(), above);
    EXPECT_EQ(nav.screenCount(), 2);
    // The covered screen is hidden but kept alive, so that pop() can show the same widget again.
    EXPECT_FALSE(below->isVisible());

    EXPECT_TRUE(nav.pop());
    EXPECT_EQ(nav.currentScreen(), below);
    EXPECT_TRUE(below->isVisible());
    ASSERT_TRUE(waitFor([&] { return above.isNull(); }));
    // A refused pop() returns false and leaves the screen in place, so the root is not left empty.
    EXPECT_FALSE(nav.pop()) << "the last screen stays";
}

TEST_F(NavigatorTest, ReplaceAllRemovesEveryScreen)
{
    Navigator &nav = bareNavigator();
    QPointer<QWidget> a = new QWidget;
    QPointer<QWidget> b = new QWidget;
    nav.replaceAll(a);
    nav.push(b);
    QPointer<QWidget> c = new QWidget;
    nav.replaceAll(c, ScreenTransition::slideFromRightFade(1000));

    // The count drops at once, although the old screens may live on until the 1000 ms transition
    // is over. That is why their deletion is waited for separately below.
    EXPECT_EQ(nav.screenCount(), 1);
    EXPECT_EQ(nav.currentScreen(), c);
    EXPECT_TRUE(waitFor([&] { return a.isNull() && b.isNull(); }));
}

TEST_F(NavigatorTest, SlideFromTheRightStartsAtTheRightEdgeAndEndsInPlace)
{
    // At scale 1 the 1000 ms slide has barely begun when x() is read, so the starting position can
    // be seen.
    Delays::setTimeScale(1);
    Navigator &nav = bareNavigator({800, 600});
    nav.replaceAll(new QWidget);
    auto *incoming = new QWidget;
    nav.replace(incoming, ScreenTransition::slideFromRightFade(1000));
    // The start is one full root width to the right: x is 800 in an 800 wide root.
    EXPECT_EQ(incoming->x(), 800);
    // Jumps to the end of the slide, which spares the test a real second of waiting.
    nav.finishTransition();
    EXPECT_EQ(incoming->geometry(), QRect(0, 0, 800, 600));
}

// One way of opening a route by name, with the number of screens it should leave.
struct RouteCase {
    const char *name;
    // The exact signature picks the route overload among those of the same name when
    // &Navigator::push and its like are assigned. Default arguments do not work through a member
    // pointer, so the call has to pass all three.
    QWidget *(Navigator::*open)(const QString &, const QVariant &, ScreenTransition);
    int screensAfter; // from two screens, one pushed over the other
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failure would print the struct's raw bytes.
void PrintTo(const RouteCase &c, std::ostream *out)
{
    *out << c.name;
}

class NavigatorRouteTest : public AppTest, public ::testing::WithParamInterface<RouteCase> {};

// Starts from two screens so that the three operations give different counts: replace swaps the
// top one (2), replaceAll leaves just the new one (1), push adds one (3).
TEST_P(NavigatorRouteTest, OpensTheScreenItsRouteBuildsForTheArgument)
{
    const RouteCase c = GetParam();
    Delays::setTimeScale(1);
    Navigator &nav = bareNavigator({800, 600});
    QVariantList arguments;
    // The factory records its arguments, so comparing the whole list below shows both the value
    // passed and that the factory ran exactly once.
    nav.registerRoute(QStringLiteral("label"), [&](const QVariant &argument) {
        arguments.append(argument);
        return new QLabel(argument.toString());
    });
    QPointer<QWidget> bottom = new QWidget;
    nav.replaceAll(bottom);
    nav.push(new QWidget);

    QWidget *screen = (nav.*c.open)(QStringLiteral("label"), QStringLiteral("hello"),
                                    ScreenTransition::slideFromRightFade(1000));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(arguments, QVariantList{QStringLiteral("hello")}) << "built once, for the argument";
    EXPECT_EQ(nav.currentScreen(), screen);
    EXPECT_EQ(qobject_cast<QLabel *>(screen)->text(), QStringLiteral("hello"));
    EXPECT_EQ(nav.screenCount(), c.screensAfter);
    EXPECT_EQ(screen->x(), 800) << "it comes in with the transition asked for";
    nav.finishTransition();
    EXPECT_EQ(screen->geometry(), QRect(0, 0, 800, 600));
}

INSTANTIATE_TEST_SUITE_P(Operations, NavigatorRouteTest,
                         ::testing::Values(RouteCase{"replace", &Navigator::replace, 2},
                                           RouteCase{"replaceAll", &Navigator::replaceAll, 1},
                                           RouteCase{"push", &Navigator::push, 3}),
                         [](const auto &info) { return std::string(info.param.name); });

// A refused navigation returns nullptr, logs a warning and touches no screen, whether the name is
// unknown or the factory itself returns nullptr.
TEST_F(NavigatorTest, AnUnknownRouteOrARefusedArgumentLeavesTheScreensAsTheyAre)
{
    Navigator &nav = bareNavigator();
    // A route for numbers only; a later registration of the name replaces an earlier one.
    nav.registerRoute(QStringLiteral("number"), [](const QVariant &) { return new QWidget; });
    // Accepts an int only: 7 gives a QLabel, while "seven" and a missing argument give nullptr.
    // The earlier factory would have returned a plain QWidget for any of them, so a refusal also
    // shows that it was replaced.
    nav.registerRoute(QStringLiteral("number"), [](const QVariant &argument) -> QWidget * {
        return argument.typeId() == QMetaType::Int ? new QLabel : nullptr;
    });
    QPointer<QWidget> screen = new QWidget;
    nav.replaceAll(screen);

    {
        // The log lives just for this block, so its three lines belong to the three refused calls,
        // in call order.
        WarningLog warnings;
        EXPECT_EQ(nav.replace(QStringLiteral("nowhere")), nullptr);
        EXPECT_EQ(nav.push(QStringLiteral("number"), QStringLiteral("seven")), nullptr);
        EXPECT_EQ(nav.replaceAll(QStringLiteral("number")), nullptr);
        EXPECT_EQ(nav.currentScreen(), screen);
        EXPECT_EQ(nav.screenCount(), 1);
        ASSERT_EQ(warnings.lines().size(), 3);
        EXPECT_TRUE(warnings.lines().at(0).contains(QStringLiteral("\"nowhere\"")));
        EXPECT_TRUE(warnings.lines().at(1).contains(QStringLiteral("\"number\"")));
    }

    // The cast to QLabel tells the later factory's widget from the plain QWidget of the first one.
    EXPECT_NE(qobject_cast<QLabel *>(nav.push(QStringLiteral("number"), 7)), nullptr);
    EXPECT_EQ(nav.screenCount(), 2);
}

struct DismissCase {
    const char *name;
    bool dismissible;
};

void PrintTo(const DismissCase &c, std::ostream *out)
{
    *out << c.name;
}

// Runs the same steps for a dialog that may be dismissed and for one that may not.
class NavigatorDialogTest : public AppTest, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(NavigatorDialogTest, BackdropClickAndEscapeCloseOnlyDismissibleDialogs)
{
    const DismissCase c = GetParam();
    Navigator &nav = bareNavigator({800, 600});
    nav.replaceAll(new QWidget);
    auto *content = new QWidget;
    // A bare QWidget has no size hint. The fixed minimum gives the content an area that can be
    // clicked and whose centre can be compared with the window's.
    content->setMinimumSize(200, 100);
    DialogOptions options;
    options.dismissible = c.dismissible;
    ModalBarrier *barrier = nav.showDialog(content, options);
    ASSERT_NE(barrier, nullptr);
    EXPECT_TRUE(nav.isDialogOpen());
    EXPECT_EQ(nav.topDialog(), content);
    EXPECT_EQ(content->geometry().center(), QRect(0, 0, 800, 600).center());

    QTest::mouseClick(content, Qt::LeftButton);
    EXPECT_TRUE(nav.isDialogOpen()) << "a click on the content never dismisses";

    // The content is centred in 800 × 600, so a point 10 pixels from the corner falls on the
    // backdrop and not on the content.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(nav.isDialogOpen(), !c.dismissible);

    // After a dismissing click the dialog is gone and its barrier may be too, so Escape is sent
    // only in the non-dismissible case, where both are still there.
    if (nav.isDialogOpen()) {
        QTest::keyClick(barrier, Qt::Key_Escape);
        EXPECT_TRUE(nav.isDialogOpen());
    }
}

// The generator turns the case names into test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Dismissible, NavigatorDialogTest,
                         ::testing::Values(DismissCase{"dismissible", true},
                                           DismissCase{"not_dismissible", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Two stacked dialogs with a callback each show that a result goes to the dialog being closed and
// to no other.
TEST_F(NavigatorTest, CloseTopDialogClosesTheTopmostAndHandsOverTheResult)
{
    Navigator &nav = bareNavigator();
    nav.replaceAll(new QWidget);
    EXPECT_FALSE(nav.closeTopDialog()) << "nothing to close";

    QVariant lowerResult;
    QVariant upperResult;
    DialogOptions lower;
    lower.onClosed = [&](const QVariant &result) { lowerResult = result; };
    DialogOptions upper;
    upper.onClosed = [&](const QVariant &result) { upperResult = result; };
    QPointer<QWidget> lowerContent = new QWidget;
    QPointer<QWidget> upperContent = new QWidget;
    nav.showDialog(lowerContent, lower);
    nav.showDialog(upperContent, upper);
    EXPECT_EQ(nav.dialogCount(), 2);

    EXPECT_TRUE(nav.closeTopDialog(QStringLiteral("saved")));
    EXPECT_EQ(upperResult, QVariant(QStringLiteral("saved")));
    // An invalid QVariant here means that the lower callback has not been given a result while its
    // dialog stays open.
    EXPECT_FALSE(lowerResult.isValid());
    EXPECT_EQ(nav.topDialog(), lowerContent);

    EXPECT_TRUE(nav.closeTopDialog());
    EXPECT_FALSE(nav.isDialogOpen());
    EXPECT_TRUE(waitFor([&] { return lowerContent.isNull() && upperContent.isNull(); }));
}

// closeDialog() is static and takes the content widget, so a dialog can close itself without
// holding a navigator. It returns false and changes nothing when the content is null or is not the
// topmost dialog. The lower one therefore closes only after the upper one has gone.
TEST_F(NavigatorTest, ADialogClosesItselfOnlyWhenItIsOnTop)
{
    Navigator &nav = bareNavigator();
    nav.replaceAll(new QWidget);
    QVariant lowerResult;
    DialogOptions lower;
    lower.onClosed = [&](const QVariant &result) { lowerResult = result; };
    QPointer<QWidget> lowerContent = new QWidget;
    QPointer<QWidget> upperContent = new QWidget;
    nav.showDialog(lowerContent, lower);
    nav.showDialog(upperContent);

    EXPECT_FALSE(Navigator::closeDialog(lowerContent, 1)) << "a dialog opened over it stays";
    EXPECT_EQ(nav.dialogCount(), 2);
    EXPECT_FALSE(Navigator::closeDialog(nullptr));
    EXPECT_TRUE(Navigator::closeDialog(upperContent));
    EXPECT_TRUE(Navigator::closeDialog(lowerContent, 2));
    EXPECT_EQ(lowerResult, QVariant(2));
    EXPECT_FALSE(nav.isDialogOpen());
}

TEST_F(NavigatorTest, KeysDoNotReachTheScreenUnderAModalDialog)
{
    Navigator &nav = bareNavigator();
    auto *screen = new QWidget;
    auto *field = new QLineEdit(screen);
    nav.replaceAll(screen);
    // The field has the focus and takes "ab" before the dialog opens, so the missing "cd" later
    // can be put down to the dialog.
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("ab"));
    ASSERT_EQ(field->text(), QStringLiteral("ab"));

    DialogOptions options;
    options.dismissible = false;
    nav.showDialog(new QWidget, options);
    // The keys are sent to the field itself and not to whatever has the focus. Moving the focus
    // into the dialog would not stop them; the screen has to be disabled.
    QTest::keyClicks(field, QStringLiteral("cd"));
    EXPECT_EQ(field->text(), QStringLiteral("ab"));

    nav.closeTopDialog();
    QTest::keyClicks(field, QStringLiteral("e"));
    EXPECT_EQ(field->text(), QStringLiteral("abe")) << "the screen takes keys again";
}

TEST_F(NavigatorTest, OverlaysStayAboveScreensAndDialogs)
{
    Navigator &nav = bareNavigator({800, 600});
    nav.replaceAll(new QWidget);
    auto *overlay = new QWidget;
    // The overlay covers the corner that is probed below at (10, 10).
    overlay->setGeometry(0, 0, 50, 50);
    nav.addOverlay(overlay);
    nav.showDialog(new QWidget);
    // Both the dialog and this screen are added after the overlay, so either would cover it if the
    // navigator did not keep overlays raised.
    nav.push(new QWidget);

    EXPECT_EQ(m_root->childAt(QPoint(10, 10)), overlay);
}

// A sheet's content of a known height (a bare QWidget has no size hint).
QWidget *sheetContent(int height = 200)
{
    auto *content = new QWidget;
    content->setMinimumHeight(height);
    return content;
}

// Walks up the parents, starting with the widget itself, to the nearest barrier. It therefore
// works for a barrier, for a dialog's content and for content nested inside a sheet, and gives
// nullptr for a null widget or one under no barrier.
ModalBarrier *barrierOf(QWidget *content)
{
    for (QObject *o = content; o; o = o->parent()) {
        if (auto *barrier = qobject_cast<ModalBarrier *>(o))
            return barrier;
    }
    return nullptr;
}

TEST_F(NavigatorTest, SheetRisesFromTheBottomEdgeToRestAtTheBottom)
{
    // With the rise running in real time, the sheet can be caught at its start before the wait for
    // its end.
    Delays::setTimeScale(1);
    Navigator &nav = bareNavigator({800, 600});
    nav.replaceAll(new QWidget);
    ModalBarrier *barrier = nav.showSheet(sheetContent(200));
    ASSERT_NE(barrier, nullptr);
    BottomSheet *sheet = barrier->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_GE(sheet->y(), 600 - 1) << "starts below the window's bottom edge";
    ASSERT_TRUE(waitFor([&] { return barrier->riseProgress() == 1.0; }));

    const int height = 200 + BottomSheet::handleAreaHeight;
    // The sheet is 500 wide and centred, so x is (800 - 500) / 2 = 150, and its bottom edge meets
    // the window's at 600. Its height is the content's 200 plus the handle area.
    EXPECT_EQ(sheet->geometry(), QRect(150, 600 - height, 500, height));
    // Narrower than 500, the window now sets the width: x becomes 0 and the width 400, while the
    // height stays and the bottom edge moves to 500.
    m_root->resize(400, 500);
    EXPECT_EQ(sheet->geometry(), QRect(0, 500 - height, 400, height))
        << "never wider than the window";
}

TEST_F(NavigatorTest, SheetsAndDialogsCloseTopmostFirst)
{
    Navigator &nav = bareNavigator({800, 600});
    nav.replaceAll(new QWidget);
    // Both callbacks append to one list, so a single comparison checks the closing order and which
    // result went where.
    QStringList closed;
    DialogOptions sheetOptions;
    sheetOptions.onClosed = [&](const QVariant &result) {
        closed.append(QStringLiteral("sheet:") + result.toString());
    };
    DialogOptions dialogOptions;
    dialogOptions.onClosed = [&](const QVariant &result) {
        closed.append(QStringLiteral("dialog:") + result.toString());
    };
    QPointer<QWidget> sheetContentWidget = sheetContent();
    nav.showSheet(sheetContentWidget, sheetOptions);
    EXPECT_TRUE(nav.isDialogOpen());
    EXPECT_EQ(nav.topDialog(), sheetContentWidget);

    auto *dialog = new QLabel(QStringLiteral("over the sheet"));
    nav.showDialog(dialog, dialogOptions);
    EXPECT_EQ(nav.topDialog(), dialog);
    EXPECT_EQ(nav.dialogCount(), 2);
    // The dialog's barrier covers the sheet.
    const QPoint onSheet = sheetContentWidget->mapTo(m_root.get(), QPoint(10, 10));
    // The widget found at that point may be the barrier or something inside it, so the barriers
    // are compared and not the widgets.
    EXPECT_EQ(barrierOf(m_root->childAt(onSheet)), barrierOf(dialog));

    EXPECT_TRUE(nav.closeTopDialog(QStringLiteral("a")));
    EXPECT_EQ(nav.topDialog(), sheetContentWidget);
    EXPECT_TRUE(nav.closeTopDialog(QStringLiteral("b")));
    EXPECT_FALSE(nav.isDialogOpen());
    EXPECT_EQ(closed, QStringList({QStringLiteral("dialog:a"), QStringLiteral("sheet:b")}));
    EXPECT_TRUE(waitFor([&] { return sheetContentWidget.isNull(); }));
}

TEST_F(NavigatorTest, ClickOutsideTheSheetDismissesItAndAClickOnItDoesNot)
{
    Navigator &nav = bareNavigator({800, 600});
    nav.replaceAll(new QWidget);
    int closings = 0;
    // Starts with a valid value, so that an invalid result afterwards can only have come from the
    // callback.
    QVariant result = QStringLiteral("unset");
    DialogOptions options;
    options.onClosed = [&](const QVariant &r) {
        ++closings;
        result = r;
    };
    QWidget *content = sheetContent();
    ModalBarrier *barrier = nav.showSheet(content, options);

    QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(20, 20));
    // A point in the handle area, above the content: the sheet's own surface must not count as
    // outside either.
    QTest::mouseClick(barrier->sheet(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(closings, 0);
    EXPECT_TRUE(nav.isDialogOpen());

    // The sheet is centred at the bottom, so the window's top left corner belongs to the barrier.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(closings, 1);
    EXPECT_FALSE(result.isValid()) << "dismissing gives no result";
    EXPECT_FALSE(nav.isDialogOpen());
}

TEST_F(NavigatorTest, EscapeDismissesADismissibleSheetOnly)
{
    Navigator &nav = bareNavigator({800, 600});
    nav.replaceAll(new QWidget);
    DialogOptions fixed;
    fixed.dismissible = false;
    QWidget *fixedContent = sheetContent();
    nav.showSheet(fixedContent, fixed);
    // The focus widget is null while no window is active, and the key then goes to the content
    // instead.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : fixedContent,
                    Qt::Key_Escape);
    EXPECT_EQ(nav.dialogCount(), 1);
    QTest::mouseClick(barrierOf(fixedContent), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(nav.dialogCount(), 1);

    auto *field = new QLineEdit;
    // The second sheet is dismissible by default. Escape pressed in its text field must still
    // reach the barrier and must close this sheet alone, leaving the fixed one below it.
    nav.showSheet(field);
    ASSERT_EQ(nav.dialogCount(), 2);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(nav.dialogCount(), 1);
    EXPECT_EQ(nav.topDialog(), fixedContent);
}

// One drag of the sheet and whether it should close it. A pause before the release separates
// distance from speed.
struct SheetDragCase {
    const char *name;
    int dragBy;  // logical pixels down, on the handle
    int pauseMs; // before the release
    bool startOnContent;
    bool dismissed;
};

void PrintTo(const SheetDragCase &c, std::ostream *out)
{
    *out << c.name;
}

class SheetDragTest : public AppTest, public ::testing::WithParamInterface<SheetDragCase> {};

TEST_P(SheetDragTest, DraggingTheHandleFarOrFastDismissesTheSheet)
{
    const SheetDragCase c = GetParam();
    Navigator &nav = bareNavigator({800, 600});
    nav.replaceAll(new QWidget);
    int closings = 0;
    DialogOptions options;
    options.onClosed = [&](const QVariant &) { ++closings; };
    QWidget *content = sheetContent(200); // a sheet 224 high: a third is 74
    ModalBarrier *barrier = nav.showSheet(content, options);
    BottomSheet *sheet = barrier->sheet();
    // Taken before the press, as the position from which the drag is measured and to which a short
    // drag must return.
    const QRect resting = sheet->geometry();

    // Events go to the widget under the press (the content passes its presses up to the
    // sheet); positions are kept in global terms since the sheet moves under the pointer.
    QWidget *target = c.startOnContent ? content : static_cast<QWidget *>(sheet);
    // Horizontally the middle of the 500 wide sheet; vertically either inside the content or
    // halfway down the handle area.
    const QPoint start = target->mapToGlobal(
        c.startOnContent ? QPoint(250, 20) : QPoint(250, BottomSheet::handleAreaHeight / 2));
    const QPoint end = start + QPoint(0, c.dragBy);
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFromGlobal(start));
    QTest::mouseMove(target, target->mapFromGlobal(end));
    if (!c.startOnContent) {
        EXPECT_EQ(sheet->y(), resting.y() + c.dragBy) << "the sheet follows the pointer";
    }
    // Holding still lets the speed fade, so that after a pause only the distance can dismiss the
    // sheet.
    if (c.pauseMs > 0)
        QTest::qWait(c.pauseMs);
    // The local position is worked out again here because the sheet has moved. After following a
    // drag of 40, the end point is back at the local position where the press began.
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFromGlobal(end));

    EXPECT_EQ(closings, c.dismissed ? 1 : 0);
    EXPECT_EQ(nav.isDialogOpen(), !c.dismissed);
    if (!c.dismissed) {
        EXPECT_EQ(sheet->geometry(), resting) << "springs back";
    }
}

// With the limit at 74, 120 closes by distance even after a pause, and 40 after a pause does not.
// 60 is also short of it but is released at once, so it closes by speed. 120 on the content goes
// far enough but does not start on the handle, so the sheet stays.
INSTANTIATE_TEST_SUITE_P(Drags, SheetDragTest,
                         ::testing::Values(SheetDragCase{"PastAThird", 120, 150, false, true},
                                           SheetDragCase{"ShortAndSlow", 40, 150, false, false},
                                           SheetDragCase{"ShortFlick", 60, 0, false, true},
                                           SheetDragCase{"OnTheContent", 120, 0, true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The screens behind a dialog, a sheet or an inert overlay are disabled, so that assistive
// technology reports them so and nothing presses them.
bool reportedDisabled(QWidget *widget)
{
    // Asks the accessibility layer and not isEnabled(), so the test sees what a screen reader
    // would be told. A widget without an interface counts as not disabled.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible && accessible->state().disabled;
}

TEST_F(NavigatorTest, ScreensBehindDialogsAndSheetsAreInertUntilTheLastCloses)
{
    Navigator &nav = bareNavigator({800, 600});
    auto *screen = new QWidget;
    auto *button = new QPushButton(QStringLiteral("Behind"), screen);
    nav.replaceAll(screen);
    ASSERT_FALSE(reportedDisabled(button));

    nav.showSheet(sheetContent());
    EXPECT_TRUE(reportedDisabled(button));
    EXPECT_TRUE(nav.isScreenInert());
    // Opened over the sheet, this button must stay usable: only the screens are disabled, not the
    // dialogs above them.
    auto *dialogButton = new QPushButton(QStringLiteral("In the dialog"));
    nav.showDialog(dialogButton);
    EXPECT_FALSE(reportedDisabled(dialogButton));

    auto *pushed = new QWidget;
    nav.push(pushed);
    EXPECT_FALSE(pushed->isEnabled()) << "a screen opened under a dialog is inert too";

    // Closing one of two is not enough, since the screens stay inert until the last dialog or
    // sheet is gone.
    nav.closeTopDialog();
    EXPECT_TRUE(reportedDisabled(button)) << "the sheet is still open";
    nav.closeTopDialog();
    EXPECT_FALSE(reportedDisabled(button));
    EXPECT_TRUE(pushed->isEnabled());
    EXPECT_FALSE(nav.isScreenInert());
}

TEST_F(NavigatorTest, AnInertOverlayDisablesTheScreensWhileItLives)
{
    Navigator &nav = bareNavigator({800, 600});
    auto *screen = new QWidget;
    auto *button = new QPushButton(QStringLiteral("Behind"), screen);
    nav.replaceAll(screen);

    auto *banner = new QWidget;
    nav.addOverlay(banner);
    EXPECT_FALSE(reportedDisabled(button)) << "a plain overlay leaves the screen usable";

    auto *menu = new QPushButton(QStringLiteral("Menu item"));
    menu->setGeometry(10, 10, 100, 30);
    // The second argument makes the overlay an inert one: it disables the screens but neither
    // itself nor the other overlays.
    nav.addOverlay(menu, true);
    EXPECT_TRUE(reportedDisabled(button));
    EXPECT_FALSE(reportedDisabled(menu));
    EXPECT_TRUE(banner->isEnabled());

    nav.showDialog(new QWidget);
    // No call removes the overlay; its destruction alone must lift its hold. The open dialog is a
    // second reason for the screens to be inert, and they come back only when both have ended.
    delete menu;
    EXPECT_TRUE(reportedDisabled(button)) << "the dialog keeps it inert";
    nav.closeTopDialog();
    EXPECT_FALSE(reportedDisabled(button));
}

TEST_F(NavigatorTest, AnInertScreenKeepsItsLayout)
{
    Navigator &nav = bareNavigator({800, 600});
    auto *screen = new QWidget;
    auto *layout = new QVBoxLayout(screen);
    QList<QWidget *> children{new QLabel(QStringLiteral("A heading")),
                              new QPushButton(QStringLiteral("A button")),
                              new QLineEdit(QStringLiteral("Some text"))};
    for (QWidget *child : children)
        layout->addWidget(child);
    // The stretch takes the spare height, so the children stand at their preferred heights. A size
    // hint that changed in the disabled state would then shift the ones below.
    layout->addStretch(1);
    nav.replaceAll(screen);
    screen->grab(); // lays it out
    QList<QRect> before;
    for (QWidget *child : children)
        before.append(child->geometry());

    nav.showDialog(new QLabel(QStringLiteral("Dialog")));
    ASSERT_FALSE(screen->isEnabled());
    // Renders the whole window, so that a layout change still pending after the disabling takes
    // effect before the positions are read again.
    m_root->grab();
    QList<QRect> after;
    for (QWidget *child : children)
        after.append(child->geometry());
    EXPECT_EQ(after, before) << "nothing moves when the screen is disabled";
}

} // namespace

namespace {

// Enter in an in-window dialog: a focused button is pressed, as Space presses it; a single-line
// field presses the main action while it is enabled; a multi-line field keeps its new line.
TEST_F(NavigatorTest, EnterPressesTheFocusedButtonOrFromAFieldTheMainAction)
{
    Navigator &nav = bareNavigator();
    nav.replaceAll(new QWidget);
    auto *dialog = new AlertDialog(QStringLiteral("Name it"));
    auto *field = new QLineEdit;
    field->setAccessibleName(QStringLiteral("Name"));
    dialog->addBody(field);
    QPushButton *cancel = dialog->addAction(QStringLiteral("Cancel"));
    // Save is the main action in this dialog, the one that Enter in the field must press.
    QPushButton *save = dialog->addAction(QStringLiteral("Save"), QStringLiteral("filled"));
    int cancelled = 0;
    int saved = 0;
    QObject::connect(cancel, &QPushButton::clicked, [&cancelled] { ++cancelled; });
    QObject::connect(save, &QPushButton::clicked, [&saved] { ++saved; });
    nav.showDialog(dialog);
    // hasFocus() stays false while the window is inactive, so the focus waits below depend on
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_root.get()));

    field->setFocus();
    ASSERT_TRUE(waitFor([field] { return field->hasFocus(); }));
    QTest::keyClick(field, Qt::Key_Return);
    // Return and the keypad's Enter are different key codes in Qt. Each must press Save once,
    // which makes 2.
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(saved, 2);
    save->setEnabled(false);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(saved, 2) << "a disabled main action stays unpressed";

    cancel->setFocus();
    ASSERT_TRUE(waitFor([cancel] { return cancel->hasFocus(); }));
    // With a button focused, Enter belongs to that button: Cancel counts one click and Save stays
    // at 2.
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(saved, 2);
}

} // namespace
