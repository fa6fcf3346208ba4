/*
 * Checks the timing, place, text, icon and mouse handling of banners. Apart from the pure schedule
 * tests, a test opens a window with bareNavigator(), shows a banner with show() and reads its
 * phase, geometry or animations. Time goes through Delays: at scale 0 a timed banner runs its
 * course at once, while tests that look inside an animation call setTimeScale(1) before show() and
 * can move the animation with setCurrentTime() instead of waiting. Tests that wait for a banner to
 * be deleted hold it in a QPointer, which turns null at that moment.
 */
#include "shell/banner.h"

#include "shell/delays.h"
#include "shell/navigator.h"

#include "support/app/app_test.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QFontInfo>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;

namespace {

// A duration and the schedule expected for it, in milliseconds from the start of the slide-in.
struct ScheduleCase {
    int durationMs;
    Banner::Schedule expected;
};

// GoogleTest finds this function through the argument's namespace, so it must stay in the
// struct's; a failing case is then reported by its duration.
void PrintTo(const ScheduleCase &c, std::ostream *out)
{
    *out << c.durationMs << " ms";
}

class BannerScheduleTest : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(BannerScheduleTest, DurationCountsFromTheStartOfTheSlideIn)
{
    const ScheduleCase c = GetParam();
    const Banner::Schedule s = Banner::schedule(c.durationMs);
    EXPECT_EQ(s.slideInEndMs, c.expected.slideInEndMs);
    EXPECT_EQ(s.slideOutStartMs, c.expected.slideOutStartMs);
    EXPECT_EQ(s.slideOutEndMs, c.expected.slideOutEndMs);
}

// In these cases the slide-out starts at the duration and lasts equally long, but at most 1000 ms:
// 3000 gives 3000 + 1000 = 4000, 500 gives 500 + 500 = 1000, and 0 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Durations, BannerScheduleTest,
    ::testing::Values(
        // One second: it starts to slide out as soon as it has slid in.
        ScheduleCase{1000, {1000, 1000, 2000}},
        // The default three seconds: two seconds in place.
        ScheduleCase{3000, {1000, 3000, 4000}},
        // Shorter than the slide: it turns back half way, and is gone as long after.
        ScheduleCase{500, {1000, 500, 1000}}, ScheduleCase{0, {1000, 0, 0}}));

class BannerTest : public AppTest {
protected:
    // Needs the window that bareNavigator() opens, so that call comes first in a test.
    Banner *show(const QString &message, int durationMs = Banner::defaultDurationMs,
                 std::optional<BannerIcon> icon = std::nullopt)
    {
        return showBanner(nullptr, message, durationMs, icon);
    }
};

TEST_F(BannerTest, SlidesOutOfTheWayByItself)
{
    bareNavigator();
    QPointer<Banner> banner = show(QStringLiteral("Saved"), 1000);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    QList<Banner::Phase> phases;
    // Connected after show(), so earlier phase changes are missed; that is why only the last one
    // is checked.
    QObject::connect(banner, &Banner::phaseChanged, m_root.get(),
                     [&](Banner::Phase phase) { phases.append(phase); });
    ASSERT_TRUE(waitFor([&] { return banner.isNull(); }));
    EXPECT_EQ(phases.value(phases.size() - 1), Banner::Phase::slidingOut);
}

TEST_F(BannerTest, SlidesInWithTheEaseOutCircularCurveForOneSecond)
{
    Delays::setTimeScale(1);
    bareNavigator();
    Banner *banner = show(QStringLiteral("Saved"));
    QVariantAnimation *slide = banner->slideAnimation();
    EXPECT_EQ(slide->duration(), 1000);
    EXPECT_EQ(slide->easingCurve().type(), QEasingCurve::BezierSpline);
    const QList<QPointF> points = slide->easingCurve().toCubicSpline();
    // One cubic segment: two control points and the end point.
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points.at(0), QPointF(0.075, 0.82));
    EXPECT_EQ(points.at(1), QPointF(0.165, 1.0));
    EXPECT_EQ(banner->phase(), Banner::Phase::slidingIn);
    // y grows downwards, so a banner coming from below has a top no smaller than the resting one.
    EXPECT_GE(banner->geometry().top(), banner->restingGeometry().top())
        << "it comes up from below";
}

struct PlaceCase {
    int rootWidth;
    int expectedWidth;
};

void PrintTo(const PlaceCase &c, std::ostream *out)
{
    *out << "window " << c.rootWidth << " wide";
}

// BannerTest already brings ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class BannerPlaceTest : public BannerTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(BannerPlaceTest, SitsCentredAtTheBottomWithinTheMargins)
{
    const PlaceCase c = GetParam();
    bareNavigator({c.rootWidth, 600});
    Banner *banner = show(QStringLiteral("Project saved"));
    const QRect resting = banner->restingGeometry();
    EXPECT_EQ(resting.width(), c.expectedWidth);
    // An even width has no middle pixel: 350 wide in 1280 runs from 465 to 814, and
    // QRect::center() gives 639, one off 640.
    EXPECT_NEAR(resting.center().x(), c.rootWidth / 2, 1);
    // QRect::bottom() is the last row inside the rectangle, one less than top + height.
    EXPECT_EQ(resting.bottom() + 1, 600 - Banner::margin);
    // At scale 0 it is in place already.
    EXPECT_EQ(banner->geometry(), resting);
}

// The width is 350 unless the window less 8 on each side is narrower: 366 - 16 is exactly 350, and
// 300 - 16 gives 284.
INSTANTIATE_TEST_SUITE_P(Widths, BannerPlaceTest,
                         ::testing::Values(PlaceCase{1280, 350}, PlaceCase{366, 350},
                                           PlaceCase{300, 284}));

TEST_F(BannerTest, HeightFollowsTheText)
{
    bareNavigator();
    Banner *shortBanner = show(QStringLiteral("Saved"));
    Banner *longBanner = show(QStringLiteral(
        "Failed to save: the folder could not be written because the disk is full or read-only"));
    EXPECT_EQ(shortBanner->height(),
              2 * Banner::padding + QFontMetrics(shortBanner->font()).height());
    EXPECT_GT(longBanner->height(), shortBanner->height());
}

TEST_F(BannerTest, ALongPathWrapsInsteadOfBeingCutOff)
{
    bareNavigator();
    // A file path has no spaces to break at; it must still fit in the banner's lines (at
    // spaces only, it took one overlong line, cut off at the banner's edge).
    const QString path = QStringLiteral(
        "/home/someone/a/rather/deep/folder/Documents/nodara.db.damaged-20261215T204006Z");
    Banner *banner = show(QStringLiteral("Kept as ") + path + QStringLiteral(" for you."));
    const QFontMetrics metrics(banner->font());
    const int textWidth = banner->width() - 2 * Banner::padding;
    // A path that fitted in one line would prove nothing about wrapping.
    ASSERT_GT(metrics.horizontalAdvance(path), textWidth);
    // The division rounds down: a path 700 wide in lines of 300 would give 2, and 2 more makes 4
    // lines as the least height.
    const int linesNeeded = metrics.horizontalAdvance(path) / textWidth + 2;
    EXPECT_GE(banner->height(), 2 * Banner::padding + linesNeeded * metrics.height());
}

// A path breaks after its separators, so that no name is split, unless a name alone is wider
// than a line; a newline in the message starts a line of its own.
TEST_F(BannerTest, PathsBreakAfterTheirSeparators)
{
    const QString folders = QStringLiteral("/home/someone/a/rather/deep/folder/Documents/");
    const QString name = QStringLiteral("library.db.damaged-20261215T204006Z");
    const QString message =
        QStringLiteral("Kept as\n") + folders + name + QStringLiteral("\nfor you.");

    bareNavigator({1280, 600});
    const Banner *wide = show(message, Banner::untilDismissed);
    EXPECT_EQ(wide->messageLines(),
              QStringList({QStringLiteral("Kept as"), folders, name, QStringLiteral("for you.")}));

    // In a narrow window the folders take several lines, each ending at a separator; the name,
    // wider than a line, breaks where it must.
    bareNavigator({300, 600});
    const Banner *narrow = show(message);
    const QStringList lines = narrow->messageLines();
    // The two short lines at the ends and at least three for the path.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.first(), QStringLiteral("Kept as"));
    EXPECT_EQ(lines.last(), QStringLiteral("for you."));
    // Joined with nothing between them, the middle lines must give back the path: wrapping neither
    // loses nor adds a character.
    EXPECT_EQ(lines.mid(1, lines.size() - 2).join(QString()), folders + name);
    QString covered;
    // covered holds the path up to the end of the current line. While it is shorter than the 45
    // characters of folders, the line ended among the folders and must end at a separator, as one
    // ending after "deep/" at 28 does. Lines that reach the name may split it and aren't checked.
    for (const QString &line : lines.mid(1, lines.size() - 2)) {
        covered += line;
        if (covered.size() < folders.size()) {
            EXPECT_TRUE(line.endsWith(u'/')) << line.toStdString();
        }
    }
}

// A banner that stays until dismissed: it outlasts any duration, hides what lies behind it, and
// goes with its "Dismiss" button.
TEST_F(BannerTest, ALastingBannerIsOpaqueAndGoesWhenDismissed)
{
    bareNavigator();
    // No events are processed before waitFor() below, so the timed banner can still be examined at
    // scale 0.
    QPointer<Banner> timed = show(QStringLiteral("Saved"));
    QPointer<Banner> lasting =
        show(QStringLiteral("Kept"), Banner::untilDismissed, BannerIcon{MaterialIcon::error});
    ASSERT_TRUE(lasting);
    EXPECT_EQ(timed->dismissButton(), nullptr);
    QPushButton *dismiss = lasting->dismissButton();
    ASSERT_NE(dismiss, nullptr);
    EXPECT_EQ(dismiss->text(), QStringLiteral("Dismiss"));
    EXPECT_NE(dismiss->focusPolicy(), Qt::NoFocus) << "reachable from the keyboard";
    EXPECT_TRUE(lasting->rect().contains(dismiss->geometry()));
    EXPECT_LE(dismiss->geometry().bottom(), lasting->height() - Banner::padding);

    // Near the top edge, to sample the banner's fill rather than its text.
    const QPoint inside(lasting->width() / 2, 3);
    EXPECT_EQ(lasting->grab().toImage().pixelColor(inside).alpha(), 255);
    EXPECT_LT(timed->grab().toImage().pixelColor(inside).alpha(), 255);

    // At time scale 0 a timed banner is gone at once; the lasting one stays.
    ASSERT_TRUE(waitFor([&] { return timed.isNull(); }));
    // Keeps events running a little longer, so that a timer closing the lasting banner by mistake
    // would show.
    QTest::qWait(50);
    ASSERT_FALSE(lasting.isNull());
    dismiss->click();
    EXPECT_TRUE(waitFor([&] { return lasting.isNull(); }));
}

// Banners keep clear of the controls given to keepClear(): at the bottom's middle, else its
// right or its left, else at the top.
struct ClearCase {
    // Also the suffix of the test's name, which GoogleTest limits to letters, digits and
    // underscores, without duplicates.
    const char *name;
    int rootWidth;
    QRect control;
    // The banner's expected left edge, or -1 for the middle; and whether it sits at the top.
    int left;
    bool top;
};

void PrintTo(const ClearCase &c, std::ostream *out)
{
    *out << c.name;
}

class BannerClearTest : public BannerTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(BannerClearTest, KeepsClearOfTheControlsAFirstTimeUserNeeds)
{
    const ClearCase c = GetParam();
    Navigator &nav = bareNavigator({c.rootWidth, 600});
    auto *screen = new QWidget;
    auto *button = new QPushButton(QStringLiteral("Create New Project"), screen);
    button->setGeometry(c.control);
    nav.replaceAll(screen);
    Banner::keepClear(button);
    Banner *banner = show(QStringLiteral("Welcome!"), 60000);
    const QRect resting = banner->restingGeometry();
    // Compared in the window's coordinates, since the button's own geometry is relative to its
    // screen.
    EXPECT_FALSE(resting.intersects(QRect(button->mapTo(m_root.get(), QPoint()), button->size())));
    if (c.left < 0) {
        EXPECT_NEAR(resting.center().x(), c.rootWidth / 2, 1);
    } else {
        EXPECT_EQ(resting.left(), c.left);
    }
    EXPECT_EQ(resting.top() == Banner::margin, c.top);
    if (!c.top) {
        EXPECT_EQ(resting.bottom() + 1, 600 - Banner::margin);
    }
    // It slides in from the nearer edge, never across the window.
    Delays::setTimeScale(1);
    // The button is still to be kept clear of, so this banner is expected in the same place as the
    // first, now with a slide to look at.
    Banner *sliding = show(QStringLiteral("Welcome!"), 60000);
    sliding->slideAnimation()->setCurrentTime(0);
    if (c.top) {
        EXPECT_LE(sliding->geometry().bottom(), 0);
    } else {
        EXPECT_GE(sliding->geometry().top(), 600);
    }
}

// The banner is 350 wide and keeps 8 from the edges. In 1280 the middle place covers 465 to 814; a
// control at 540 to 739 blocks it, so the right is used, from 922. A control from 500 to 1279
// blocks that too and leaves the left. In 500 the three places start at 75, 142 and 8, and the
// control at 150 to 349 cuts each of them, so the banner goes to the top.
INSTANTIATE_TEST_SUITE_P(
    Places, BannerClearTest,
    ::testing::Values(
        ClearCase{"control_above", 1280, {540, 300, 200, 40}, -1, false},
        ClearCase{"control_in_the_middle", 1280, {540, 540, 200, 40}, 1280 - 8 - 350, false},
        ClearCase{"control_middle_to_right", 1280, {500, 540, 780, 40}, 8, false},
        ClearCase{"narrow_window", 500, {150, 540, 200, 40}, -1, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(BannerTest, MessageIsPlusJakartaSansMediumSixteen)
{
    bareNavigator();
    Banner *banner = show(QStringLiteral("Saved"));
    // QFontInfo tells which font Qt really matched, where QFont would only repeat the request, so
    // a family that isn't available fails here.
    const QFontInfo info(banner->font());
    EXPECT_EQ(info.family(), Theme::textFamily);
    EXPECT_EQ(info.pixelSize(), 16);
    EXPECT_EQ(info.weight(), QFont::Medium);
    EXPECT_EQ(banner->textColor(), Theme::white);
}

TEST_F(BannerTest, IconPulsesBetweenFullAndFortyPercentOneSecondEachWay)
{
    Delays::setTimeScale(1);
    bareNavigator();
    Banner *banner = show(QStringLiteral("Saved"), 3000, BannerIcon{MaterialIcon::checkCircle});
    QVariantAnimation *pulse = banner->pulseAnimation();
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->loopCount(), -1) << "for as long as the banner is shown";
    struct Sample {
        int ms;
        qreal opacity;
    };
    // The samples lie on straight lines between 1.0 and 0.4: half way down, at 500 ms, the opacity
    // is 1.0 - 0.6 / 2 = 0.7.
    for (const Sample sample : {Sample{0, 1.0}, Sample{500, 0.7}, Sample{1000, 0.4},
                                Sample{1500, 0.7}, Sample{2000, 1.0}}) {
        pulse->setCurrentTime(sample.ms);
        EXPECT_NEAR(banner->iconOpacity(), sample.opacity, 0.001) << sample.ms;
    }

    Banner *plain = show(QStringLiteral("Welcome!"));
    EXPECT_EQ(plain->pulseAnimation(), nullptr) << "no icon, no pulse";
}

TEST_F(BannerTest, AClickDoesNothing)
{
    Delays::setTimeScale(1);
    bareNavigator();
    QPointer<Banner> banner = show(QStringLiteral("Saved"));
    // Jumps to the end of the one-second slide-in, so that the click meets a banner at rest.
    banner->slideAnimation()->setCurrentTime(1000);
    QTest::mouseClick(banner, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(banner.isNull());
    EXPECT_EQ(banner->phase(), Banner::Phase::shown);
    EXPECT_EQ(banner->geometry(), banner->restingGeometry());
}

// dx is the distance in pixels, positive to the right.
struct SwipeCase {
    const char *name;
    int dx;
    bool dismissed;
};

void PrintTo(const SwipeCase &c, std::ostream *out)
{
    *out << c.dx << " px";
}

class BannerSwipeTest : public BannerTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(BannerSwipeTest, ASidewaysSwipeFarEnoughDismissesIt)
{
    const SwipeCase c = GetParam();
    Delays::setTimeScale(1);
    bareNavigator();
    QPointer<Banner> banner = show(QStringLiteral("Saved"), 60000);
    banner->slideAnimation()->setCurrentTime(1000);
    const QRect resting = banner->restingGeometry();

    const QPoint start(banner->width() / 2, banner->height() / 2);
    // Kept in screen coordinates because the banner moves under the pointer: a position relative
    // to the banner would shift with it at each step.
    const QPointF globalStart = banner->mapToGlobal(QPointF(start));
    QTest::mousePress(banner, Qt::LeftButton, {}, start);
    // The banner follows the pointer's position on the screen.
    for (int step = 1; step <= 4; ++step) {
        // Quarter steps: a dx of 200 gives offsets of 50, 100, 150 and 200.
        const QPointF offset(c.dx * step / 4.0, 0);
        // A move is caused by no button, hence NoButton, but carries the left one as held down,
        // which makes it a drag.
        QMouseEvent move(QEvent::MouseMove, banner->mapFromGlobal(globalStart + offset),
                         globalStart + offset, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(banner, &move);
    }
    EXPECT_EQ(banner->phase(), Banner::Phase::swiping);
    EXPECT_EQ(banner->x(), resting.x() + c.dx);
    QTest::mouseRelease(banner, Qt::LeftButton, {}, start + QPoint(c.dx, 0));

    if (c.dismissed) {
        EXPECT_EQ(banner->phase(), Banner::Phase::swipedAway);
        EXPECT_TRUE(waitFor([&] { return banner.isNull(); }));
    } else {
        // At scale 1 the way back takes time, so the place is checked only once the phase is shown
        // again.
        ASSERT_TRUE(waitFor([&] { return banner->phase() == Banner::Phase::shown; }));
        EXPECT_EQ(banner->geometry(), resting);
    }
}

INSTANTIATE_TEST_SUITE_P(Swipes, BannerSwipeTest,
                         ::testing::Values(SwipeCase{"right_far", 200, true},
                                           SwipeCase{"left_far", -200, true},
                                           SwipeCase{"right_short", 40, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(BannerTest, TheScreenBehindStaysUsable)
{
    Navigator &nav = bareNavigator({800, 600});
    auto *screen = new QWidget;
    auto *button = new QPushButton(QStringLiteral("Open"), screen);
    // At the banner's height but beside it: in a window of 800 the banner covers 225 to 574, the
    // button 10 to 129. A click that fails to arrive would mean that the banner blocks more than
    // its own area.
    button->setGeometry(10, 540, 120, 40);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, screen, [&] { ++clicks; });
    nav.replaceAll(screen);

    Delays::setTimeScale(1);
    show(QStringLiteral("Saved"));
    EXPECT_FALSE(nav.isDialogOpen());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

} // namespace
