// The canvas painters, checked on pixels of rendered images and on the curve's figures.
#include "render/animated_markers_painter.h"
#include "render/connection_curve.h"
#include "render/connection_painter.h"
#include "render/grid_painter.h"
#include "render/marquee_selection_painter.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace nodara {
namespace {

// Renders `paint` at `scale` on black and returns the image.
QImage render(QSize size, qreal scale, const std::function<void(QPainter &)> &paint)
{
    // size counts device pixels while paint works in canvas units, so at scale 2 a 1000-pixel
    // image shows 500 units.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paint(painter);
    // Ends painting before the image is returned, so no painter is still active on the image the
    // caller receives.
    painter.end();
    return image;
}

// The pixel that covers canvas point p at `scale`.
QColor at(const QImage &image, QPointF p, qreal scale)
{
    // The scale must be the one given to render, and p must fall inside the image. At scale 4, x =
    // 10.1 gives 40.4 and so device pixel 40, which spans canvas x 10 to 10.25.
    return image.pixelColor(int(std::floor(p.x() * scale)), int(std::floor(p.y() * scale)));
}

// Any colour above black counts, so a faint or partly covered pixel is lit too. Alpha plays no
// part, because render starts from opaque black.
bool lit(const QColor &color)
{
    return color.red() + color.green() + color.blue() > 0;
}

// Canvas x positions (whole units) whose pixel column on row y is lit.
QList<int> litColumns(const QImage &image, int width, qreal y, qreal scale)
{
    // Looks at one device column per unit, the one just right of x. Choose y clear of horizontal
    // lines, or the whole row would be lit.
    QList<int> columns;
    for (int x = 0; x < width; ++x) {
        if (lit(at(image, {qreal(x), y}, scale)))
            columns.append(x);
    }
    return columns;
}

// The limit itself is excluded: 520 ends at 480 and gives 13 values, while 521 adds 520 and gives
// 14.
QList<int> every40Below(int limit)
{
    QList<int> values;
    for (int v = 0; v < limit; v += 40)
        values.append(v);
    return values;
}

struct GridCase {
    int width;
    int lines;
};

class GridLines : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridLines, VerticalLinesEvery40UnitsButNotAtTheRightEdge)
{
    const GridCase c = GetParam();
    const qreal scale = 2;
    const QImage image = render(QSize(c.width * 2 + 20, 200), scale, [&](QPainter &painter) {
        GridPainter(QSizeF(c.width, 90)).paint(painter);
    });
    // The image is 10 units wider than the grid, so the scan runs past the right edge and would
    // find a line drawn on it. Row 20 lies midway between the horizontal lines at 0 and 40.
    const QList<int> columns = litColumns(image, c.width + 10, 20, scale);
    EXPECT_EQ(columns, every40Below(c.width));
    // Checks the count against a number worked out by hand, so a mistake in every40Below cannot
    // hide one in the painter.
    EXPECT_EQ(columns.size(), c.lines);
    // Horizontal lines at y = 0, 40, 80; none at the bottom edge.
    QList<int> rows;
    for (int y = 0; y < 95; ++y) {
        if (lit(at(image, {20.0, qreal(y)}, scale)))
            rows.append(y);
    }
    EXPECT_EQ(rows, (QList<int>{0, 40, 80}));
}

INSTANTIATE_TEST_SUITE_P(Widths, GridLines,
                         ::testing::Values(GridCase{500, 13}, GridCase{520, 13},
                                           GridCase{521, 14}));

TEST(GridPainter, LinesAreWhiteAtTenPercent)
{
    // At scale 4 the line at x = 40 covers device pixels 159 and 160 entirely.
    const QImage image = render(
        QSize(400, 400), 4, [](QPainter &painter) { GridPainter(QSizeF(90, 90)).paint(painter); });
    // Row 100 is canvas y 25, away from the horizontal lines, so a single line colours this pixel:
    // a tenth of 255 is about 26, or 0x1A. Column 170 is canvas x 42.5, in the gap.
    const QColor line = image.pixelColor(160, 100);
    EXPECT_NEAR(line.red(), 0x1A, 1);
    EXPECT_EQ(line.red(), line.blue());
    EXPECT_FALSE(lit(image.pixelColor(170, 100)));
}

TEST(GridPainter, DrawsEveryLineThatMeetsTheVisibleRectangle)
{
    const qreal scale = 2;
    const QImage image = render(QSize(1100, 200), scale, [](QPainter &painter) {
        // The visible rectangle spans x 199.9 to 280.1, so the lines at 200 and 280 are inside by
        // just 0.1, and a rounding slip would lose one. 160 and 320 are outside.
        GridPainter(QSizeF(500, 90)).paint(painter, QRectF(199.9, 10, 80.2, 20));
    });
    EXPECT_EQ(litColumns(image, 500, 20, scale), (QList<int>{200, 240, 280}));
}

TEST(GridPainter, RepaintsOnlyWhenTheSizeChanges)
{
    EXPECT_FALSE(GridPainter(QSizeF(500, 500)).shouldRepaint(GridPainter(QSizeF(500, 500))));
    EXPECT_TRUE(GridPainter(QSizeF(500, 540)).shouldRepaint(GridPainter(QSizeF(500, 500))));
}

TEST(ConnectionCurve, ControlPointsAndBezierPoints)
{
    const ConnectionCurve curve = ConnectionCurve::forNodes({100, 100}, {500, 300});
    // The curve leaves 200 right of and 75 below the first node's position, and arrives 75 below
    // the second's. The control points sit 120 right of the start and 120 left of the end, so here
    // they pass each other.
    EXPECT_EQ(curve.p0, QPointF(300, 175));
    EXPECT_EQ(curve.p1, QPointF(420, 175));
    EXPECT_EQ(curve.p2, QPointF(380, 375));
    EXPECT_EQ(curve.p3, QPointF(500, 375));
    EXPECT_EQ(curve.pointAt(0), curve.p0);
    EXPECT_EQ(curve.pointAt(1), curve.p3);
    // At t = 0.5 the Bézier weights are 1/8, 3/8, 3/8 and 1/8, which gives (400, 275) here.
    const QPointF midpoint = (curve.p0 + 3 * curve.p1 + 3 * curve.p2 + curve.p3) / 8;
    EXPECT_NEAR(curve.pointAt(0.5).x(), midpoint.x(), 1e-9);
    EXPECT_NEAR(curve.pointAt(0.5).y(), midpoint.y(), 1e-9);
}

TEST(ConnectionCurve, ArrowheadIsTheSameTriangleWhicheverWayTheCurveRuns)
{
    // One start lies left of the end and the other right of it. The tip is the end point, and the
    // other corners are 12 away at 30 degrees above and below the horizontal: 12 cos 30° = 10.392
    // and 12 sin 30° = 6.
    for (const QPointF start : {QPointF(0, 0), QPointF(900, 400)}) {
        const auto corners = ConnectionCurve::between(start, {300, 200}).arrowhead();
        EXPECT_EQ(corners[0], QPointF(300, 200));
        EXPECT_NEAR(corners[1].x(), 310.392, 1e-3);
        EXPECT_NEAR(corners[1].y(), 206, 1e-9);
        EXPECT_NEAR(corners[2].x(), 310.392, 1e-3);
        EXPECT_NEAR(corners[2].y(), 194, 1e-9);
    }
}

struct ConnectionCase {
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
    // characters GoogleTest accepts there.
    const char *name;
    QPointF start;
};

class ConnectionPixels : public ::testing::TestWithParam<ConnectionCase> {};

TEST_P(ConnectionPixels, CurveDotAndStrokedArrowhead)
{
    const QPointF end(150, 60);
    const qreal scale = 4;
    const QImage image = render(QSize(800, 600), scale, [&](QPainter &painter) {
        // Opaque red on black makes the red channel read directly as the alpha the painter
        // applied, so 180 and 77 below are alphas.
        ConnectionPainter(GetParam().start, end, QColor::fromRgba(0xFFFF0000)).paint(painter);
    });
    // The arrowhead's right edge runs from E + (10.392, -6) to E + (10.392, 6), 1.5 wide.
    EXPECT_NEAR(at(image, end + QPointF(10.2, 3), scale).red(), 180, 3);
    EXPECT_NEAR(at(image, end + QPointF(10.2, -3), scale).red(), 180, 3);
    // Stroked, not filled: the middle of the triangle stays dark, as does the space beyond it.
    EXPECT_FALSE(lit(at(image, end + QPointF(7, 0), scale)));
    // The edge's stroke ends at 10.392 + 0.75 = 11.142, short of 12.5.
    EXPECT_FALSE(lit(at(image, end + QPointF(12.5, 0), scale)));
    // The end dot, radius 4, below the curve's 3-unit line.
    EXPECT_NEAR(at(image, end + QPointF(-1, 3), scale).red(), 180, 3);
    // (-1, 3) is about 3.2 from the end, inside the dot but outside the curve's half width of 1.5;
    // (-1, 5) is about 5.1 away, outside both.
    EXPECT_FALSE(lit(at(image, end + QPointF(-1, 5), scale)));
    // The curve arrives horizontally from the left at alpha 77.
    EXPECT_NEAR(at(image, end + QPointF(-6, 0), scale).red(), 77, 3);
}

INSTANTIATE_TEST_SUITE_P(Directions, ConnectionPixels,
                         ::testing::Values(ConnectionCase{"forward", {20, 60}},
                                           ConnectionCase{"backwards", {180, 120}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ConnectionPainter, RepaintsWhenAnEndOrTheColourChanges)
{
    const ConnectionPainter base({0, 0}, {100, 100}, Qt::red);
    EXPECT_FALSE(base.shouldRepaint(ConnectionPainter({0, 0}, {100, 100}, Qt::red)));
    EXPECT_TRUE(base.shouldRepaint(ConnectionPainter({1, 0}, {100, 100}, Qt::red)));
    EXPECT_TRUE(base.shouldRepaint(ConnectionPainter({0, 0}, {100, 101}, Qt::red)));
    EXPECT_TRUE(base.shouldRepaint(ConnectionPainter({0, 0}, {100, 100}, Qt::blue)));
}

TEST(ConnectionPainter, BoundsHoldTheArrowhead)
{
    // The arrowhead reaches x = 110.392 and y = 106, outside the rectangle between the two end
    // points, so bounds spanning just those would fail.
    const ConnectionPainter painter({0, 0}, {100, 100}, Qt::red);
    const auto corners = painter.curve().arrowhead();
    for (const QPointF &corner : corners)
        EXPECT_TRUE(painter.bounds().contains(corner));
}

// color is 0xAARRGGBB, so its alpha carries through to the markers.
NodeModel nodeAt(const QString &id, QPointF position, quint32 color)
{
    NodeModel node;
    node.setId(id);
    node.setPosition(position);
    node.setColor(color);
    return node;
}

TEST(AnimatedMarkersPainter, MarkerAtHalfwaySitsOnTheCurvesMidpoint)
{
    const NodeModel from = nodeAt(QStringLiteral("a"), {0, 0}, 0x8000FF00);
    const NodeModel to = nodeAt(QStringLiteral("b"), {400, 900}, 0xFFFF0000);
    const QList<NodeModel> nodes{from, to};
    const NodeIndex index(nodes);
    // The dependent's drag position overrides its stored one: p3 = (400, 175).
    const QHash<QString, QPointF> positions{{to.id(), QPointF(400, 100)}};
    const QImage image = render(QSize(500, 300), 1, [&](QPainter &painter) {
        AnimatedMarkersPainter({{from.id(), to.id()}}, 0.5, nodes, index, positions).paint(painter);
    });
    // (p0 + 3 p1 + 3 p2 + p3) / 8 with p0 (200, 75), p1 (320, 75), p2 (280, 175), p3 (400, 175).
    const QColor centre = image.pixelColor(300, 125);
    // Green at 128 with no red shows that the marker takes the first node's colour, including its
    // alpha of 0x80.
    EXPECT_NEAR(centre.green(), 128, 2);
    EXPECT_EQ(centre.red(), 0);
    // Lit 4 pixels from the centre and dark at 8, which brackets the marker's radius.
    EXPECT_TRUE(lit(image.pixelColor(304, 125)));
    EXPECT_FALSE(lit(image.pixelColor(308, 125)));
    EXPECT_FALSE(lit(image.pixelColor(300, 133)));
}

TEST(AnimatedMarkersPainter, MarkersAtTheEndsAndNoneForAMissingNode)
{
    const NodeModel from = nodeAt(QStringLiteral("a"), {0, 0}, 0xFF00FF00);
    const NodeModel to = nodeAt(QStringLiteral("b"), {300, 100}, 0xFFFF0000);
    const QList<NodeModel> nodes{from, to};
    const NodeIndex index(nodes);
    EXPECT_EQ(AnimatedMarkersPainter::cubicBezierPoint({1, 2}, {3, 4}, {5, 6}, {7, 8}, 0),
              QPointF(1, 2));
    EXPECT_EQ(AnimatedMarkersPainter::cubicBezierPoint({1, 2}, {3, 4}, {5, 6}, {7, 8}, 1),
              QPointF(7, 8));

    const QImage start = render(QSize(400, 300), 1, [&](QPainter &painter) {
        AnimatedMarkersPainter({{from.id(), to.id()}}, 0, nodes, index, {}).paint(painter);
    });
    EXPECT_EQ(start.pixelColor(200, 75), QColor(0, 255, 0));
    const QImage end = render(QSize(400, 300), 1, [&](QPainter &painter) {
        AnimatedMarkersPainter({{from.id(), to.id()}}, 1, nodes, index, {}).paint(painter);
    });
    // Even on arrival at the second node the marker keeps the first node's green.
    EXPECT_EQ(end.pixelColor(300, 175), QColor(0, 255, 0));

    // Covers an unknown id on either side of a pair; the result must equal an untouched black
    // image.
    const QImage missing = render(QSize(400, 300), 1, [&](QPainter &painter) {
        AnimatedMarkersPainter(
            {{from.id(), QStringLiteral("gone")}, {QStringLiteral("gone"), to.id()}}, 0, nodes,
            index, {})
            .paint(painter);
    });
    EXPECT_EQ(missing, render(QSize(400, 300), 1, [](QPainter &) {}));
}

TEST(MarqueeSelectionPainter, FaintFillAndCyanOutline)
{
    const qreal scale = 4;
    const QImage image = render(QSize(400, 300), scale, [](QPainter &painter) {
        // The corners are given bottom right first, so the rectangle has negative width and
        // height, yet it must paint as x 10 to 60 and y 10 to 40.
        MarqueeSelectionPainter(QRectF(QPointF(60, 40), QPointF(10, 10))).paint(painter);
    });
    const QColor inside = at(image, {30, 25}, scale);
    EXPECT_EQ(inside.red(), 0);
    // The fill's alpha is 18, so on black green is 229 * 18 / 255, about 16, and blue is 18.
    EXPECT_NEAR(inside.green(), 0xE5 * 18 / 255, 1);
    EXPECT_NEAR(inside.blue(), 18, 1);
    // On the left edge: cyan at alpha 180 over the fill.
    const QColor edge = at(image, {10.1, 25}, scale);
    // The outline hides all but 75/255 of the fill's 18, adding about 5 to its own 180.
    EXPECT_NEAR(edge.blue(), 180 + 18 * 75 / 255, 3);
    EXPECT_FALSE(lit(at(image, {9, 25}, scale)));
    EXPECT_FALSE(lit(at(image, {61, 25}, scale)));
}

TEST(MarqueeSelectionPainter, ZeroWidthRectangleStillHasItsOutline)
{
    const qreal scale = 4;
    const QImage image = render(QSize(400, 300), scale, [](QPainter &painter) {
        MarqueeSelectionPainter(QRectF(QPointF(30, 10), QPointF(30, 40))).paint(painter);
    });
    // The two samples fall in device columns 120 and 119, on either side of the line at x = 30, so
    // the stroke must cover both.
    EXPECT_GT(at(image, {30, 25}, scale).blue(), 150);
    EXPECT_GT(at(image, {29.9, 25}, scale).blue(), 150);
}

TEST(MarqueeSelectionPainter, RepaintsWhenTheRectangleChanges)
{
    const MarqueeSelectionPainter base(QRectF(0, 0, 10, 10));
    EXPECT_FALSE(base.shouldRepaint(MarqueeSelectionPainter(QRectF(0, 0, 10, 10))));
    EXPECT_TRUE(base.shouldRepaint(MarqueeSelectionPainter(QRectF(0, 0, 10, 11))));
}

} // namespace
} // namespace nodara
