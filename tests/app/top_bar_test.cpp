/*
 * Drives the top bar with real mouse clicks and resizes, and compares what it shows and which
 * actions it calls with fixed lists. Each test opens the bar through the fixture, whose actions do
 * nothing but append a name to one shared list, so the order and number of calls can be compared
 * in one go. The parameterized tests repeat this for widths on both sides of the compact
 * breakpoint and for both tool modes.
 */
#include "editor/top_bar.h"

#include "editor/tool_mode_button.h"

#include "support/app/app_test.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;

namespace {

// A top bar in a window of its own whose actions record their names.
class TopBarTest : public AppTest {
protected:
    // Can be called again within a test: the new window replaces the old one and deletes it
    // together with its bar, so a reference from an earlier call must not be used afterwards. The
    // recorded calls are kept, and a test that reopens the bar has to clear them itself.
    TopBar &open(int windowWidth)
    {
        TopBar::Actions actions;
        actions.changeToolMode = [this](CanvasToolMode mode) {
            m_calls.append(mode == CanvasToolMode::pan ? QStringLiteral("mode pan")
                                                       : QStringLiteral("mode select"));
        };
        // Builds one recording action for each name. The inner lambda keeps the pointer and not
        // the text, so pass string literals, which outlive the bar.
        auto record = [this](const char *name) {
            return [this, name] { m_calls.append(QString::fromLatin1(name)); };
        };
        actions.createNode = record("create node");
        actions.save = record("save");
        actions.tags = record("tags");
        actions.canvasColor = record("canvas colour");
        actions.canvasSettings = record("canvas settings");
        actions.toggleMap = record("toggle map");
        actions.togglePlan = record("toggle plan");
        actions.exit = record("exit");

        m_window = std::make_unique<QWidget>();
        m_window->resize(windowWidth, 700);
        // The window owns the bar as its child; m_bar is just a way to reach it. No layout manages
        // the bar, so its geometry is set by hand here and again in resizeWindow().
        m_bar = new TopBar(std::move(actions), m_window.get());
        m_bar->setGeometry(0, 0, windowWidth, TopBar::barHeight);
        // isVisible() is true only when all parents are shown too, so the visibility checks depend
        // on this call.
        m_window->show();
        return *m_bar;
    }
    void resizeWindow(int width)
    {
        m_window->resize(width, 700);
        m_bar->resize(width, TopBar::barHeight);
    }

    std::unique_ptr<QWidget> m_window;
    TopBar *m_bar = nullptr;
    QStringList m_calls;
};

// This list and the next two run in parallel: index i is the same button in each, in the order of
// actionButtons(). Index 2, for example, is "Map", "Toggle Map" and "toggle map". A new or moved
// action has to change all three.
const QStringList kLabels{QStringLiteral("Tags"), QStringLiteral("Color"),  QStringLiteral("Map"),
                          QStringLiteral("Plan"), QStringLiteral("Canvas"), QStringLiteral("Node")};
const QStringList kTooltips{QStringLiteral("Add or Edit Tags"), QStringLiteral("Canvas Color"),
                            QStringLiteral("Toggle Map"),       QStringLiteral("Plan"),
                            QStringLiteral("Canvas Settings"),  QStringLiteral("Create New Node")};
const QStringList kActionNames{QStringLiteral("tags"),
                               QStringLiteral("canvas colour"),
                               QStringLiteral("toggle map"),
                               QStringLiteral("toggle plan"),
                               QStringLiteral("canvas settings"),
                               QStringLiteral("create node")};

struct WidthCase {
    int windowWidth;
    bool compact;
};

void PrintTo(const WidthCase &c, std::ostream *out)
{
    *out << c.windowWidth << " px";
}

// Adds the parameter in a subclass, so that the plain TEST_F cases can go on using TopBarTest
// without one.
class TopBarWidthTest : public TopBarTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(TopBarWidthTest, MiddleActionsAreLabelledOnlyAboveTheBreakpoint)
{
    const WidthCase c = GetParam();
    TopBar &bar = open(c.windowWidth);
    EXPECT_EQ(bar.isCompact(), c.compact);

    // Holds the set of buttons in use at this width. The icon and the labelled buttons both exist
    // at all times in the same order, which is why the loop can look up the hidden twin by the
    // same index.
    const QList<QAbstractButton *> shown = bar.actionButtons();
    // Must stop the test on failure, since the loop reads by index up to the size of kLabels.
    ASSERT_EQ(shown.size(), kLabels.size());
    for (int i = 0; i < kLabels.size(); ++i) {
        QAbstractButton *button = shown.at(i);
        EXPECT_TRUE(button->isVisible()) << i;
        if (c.compact) {
            // QToolButton and QPushButton both derive from QAbstractButton and not from each
            // other, so the cast tells the icon kind from the labelled kind.
            ASSERT_NE(qobject_cast<QToolButton *>(button), nullptr) << i;
            EXPECT_TRUE(button->text().isEmpty()) << i;
            EXPECT_EQ(button->toolTip(), kTooltips.at(i));
            EXPECT_EQ(button->accessibleName(), kTooltips.at(i));
            EXPECT_FALSE(bar.labelledActionButtons().at(i)->isVisible()) << i;
        } else {
            ASSERT_NE(qobject_cast<QPushButton *>(button), nullptr) << i;
            EXPECT_EQ(button->text(), kLabels.at(i));
            EXPECT_FALSE(button->icon().isNull()) << i;
            EXPECT_FALSE(bar.iconActionButtons().at(i)->isVisible()) << i;
        }
    }
    // Save and Exit keep their labels at every width.
    EXPECT_TRUE(bar.saveButton()->isVisible());
    EXPECT_EQ(bar.saveButton()->text(), QStringLiteral("Save"));
    EXPECT_TRUE(bar.exitButton()->isVisible());
    EXPECT_EQ(bar.exitButton()->text(), QStringLiteral("Exit"));
    // Everything fits: nothing is pushed past the right edge.
    EXPECT_LE(bar.exitButton()->mapTo(&bar, QPoint(bar.exitButton()->width(), 0)).x(),
              c.windowWidth);
}

// 1050 and 1051 pin the breakpoint to the pixel: 1050 is still compact, 1051 is the first width
// with labels.
INSTANTIATE_TEST_SUITE_P(Widths, TopBarWidthTest,
                         ::testing::Values(WidthCase{1280, false}, WidthCase{1051, false},
                                           WidthCase{1050, true}, WidthCase{1000, true}));

TEST_F(TopBarTest, ResizingAcrossTheBreakpointSwitchesAtOnce)
{
    TopBar &bar = open(1051);
    ASSERT_FALSE(bar.isCompact());
    // A visible widget gets its resize event inside resize(), and no events are processed before
    // the checks. A switch put off to a timer or a later event would fail here.
    resizeWindow(1050);
    EXPECT_TRUE(bar.isCompact());
    EXPECT_TRUE(bar.iconActionButtons().first()->isVisible());
    resizeWindow(1051);
    EXPECT_FALSE(bar.isCompact());
    EXPECT_TRUE(bar.labelledActionButtons().first()->isVisible());
}

TEST_F(TopBarTest, EveryButtonCallsItsAction)
{
    // One width on each side of the breakpoint, so both the labelled and the icon buttons get
    // clicked.
    for (const int width : {1280, 1000}) {
        TopBar &bar = open(width);
        m_calls.clear();
        for (QAbstractButton *button : bar.actionButtons())
            QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(bar.saveButton(), Qt::LeftButton);
        QTest::mouseClick(bar.exitButton(), Qt::LeftButton);
        // Comparing the whole list also catches a click that calls its action twice or calls
        // another one as well.
        const QStringList expected =
            kActionNames + QStringList{QStringLiteral("save"), QStringLiteral("exit")};
        EXPECT_EQ(m_calls, expected) << width;
    }
}

TEST_F(TopBarTest, ShowsTheTitle)
{
    TopBar &bar = open(1280);
    EXPECT_EQ(bar.titleLabel()->text(), QStringLiteral("Nodara"));
    const QFont font = bar.titleLabel()->font();
    // Reads the family the label asks for, so the result does not depend on which font gets
    // matched.
    EXPECT_EQ(font.family(), QStringLiteral("Black Future"));
    EXPECT_EQ(font.pixelSize(), 30);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(font.letterSpacing(), 3);
    EXPECT_EQ(bar.height(), 70);
}

TEST_F(TopBarTest, ToolButtonsExplainThemselves)
{
    TopBar &bar = open(1280);
    EXPECT_EQ(bar.selectToolButton()->toolTip(),
              QStringLiteral("Select tool (V)\nDrag on empty canvas to highlight nodes"));
    EXPECT_EQ(bar.handToolButton()->toolTip(),
              QStringLiteral("Hand tool (H)\nDrag canvas to pan (or hold Spacebar)"));
    // The accessible name is the first line of the tooltip, without the hint on dragging.
    EXPECT_EQ(bar.selectToolButton()->accessibleName(), QStringLiteral("Select tool (V)"));
    EXPECT_EQ(bar.handToolButton()->accessibleName(), QStringLiteral("Hand tool (H)"));
    EXPECT_EQ(bar.toolSwitcher()->height(), 36);
}

struct ModeCase {
    CanvasToolMode mode;
};

void PrintTo(const ModeCase &c, std::ostream *out)
{
    *out << (c.mode == CanvasToolMode::pan ? "pan" : "select");
}

class TopBarModeTest : public TopBarTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TopBarModeTest, OnlyTheButtonOfTheCurrentModeIsActive)
{
    TopBar &bar = open(1280);
    bar.setToolMode(GetParam().mode);
    const bool pan = GetParam().mode == CanvasToolMode::pan;
    ToolModeButton *active = pan ? bar.handToolButton() : bar.selectToolButton();
    ToolModeButton *inactive = pan ? bar.selectToolButton() : bar.handToolButton();

    EXPECT_TRUE(active->isActive());
    EXPECT_TRUE(active->isChecked());
    // Fill, border and icon share one colour at rising opacity: 40 of 255 is about 16%, 120 about
    // 47%, and the icon is opaque.
    EXPECT_EQ(active->backgroundColor(), QColor(0x00, 0xE5, 0xFF, 40));
    EXPECT_EQ(active->borderColor(), QColor(0x00, 0xE5, 0xFF, 120));
    EXPECT_EQ(active->iconColor(), QColor::fromRgba(0xFF00E5FF));

    EXPECT_FALSE(inactive->isActive());
    // Only the alpha is compared, because the other channels of a fully transparent colour do not
    // show.
    EXPECT_EQ(inactive->backgroundColor().alpha(), 0);
    EXPECT_EQ(inactive->borderColor().alpha(), 0);
    QColor dimmedWhite(Qt::white);
    // QColor stores 16 bits for each channel and compares them exactly. 0.7 gives about 45874,
    // while an 8-bit alpha of 179 would become 179 × 257 = 46003 and not be equal.
    dimmedWhite.setAlphaF(0.7);
    EXPECT_EQ(inactive->iconColor(), dimmedWhite);
}

TEST_P(TopBarModeTest, ClicksAskForAModeWithoutChangingTheLookThemselves)
{
    TopBar &bar = open(1280);
    bar.setToolMode(GetParam().mode);
    QTest::mouseClick(bar.selectToolButton(), Qt::LeftButton);
    // The hand tool is clicked last, so the case that starts in select mode is the telling one: a
    // button that switched itself on would leave the hand active there.
    QTest::mouseClick(bar.handToolButton(), Qt::LeftButton);
    // The active button asks again too; the editor decides what shows.
    EXPECT_EQ(m_calls, (QStringList{QStringLiteral("mode select"), QStringLiteral("mode pan")}));
    EXPECT_EQ(bar.handToolButton()->isActive(), GetParam().mode == CanvasToolMode::pan);
    EXPECT_EQ(bar.selectToolButton()->isActive(), GetParam().mode == CanvasToolMode::select);
}

INSTANTIATE_TEST_SUITE_P(Modes, TopBarModeTest,
                         ::testing::Values(ModeCase{CanvasToolMode::select},
                                           ModeCase{CanvasToolMode::pan}));

} // namespace
