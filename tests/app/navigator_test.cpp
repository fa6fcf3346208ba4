#include "shell/navigator.h"

#include "shell/delays.h"
#include "shell/modal_barrier.h"

#include "support/app/app_test.h"
#include "support/app/warning_log.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;

namespace {

class NavigatorTest : public AppTest {};

TEST_F(NavigatorTest, InstanceIsTheInstalledNavigator)
{
    Navigator &nav = bareNavigator();
    EXPECT_EQ(Navigator::instance(), &nav);
    m_root.reset();
    EXPECT_EQ(Navigator::instance(), nullptr);
}

TEST_F(NavigatorTest, ReplaceDeletesTheOldScreenAndFillsTheRoot)
{
    Navigator &nav = bareNavigator({800, 600});
    QPointer<QWidget> first = new QWidget;
    nav.replaceAll(first);
    QPointer<QWidget> second = new QWidget;
    nav.replace(second, ScreenTransition::fade(500));

    EXPECT_EQ(nav.currentScreen(), second);
    EXPECT_EQ(nav.screenCount(), 1);
    ASSERT_TRUE(waitFor([&] { return first.isNull(); }));
    EXPECT_EQ(second->geometry(), QRect(0, 0, 800, 600));
    EXPECT_EQ(second->graphicsEffect(), nullptr) << "the fade leaves nothing behind";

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
    EXPECT_FALSE(below->isVisible());

    EXPECT_TRUE(nav.pop());
    EXPECT_EQ(nav.currentScreen(), below);
    EXPECT_TRUE(below->isVisible());
    ASSERT_TRUE(waitFor([&] { return above.isNull(); }));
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

    EXPECT_EQ(nav.screenCount(), 1);
    EXPECT_EQ(nav.currentScreen(), c);
    EXPECT_TRUE(waitFor([&] { return a.isNull() && b.isNull(); }));
}

TEST_F(NavigatorTest, SlideFromTheRightStartsAtTheRightEdgeAndEndsInPlace)
{
    Delays::setTimeScale(1);
    Navigator &nav = bareNavigator({800, 600});
    nav.replaceAll(new QWidget);
    auto *incoming = new QWidget;
    nav.replace(incoming, ScreenTransition::slideFromRightFade(1000));
    EXPECT_EQ(incoming->x(), 800);
    nav.finishTransition();
    EXPECT_EQ(incoming->geometry(), QRect(0, 0, 800, 600));
}

struct RouteCase {
    const char *name;
    QWidget *(Navigator::*open)(const QString &, const QVariant &, ScreenTransition);
    int screensAfter; // from two screens, one pushed over the other
};

void PrintTo(const RouteCase &c, std::ostream *out)
{
    *out << c.name;
}

class NavigatorRouteTest : public AppTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(NavigatorRouteTest, OpensTheScreenItsRouteBuildsForTheArgument)
{
    const RouteCase c = GetParam();
    Delays::setTimeScale(1);
    Navigator &nav = bareNavigator({800, 600});
    QVariantList arguments;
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

INSTANTIATE_TEST_SUITE_P(
    Operations, NavigatorRouteTest,
    ::testing::Values(RouteCase{"replace", &Navigator::replace, 2},
                      RouteCase{"replaceAll", &Navigator::replaceAll, 1},
                      RouteCase{"push", &Navigator::push, 3}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NavigatorTest, AnUnknownRouteOrARefusedArgumentLeavesTheScreensAsTheyAre)
{
    Navigator &nav = bareNavigator();
    // A route for numbers only; a later registration of the name replaces an earlier one.
    nav.registerRoute(QStringLiteral("number"), [](const QVariant &) { return new QWidget; });
    nav.registerRoute(QStringLiteral("number"), [](const QVariant &argument) -> QWidget * {
        return argument.typeId() == QMetaType::Int ? new QLabel : nullptr;
    });
    QPointer<QWidget> screen = new QWidget;
    nav.replaceAll(screen);

    {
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

class NavigatorDialogTest : public AppTest, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(NavigatorDialogTest, BackdropClickAndEscapeCloseOnlyDismissibleDialogs)
{
    const DismissCase c = GetParam();
    Navigator &nav = bareNavigator({800, 600});
    nav.replaceAll(new QWidget);
    auto *content = new QWidget;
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

    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(nav.isDialogOpen(), !c.dismissible);

    if (nav.isDialogOpen()) {
        QTest::keyClick(barrier, Qt::Key_Escape);
        EXPECT_TRUE(nav.isDialogOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(Dismissible, NavigatorDialogTest,
                         ::testing::Values(DismissCase{"dismissible", true},
                                           DismissCase{"not_dismissible", false}),
                         [](const auto &info) { return std::string(info.param.name); });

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
    EXPECT_FALSE(lowerResult.isValid());
    EXPECT_EQ(nav.topDialog(), lowerContent);

    EXPECT_TRUE(nav.closeTopDialog());
    EXPECT_FALSE(nav.isDialogOpen());
    EXPECT_TRUE(waitFor([&] { return lowerContent.isNull() && upperContent.isNull(); }));
}

TEST_F(NavigatorTest, KeysDoNotReachTheScreenUnderAModalDialog)
{
    Navigator &nav = bareNavigator();
    auto *screen = new QWidget;
    auto *field = new QLineEdit(screen);
    nav.replaceAll(screen);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("ab"));
    ASSERT_EQ(field->text(), QStringLiteral("ab"));

    DialogOptions options;
    options.dismissible = false;
    nav.showDialog(new QWidget, options);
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
    overlay->setGeometry(0, 0, 50, 50);
    nav.addOverlay(overlay);
    nav.showDialog(new QWidget);
    nav.push(new QWidget);

    EXPECT_EQ(m_root->childAt(QPoint(10, 10)), overlay);
}

} // namespace
