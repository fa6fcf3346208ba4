/*
 * Drives a CanvasController with made-up pointer, wheel and pinch input and checks what it shows
 * and reports, with no widget involved. The fixture plays the editor: a report of moved nodes is
 * recorded and at once answered with a new node list, so a test sees both the signal and the state
 * after it. Selection and view live in two objects shared with the controller, which the tests
 * read and set directly. Gestures go press, move, release, and their distances, and for glides
 * their times, decide the outcome. Several groups add a fixture or a table of cases to the common
 * one.
 */
#include "canvas/canvas_controller.h"

#include "canvas/node_selection.h"
#include "canvas/viewport_holder.h"
#include "rules/canvas_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nodara;

namespace {

// In these tests a node at (x, y) takes the box from there to 200 further right and 150 further
// down, right and bottom edges excluded; the expected hits and overlaps below rest on that size.
NodeModel node(const QString &id, QPointF position, QList<QString> dependencies = {})
{
    NodeModel n;
    n.setId(id);
    n.setPosition(position);
    n.setDependencies(std::move(dependencies));
    return n;
}

QString id(const char *text)
{
    return QString::fromLatin1(text);
}

// A controller over a 5000 × 5000 canvas in a 1500 × 900 view of a 1600 × 900 window, at the
// identity transform (view and canvas coordinates agree), whose node reports are recorded and
// answered like the editor does: with a new node list at once.
class CanvasControllerTest : public ::testing::Test {
protected:
    // The view is 100 narrower than the window, so a result computed from the wrong one of the two
    // shows up: the middle is at x = 750 in the view but at 800 in the window. The threshold of 10
    // is for dragging cards; a marquee starts past 2.
    CanvasControllerTest()
    {
        m_controller.setCanvasSize({5000, 5000});
        m_controller.setViewSize({1500, 900});
        m_controller.setWindowSize({1600, 900});
        m_controller.setDragThreshold(10);
        QObject::connect(&m_controller, &CanvasController::nodeMoved, &m_controller,
                         [this](const QString &nodeId, QPointF point) {
                             m_moved.append({nodeId, point});
                             // The answer runs inside the signal, so the controller receives its
                             // new node list before its own emit returns.
                             store({{nodeId, point}});
                         });
        QObject::connect(&m_controller, &CanvasController::nodesMoved, &m_controller,
                         [this](const NodePositions &positions) {
                             m_groupMoves.append(positions);
                             store(positions);
                         });
        QObject::connect(&m_controller, &CanvasController::nodeTapped, &m_controller,
                         [this](const QString &nodeId) { m_tapped.append(nodeId); });
    }

    void setNodes(const QList<NodeModel> &nodes)
    {
        // The copy is replaced before the controller hears of the list, so that a callback that
        // reads m_nodes by index during setNodes() sees the same list.
        m_nodes = nodes;
        m_controller.setNodes(m_nodes);
    }

    // What the editor's position commands do: a new list with the nodes moved.
    void store(const NodePositions &positions)
    {
        // Builds the new list from a copy and leaves m_nodes alone until setNodes(). Nodes that
        // share an id all move, and a position for an id that no node has changes nothing. The
        // clamp keeps the whole nominal box on the canvas: x from 0 to 4800, y from 0 to 4850.
        QList<NodeModel> next = m_nodes;
        for (NodeModel &n : next) {
            for (const auto &[nodeId, point] : positions) {
                if (n.id() == nodeId)
                    n.setPosition(clampNodePosition(point, {5000, 5000}));
            }
        }
        setNodes(next);
    }

    void press(QPointF at, Qt::MouseButtons buttons = Qt::LeftButton, qint64 time = 0)
    {
        // Kept so that later moves report the same buttons as held; release() clears it, as no
        // button is down any more.
        m_buttons = buttons;
        m_controller.pointerDown({at, buttons, time});
    }
    void moveTo(QPointF at, qint64 time = 0) { m_controller.pointerMove({at, m_buttons, time}); }
    void release(QPointF at, qint64 time = 0)
    {
        m_buttons = Qt::NoButton;
        m_controller.pointerUp({at, Qt::NoButton, time});
    }
    // One move covers the whole distance, so the gesture has to start and take effect on the same
    // event.
    void dragWithPointer(QPointF from, QPointF to)
    {
        press(from);
        moveTo(to);
        release(to);
    }
    // Selects by drawing a marquee from `from` to `to` in select mode.
    void marquee(QPointF from, QPointF to) { dragWithPointer(from, to); }

    QList<QString> selected() const { return m_selection.ids(); }

    // The view and the selection are declared before the controller, which takes their addresses:
    // members are built in this order and destroyed in reverse, so both outlive it.
    ViewportHolder m_viewport;
    NodeSelection m_selection;
    CanvasController m_controller{&m_viewport, &m_selection};
    QList<NodeModel> m_nodes;
    Qt::MouseButtons m_buttons;
    // A single node's move arrives here; a group's arrives in m_groupMoves, one entry per report,
    // so a test can tell one report of three nodes from three reports.
    NodePositions m_moved;
    QList<NodePositions> m_groupMoves;
    QList<QString> m_tapped;
};

// --- pointer down: the half-open node box -----------------------------------------------------

struct PressCase {
    QPointF press;
    bool startsMarquee;
};

class PressOnNodeBox : public CanvasControllerTest,
                       public ::testing::WithParamInterface<PressCase> {};

// The node's box is [100, 300) × [50, 200). The move of (40, 40) is about 57 long, past both the
// marquee's and the card's threshold, so exactly one of the two gestures must be under way.
TEST_P(PressOnNodeBox, StartsAMarqueeOnlyOutsideTheBox)
{
    setNodes({node(id("a"), {100, 50})});
    const PressCase &c = GetParam();
    press(c.press);
    moveTo(c.press + QPointF(40, 40));
    EXPECT_EQ(m_controller.marqueeRect().has_value(), c.startsMarquee);
    // Inside the box the card takes the press and drags instead.
    EXPECT_EQ(m_controller.isDraggingNode(), !c.startsMarquee);
}

INSTANTIATE_TEST_SUITE_P(Cases, PressOnNodeBox,
                         ::testing::Values(PressCase{{299, 199}, false},
                                           PressCase{{100, 50}, false}, PressCase{{300, 199}, true},
                                           PressCase{{299, 200}, true},
                                           PressCase{{99.5, 120}, true}));

TEST_F(CanvasControllerTest, APressOnACommentBoxStartsNoMarquee)
{
    CommentBoxModel box;
    box.id = id("c");
    box.position = {1000, 1000};
    m_controller.setCommentBoxes({box});
    // Hits the box 100 right of and 50 below its corner, which relies on the model's default size
    // reaching that far. The move that follows would be long enough for a marquee.
    press({1100, 1050});
    moveTo({1200, 1200});
    EXPECT_FALSE(m_controller.marqueeRect());
    release({1200, 1200});
}

// --- marquee -------------------------------------------------------------------------------

struct MarqueeCase {
    QPointF start;
    QPointF end;
    QList<QString> selection;
};

class MarqueeSelection : public CanvasControllerTest,
                         public ::testing::WithParamInterface<MarqueeCase> {};

// Node a at (100, 50), its box [100, 300) × [50, 200); b selected beforehand.
TEST_P(MarqueeSelection, ThresholdAndTouchingEdges)
{
    setNodes({node(id("a"), {100, 50}), node(id("b"), {2000, 2000})});
    // With b selected first, an empty result proves that the selection was cleared, and a result
    // of a alone proves that the marquee replaced the old selection instead of adding to it.
    marquee({1990, 1990}, {2010, 2010});
    ASSERT_EQ(selected(), QList<QString>{id("b")});

    press(GetParam().start);
    moveTo(GetParam().end);
    release(GetParam().end);
    EXPECT_EQ(selected(), GetParam().selection);
    EXPECT_FALSE(m_controller.marqueeRect());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarqueeSelection,
    ::testing::Values(
        // 2 units: a click, which clears the selection.
        MarqueeCase{{98, 100}, {100, 100}, {}},
        // 2.1 units: a marquee whose tiny rectangle reaches into a's box.
        MarqueeCase{{98, 100}, {100.1, 100}, {QStringLiteral("a")}},
        // Its right edge exactly on a's left edge: touching is not overlapping.
        MarqueeCase{{0, 0}, {100, 300}, {}},
        MarqueeCase{{0, 0}, {100.5, 300}, {QStringLiteral("a")}},
        // Drawn up from below a: its top edge on a's bottom edge at y = 200.
        MarqueeCase{{150, 400}, {250, 200}, {}},
        MarqueeCase{{150, 400}, {250, 199.5}, {QStringLiteral("a")}}));

TEST_F(CanvasControllerTest, AMarqueeSelectsInListOrderAndShowsWhileActive)
{
    // The list order c, a, b differs from both the order of the ids and the order from left to
    // right, so the expected selection can come from the list alone. The second a lies outside the
    // marquee.
    setNodes({node(id("c"), {900, 900}), node(id("a"), {100, 100}), node(id("b"), {500, 100}),
              node(id("a"), {3000, 3000})});
    press({50, 50});
    // A move of (1, 1) is about 1.4 units long, short of the 2 that a marquee has to exceed.
    moveTo({51, 51});
    EXPECT_FALSE(m_controller.marqueeRect()) << "not past the threshold yet";
    moveTo({1000, 1000});
    EXPECT_EQ(m_controller.marqueeRect(), QRectF(50, 50, 950, 950));
    EXPECT_EQ(selected(), (QList<QString>{id("c"), id("a"), id("b")}));
    // Shrinking the marquee replaces the selection as it goes.
    moveTo({400, 400});
    // a ends at x = 300 and b begins at 500, so a right edge at 400 keeps a and drops b and c.
    EXPECT_EQ(selected(), QList<QString>{id("a")});
    release({400, 400});
    EXPECT_FALSE(m_controller.marqueeRect());
    EXPECT_EQ(selected(), QList<QString>{id("a")});
}

TEST_F(CanvasControllerTest, AMarqueeUsesTheViewTransform)
{
    setNodes({node(id("a"), {1000, 1000})});
    m_viewport.setValue(ViewportTransform::fromScaleAndTranslation(0.5, -100, -100));
    // View (350, 350) is canvas (900, 900); view (460, 460) is canvas (1120, 1120).
    marquee({350, 350}, {460, 460});
    // Taken as canvas coordinates, the rectangle from 350 to 460 would miss the node at 1000, so
    // the hit shows that the corners were mapped.
    EXPECT_EQ(selected(), QList<QString>{id("a")});
}

// --- dragging nodes ------------------------------------------------------------------------

class NodeDrag : public CanvasControllerTest {
protected:
    void SetUp() override
    {
        // c starts 20 short of 4800, the largest x a node may have, so a group drag to the right
        // clamps it while a and b go on.
        setNodes({node(id("a"), {1000, 1000}), node(id("b"), {2000, 1000}),
                  node(id("c"), {4780, 1000})});
    }
    // Gives the place where a card is shown, which during a drag is ahead of the position in
    // m_nodes.
    QPointF shown(const char *nodeId) const { return m_controller.nodePosition(id(nodeId)); }
};

TEST_F(NodeDrag, AGroupMovesTogetherClampsEachNodeAndReportsOnce)
{
    marquee({900, 900}, {4990, 1200});
    ASSERT_EQ(selected(), (QList<QString>{id("a"), id("b"), id("c")}));

    press({1050, 1050});
    moveTo({1060, 1050});
    // Movement counts from the press, so the 10 units that led up to the threshold are not lost:
    // 1080 - 1050 = 30 takes a to 1030, while c would reach 4810 and stops at 4800.
    moveTo({1080, 1050});
    EXPECT_EQ(shown("a"), QPointF(1030, 1000));
    EXPECT_EQ(shown("b"), QPointF(2030, 1000));
    EXPECT_EQ(shown("c"), QPointF(4800, 1000)) << "stops at the canvas width less 200";
    moveTo({1100, 1050});
    EXPECT_TRUE(m_groupMoves.isEmpty()) << "nothing is reported before the release";
    release({1100, 1050});

    // c is reported at its clamped place, not at 4830, so the stored position matches the one
    // shown during the drag.
    ASSERT_EQ(m_groupMoves.size(), 1);
    EXPECT_EQ(
        m_groupMoves.first(),
        (NodePositions{{id("a"), {1050, 1000}}, {id("b"), {2050, 1000}}, {id("c"), {4800, 1000}}}));
    EXPECT_TRUE(m_moved.isEmpty());
    // The nodes stay where they were dropped, on their new records.
    for (const NodeModel &n : std::as_const(m_nodes))
        EXPECT_EQ(shown(n.id().toLatin1().constData()), n.position()) << n.id().toStdString();
    EXPECT_EQ(m_nodes.at(0).position(), QPointF(1050, 1000));
    // The hit test follows the move: the old place of a is empty now.
    press({1010, 1010});
    // a's box now starts at x = 1050, so the press at 1010 lands on empty canvas, and the 30 units
    // down that follow draw a marquee.
    EXPECT_FALSE(m_controller.isDraggingNode());
    moveTo({1010, 1040});
    EXPECT_TRUE(m_controller.marqueeRect().has_value());
    release({1010, 1040});
}

TEST_F(NodeDrag, APressWithoutTheLastReleaseGivesTheDragUp)
{
    marquee({900, 900}, {2300, 1200});
    ASSERT_EQ(selected(), (QList<QString>{id("a"), id("b")}));
    press({1050, 1050});
    moveTo({1100, 1050});
    ASSERT_EQ(shown("b"), QPointF(2050, 1000));
    // The release never came (the pointer was taken away); the next press starts afresh.
    press({3000, 3000});
    // Giving the drag up puts both cards of the group back at their stored places, and the later
    // release reports no move for it.
    EXPECT_FALSE(m_controller.isDraggingNode());
    EXPECT_EQ(shown("a"), QPointF(1000, 1000));
    EXPECT_EQ(shown("b"), QPointF(2000, 1000));
    release({3000, 3000});
    EXPECT_TRUE(m_moved.isEmpty());
    EXPECT_TRUE(m_groupMoves.isEmpty());
}

TEST_F(NodeDrag, AnUnselectedNodeMovesAlone)
{
    marquee({1900, 900}, {4990, 1200});
    ASSERT_EQ(selected(), (QList<QString>{id("b"), id("c")}));

    // Dragging a card outside the selection neither takes the selected ones along nor changes the
    // selection, and it is reported through nodeMoved, not nodesMoved.
    dragWithPointer({1050, 1050}, {1100, 1050});
    EXPECT_EQ(m_moved, (NodePositions{{id("a"), {1050, 1000}}}));
    EXPECT_TRUE(m_groupMoves.isEmpty());
    EXPECT_EQ(shown("b"), QPointF(2000, 1000));
    EXPECT_EQ(shown("c"), QPointF(4780, 1000));
    EXPECT_EQ(selected(), (QList<QString>{id("b"), id("c")}));
}

TEST_F(NodeDrag, ASingleSelectedNodeMovesAloneAndIsClamped)
{
    marquee({950, 950}, {1100, 1100});
    ASSERT_EQ(selected(), QList<QString>{id("a")});
    // The unclamped target is 1000 - 1550 = -550 across and 1000 + 7950 = 8950 down; the limits
    // turn it into (0, 4850). A selection of one node is reported as a single move, not as a
    // group.
    dragWithPointer({1050, 1050}, {-500, 9000});
    EXPECT_EQ(m_moved, (NodePositions{{id("a"), {0, 4850}}}));
    EXPECT_TRUE(m_groupMoves.isEmpty());
    EXPECT_EQ(shown("a"), QPointF(0, 4850));
}

TEST_F(NodeDrag, TheCardFollowsThePointerAtTheCurrentScale)
{
    m_viewport.setValue(ViewportTransform::fromScaleAndTranslation(2, -1000, -1000));
    // View (1100, 1100) is canvas (1050, 1050), on a.
    press({1100, 1100});
    moveTo({1140, 1100});
    EXPECT_EQ(shown("a"), QPointF(1020, 1000)) << "40 pixels at scale 2 are 20 units";
    release({1140, 1100});
    EXPECT_EQ(m_moved, (NodePositions{{id("a"), {1020, 1000}}}));
}

TEST_F(NodeDrag, AClickOnACardTapsItWithoutMoving)
{
    press({1050, 1050});
    // 5 units stay under the card's drag threshold of 10, so the release counts as a tap and the
    // card does not shift, not even by those 5.
    moveTo({1055, 1050});
    release({1055, 1050});
    EXPECT_EQ(m_tapped, QList<QString>{id("a")});
    EXPECT_TRUE(m_moved.isEmpty());
    EXPECT_EQ(shown("a"), QPointF(1000, 1000));
}

TEST_F(NodeDrag, TheTopmostCardTakesThePress)
{
    // The boxes overlap from (1050, 1050) to (1200, 1150), and the press falls inside that area.
    // The later node in the list lies on top, so it alone moves.
    setNodes({node(id("under"), {1000, 1000}), node(id("over"), {1050, 1050})});
    dragWithPointer({1100, 1100}, {1200, 1100});
    EXPECT_EQ(m_moved, (NodePositions{{id("over"), {1150, 1050}}}));
}

// Cards drawn taller than their nominal box: "tall" draws 300 high, "short" sits below it.
TEST_F(NodeDrag, ACardIsGrabbedAnywhereOnItsDrawnBox)
{
    setNodes({node(id("tall"), {1000, 1000}), node(id("short"), {1000, 1400})});
    // Answers by index into the controller's list, which m_nodes mirrors. No value means that the
    // card has no drawn box and its nominal one counts. Using effectivePosition() lets the drawn
    // box follow the card, and the offset of 8 leaves room for the transparent margin.
    m_controller.setDrawnCards([this](int index) -> std::optional<QRectF> {
        if (m_nodes.at(index).id() != id("tall"))
            return std::nullopt;
        return QRectF(m_controller.effectivePosition(index) + QPointF(8, 8), QSizeF(200, 300));
    });
    m_controller.setTallestDrawnCard(300);

    // Below the nominal box but on the drawn card: a drag of the card, not a marquee.
    dragWithPointer({1100, 1250}, {1150, 1250});
    EXPECT_EQ(m_moved, (NodePositions{{id("tall"), {1050, 1000}}}));
    EXPECT_FALSE(m_controller.marqueeRect().has_value());
    // After the drag the drawn box runs from (1058, 1008) to (1258, 1308), so y = 1290 is still on
    // it.
    EXPECT_EQ(m_controller.cardAt({1100, 1290}), 0);
    // Past the drawn box's bottom, and in its transparent margin, the canvas is empty.
    EXPECT_EQ(m_controller.cardAt({1100, 1309}), -1);
    // x = 1055 is right of the node's position at 1050 but left of the drawn edge at 1058.
    EXPECT_EQ(m_controller.cardAt({1055, 1250}), -1);
    // A later card's nominal box is on top of an earlier card's drawn box.
    EXPECT_EQ(m_controller.cardAt({1100, 1410}), 1);
    // Without measured cards only the nominal boxes count.
    m_controller.setDrawnCards(nullptr);
    EXPECT_EQ(m_controller.cardAt({1100, 1250}), -1);
}

TEST_F(NodeDrag, CardsDragInPanModeToo)
{
    m_controller.setToolMode(CanvasToolMode::pan);
    const ViewportTransform before = m_viewport.value();
    // Pan mode changes what a left drag on empty canvas does. On a card the drag still moves the
    // card, and the view has to stay put, or the two movements would add up.
    dragWithPointer({1050, 1050}, {1100, 1080});
    EXPECT_EQ(m_moved, (NodePositions{{id("a"), {1050, 1030}}}));
    EXPECT_EQ(m_viewport.value(), before);
}

// --- clicks and panning --------------------------------------------------------------------

struct ClickCase {
    CanvasToolMode mode;
    bool keepsSelection;
};

class ClickOnEmptyCanvas : public CanvasControllerTest,
                           public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickOnEmptyCanvas, ClearsTheSelectionOnlyInSelectMode)
{
    setNodes({node(id("a"), {100, 100})});
    marquee({90, 90}, {150, 150});
    ASSERT_EQ(selected(), QList<QString>{id("a")});
    // The mode changes after the marquee, since a left drag in pan mode would move the view
    // instead of selecting. For the pan case to hold, the switch itself must keep the selection
    // too.
    m_controller.setToolMode(GetParam().mode);
    const ViewportTransform before = m_viewport.value();
    press({2000, 2000});
    release({2000, 2000});
    EXPECT_EQ(selected().isEmpty(), !GetParam().keepsSelection);
    EXPECT_EQ(m_viewport.value(), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, ClickOnEmptyCanvas,
                         ::testing::Values(ClickCase{CanvasToolMode::select, false},
                                           ClickCase{CanvasToolMode::pan, true}));

// contentMoves is the expected shift in view pixels for a pointer movement of 10: the scale times
// 10, so 20 at scale 2 and 5 at scale 0.5.
struct ButtonPanCase {
    double scale;
    Qt::MouseButton button;
    CanvasToolMode mode;
    double contentMoves;
};

class ButtonPan : public CanvasControllerTest,
                  public ::testing::WithParamInterface<ButtonPanCase> {};

TEST_P(ButtonPan, MovesTheContentScaleTimesThePointer)
{
    const ButtonPanCase &c = GetParam();
    setNodes({node(id("a"), {100, 100})});
    marquee({90, 90}, {150, 150});
    m_controller.setToolMode(c.mode);
    m_viewport.setValue(ViewportTransform::fromScaleAndTranslation(c.scale, 100, 50));
    const QPointF before = m_viewport.value().mapToView({1000, 1000});
    // At scale 2 this point is canvas (200, 225), which lies on a's card, yet a right or middle
    // press there pans just as it does on empty canvas.
    press({500, 500}, c.button);
    // The two steps of 5 have to add up to the full 10, so the first may not be lost to a click
    // threshold.
    moveTo({505, 500});
    moveTo({510, 500});
    release({510, 500});
    const QPointF after = m_viewport.value().mapToView({1000, 1000});
    EXPECT_DOUBLE_EQ(after.x() - before.x(), c.contentMoves);
    EXPECT_DOUBLE_EQ(after.y(), before.y());
    EXPECT_EQ(m_viewport.value().scale(), c.scale);
    EXPECT_EQ(selected(), QList<QString>{id("a")}) << "a pan is not a click";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonPan,
    ::testing::Values(ButtonPanCase{2, Qt::RightButton, CanvasToolMode::select, 20},
                      ButtonPanCase{0.5, Qt::RightButton, CanvasToolMode::select, 5},
                      ButtonPanCase{2, Qt::MiddleButton, CanvasToolMode::select, 20},
                      ButtonPanCase{0.5, Qt::RightButton, CanvasToolMode::pan, 5},
                      ButtonPanCase{1, Qt::MiddleButton, CanvasToolMode::pan, 10}));

TEST_F(CanvasControllerTest, TwoButtonsAtOnceDoNothing)
{
    const ViewportTransform before = m_viewport.value();
    // Either button alone pans; held together they count as neither, and the view stays as it was.
    press({500, 500}, Qt::RightButton | Qt::MiddleButton);
    moveTo({550, 500});
    release({550, 500});
    EXPECT_EQ(m_viewport.value(), before);
}

TEST_F(CanvasControllerTest, APanModeDragFollowsThePointerAndGlides)
{
    m_controller.setToolMode(CanvasToolMode::pan);
    m_viewport.setValue(ViewportTransform::fromScaleAndTranslation(2, -4000, -4000));
    int glides = 0;
    QObject::connect(&m_controller, &CanvasController::glideStarted, &m_controller,
                     [&glides] { ++glides; });
    press({500, 500}, Qt::LeftButton, 1000);
    moveTo({520, 500}, 1020);
    moveTo({540, 500}, 1040);
    EXPECT_EQ(m_viewport.value().translation(), QPointF(-3960, -4000)) << "1:1 at any scale";
    // The release is 20 pixels further on but does not shift the view itself: the glide sets out
    // from -3960, and the last stretch counts towards the velocity.
    release({560, 500}, 1060);

    // 60 pixels in 60 ms: 1000 pixels per second to the right.
    ASSERT_EQ(glides, 1);
    EXPECT_EQ(m_controller.glideVelocity(), QPointF(1000, 0));
    int steps = 0;
    // advanceGlide() returns false once the glide has ended; the cap of 1000 steps keeps a glide
    // that does not end from hanging the test.
    while (m_controller.advanceGlide(1.0 / 60) && steps < 1000)
        ++steps;
    EXPECT_GT(steps, 10);
    EXPECT_FALSE(m_controller.isGliding());
    // The many small steps must add up to what glideOffset() gives for the same velocity, so
    // stepping frame by frame may not build up an error of its own.
    const double glided = glideOffset({1000, 0}, 100).x();
    EXPECT_NEAR(m_viewport.value().translation().x(), -3960 + glided, 1e-6);
    EXPECT_GT(glided, 80);
    EXPECT_EQ(m_viewport.value().translation().y(), -4000);
}

TEST_F(CanvasControllerTest, ASlowPanDoesNotGlide)
{
    m_controller.setToolMode(CanvasToolMode::pan);
    m_viewport.setValue(ViewportTransform::fromScaleAndTranslation(1, -1000, -1000));
    press({500, 500}, Qt::LeftButton, 0);
    // 40 pixels in 100 ms would be 400 pixels per second; the 800 ms of rest before the release
    // are what must cancel the glide.
    moveTo({540, 500}, 100);
    // The pointer rests before the release: nothing moved in the last stretch.
    release({540, 500}, 900);
    EXPECT_FALSE(m_controller.isGliding());
}

// --- wheel, locate ---------------------------------------------------------------------------

TEST_F(CanvasControllerTest, TheWheelStopsAtTheScaleThatFillsTheView)
{
    m_viewport.setValue(ViewportTransform::fromScaleAndTranslation(1, -1000, -1000));
    // A positive delta zooms out, here by exp(-100 / 200), about 0.61 a turn. The third turn would
    // reach 0.22, so it stops at the limit, and the remaining ones must not push past it. The
    // width sets the limit: 1500 / (5000 + 400 of margin), about 0.278, is more than the 900 /
    // 5400 that the height needs.
    for (int i = 0; i < 60; ++i)
        m_controller.wheel({700, 400}, 100);
    EXPECT_NEAR(m_viewport.value().scale(), 1500.0 / 5400, 1e-12);
    EXPECT_GT(m_viewport.value().scale(), 0.278 - 0.001);
}

TEST_F(CanvasControllerTest, TheWheelZoomsAboutThePointerAndIgnoresHorizontalScrolls)
{
    m_viewport.setValue(ViewportTransform::fromScaleAndTranslation(1, -1000, -1000));
    const QPointF anchor = m_viewport.value().mapToCanvas({300, 200});
    // A negative delta zooms in: exp(200 / 200) is e. The canvas point that was under the pointer
    // must then map back to the pointer.
    m_controller.wheel({300, 200}, -200);
    EXPECT_DOUBLE_EQ(m_viewport.value().scale(), std::exp(1.0));
    const QPointF view = m_viewport.value().mapToView(anchor);
    EXPECT_NEAR(view.x(), 300, 1e-9);
    EXPECT_NEAR(view.y(), 200, 1e-9);
    const ViewportTransform before = m_viewport.value();
    // A purely horizontal scroll counts as a delta of 0, which leaves the view exactly as it was.
    m_controller.wheel({300, 200}, 0);
    EXPECT_EQ(m_viewport.value(), before);
}

// A pinch zooms about its centre under the wheel's limits: never above 5, never below the
// scale at which the canvas and its margin fill the view.
TEST_F(CanvasControllerTest, APinchZoomsAboutItsCentreWithinTheLimits)
{
    m_viewport.setValue(ViewportTransform::fromScaleAndTranslation(1, -1000, -1000));
    const QPointF anchor = m_viewport.value().mapToCanvas({400, 300});
    // The second argument multiplies the current scale: 1 × 2 = 2, then 2 × 100 is cut to 5, and 5
    // × 0.001 is raised to 1500 / 5400.
    m_controller.pinch({400, 300}, 2.0);
    EXPECT_DOUBLE_EQ(m_viewport.value().scale(), 2.0);
    const QPointF view = m_viewport.value().mapToView(anchor);
    EXPECT_NEAR(view.x(), 400, 1e-9);
    EXPECT_NEAR(view.y(), 300, 1e-9);
    m_controller.pinch({400, 300}, 100.0);
    EXPECT_DOUBLE_EQ(m_viewport.value().scale(), 5.0);
    m_controller.pinch({400, 300}, 0.001);
    EXPECT_DOUBLE_EQ(m_viewport.value().scale(), 1500.0 / 5400.0);
}

struct LocateCase {
    double scale;
    QPointF translation;
};

class Locate : public CanvasControllerTest, public ::testing::WithParamInterface<LocateCase> {};

// The node's centre is (1100, 1075) and the window's middle (800, 450). The translation is the
// middle less the centre times the scale: at scale 2, 800 - 2200 = -1400 and 450 - 2150 = -1700.
// The scale is kept, while the earlier translation (7, 9) must leave no trace.
TEST_P(Locate, PutsTheNodeCentreInTheMiddleOfTheWindow)
{
    // x comes first so that a lookup that just took the first node would fail.
    setNodes({node(id("x"), {0, 0}), node(id("a"), {1000, 1000})});
    m_viewport.setValue(ViewportTransform::fromScaleAndTranslation(GetParam().scale, 7, 9));
    m_controller.locateNode(id("a"));
    EXPECT_EQ(m_viewport.value(),
              ViewportTransform::fromScaleAndTranslation(
                  GetParam().scale, GetParam().translation.x(), GetParam().translation.y()));
}

INSTANTIATE_TEST_SUITE_P(Cases, Locate,
                         ::testing::Values(LocateCase{1, {-300, -625}},
                                           LocateCase{2, {-1400, -1700}},
                                           LocateCase{0.5, {250, -87.5}}));

TEST_F(CanvasControllerTest, LocatingUsesTheDragPositionAndIgnoresUnknownIds)
{
    setNodes({node(id("a"), {1000, 1000})});
    // Moves the card on the canvas without a release, so the stored position is still (1000, 1000)
    // while the shown centre is (2100, 1075).
    m_controller.handleNodeDrag(id("a"), {2000, 1000});
    m_controller.locateNode(id("a"));
    EXPECT_EQ(m_viewport.value().translation(), QPointF(800 - 2100, 450 - 1075));
    const ViewportTransform before = m_viewport.value();
    m_controller.locateNode(id("missing"));
    EXPECT_EQ(m_viewport.value(), before);
}

// --- node list, connections ----------------------------------------------------------------

TEST_F(CanvasControllerTest, ANewNodeListRebuildsConnectionsAndKeepsTheSelection)
{
    setNodes({node(id("a"), {100, 100}), node(id("b"), {500, 100}, {id("a"), id("gone")})});
    // A connection runs from the dependency to the node that needs it. The id "gone" matches no
    // node, so it yields no connection.
    EXPECT_EQ(m_controller.dependencyConnections(), (QList<LinkModel>{{id("a"), id("b")}}));
    marquee({90, 90}, {150, 150});
    setNodes({node(id("a"), {100, 100}), node(id("b"), {500, 100}),
              node(id("c"), {900, 100}, {id("b"), id("a")})});
    // The links follow the order in which c names its dependencies, b before a, and the old link
    // from a to b goes away with b's dependency.
    EXPECT_EQ(m_controller.dependencyConnections(),
              (QList<LinkModel>{{id("b"), id("c")}, {id("a"), id("c")}}));
    EXPECT_EQ(selected(), QList<QString>{id("a")});
    EXPECT_EQ(m_controller.nodesIn(QRectF(950, 150, 10, 10)), QList<int>{2});
}

// Nodes changed in place update only their own places: the lookups stay, and so do the
// connections unless a dependency changed. Nodes added rebuild them.
TEST_F(CanvasControllerTest, AChangeInPlaceFollowsOnlyTheChangedNodes)
{
    using Kind = NodeListChange::Kind;
    setNodes({node(id("a"), {100, 100}), node(id("b"), {500, 100}, {id("a")}),
              node(id("a"), {900, 100})});
    // Holding this copy is what makes the isSharedWith() check below work: Qt lists share their
    // data until one is changed, so a rebuilt or edited list would no longer share with it.
    const QList<CanvasController::ConnectionEnds> ends = m_controller.connectionEnds();
    // Two nodes have the id a; the dependency resolves to the first of them, at index 0.
    ASSERT_EQ(ends, (QList<CanvasController::ConnectionEnds>{{0, 1}}));

    QList<NodeModel> next = m_nodes;
    next[0].setPosition({2000, 2000});
    next[2].setCompleted(true);
    // The change names the indices that differ from the list before. Node 2 changed only its
    // completion, which touches neither its place nor the connections.
    m_controller.followNodes(next, NodeIndex(next), {Kind::changed, {0, 2}});
    EXPECT_EQ(m_controller.nodes(), next);
    EXPECT_EQ(m_controller.cardAt({2010, 2010}), 0);
    EXPECT_EQ(m_controller.cardAt({110, 110}), -1);
    EXPECT_EQ(m_controller.effectivePosition(0), QPointF(2000, 2000));
    EXPECT_TRUE(m_controller.nodeById(id("a"))->position() == QPointF(2000, 2000));
    EXPECT_TRUE(m_controller.connectionEnds().isSharedWith(ends)) << "no dependency changed";

    next[1].setDependencies({});
    // The kind of change is the same as before, but this time a dependency differs, so the
    // connections must follow.
    m_controller.followNodes(next, NodeIndex(next), {Kind::changed, {1}});
    EXPECT_TRUE(m_controller.dependencyConnections().isEmpty());

    next.append(node(id("c"), {3000, 3000}, {id("b")}));
    m_controller.followNodes(next, NodeIndex(next), {Kind::added, {3}});
    // Compares addresses: the lookup has to point into the controller's current list, not into
    // next or the list held before the append.
    EXPECT_EQ(m_controller.nodeById(id("c")), &m_controller.nodes().at(3));
    EXPECT_EQ(m_controller.cardAt({3010, 3010}), 3);
    EXPECT_EQ(m_controller.connectionEnds(), (QList<CanvasController::ConnectionEnds>{{1, 3}}));
}

// --- marker clock ----------------------------------------------------------------------------

TEST_F(CanvasControllerTest, TheMarkerClockRunsWithItsPeriodAndFreezesWhenOff)
{
    EXPECT_EQ(m_controller.markerPeriodMs(), 3000);
    EXPECT_FALSE(m_controller.isMarkerClockRunning());
    m_controller.advanceMarkers(1000);
    EXPECT_EQ(m_controller.markerProgress(), 0) << "stopped while animation is off";

    m_controller.setAnimation(true);
    m_controller.advanceMarkers(1500);
    EXPECT_DOUBLE_EQ(m_controller.markerProgress(), 0.5);
    m_controller.setAnimation(false);
    m_controller.advanceMarkers(700);
    EXPECT_DOUBLE_EQ(m_controller.markerProgress(), 0.5);
    m_controller.setAnimation(true);
    m_controller.setAnimationSpeed(0.5);
    EXPECT_EQ(m_controller.markerPeriodMs(), 500);
    // The progress is a share of the period, not a time, so the new period of 500 ms does not make
    // it jump: 0.5 + 100 / 500 = 0.7, and 400 ms more give 1.5, which wraps to 0.5.
    m_controller.advanceMarkers(100);
    EXPECT_DOUBLE_EQ(m_controller.markerProgress(), 0.7) << "resumes from where it stopped";
    m_controller.advanceMarkers(400);
    EXPECT_NEAR(m_controller.markerProgress(), 0.5, 1e-12) << "wraps to 0 after 1";
}

// --- cursor --------------------------------------------------------------------------------

TEST_F(CanvasControllerTest, TheCursorFollowsTheModeAndTheCards)
{
    setNodes({node(id("a"), {100, 100})});
    QList<Qt::CursorShape> changes;
    QObject::connect(&m_controller, &CanvasController::cursorChanged, &m_controller,
                     [&changes](Qt::CursorShape shape) { changes.append(shape); });
    EXPECT_EQ(m_controller.cursorShape(), Qt::ArrowCursor);
    m_controller.setToolMode(CanvasToolMode::pan);
    EXPECT_EQ(m_controller.cursorShape(), Qt::OpenHandCursor);
    // With no button held this is a hover: (150, 150) is on the card, while (150, 300) is below
    // it, as the box ends at y = 250.
    m_controller.pointerMove({{150, 150}, Qt::NoButton, 0});
    EXPECT_EQ(m_controller.cursorShape(), Qt::PointingHandCursor);
    m_controller.pointerMove({{150, 300}, Qt::NoButton, 0});
    EXPECT_EQ(m_controller.cursorShape(), Qt::OpenHandCursor);
    m_controller.setToolMode(CanvasToolMode::select);
    EXPECT_EQ(m_controller.cursorShape(), Qt::ArrowCursor);
    // The starting arrow is not in the list, because the signal tells of changes. Both mode
    // switches are reported without a pointer move after them.
    EXPECT_EQ(changes, (QList<Qt::CursorShape>{Qt::OpenHandCursor, Qt::PointingHandCursor,
                                               Qt::OpenHandCursor, Qt::ArrowCursor}));
}

} // namespace

// --- secondary clicks, selection toggles and drawn connections --------------------------------

class CanvasGestures : public CanvasControllerTest {
protected:
    // Runs after the base constructor, so the recorders for moves and taps are already connected.
    // The cards are 500 apart and 200 wide, which leaves empty canvas between them.
    CanvasGestures()
    {
        QObject::connect(&m_controller, &CanvasController::secondaryTapped, &m_controller,
                         [this](QPointF at) { m_secondaryTaps.append(at); });
        QObject::connect(&m_controller, &CanvasController::connectionRequested, &m_controller,
                         [this](const QString &from, const QString &to) {
                             // Recorded but not answered with a new dependency, so the node list
                             // stays as set up.
                             m_connections.append({from, to});
                         });
        setNodes({node(id("a"), {1000, 1000}), node(id("b"), {1500, 1000}),
                  node(id("c"), {2000, 1000})});
    }

    // The press alone carries the modifiers, since moveTo() and release() pass none: the
    // controller has to remember from the press whether the gesture is a toggle, a connection or a
    // plain click.
    void pressWith(QPointF at, Qt::KeyboardModifiers modifiers)
    {
        m_buttons = Qt::LeftButton;
        m_controller.pointerDown({at, Qt::LeftButton, 0, modifiers});
    }

    QList<QPointF> m_secondaryTaps;
    QList<QPair<QString, QString>> m_connections;
};

struct SecondaryCase {
    QPointF releaseAt;
    bool taps;
};

class SecondaryClick : public CanvasGestures,
                       public ::testing::WithParamInterface<SecondaryCase> {};

// 3 units of travel still make a click, while 4 make a pan. The tap is reported at the release
// point, so the second case expects (503, 500) and not the press at (500, 500).
TEST_P(SecondaryClick, OnlyAClickThatStaysOpensTheMenu)
{
    const SecondaryCase &c = GetParam();
    const ViewportTransform before = m_viewport.value();
    press({500, 500}, Qt::RightButton);
    moveTo(c.releaseAt);
    release(c.releaseAt);
    if (c.taps) {
        EXPECT_EQ(m_secondaryTaps, QList<QPointF>{c.releaseAt});
    } else {
        EXPECT_TRUE(m_secondaryTaps.isEmpty());
        EXPECT_NE(m_viewport.value(), before) << "a secondary drag still pans";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondaryClick,
                         ::testing::Values(SecondaryCase{{500, 500}, true},
                                           SecondaryCase{{503, 500}, true},
                                           SecondaryCase{{504, 500}, false},
                                           SecondaryCase{{560, 540}, false}));

TEST_F(CanvasGestures, APrimaryClickIsNoSecondaryTap)
{
    press({500, 500});
    release({500, 500});
    EXPECT_TRUE(m_secondaryTaps.isEmpty());
}

struct ToggleCase {
    Qt::KeyboardModifiers modifiers;
    QList<QString> selectedAfter;
    QList<QString> tapped;
};

class SelectionToggle : public CanvasGestures, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(SelectionToggle, ShiftOrCtrlClickTogglesAndAPlainClickOpens)
{
    const ToggleCase &c = GetParam();
    // Set directly, with no gesture, so the click on b is the first pointer input the controller
    // gets.
    m_selection.replace({id("a")});
    pressWith({1550, 1050}, c.modifiers);
    release({1550, 1050});
    // A toggle must not tap as well, or the click would open the card it selects; a plain click
    // taps b and leaves a selected.
    EXPECT_EQ(selected(), c.selectedAfter);
    EXPECT_EQ(m_tapped, c.tapped);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectionToggle,
                         ::testing::Values(ToggleCase{Qt::ShiftModifier, {id("a"), id("b")}, {}},
                                           ToggleCase{Qt::ControlModifier, {id("a"), id("b")}, {}},
                                           ToggleCase{Qt::NoModifier, {id("a")}, {id("b")}}));

TEST_F(CanvasGestures, ASecondToggleTakesTheCardOut)
{
    m_selection.replace({id("a"), id("b")});
    pressWith({1050, 1050}, Qt::ShiftModifier);
    release({1050, 1050});
    EXPECT_EQ(selected(), QList<QString>{id("b")});
}

struct ConnectCase {
    const char *name;
    QPointF releaseAt;
    QList<QPair<QString, QString>> requested;
};

class DrawnConnection : public CanvasGestures, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(DrawnConnection, AltDragFromACardOntoAnotherAsksForTheDependency)
{
    const ConnectCase &c = GetParam();
    pressWith({1050, 1050}, Qt::AltModifier);
    moveTo(c.releaseAt);
    // Ends the test if there is no draft, since the next check dereferences it.
    ASSERT_TRUE(m_controller.connectionDraft().has_value());
    EXPECT_EQ(m_controller.connectionDraft()->end, c.releaseAt);
    // (2050, 1100) is on c, (1100, 1100) still on a itself and (3000, 3000) on no card. Just the
    // first asks for a connection, from the card pressed to the card under the release, but the
    // draft has to go in all three cases.
    release(c.releaseAt);
    EXPECT_FALSE(m_controller.connectionDraft().has_value());
    EXPECT_EQ(m_connections, c.requested);
    EXPECT_TRUE(m_moved.isEmpty()) << "drawing a connection moves no card";
    EXPECT_TRUE(m_tapped.isEmpty());
}

// The last argument names each test after its case; googletest accepts letters, digits and
// underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawnConnection,
    ::testing::Values(ConnectCase{"ontoAnother", {2050, 1100}, {{id("a"), id("c")}}},
                      ConnectCase{"ontoItself", {1100, 1100}, {}},
                      ConnectCase{"ontoEmptyCanvas", {3000, 3000}, {}}),
    [](const auto &info) { return std::string(info.param.name); });
