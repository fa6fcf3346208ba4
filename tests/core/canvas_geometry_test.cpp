/*
 * Checks the canvas arithmetic with fixed numbers: clamping, hit tests, the marquee, connection
 * curves, zoom, fit, panning, locating, glide, size limits and the marker period. Most expected
 * values are worked out from a node box of 200 × 150 and a margin of 200 around the canvas, so
 * changing either size breaks many tables at once. Rules with many edge cases run as parameterised
 * suites, where a case struct holds input and expected result; the others are plain tests.
 * Not-a-number and infinite inputs appear throughout, because such values must not reach a view or
 * a position.
 */
#include "rules/canvas_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using namespace nodara;

namespace {

// Not-a-number compares false with everything, so a check written as "too small or too large" lets
// it through. The cases below use it to catch that.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Compares each axis on its own. The default tolerance suits a few operations; callers that go
// through a scale and back pass a wider one.
void expectPoint(QPointF actual, double x, double y, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), x, tolerance);
    EXPECT_NEAR(actual.y(), y, tolerance);
}

// --- clamping -------------------------------------------------------------------------------

struct ClampCase {
    // The node's top-left corner before clamping.
    QPointF position;
    QSizeF canvas;
    QPointF expected;
};

class ClampNodePosition : public ::testing::TestWithParam<ClampCase> {};

// The result is either a limit or the input untouched, so exact comparison is right. The axes are
// compared as plain doubles because QPointF's own == allows for a small difference.
TEST_P(ClampNodePosition, KeepsTheBoxOnTheCanvas)
{
    const ClampCase &c = GetParam();
    const QPointF actual = clampNodePosition(c.position, c.canvas);
    EXPECT_EQ(actual.x(), c.expected.x());
    EXPECT_EQ(actual.y(), c.expected.y());
}

// On a 5000 canvas the largest position is 5000 - 200 = 4800 across and 5000 - 150 = 4850 down; a
// node exactly there stays. An infinite coordinate goes to the limit on its side, and not-a-number
// goes to 0.
INSTANTIATE_TEST_SUITE_P(Cases, ClampNodePosition,
                         ::testing::Values(ClampCase{{-40, 9000}, {5000, 5000}, {0, 4850}},
                                           ClampCase{{4900, 100}, {5000, 5000}, {4800, 100}},
                                           ClampCase{{4800, 4850}, {5000, 5000}, {4800, 4850}},
                                           ClampCase{{250, 300}, {500, 500}, {250, 300}},
                                           // No valid range on a canvas smaller than a node: 0.
                                           ClampCase{{50, 50}, {150, 100}, {0, 0}},
                                           ClampCase{{kNaN, kInf}, {5000, 5000}, {0, 4850}},
                                           ClampCase{{-kInf, 10}, {5000, 5000}, {0, 10}}));

// --- hit test -------------------------------------------------------------------------------

struct HitCase {
    QPointF point;
    bool hit;
};

class NodeBoxHit : public ::testing::TestWithParam<HitCase> {};

// The node at (100, 50) owns [100, 300) × [50, 200).
TEST_P(NodeBoxHit, IsHalfOpen)
{
    // The left and top edges belong to the node, the right and bottom edges do not, so of two
    // boxes that touch only one owns a point on the shared edge.
    EXPECT_EQ(nodeBoxContains({100, 50}, GetParam().point), GetParam().hit)
        << GetParam().point.x() << ", " << GetParam().point.y();
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeBoxHit,
                         ::testing::Values(HitCase{{100, 50}, true}, HitCase{{299, 199}, true},
                                           HitCase{{299.999, 199.999}, true},
                                           HitCase{{300, 199}, false}, HitCase{{299, 200}, false},
                                           HitCase{{99.999, 100}, false},
                                           HitCase{{150, 49.999}, false},
                                           HitCase{{kNaN, 100}, false}));

// The same half-open rule for a box of a given size: from (10, 10) with 200 × 100 it ends before
// 210 across and before 110 down.
TEST(BoxContains, UsesTheBoxSize)
{
    EXPECT_TRUE(boxContains({10, 10}, {200, 100}, {209.5, 109.5}));
    EXPECT_FALSE(boxContains({10, 10}, {200, 100}, {210, 50}));
    EXPECT_FALSE(boxContains({10, 10}, {200, 100}, {50, 110}));
}

// --- marquee --------------------------------------------------------------------------------

TEST(MarqueeRect, SpansTheCornersEitherWayRound)
{
    // Dragging up or to the left must give the same rectangle as dragging the other way, with no
    // negative width or height.
    EXPECT_EQ(marqueeRect({300, 50}, {100, 250}), QRectF(100, 50, 200, 200));
    EXPECT_EQ(marqueeRect({100, 250}, {300, 50}), QRectF(100, 50, 200, 200));
    // A drag straight down gives a rectangle without width; it keeps its height of 35 and can
    // still select, as the cases further down show.
    const QRectF line = marqueeRect({5, 5}, {5, 40});
    EXPECT_EQ(line.width(), 0);
    EXPECT_EQ(line.height(), 35);
}

struct ThresholdCase {
    // Where the drag ends; it starts at (10, 10).
    QPointF end;
    bool counts;
};

class MarqueeThreshold : public ::testing::TestWithParam<ThresholdCase> {};

// The distance is the straight line between the two points, not the larger of the two axes, and
// exactly 2 does not count yet.
TEST_P(MarqueeThreshold, CountsOnlyBeyondTwoUnits)
{
    EXPECT_EQ(marqueeExceedsThreshold({10, 10}, GetParam().end), GetParam().counts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarqueeThreshold,
    ::testing::Values(ThresholdCase{{10, 10}, false}, ThresholdCase{{12, 10}, false},
                      ThresholdCase{{10, 7.9}, true}, ThresholdCase{{12.1, 10}, true},
                      // 1.2, 1.6 is exactly 2 away; 1.3, 1.6 is not.
                      ThresholdCase{{11.2, 11.6}, false}, ThresholdCase{{11.3, 11.6}, true}));

struct SelectCase {
    QRectF marquee;
    // True when the marquee takes in the node at (100, 50).
    bool selects;
};

class MarqueeSelects : public ::testing::TestWithParam<SelectCase> {};

// The node at (100, 50) again: its box is [100, 300) × [50, 200).
TEST_P(MarqueeSelects, NeedsPositiveOverlap)
{
    // Touching an edge is not enough on any of the four sides; half a unit further is.
    EXPECT_EQ(marqueeSelects(GetParam().marquee, {100, 50}), GetParam().selects);
}

// The vertical line inside the node must select it. QRectF::intersects would answer false there,
// since it treats a rectangle without width as meeting nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarqueeSelects,
    ::testing::Values(SelectCase{QRectF(0, 0, 100, 300), false}, // right edge = x
                      SelectCase{QRectF(0, 0, 100.5, 300), true},
                      SelectCase{QRectF(300, 0, 50, 300), false}, // left edge = x + 200
                      SelectCase{QRectF(299.5, 0, 50, 300), true},
                      SelectCase{QRectF(150, 0, 10, 50), false},   // bottom edge = y
                      SelectCase{QRectF(150, 200, 10, 50), false}, // top edge = y + 150
                      SelectCase{QRectF(150, 100, 0, 50), true},   // a vertical line inside
                      SelectCase{QRectF(150, 100, 1, 1), true},
                      SelectCase{QRectF(0, 0, 5000, 5000), true}));

// --- connections ----------------------------------------------------------------------------

TEST(ConnectionGeometry, RunsFromTheRightSideToTheLeftSideWithHorizontalHandles)
{
    // The line leaves at the middle of the right side, (100 + 200, 50 + 75), and arrives at the
    // middle of the left side, (600, 400 + 75). Each handle lies 120 away at the same height, so
    // the curve starts and ends level.
    const QPointF start = connectionStart({100, 50});
    const QPointF end = connectionEnd({600, 400});
    expectPoint(start, 300, 125);
    expectPoint(connectionStartControl(start), 420, 125);
    expectPoint(connectionEndControl(end), 480, 475);
    expectPoint(end, 600, 475);
}

TEST(ConnectionGeometry, CubicBezierPointFollowsTheCurve)
{
    // An end left of its start: the S-shaped curve still leaves right and enters from the left.
    const QPointF p0 = connectionStart({1000, 0});
    const QPointF p3 = connectionEnd({0, 300});
    const QPointF p1 = connectionStartControl(p0);
    const QPointF p2 = connectionEndControl(p3);
    // The handles keep their 120 units, outwards from both nodes, even though the end lies 1200 to
    // the left of the start. The distance does not change them.
    expectPoint(p1, 1320, 75);
    expectPoint(p2, -120, 375);
    expectPoint(cubicBezierPoint(p0, p1, p2, p3, 0), 1200, 75);
    expectPoint(cubicBezierPoint(p0, p1, p2, p3, 1), 0, 375);
    // At t = 0.5 the weights of the four points are 1/8, 3/8, 3/8 and 1/8.
    const QPointF mid = (p0 + 3 * p1 + 3 * p2 + p3) / 8;
    expectPoint(cubicBezierPoint(p0, p1, p2, p3, 0.5), mid.x(), mid.y());
    // t = 0.25: weights 27/64, 27/64, 9/64, 1/64.
    const QPointF quarter = (27 * p0 + 27 * p1 + 9 * p2 + 1 * p3) / 64;
    expectPoint(cubicBezierPoint(p0, p1, p2, p3, 0.25), quarter.x(), quarter.y());
}

// --- zoom -----------------------------------------------------------------------------------

TEST(WheelZoomFactor, IsExponentialInTheScroll)
{
    // The factor is e^(-scroll / 200): scrolling by a positive amount zooms out, by a negative one
    // zooms in.
    EXPECT_DOUBLE_EQ(wheelZoomFactor(0), 1);
    EXPECT_DOUBLE_EQ(wheelZoomFactor(200), std::exp(-1.0));
    EXPECT_DOUBLE_EQ(wheelZoomFactor(-100), std::exp(0.5));
    // Equal scrolls there and back cancel out, which a factor linear in the scroll would not do.
    EXPECT_DOUBLE_EQ(wheelZoomFactor(50) * wheelZoomFactor(-50), 1);
}

struct MinScaleCase {
    QSizeF view;
    QSizeF canvas;
    double expected;
};

class EffectiveMinScale : public ::testing::TestWithParam<MinScaleCase> {};

// The view may never show more than the canvas and its margin of 200 on each side. The smallest
// scale is therefore the largest of 0.1, the view's width over the canvas width + 400, and the
// same for the height.
TEST_P(EffectiveMinScale, IsTheLargestOfTheLimitAndBothFills)
{
    const MinScaleCase &c = GetParam();
    EXPECT_DOUBLE_EQ(effectiveMinScale(c.view, c.canvas), c.expected);
}

// 5400 is 5000 + 2 × 200. In the third case the width asks for only 1000 / 20400, so the height
// decides. In the small view both ratios lie under 0.1 and the fixed limit holds; a view without
// size ends there too.
INSTANTIATE_TEST_SUITE_P(Cases, EffectiveMinScale,
                         ::testing::Values(MinScaleCase{{1500, 900}, {5000, 5000}, 1500.0 / 5400},
                                           MinScaleCase{{900, 1500}, {5000, 5000}, 1500.0 / 5400},
                                           MinScaleCase{{1000, 700}, {20000, 5000}, 700.0 / 5400},
                                           MinScaleCase{{300, 200}, {5000, 5000}, 0.1},
                                           MinScaleCase{{0, 0}, {5000, 5000}, 0.1}));

TEST(ZoomAbout, KeepsTheCanvasPointUnderThePointer)
{
    const ViewportTransform start = ViewportTransform::fromScaleAndTranslation(1, -1000, -1000);
    const QPointF focus(700, 400);
    // The canvas point under the pointer before zooming, here (1700, 1400). It must map to the
    // same place afterwards; it is far enough inside the canvas for the boundary not to push the
    // view.
    const QPointF anchor = start.mapToCanvas(focus);
    const ViewportTransform zoomed =
        zoomAbout(start, focus, wheelZoomFactor(-100), {1500, 900}, {5000, 5000});
    EXPECT_DOUBLE_EQ(zoomed.scale(), std::exp(0.5));
    expectPoint(zoomed.mapToView(anchor), focus.x(), focus.y());
}

TEST(ZoomAbout, NeverExceedsTheUpperLimit)
{
    const ViewportTransform start = ViewportTransform::fromScaleAndTranslation(4, -8000, -8000);
    // 4 × 10 would be 40; the scale stops at 5.
    const ViewportTransform zoomed = zoomAbout(start, {700, 400}, 10, {1500, 900}, {5000, 5000});
    EXPECT_DOUBLE_EQ(zoomed.scale(), 5);
}

TEST(ZoomAbout, StopsAtTheBoundaryFillAndKeepsTheViewInsideIt)
{
    ViewportTransform view = ViewportTransform::fromScaleAndTranslation(1, -2000, -2000);
    // Each step multiplies by e^(-0.6), so the limit is reached early and the remaining steps must
    // leave the view resting there. The pointer is off centre, so that keeping its point in place
    // would, if unchecked, carry the view over the boundary.
    for (int i = 0; i < 40; ++i)
        view = zoomAbout(view, {100, 800}, wheelZoomFactor(120), {1500, 900}, {5000, 5000});
    EXPECT_NEAR(view.scale(), 1500.0 / 5400, 1e-12);
    // The enlarged canvas exactly spans the view's width.
    expectPoint(view.mapToCanvas({0, 0}), -200, view.mapToCanvas({0, 0}).y(), 1e-6);
    EXPECT_NEAR(view.mapToCanvas({1500, 0}).x(), 5200, 1e-6);
    // At this scale the view is 900 / (1500 / 5400) = 3240 units high, less than the 5400
    // available, so the height leaves room to move and only the bounds can be checked.
    EXPECT_GE(view.mapToCanvas({0, 0}).y(), -200 - 1e-6);
    EXPECT_LE(view.mapToCanvas({0, 900}).y(), 5200 + 1e-6);
}

// The scale is raised even though this wheel step zooms out: 0.18 × e^(-0.05) is still below 1500
// / 5400, about 0.278, and the lower limit wins.
TEST(ZoomAbout, ABelowLimitViewJumpsUpToTheBoundaryFill)
{
    // The default view of a 5000 canvas in 1500 × 900 is 0.18: any wheel step lifts it to the fill.
    const ViewportTransform start = ViewportTransform::defaultView(1500, 900, 5000, 5000);
    const ViewportTransform zoomed =
        zoomAbout(start, {750, 450}, wheelZoomFactor(10), {1500, 900}, {5000, 5000});
    EXPECT_NEAR(zoomed.scale(), 1500.0 / 5400, 1e-12);
}

TEST(ZoomAbout, IgnoresFactorsThatAreNotPositive)
{
    const ViewportTransform start = ViewportTransform::fromScaleAndTranslation(1, -10, -20);
    // An unusable factor returns the view unchanged instead of clamping it: infinity does not jump
    // to 5, and 0 does not jump to the lower limit.
    for (const double factor : {0.0, -1.0, kNaN, kInf})
        EXPECT_EQ(zoomAbout(start, {0, 0}, factor, {1500, 900}, {5000, 5000}), start) << factor;
}

// --- the zoom controls' step and Fit -----------------------------------------------------

struct CentreZoomCase {
    const char *name;
    double scale;
    QPointF translation;
    double factor;
    // The scale after clamping to 0.1 and 5.
    double expectedScale;
};

// GoogleTest finds this by the type of its argument and prints the case's name on a failure,
// instead of the bytes of the struct. It has to stay in the same namespace as the struct.
void PrintTo(const CentreZoomCase &c, std::ostream *out)
{
    *out << c.name;
}

// Plain tests further down use the same suite name. They do not clash with this fixture, because
// the instantiated suite is registered with its prefix, as Cases/ZoomAboutCentre.
class ZoomAboutCentre : public ::testing::TestWithParam<CentreZoomCase> {};

TEST_P(ZoomAboutCentre, ClampsTheScaleAndKeepsTheCentredPointAtTheCentre)
{
    const CentreZoomCase &c = GetParam();
    const QSizeF view(1000, 800);
    const ViewportTransform start =
        ViewportTransform::fromScaleAndTranslation(c.scale, c.translation.x(), c.translation.y());
    // (500, 400) is the middle of the 1000 × 800 view.
    const QPointF centred = start.mapToCanvas({500, 400});
    const ViewportTransform zoomed = zoomAboutCentre(start, c.factor, view);
    EXPECT_DOUBLE_EQ(zoomed.scale(), c.expectedScale);
    expectPoint(zoomed.mapToView(centred), 500, 400);
    // At a limit nothing at all may change, so the whole transform is compared, translation
    // included.
    if (c.expectedScale == c.scale) {
        EXPECT_EQ(zoomed, start);
    }
}

// Only the fixed limits of 0.1 and 5 apply here; the canvas size is not passed in, unlike in
// zoomAbout. 4.5 × 1.2 = 5.4 stops at 5, and 0.11 / 1.2, about 0.092, stops at 0.1. From 8 a step
// out gives about 6.67, still too much, so it lands on 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomAboutCentre,
    ::testing::Values(
        CentreZoomCase{"in from 1", 1, {0, 0}, kZoomStep, 1.2},
        CentreZoomCase{"out from 1", 1, {-30, 70}, 1 / kZoomStep, 1 / 1.2},
        CentreZoomCase{"in from 4.5 stops at 5", 4.5, {-900, -400}, kZoomStep, 5},
        CentreZoomCase{"out from 0.11 stops at 0.1", 0.11, {300, 200}, 1 / kZoomStep, 0.1},
        CentreZoomCase{"in at 5 changes nothing", 5, {-2000, -1500}, kZoomStep, 5},
        CentreZoomCase{"out at 0.1 changes nothing", 0.1, {120, 80}, 1 / kZoomStep, 0.1},
        // A stored view beyond the limits comes back inside them.
        CentreZoomCase{"out from 8 lands on 5", 8, {0, 0}, 1 / kZoomStep, 5}));

TEST(ZoomAboutCentre, FromScaleOneAtTheOriginMovesByTheCentresShift)
{
    const ViewportTransform zoomed =
        zoomAboutCentre(ViewportTransform(), kZoomStep, QSizeF(1000, 800));
    EXPECT_DOUBLE_EQ(zoomed.scale(), 1.2);
    // The centre (500, 400) has to stay put, so the translation is 500 × (1 - 1.2) = -100 and 400
    // × (1 - 1.2) = -80.
    expectPoint(zoomed.translation(), -100, -80);
    // Entries 1 and 4 would skew the view and must stay 0; entry 5 is the vertical scale, which
    // has to follow the horizontal one.
    EXPECT_EQ(zoomed.entry(1), 0);
    EXPECT_EQ(zoomed.entry(4), 0);
    EXPECT_DOUBLE_EQ(zoomed.entry(5), 1.2);
}

// Holds because 0.7 / 1.2, about 0.58, stays clear of the limits. A step cut short by a limit
// would not be undone by the opposite step.
TEST(ZoomAboutCentre, OutThenInReturnsToTheSameView)
{
    const ViewportTransform start = ViewportTransform::fromScaleAndTranslation(0.7, -340, 125);
    const ViewportTransform back =
        zoomAboutCentre(zoomAboutCentre(start, 1 / kZoomStep, {1280, 650}), kZoomStep, {1280, 650});
    EXPECT_NEAR(back.scale(), 0.7, 1e-12);
    expectPoint(back.translation(), -340, 125, 1e-9);
}

TEST(ZoomAboutCentre, IgnoresFactorsThatAreNotPositive)
{
    const ViewportTransform start = ViewportTransform::fromScaleAndTranslation(1, -10, -20);
    for (const double factor : {0.0, -1.2, kNaN, kInf})
        EXPECT_EQ(zoomAboutCentre(start, factor, {1000, 800}), start) << factor;
}

// A node with nothing set but its position, which is all that the content rectangle needs from it.
NodeModel nodeAt(QPointF position)
{
    NodeModel node;
    node.setPosition(position);
    return node;
}

TEST(FitContent, SpansTheBoxesOnTheCanvasOrTheWholeCanvas)
{
    struct Case {
        const char *name;
        QList<QPointF> nodes;
        QList<QRectF> boxes;
        QRectF content;
        int nodesOutside;
    };
    // The sides differ, so that mixing up width and height shows.
    const QSizeF canvas(5000, 4000);
    // A node adds its 200 × 150 box: in the first case x runs from 100 to 600 + 200 and y from 100
    // to 900 + 150, which gives 700 × 950. Whether a node is on the canvas depends on its top-left
    // corner alone, so one at (5000, 4000) counts although its box lies beyond the edge. A comment
    // box off the canvas is left out but not added to nodesOutside.
    const Case cases[] = {
        {"nodes", {{100, 100}, {600, 400}, {300, 900}}, {}, {100, 100, 700, 950}, 0},
        {"nodes and a comment box", {{100, 100}}, {{1000, 50, 300, 200}}, {100, 50, 1200, 200}, 0},
        {"nothing", {}, {}, {0, 0, 5000, 4000}, 0},
        // Left out: off the canvas, or not a number; with nothing else, the canvas shows.
        {"a node off the canvas", {{-50, 20}, {300, 300}}, {}, {300, 300, 200, 150}, 1},
        {"only nodes off the canvas", {{5001, 20}, {20, -1}}, {}, {0, 0, 5000, 4000}, 2},
        {"a comment box off the canvas",
         {{300, 300}},
         {{-10, 0, 100, 100}},
         {300, 300, 200, 150},
         0},
        {"not a number", {{kNaN, 10}, {300, 300}}, {}, {300, 300, 200, 150}, 1},
        {"infinite", {{kInf, 10}}, {}, {0, 0, 5000, 4000}, 1},
        // On the edge counts as on the canvas.
        {"on the far edge", {{5000, 4000}}, {}, {5000, 4000, 200, 150}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<NodeModel> nodes;
        for (const QPointF &p : c.nodes)
            nodes.append(nodeAt(p));
        QList<CommentBoxModel> boxes;
        for (const QRectF &r : c.boxes) {
            CommentBoxModel box;
            box.position = r.topLeft();
            box.size = r.size();
            boxes.append(box);
        }
        const FitContent fit = fitContent(nodes, boxes, canvas);
        EXPECT_EQ(fit.content, c.content);
        EXPECT_EQ(fit.nodesOutside, c.nodesOutside);
    }
}

TEST(FitTransform, CentresInThePartOfTheViewLeftFree)
{
    // 400 × 300 content into the left 600 × 800 of a wider view: its centre lands on the free
    // part's centre, at the scale that fits its width inside the margins.
    const ViewportTransform fit = fitTransform(QRectF(0, 0, 400, 300), QRectF(0, 0, 600, 800));
    // The wider tolerance allows for the rounding in scaling and mapping back.
    expectPoint(fit.mapToView(QPointF(200, 150)), 300, 400, 1e-6);
    // With a margin of 40 the free part offers 520 × 720. 520 / 400 = 1.3 is less than 720 / 300 =
    // 2.4, so the width decides.
    EXPECT_DOUBLE_EQ(fit.scale(),
                     std::min((600 - 2 * kFitMargin) / 400, (800 - 2 * kFitMargin) / 300));
}

struct FitCase {
    const char *name;
    // In canvas units; the view below is in view units.
    QRectF content;
    QSizeF view;
    double expectedScale;
};

void PrintTo(const FitCase &c, std::ostream *out)
{
    *out << c.name;
}

// The plain test above passes a rectangle of the view; these cases pass only a size and expect the
// content in the middle of the whole view.
class FitTransform : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTransform, CentresTheContentAtTheLargestScaleThatFits)
{
    const FitCase &c = GetParam();
    const ViewportTransform fit = fitTransform(c.content, c.view);
    EXPECT_DOUBLE_EQ(fit.scale(), c.expectedScale);
    expectPoint(fit.mapToView(c.content.center()), c.view.width() / 2, c.view.height() / 2, 1e-6);
    // Unless a limit holds the scale, content with an extent fits inside the margin and fills
    // it along one axis.
    if (!c.content.isEmpty() && c.expectedScale > ViewportTransform::kMinScale &&
        c.expectedScale < ViewportTransform::kMaxScale) {
        const QPointF topLeft = fit.mapToView(c.content.topLeft());
        // The margin shrinks to a quarter of the view when the view is small, so that at least
        // half of each side is left for the content.
        const double marginX = std::min(kFitMargin, c.view.width() / 4);
        const double marginY = std::min(kFitMargin, c.view.height() / 4);
        EXPECT_GE(topLeft.x(), marginX - 1e-6);
        EXPECT_GE(topLeft.y(), marginY - 1e-6);
        // One axis must touch its margin; otherwise a larger scale would still have fitted.
        EXPECT_TRUE(std::abs(topLeft.x() - marginX) < 1e-6 ||
                    std::abs(topLeft.y() - marginY) < 1e-6);
    }
}

// The last two limits and the small view by number: 720 / 80000 would be 0.009, so 0.1 holds; 120
// × 100 leaves 60 × 50, and 60 / 200 is less than 50 / 150. Content without extent gives no ratio
// to work with, and the scale is 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitTransform,
    ::testing::Values(
        // 920 × 720 of room: the width decides.
        FitCase{"two nodes", {100, 100, 700, 450}, {1000, 800}, 920.0 / 700},
        // The height decides.
        FitCase{"a tall column", {0, 0, 200, 3000}, {1000, 800}, 720.0 / 3000},
        FitCase{"one node fills most of the view", {40, 40, 200, 150}, {1000, 800}, 4.6},
        FitCase{"one node in a large view stops at 5", {40, 40, 200, 150}, {3000, 2000}, 5},
        FitCase{"a huge map stops at 0.1", {0, 0, 100000, 80000}, {1000, 800}, 0.1},
        // A view too small for the margin keeps half of itself.
        FitCase{"a small view", {0, 0, 200, 150}, {120, 100}, 60.0 / 200},
        FitCase{"an empty canvas", {0, 0, 0, 0}, {1000, 800}, 1}));

// --- panning --------------------------------------------------------------------------------

struct PanCase {
    double scale;
    // In canvas units: the translation changes by the scale times this.
    QPointF delta;
    QPointF expectedTranslation;
};

class TranslatedBefore : public ::testing::TestWithParam<PanCase> {};

TEST_P(TranslatedBefore, MovesTheContentScaleTimesThePointer)
{
    const PanCase &c = GetParam();
    const ViewportTransform moved =
        translatedBefore(ViewportTransform::fromScaleAndTranslation(c.scale, 30, 40), c.delta);
    expectPoint(moved.translation(), c.expectedTranslation.x(), c.expectedTranslation.y());
    EXPECT_EQ(moved.scale(), c.scale);
}

// From a translation of (30, 40): at scale 2 a move of 10 gives 30 + 20 = 50, at 0.5 it gives 30 +
// 5 = 35.
INSTANTIATE_TEST_SUITE_P(Cases, TranslatedBefore,
                         ::testing::Values(PanCase{2, {10, 0}, {50, 40}},
                                           PanCase{0.5, {10, 0}, {35, 40}},
                                           PanCase{1, {-7, 12}, {23, 52}}));

// Well inside the boundary the pointer's movement is applied in full.
TEST(PanWithinBoundary, FollowsThePointerInsideTheBoundary)
{
    const ViewportTransform start = ViewportTransform::fromScaleAndTranslation(1, -1000, -1000);
    const ViewportTransform moved = panWithinBoundary(start, {30, -40}, {1500, 900}, {5000, 5000});
    expectPoint(moved.translation(), -970, -1040);
}

TEST(PanWithinBoundary, StopsAtTheMargin)
{
    const ViewportTransform start = ViewportTransform::fromScaleAndTranslation(2, 0, -9000);
    // Left edge: the canvas point -200 may reach the view's left side, no further.
    const ViewportTransform moved =
        panWithinBoundary(start, {5000, -5000}, {1500, 900}, {5000, 5000});
    // Both axes overshoot and are stopped separately. Across, the canvas point -200 sits on the
    // view's left side at -200 × 2 + 400 = 0. Down, the point 5200 sits on the bottom side, 900.
    expectPoint(moved.translation(), 400, 900 - 5200 * 2);
}

TEST(PanWithinBoundary, HoldsAnAxisWhereTheBoundaryIsNarrowerThanTheView)
{
    // At 0.1 a 5000 canvas with margins is 540 wide: narrower than the view in both directions.
    const ViewportTransform start = ViewportTransform::fromScaleAndTranslation(0.1, 300, 100);
    const ViewportTransform moved = panWithinBoundary(start, {50, 50}, {1500, 900}, {5000, 5000});
    // No position could cover the view here, so the axis keeps its translation instead of jumping
    // to one of two limits that contradict each other.
    expectPoint(moved.translation(), 300, 100);
}

// --- locate ---------------------------------------------------------------------------------

struct LocateCase {
    // The node's top-left corner; its centre lies 100 further right and 75 further down.
    QPointF node;
    double scale;
    QSizeF window;
    QPointF translation;
};

class LocateTransform : public ::testing::TestWithParam<LocateCase> {};

// Checks the translation by number and, separately, that the node's centre maps to the window's
// centre.
TEST_P(LocateTransform, CentresTheNodeInTheWindow)
{
    const LocateCase &c = GetParam();
    const ViewportTransform t = locateTransform(c.node, c.scale, c.window);
    EXPECT_EQ(t.scale(), c.scale);
    expectPoint(t.translation(), c.translation.x(), c.translation.y());
    expectPoint(t.mapToView(c.node + QPointF(100, 75)), c.window.width() / 2,
                c.window.height() / 2);
}

// The translation is half the window minus the scale times the node's centre. In the second case
// that is 800 - 2 × 1100 = -1400 and 450 - 2 × 1075 = -1700.
INSTANTIATE_TEST_SUITE_P(Cases, LocateTransform,
                         ::testing::Values(LocateCase{{1000, 1000}, 1, {1600, 900}, {-300, -625}},
                                           LocateCase{{1000, 1000}, 2, {1600, 900}, {-1400, -1700}},
                                           LocateCase{{0, 0}, 0.5, {1280, 720}, {590, 322.5}}));

// --- glide ----------------------------------------------------------------------------------

TEST(Glide, SlowSpeedsDoNotGlide)
{
    // A speed that has no time to decay gives a duration of 0, and then the offset is 0 at
    // whatever time it is asked for. Not-a-number counts as such a speed.
    EXPECT_EQ(glideDuration(0), 0);
    EXPECT_EQ(glideDuration(49), 0);
    EXPECT_EQ(glideDuration(kNaN), 0);
    EXPECT_EQ(glideOffset({30, 0}, 1), QPointF(0, 0));
}

TEST(Glide, DeceleratesByTheFrictionAndStops)
{
    const QPointF velocity(1000, -500);
    // The duration follows from the length of the velocity, not from its axes, so both axes stop
    // at the same moment.
    const double speed = std::hypot(1000.0, 500.0);
    const double duration = glideDuration(speed);
    // The speed has fallen to the stop speed by the end.
    EXPECT_NEAR(speed * std::pow(kGlideFriction, duration), kGlideStopSpeed, 1e-9);
    // Distance: v·(f^t − 1)/ln f, and nothing more after the end.
    const double lnF = std::log(kGlideFriction);
    // For a friction below 1 both f^t - 1 and ln f are negative, so the offset has the sign of the
    // velocity.
    expectPoint(glideOffset(velocity, 0.1), 1000 * (std::pow(kGlideFriction, 0.1) - 1) / lnF,
                -500 * (std::pow(kGlideFriction, 0.1) - 1) / lnF);
    // The time is cut off at the duration, so a frame that comes late cannot carry the view
    // further.
    EXPECT_EQ(glideOffset(velocity, duration), glideOffset(velocity, duration + 5));
    // It moves in the direction of the velocity, and each step travels less.
    const QPointF first = glideOffset(velocity, 0.05);
    // The distance covered in the second 0.05, not the position.
    const QPointF second = glideOffset(velocity, 0.1) - first;
    EXPECT_GT(first.x(), second.x());
    EXPECT_GT(second.x(), 0);
    EXPECT_LT(second.y(), 0);
}

// --- canvas size limits -----------------------------------------------------------------

struct CanvasSizeCase {
    const char *name;
    QSizeF size;
    CanvasSizeCheck expected;
};

void PrintTo(const CanvasSizeCase &c, std::ostream *out)
{
    *out << c.name;
}

class CheckCanvasSize : public ::testing::TestWithParam<CanvasSizeCase> {};

// Both limits, 500 and 1000000, are allowed themselves.
TEST_P(CheckCanvasSize, AcceptsOnlySidesFromTheSmallestToTheLargest)
{
    const CanvasSizeCase &c = GetParam();
    EXPECT_EQ(checkCanvasSize(c.size), c.expected);
}

// Anything not finite is tooLarge, even minus infinity, while a finite negative side is tooSmall.
// Both sides have to be tested for tooLarge before either is tested for tooSmall, or the last two
// cases would come out differently depending on the side.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckCanvasSize,
    ::testing::Values(
        CanvasSizeCase{"default", {5000, 5000}, CanvasSizeCheck::fine},
        CanvasSizeCase{"both limits", {500, 1000000}, CanvasSizeCheck::fine},
        CanvasSizeCase{"fractional", {500.5, 999999.5}, CanvasSizeCheck::fine},
        CanvasSizeCase{"width below", {499.999, 5000}, CanvasSizeCheck::tooSmall},
        CanvasSizeCase{"height below", {5000, 450}, CanvasSizeCheck::tooSmall},
        CanvasSizeCase{"negative", {-800, 800}, CanvasSizeCheck::tooSmall},
        CanvasSizeCase{"width above", {1000001, 5000}, CanvasSizeCheck::tooLarge},
        CanvasSizeCase{"height just above", {5000, 1000000.001}, CanvasSizeCheck::tooLarge},
        CanvasSizeCase{"huge", {1e308, 5000}, CanvasSizeCheck::tooLarge},
        CanvasSizeCase{"infinite", {5000, kInf}, CanvasSizeCheck::tooLarge},
        CanvasSizeCase{"negative infinite", {-kInf, 5000}, CanvasSizeCheck::tooLarge},
        CanvasSizeCase{"not a number", {kNaN, 5000}, CanvasSizeCheck::tooLarge},
        // Too large wins over too small, whichever side each is.
        CanvasSizeCase{"small width, large height", {100, 2e6}, CanvasSizeCheck::tooLarge},
        CanvasSizeCase{"large width, small height", {kInf, 100}, CanvasSizeCheck::tooLarge}));

// The check for a single side must agree with the check for a whole size, not-a-number included.
TEST(CheckCanvasSide, ChecksOneSideByTheSameLimits)
{
    EXPECT_EQ(checkCanvasSide(500), CanvasSizeCheck::fine);
    EXPECT_EQ(checkCanvasSide(1000000), CanvasSizeCheck::fine);
    EXPECT_EQ(checkCanvasSide(499), CanvasSizeCheck::tooSmall);
    EXPECT_EQ(checkCanvasSide(1000001), CanvasSizeCheck::tooLarge);
    EXPECT_EQ(checkCanvasSide(kNaN), CanvasSizeCheck::tooLarge);
}

// --- marker clock ---------------------------------------------------------------------------

struct PeriodCase {
    double seconds;
    int periodMs;
};

class MarkerPeriod : public ::testing::TestWithParam<PeriodCase> {};

// The fraction of a millisecond is dropped: 1.2345 s gives 1234, not 1235.
TEST_P(MarkerPeriod, IsTheSpeedInWholeMilliseconds)
{
    EXPECT_EQ(markerPeriodMs(GetParam().seconds), GetParam().periodMs);
}

// The result is never below 1 ms, which also covers zero, negative and not-a-number speeds. 1e12 s
// exceeds an int and must be limited before the conversion, since converting a double that does
// not fit is undefined in C++.
INSTANTIATE_TEST_SUITE_P(Cases, MarkerPeriod,
                         ::testing::Values(PeriodCase{3.0, 3000}, PeriodCase{0.5, 500},
                                           PeriodCase{1.2345, 1234}, PeriodCase{0, 1},
                                           PeriodCase{-2, 1}, PeriodCase{kNaN, 1},
                                           PeriodCase{1e12, std::numeric_limits<int>::max()}));

} // namespace
