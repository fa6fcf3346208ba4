/*
 * Drives the onboarding screen by position, button, drag and wheel, from its first page to the
 * dashboard that follows. The fixture puts a new screen on a bare navigator; the tests then move
 * the page view and read back what depends on its position: current page, indicator, spinners,
 * dimming and the fade of the last button. Time normally runs at scale 0, so animations do not
 * hold a test up, and tests about the course of an animation switch to scale 1 first. The tests of
 * finishing listen to the navigator's signals, because the busy indicator, the banner and the
 * dashboard come while the test is waiting.
 */
#include "welcome/onboarding_screen.h"

#include "dashboard/home_screen.h"
#include "shell/banner.h"
#include "shell/dancing_square_spinner.h"
#include "shell/delays.h"
#include "shell/filled_button.h"
#include "shell/growing_dots_spinner.h"
#include "shell/modal_barrier.h"
#include "shell/navigator.h"
#include "shell/svg_image.h"
#include "shell/wave_spinner.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/store_keys.h"
#include "welcome/onboard_page.h"
#include "welcome/page_indicator.h"
#include "welcome/page_view.h"
#include "welcome/splash_screen.h"

#include "support/app/app_test.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include "support/app/accessible_tree.h"

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;

namespace {

class OnboardingTest : public AppTest {
protected:
    // The navigator takes the screen over and it is deleted once the dashboard has replaced it, so
    // a test that finishes onboarding must not use the returned reference after that; m_screen is
    // null by then.
    OnboardingScreen &open(QSize size = {1280, 720})
    {
        Navigator &nav = bareNavigator(size);
        m_screen = new OnboardingScreen;
        nav.replaceAll(m_screen);
        return *m_screen;
    }
    // Sets the position directly instead of going through next(), so the page can be read on the
    // following line.
    void goToPage(int page) { m_screen->pageView()->setPosition(page); }

    // A QPointer, so that a test can watch the screen being deleted after the dashboard took its
    // place.
    QPointer<OnboardingScreen> m_screen;
};

// Pages count from 0 here, as in currentPage(); the printed name adds 1, so page 0 shows up as
// "page 1" in a failure.
struct ButtonCase {
    int page;
    bool back;
    bool skip;
    bool next;
};

void PrintTo(const ButtonCase &c, std::ostream *out)
{
    *out << "page " << c.page + 1;
}

class OnboardingButtonTest : public OnboardingTest,
                             public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(OnboardingButtonTest, ButtonsShownDependOnThePage)
{
    const ButtonCase c = GetParam();
    OnboardingScreen &screen = open();
    goToPage(c.page);
    // Asserted first: on a wrong page the three visibility checks below would fail without telling
    // why.
    ASSERT_EQ(screen.currentPage(), c.page);
    EXPECT_EQ(screen.backButton()->isVisible(), c.back);
    EXPECT_EQ(screen.skipButton()->isVisible(), c.skip);
    EXPECT_EQ(screen.nextButton()->isVisible(), c.next);
}

INSTANTIATE_TEST_SUITE_P(Pages, OnboardingButtonTest,
                         ::testing::Values(ButtonCase{0, false, true, true},
                                           ButtonCase{1, true, true, true},
                                           ButtonCase{2, true, false, false}));

TEST_F(OnboardingTest, PagesHaveTheirTextsAndIllustrations)
{
    OnboardingScreen &screen = open();
    ASSERT_EQ(screen.pageCount(), 3);
    const QStringList titles{QStringLiteral("Welcome to Nodara"),
                             QStringLiteral("Organize Your Projects"),
                             QStringLiteral("Visualize & Link")};
    const QStringList descriptions{
        QStringLiteral("Connect ideas seamlessly with a powerful node-based canvas."),
        QStringLiteral("Create and manage multiple projects effortlessly."),
        QStringLiteral("Drag, link, and explore concepts with intuitive controls.")};
    for (int i = 0; i < 3; ++i) {
        OnboardPage *page = screen.page(i);
        EXPECT_EQ(page->titleLabel()->text(), titles.at(i));
        EXPECT_EQ(page->descriptionLabel()->accessibleName(), descriptions.at(i));
        EXPECT_EQ(page->data().image, QStringLiteral("assets/images/svg/onboard%1.svg").arg(i + 1));
    }
}

TEST_F(OnboardingTest, IllustrationIsAThirdAndABitOfTheWindowTall)
{
    OnboardingScreen &screen = open({1280, 800});
    // The height is 0.35 of the window's: 800 * 0.35 = 280, and after the resize below 700 * 0.35
    // = 245, which shows that it follows the window rather than being set once.
    EXPECT_EQ(screen.page(0)->illustration()->height(), 280);
    m_root->resize(1000, 700);
    EXPECT_EQ(screen.page(0)->illustration()->height(), 245);
}

TEST_F(OnboardingTest, OnlyTheCurrentPageShowsItsAnimation)
{
    OnboardingScreen &screen = open();
    EXPECT_NE(qobject_cast<WaveSpinner *>(screen.page(0)->spinner()), nullptr);
    EXPECT_NE(qobject_cast<DancingSquareSpinner *>(screen.page(1)->spinner()), nullptr);
    EXPECT_NE(qobject_cast<GrowingDotsSpinner *>(screen.page(2)->spinner()), nullptr);
    for (int current = 0; current < 3; ++current) {
        goToPage(current);
        for (int i = 0; i < 3; ++i) {
            // Asks whether the spinner would show if its page did. Plain isVisible() also depends
            // on the page's own parents, which is not what is tested here.
            EXPECT_EQ(screen.page(i)->spinner()->isVisibleTo(screen.page(i)), i == current)
                << "page " << i << " while " << current << " is current";
        }
        EXPECT_TRUE(screen.page(current)->spinner()->isRunning());
        EXPECT_EQ(screen.page(current)->spinner()->color(), QColor::fromRgba(0xFF1F8FFF));
        EXPECT_EQ(screen.page(current)->spinner()->size(), QSize(50, 50));
    }
}

TEST_F(OnboardingTest, OtherPagesAreDimmed)
{
    OnboardingScreen &screen = open();
    goToPage(1);
    for (int i = 0; i < 3; ++i) {
        // With page 1 current there is a dimmed neighbour on both sides, so a rule that dims just
        // the earlier or just the later pages would fail.
        const bool current = i == 1;
        EXPECT_DOUBLE_EQ(screen.page(i)->illustrationOpacity(), current ? 1.0 : 0.6);
        EXPECT_DOUBLE_EQ(screen.page(i)->descriptionOpacity(), current ? 1.0 : 0.5);
    }
}

TEST_F(OnboardingTest, NextAndBackMoveOnePage)
{
    OnboardingScreen &screen = open();
    QTest::mouseClick(screen.nextButton(), Qt::LeftButton);
    EXPECT_EQ(screen.currentPage(), 1);
    QTest::mouseClick(screen.nextButton(), Qt::LeftButton);
    EXPECT_EQ(screen.currentPage(), 2);
    QTest::mouseClick(screen.backButton(), Qt::LeftButton);
    EXPECT_EQ(screen.currentPage(), 1);
    // Called twice from page 1: the first call reaches page 0 and the second has nowhere to go, so
    // the position must stay at exactly 0 and not turn negative.
    screen.goBack();
    screen.goBack();
    EXPECT_EQ(screen.currentPage(), 0);
    EXPECT_DOUBLE_EQ(screen.pageView()->position(), 0.0);
}

TEST_F(OnboardingTest, PageViewAnimatesWithTheStandardEase)
{
    // Real time, so that the view can be caught in the middle of its move; the click test above
    // reads the new page straight after the click.
    Delays::setTimeScale(1);
    OnboardingScreen &screen = open();
    screen.next();
    PageView *view = screen.pageView();
    EXPECT_TRUE(view->isAnimating());
    // The move has just begun, with the position still below 0.5, and the current page is the
    // position rounded.
    EXPECT_EQ(screen.currentPage(), 0) << "the page changes only past half way";
    ASSERT_TRUE(waitFor([&] { return !view->isAnimating(); }));
    EXPECT_EQ(screen.currentPage(), 1);
    EXPECT_DOUBLE_EQ(view->position(), 1.0);
}

// The pages follow a drag with the pointer; let go, they snap to the nearest page, or to the
// next one in the direction of a flick (a quick release), never past the first or last page.
struct DragCase {
    const char *name;
    int fromPage;
    // Moved by this share of the view's width (negative: to the left, towards later pages), in
    // this many steps of 10 ms, then held still this long before the release.
    qreal share;
    int steps;
    int holdMs;
    int page;
};

void PrintTo(const DragCase &c, std::ostream *out)
{
    *out << c.name;
}

class OnboardingDragTest : public OnboardingTest, public ::testing::WithParamInterface<DragCase> {
protected:
    // A mouse event as the window system delivers it: to the widget under the pointer (or the
    // one that took the press), handed on to its parents while ignored.
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons held, quint64 timestamp)
    {
        PageView *view = m_screen->pageView();
        // The target is picked at the press and kept for the moves and the release, as a pressed
        // widget goes on receiving the mouse even when the pointer leaves it. A send() of another
        // type therefore needs a press before it.
        if (type == QEvent::MouseButtonPress) {
            QWidget *under = view->childAt(at);
            m_target = under ? under : view;
        }
        // The event carries the position in the target's own coordinates, while callers give it in
        // the view's; without the mapping a press on a child widget would seem to land elsewhere.
        const QPointF local = m_target->mapFrom(view, QPointF(at));
        // A move is caused by no button, so the one being held is passed in the held buttons
        // alone.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, view->mapToGlobal(QPointF(at)), button, held,
                          Qt::NoModifier);
        // The time comes from the test's own clock, not from the real one, so how fast a drag
        // seems does not depend on how fast the machine runs the loop.
        event.setTimestamp(timestamp);
        QApplication::sendEvent(m_target, &event);
    }
    QPointer<QWidget> m_target;
};

TEST_P(OnboardingDragTest, PagesFollowTheDragAndSnap)
{
    const DragCase c = GetParam();
    OnboardingScreen &screen = open();
    goToPage(c.fromPage);
    PageView *view = screen.pageView();
    const int width = view->width();
    const QPoint start(width / 2, view->height() / 2);
    quint64 time = 1000;
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, time);
    QPoint at = start;
    for (int step = 1; step <= c.steps; ++step) {
        time += 10;
        // Worked out from the start each time, so rounding does not add up over the steps. With a
        // width of 1000, a share of -0.6 and 200 steps, step 1 is at -3 and step 200 at -600.
        at = start + QPoint(qRound(c.share * width * step / c.steps), 0);
        send(QEvent::MouseMove, at, Qt::LeftButton, time);
    }
    // The pages lie where the pointer took them, within the first and last page.
    const qreal followed =
        qBound(0.0, c.fromPage - qreal(at.x() - start.x()) / width, qreal(screen.pageCount() - 1));
    // A drag to the left raises the position: from page 1, a share of -0.6 gives 1 + 0.6 = 1.6.
    // From page 0, a share of 0.5 gives -0.5, which the bound brings back to 0.
    EXPECT_NEAR(view->position(), followed, 1e-9);
    EXPECT_TRUE(view->isDragging());
    // Just the event clock moves on; the test does not wait. In the case held still for 300 ms
    // this gap is the one difference from the flick that turns the page.
    time += c.holdMs;
    send(QEvent::MouseButtonRelease, at, Qt::NoButton, time);
    EXPECT_FALSE(view->isDragging());
    ASSERT_TRUE(waitFor([&] { return !view->isAnimating(); }));
    EXPECT_DOUBLE_EQ(view->position(), c.page);
    EXPECT_EQ(screen.currentPage(), c.page);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, OnboardingDragTest,
    ::testing::Values(DragCase{"slow_short_left_snaps_back", 1, -0.4, 200, 0, 1},
                      DragCase{"slow_long_left_goes_on", 1, -0.6, 200, 0, 2},
                      DragCase{"slow_long_right_goes_back", 1, 0.6, 200, 0, 0},
                      DragCase{"flick_left", 1, -0.15, 4, 0, 2},
                      DragCase{"flick_right", 1, 0.15, 4, 0, 0},
                      DragCase{"flick_held_still_snaps_back", 1, -0.15, 4, 300, 1},
                      DragCase{"past_the_first_page", 0, 0.5, 200, 0, 0},
                      DragCase{"past_the_last_page", 2, -0.5, 4, 0, 2}),
    [](const auto &info) { return std::string(info.param.name); });

// A click without a drag turns nothing; a touchpad's sideways swipe moves the pages and snaps
// once the fingers lift, and a wheel's sideways notch turns one page.
TEST_F(OnboardingTest, ASwipeOnATouchpadTurnsThePage)
{
    OnboardingScreen &screen = open();
    PageView *view = screen.pageView();
    QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
    EXPECT_DOUBLE_EQ(view->position(), 0.0);

    const QPointF middle = QRectF(view->rect()).center();
    const auto swipe = [&](QPoint pixels, QPoint angle, Qt::ScrollPhase phase) {
        QWheelEvent wheel(middle, view->mapToGlobal(middle), pixels, angle, Qt::NoButton,
                          Qt::NoModifier, phase, false);
        QApplication::sendEvent(view, &wheel);
    };
    // Whole pixels, so up to 9 are lost to the division when the width is no multiple of 10. That
    // is why the position is compared within 0.01 below.
    const int share = view->width() / 10;
    swipe({-share, 0}, {-share, 0}, Qt::ScrollBegin);
    for (int i = 0; i < 5; ++i)
        swipe({-share, 0}, {-share, 0}, Qt::ScrollUpdate);
    // One begin and five updates of a tenth of the width each add up to 0.6. This is past the
    // half, so lifting the fingers goes on to page 1 instead of back to 0.
    EXPECT_NEAR(view->position(), 0.6, 0.01);
    swipe({}, {}, Qt::ScrollEnd);
    ASSERT_TRUE(waitFor([&] { return !view->isAnimating(); }));
    EXPECT_DOUBLE_EQ(view->position(), 1.0);

    // Up and down is no swipe.
    swipe({0, -200}, {0, -240}, Qt::NoScrollPhase);
    EXPECT_DOUBLE_EQ(view->position(), 1.0);
    // A tilt wheel's notch to the left goes back a page.
    swipe({}, {120, 0}, Qt::NoScrollPhase);
    // An angle of 120 is one notch of a common wheel. It comes with no pixels and no phase, so no
    // end event will follow and the notch itself has to start the turn.
    ASSERT_TRUE(waitFor([&] { return !view->isAnimating(); }));
    EXPECT_DOUBLE_EQ(view->position(), 0.0);
}

TEST_F(OnboardingTest, BackArrowIsNamedByItsTooltip)
{
    OnboardingScreen &screen = open();
    EXPECT_EQ(screen.backButton()->toolTip(), QStringLiteral("Go Back"));
    EXPECT_EQ(screen.backButton()->accessibleName(), QStringLiteral("Go Back"));
}

struct RoundingCase {
    qreal position;
    int page;
};

void PrintTo(const RoundingCase &c, std::ostream *out)
{
    *out << "position " << c.position;
}

class OnboardingRoundingTest : public OnboardingTest,
                               public ::testing::WithParamInterface<RoundingCase> {};

// Sets fractional positions as a drag would leave them. The page is rounded, but the indicator
// gets the position as it is, so that its dot can move along between two pages.
TEST_P(OnboardingRoundingTest, CurrentPageIsThePositionRoundedHalfAwayFromZero)
{
    const RoundingCase c = GetParam();
    OnboardingScreen &screen = open();
    screen.pageView()->setPosition(c.position);
    EXPECT_EQ(screen.currentPage(), c.page);
    EXPECT_DOUBLE_EQ(screen.indicator()->position(), c.position);
}

// Both 0.5 and 1.5 go up, to 1 and 2. Rounding halves to the even number would give 0 for 0.5, and
// cutting off the fraction would give 1 for 1.5.
INSTANTIATE_TEST_SUITE_P(Positions, OnboardingRoundingTest,
                         ::testing::Values(RoundingCase{0.49, 0}, RoundingCase{0.5, 1},
                                           RoundingCase{1.49, 1}, RoundingCase{1.5, 2},
                                           RoundingCase{2.0, 2}, RoundingCase{1.2, 1}));

// Left and right are the two ends of the active dot, measured from the left end of dot 0.
struct SpanCase {
    qreal position;
    qreal left;
    qreal right;
};

void PrintTo(const SpanCase &c, std::ostream *out)
{
    *out << "position " << c.position;
}

class PageIndicatorSpanTest : public ::testing::TestWithParam<SpanCase> {};

// In the first half of a move just the right end travels, in the second half just the left one. At
// 0.25 the right end has gone half of its 22, so 10 + 11 = 21; at 0.75 the left end has gone half
// of its 22, so 11, with the right end already at 32.
TEST_P(PageIndicatorSpanTest, ActiveDotStretchesThenSlides)
{
    const SpanCase c = GetParam();
    const auto [left, right] = PageIndicator::activeSpan(c.position);
    EXPECT_DOUBLE_EQ(left, c.left);
    EXPECT_DOUBLE_EQ(right, c.right);
}

// Dots are 10 wide and 12 apart: dot n spans [22n, 22n + 10].
INSTANTIATE_TEST_SUITE_P(Positions, PageIndicatorSpanTest,
                         ::testing::Values(SpanCase{0.0, 0, 10}, SpanCase{0.25, 0, 21},
                                           SpanCase{0.5, 0, 32}, SpanCase{0.75, 11, 32},
                                           SpanCase{1.0, 22, 32}, SpanCase{2.0, 44, 54}));

TEST_F(OnboardingTest, GetStartedIsHiddenUntilTheLastPage)
{
    OnboardingScreen &screen = open();
    FilledButton *button = screen.getStartedButton();
    EXPECT_DOUBLE_EQ(screen.fadeValue(), 0.0);
    EXPECT_DOUBLE_EQ(button->opacity(), 0.0);
    EXPECT_FALSE(button->isEnabled()) << "an invisible button takes no clicks";
    EXPECT_EQ(button->fill(), Theme::indigo);
    EXPECT_EQ(button->text(), QStringLiteral("Get Started"));
    // Neither is it there for a screen reader.
    const auto offered = [&] {
        QStringList names;
        for (const AccessibleElement &element : accessibleElements(&screen))
            names.append(element.name);
        return names.contains(QStringLiteral("Get Started"));
    };
    EXPECT_FALSE(offered());
    // At opacity 0 the button must not count as a control that can be reached but not seen.
    EXPECT_EQ(invisibleControls(&screen), QStringList());

    // 1.49 still rounds to page 1, so the fade must not have started; 1.51 rounds to page 2 and
    // starts it.
    screen.pageView()->setPosition(1.49);
    EXPECT_DOUBLE_EQ(screen.fadeValue(), 0.0);
    screen.pageView()->setPosition(1.51);
    ASSERT_TRUE(waitFor([&] { return screen.fadeValue() == 1.0; }));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(offered());
    EXPECT_EQ(unnamedControls(&screen), QStringList());
}

TEST_F(OnboardingTest, GetStartedFadesInPastHalfWayAndVanishesAtOnceGoingBack)
{
    // Real time, since the test has to catch the fade while it is running.
    Delays::setTimeScale(1);
    OnboardingScreen &screen = open();
    QVariantAnimation *fade = screen.fadeAnimation();

    screen.pageView()->setPosition(1.51);
    EXPECT_EQ(screen.currentPage(), 2);
    EXPECT_EQ(fade->state(), QAbstractAnimation::Running) << "fades in from the moment it is past";
    EXPECT_LT(screen.fadeValue(), 1.0);
    // Waits until something of the button shows, so that the 0 expected after going back is a real
    // drop and not the value it started from.
    ASSERT_TRUE(waitFor([&] { return screen.fadeValue() > 0.0; }));

    screen.pageView()->setPosition(1.49);
    EXPECT_EQ(screen.currentPage(), 1);
    EXPECT_DOUBLE_EQ(screen.fadeValue(), 0.0) << "hidden at once";
    // The fade has to be stopped as well as set back; a running one would raise the value again on
    // its next tick.
    EXPECT_NE(fade->state(), QAbstractAnimation::Running);
    EXPECT_DOUBLE_EQ(screen.getStartedButton()->opacity(), 0.0);

    // A second arrival must fade in once more after the first was cut short.
    screen.pageView()->setPosition(2.0);
    EXPECT_EQ(fade->duration(), 800);
    ASSERT_TRUE(waitFor([&] { return screen.fadeValue() == 1.0; }));
}

struct FinishCase {
    const char *name;
    int page;
    enum class How { skip, getStarted, next } how;
};

void PrintTo(const FinishCase &c, std::ostream *out)
{
    *out << c.name;
}

class OnboardingFinishTest : public OnboardingTest,
                             public ::testing::WithParamInterface<FinishCase> {};

TEST_P(OnboardingFinishTest, FinishingRecordsItWaitsBehindTheBusyIndicatorAndWelcomes)
{
    const FinishCase c = GetParam();
    OnboardingScreen &screen = open();
    Navigator &nav = navigator();
    goToPage(c.page);
    // On the last page the button takes no clicks while it is hidden, so the click below has to
    // wait for the whole fade. On the other pages the value is 0 already and the wait ends at
    // once.
    ASSERT_TRUE(waitFor([&] { return screen.fadeValue() == (c.page == 2 ? 1.0 : 0.0); }));

    QStringList banners;
    std::optional<BannerIcon> bannerIcon;
    int bannerDuration = 0;
    // Banners are noted as they are added, along with their settings, so the checks at the end do
    // not depend on one still being on screen.
    QObject::connect(&nav, &Navigator::overlayAdded, m_root.get(), [&](QWidget *overlay) {
        if (auto *banner = qobject_cast<Banner *>(overlay)) {
            banners << banner->message();
            bannerIcon = banner->icon();
            bannerDuration = banner->durationMs();
        }
    });
    // Starts as true, so the test also fails if the dashboard is never announced.
    bool busyWhenHomeCame = true;
    // Looks at the dialog inside the signal, at the moment of the change. Checked after the wait,
    // a busy indicator that closed too late could go unnoticed.
    QObject::connect(&nav, &Navigator::currentScreenChanged, m_root.get(), [&](QWidget *screen) {
        if (qobject_cast<HomeScreen *>(screen))
            busyWhenHomeCame = nav.isDialogOpen();
    });

    switch (c.how) {
    case FinishCase::How::skip:
        QTest::mouseClick(screen.skipButton(), Qt::LeftButton);
        break;
    case FinishCase::How::getStarted:
        QTest::mouseClick(screen.getStartedButton(), Qt::LeftButton);
        break;
    case FinishCase::How::next:
        screen.next();
        break;
    }

    // Read before any waiting: the flag is stored at the start of the pause, so closing the app
    // behind the busy indicator does not bring onboarding back.
    EXPECT_EQ(store().value(keys::seenOnboarding), QJsonValue(true));
    ASSERT_TRUE(nav.isDialogOpen()) << "the busy indicator comes up at once";
    EXPECT_EQ(nav.topDialog()->objectName(), QStringLiteral("BusyIndicator"));
    EXPECT_EQ(current<OnboardingScreen>(), &screen);

    ASSERT_TRUE(waitFor([&] { return current<HomeScreen>() != nullptr; }));
    EXPECT_FALSE(busyWhenHomeCame) << "the busy indicator closes before the dashboard comes";
    EXPECT_FALSE(nav.isDialogOpen());
    EXPECT_EQ(banners, QStringList{QStringLiteral("Welcome!")});
    EXPECT_FALSE(bannerIcon.has_value());
    EXPECT_EQ(bannerDuration, 3000);
    // Waited for, because the old screen need not be gone yet when the new one becomes current.
    EXPECT_TRUE(waitFor([&] { return m_screen.isNull(); }));
}

INSTANTIATE_TEST_SUITE_P(Ways, OnboardingFinishTest,
                         ::testing::Values(FinishCase{"skip_on_page_1", 0, FinishCase::How::skip},
                                           FinishCase{"skip_on_page_2", 1, FinishCase::How::skip},
                                           FinishCase{"get_started_on_page_3", 2,
                                                      FinishCase::How::getStarted},
                                           FinishCase{"next_on_page_3", 2, FinishCase::How::next}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(OnboardingTest, TheDashboardSlidesInFromTheRightWhileFadingIn)
{
    OnboardingScreen &screen = open({1280, 720});
    Navigator &nav = navigator();
    QWidget *incoming = nullptr;
    // No place the dashboard is expected at, so a signal that never came cannot pass for one.
    int xWhenShown = -1;
    QObject::connect(&nav, &Navigator::currentScreenChanged, m_root.get(), [&](QWidget *s) {
        if (qobject_cast<HomeScreen *>(s)) {
            incoming = s;
            xWhenShown = s->x();
        }
    });
    // Real time for the transition only: the pause before it stays at scale 0.
    QObject::connect(&nav, &Navigator::dialogClosed, m_root.get(), [] { Delays::setTimeScale(1); });
    screen.skip();
    ASSERT_TRUE(waitFor([&] { return incoming != nullptr; }));
    // The window is 1280 wide, so the dashboard begins just outside its right edge and ends at x
    // 0.
    EXPECT_EQ(xWhenShown, 1280);
    EXPECT_TRUE(nav.isTransitioning());
    ASSERT_TRUE(waitFor([&] { return !nav.isTransitioning(); }));
    EXPECT_EQ(incoming->x(), 0);
}

TEST_F(OnboardingTest, FinishingTwiceLeadsToOneDashboard)
{
    OnboardingScreen &screen = open();
    Navigator &nav = navigator();
    int homes = 0;
    QObject::connect(&nav, &Navigator::currentScreenChanged, m_root.get(),
                     [&](QWidget *s) { homes += qobject_cast<HomeScreen *>(s) ? 1 : 0; });
    screen.skip();
    // Comes while the busy indicator of the first call is still open; it must open neither a
    // second one nor a second dashboard later.
    screen.skip();
    EXPECT_EQ(nav.dialogCount(), 1);
    ASSERT_TRUE(waitFor([&] { return current<HomeScreen>() != nullptr; }));
    // Gives a second dashboard time to turn up before they are counted; the wait above ends with
    // the first.
    QTest::qWait(20);
    EXPECT_EQ(homes, 1);
    EXPECT_FALSE(nav.isDialogOpen());
}

TEST_F(OnboardingTest, AfterFinishingTheNextStartGoesStraightToTheDashboard)
{
    OnboardingScreen &screen = open();
    screen.skip();
    ASSERT_TRUE(waitFor([&] { return current<HomeScreen>() != nullptr; }));

    // A new run: the store is read back from its file.
    m_root.reset();
    // The order matters: the widgets went first, then the global pointer is cleared, and the
    // context it pointed to is destroyed last. The new one takes the same steps backwards, and the
    // app is mounted once it can be found.
    AppContext::setInstance(nullptr);
    m_context.reset();
    // Opened on the same folder, so the new store can know of the finished onboarding just from
    // what the first one wrote there.
    m_context = std::make_unique<AppContext>(std::make_unique<KeyValueStore>(m_dir.path()));
    AppContext::setInstance(m_context.get());
    mountApp();
    // A start begins at the splash screen, which then decides where to go.
    ASSERT_NE(current<SplashScreen>(), nullptr);
    ASSERT_TRUE(waitFor([&] { return current<HomeScreen>() != nullptr; }));
}

} // namespace
