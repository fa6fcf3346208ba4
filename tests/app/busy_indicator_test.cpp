/*
 * Checks the modal busy indicator through the barrier that show() returns: its input blocking,
 * look, fade-in and need for a navigator. Every test but the last first puts up a navigator with
 * bareNavigator(), because show() opens the barrier as a dialog on it and yields null otherwise.
 */
#include "shell/busy_indicator.h"

#include "render/theme.h"
#include "shell/delays.h"
#include "shell/double_ring_spinner.h"
#include "shell/modal_barrier.h"
#include "shell/navigator.h"

#include "support/app/app_test.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;

namespace {

class BusyIndicatorTest : public AppTest {};

TEST_F(BusyIndicatorTest, ClicksAndKeysDoNotCloseIt)
{
    Navigator &nav = bareNavigator({800, 600});
    auto *screen = new QWidget;
    auto *button = new QPushButton(QStringLiteral("Behind"), screen);
    button->setGeometry(0, 0, 200, 50);
    int behindClicks = 0;
    QObject::connect(button, &QPushButton::clicked, screen, [&] { ++behindClicks; });
    nav.replaceAll(screen);

    ModalBarrier *barrier = BusyIndicator::show();
    ASSERT_NE(barrier, nullptr);
    // The first click lies over the button, which covers (0, 0) to (200, 50), so a barrier that
    // let clicks through would raise behindClicks. The second hits the far corner, and the third,
    // given no point, lands in the middle of the content.
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(790, 590));
    QTest::mouseClick(barrier->content(), Qt::LeftButton);
    QTest::keyClick(barrier, Qt::Key_Escape);

    EXPECT_TRUE(nav.isDialogOpen());
    EXPECT_EQ(behindClicks, 0) << "the screen behind is not reachable";

    EXPECT_TRUE(nav.closeTopDialog());
    EXPECT_FALSE(nav.isDialogOpen());
}

TEST_F(BusyIndicatorTest, IsAWhiteDoubleRingCentredOverABlackBackdrop)
{
    bareNavigator({800, 600});
    ModalBarrier *barrier = BusyIndicator::show();
    ASSERT_NE(barrier, nullptr);
    auto *ring = qobject_cast<DoubleRingSpinner *>(barrier->content());
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->size(), QSize(50, 50));
    // QRect::center() rounds down: 800 × 600 gives (399, 299), and so does a 50 × 50 ring placed
    // at (375, 275).
    EXPECT_EQ(ring->geometry().center(), QRect(0, 0, 800, 600).center());
    EXPECT_EQ(ring->lineWidth(), 7);
    EXPECT_EQ(ring->cycleMs(), 1200);
    EXPECT_EQ(ring->color(), Theme::white);
    EXPECT_TRUE(ring->isRunning());
    EXPECT_EQ(barrier->options().barrierColor, QColor(0, 0, 0, 138));
    EXPECT_FALSE(barrier->options().dismissible);

    // The ring is drawn in white on the backdrop.
    const QImage image = m_root->grab().toImage();
    const QPoint centre = ring->geometry().center();
    bool white = false;
    for (int dx = -25; dx <= 25 && !white; ++dx) {
        for (int dy = -25; dy <= 25 && !white; ++dy)
            white = image.pixelColor(centre + QPoint(dx, dy)).lightness() > 240;
    }
    EXPECT_TRUE(white);
}

TEST_F(BusyIndicatorTest, TheBackdropFadesIn)
{
    // Set before show(), so that the fade already runs at this scale when the opacity is first
    // read.
    Delays::setTimeScale(1);
    bareNavigator();
    ModalBarrier *barrier = BusyIndicator::show();
    ASSERT_NE(barrier, nullptr);
    EXPECT_LT(barrier->backdropOpacity(), 1.0);
    EXPECT_TRUE(waitFor([&] { return barrier->backdropOpacity() == 1.0; }));
}

TEST_F(BusyIndicatorTest, NeedsANavigator)
{
    EXPECT_EQ(BusyIndicator::show(), nullptr);
}

} // namespace
