// The minimap's picture, checked on the pixels of small images: where dots land, which
// connections are drawn, and in what colours.
#include "canvas/mini_map_painter.h"

#include "model/link_model.h"
#include "model/node_model.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace nodara {
namespace {

constexpr QSizeF kArea(148, 148);
// Room around the drawing area, for what falls outside it.
constexpr int kBorder = 100;
constexpr quint32 kRed = 0xFFF44336;
constexpr quint32 kBlue = 0xFF2196F3;
// Above the frame's faint fill, below anything drawn on purpose.
constexpr int kLitAlpha = 20;

NodeModel node(const QString &id, QPointF position, quint32 color = kBlue,
               const QList<QString> &dependencies = {})
{
    NodeModel n;
    n.setId(id);
    n.setPosition(position);
    n.setColor(color);
    n.setDependencies(dependencies);
    return n;
}

// The picture on a transparent image with kBorder pixels around the drawing area.
QImage render(const QList<NodeModel> &nodes, const QList<LinkModel> &links, QSizeF canvas)
{
    QImage image(QSize(int(kArea.width()), int(kArea.height())) + QSize(2 * kBorder, 2 * kBorder),
                 QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(kBorder, kBorder);
    MiniMapPainter(nodes, links, canvas).paint(painter, kArea);
    painter.end();
    return image;
}

// The pixel that covers point p of the drawing area.
QColor at(const QImage &image, QPointF p)
{
    return image.pixelColor(int(p.x()) + kBorder, int(p.y()) + kBorder);
}

bool lit(const QImage &image, QPointF p)
{
    return at(image, p).alpha() > kLitAlpha;
}

TEST(MiniMapPainter, MapsTheCanvasOntoTheDrawingArea)
{
    const MiniMapPainter painter({}, {}, QSizeF(5000, 5000));
    EXPECT_EQ(painter.mapped({2500, 2500}, kArea), QPointF(74, 74));
    EXPECT_EQ(painter.mapped({0, 5000}, kArea), QPointF(0, 148));
    // Each axis on its own scale.
    EXPECT_EQ(MiniMapPainter({}, {}, QSizeF(10000, 2500)).mapped({5000, 625}, kArea),
              QPointF(74, 37));
}

TEST(MiniMapPainter, ANodeIsAHalfOpaqueDotOfRadiusThreeOnItsTopLeftCorner)
{
    const QImage image = render({node(QStringLiteral("a"), {2500, 2500}, kRed)}, {},
                                QSizeF(5000, 5000));
    const QColor centre = at(image, {74, 74});
    // The node's colour, a little tinted by the frame over it.
    const QColor red = QColor::fromRgba(kRed);
    EXPECT_NEAR(centre.red(), red.red(), 6);
    EXPECT_NEAR(centre.green(), red.green(), 6);
    EXPECT_NEAR(centre.blue(), red.blue(), 6);
    // 50 %, over the frame's 1 %.
    EXPECT_NEAR(centre.alpha(), 128, 3);
    EXPECT_TRUE(lit(image, {76, 74}));
    EXPECT_TRUE(lit(image, {74, 72}));
    // The radius is 3: two pixels further out is bare.
    EXPECT_FALSE(lit(image, {79, 74}));
    EXPECT_FALSE(lit(image, {74, 69}));
}

TEST(MiniMapPainter, TheFrameIsAFaintBlueGreyOverTheWholeArea)
{
    const QImage image = render({}, {}, QSizeF(5000, 5000));
    const QColor inside = at(image, {40, 100});
    EXPECT_EQ(inside.alpha(), 3);
    EXPECT_EQ(at(image, {146, 146}).alpha(), 3);
    // The stroke lies along the edges, half of it outside the area.
    EXPECT_GT(at(image, {0, 50}).alpha(), 3);
    EXPECT_GT(at(image, {-1, 50}).alpha(), 0);
    EXPECT_EQ(at(image, {-3, 50}).alpha(), 0);
    EXPECT_EQ(at(image, {150, 50}).alpha(), 0);
}

TEST(MiniMapPainter, DotsBeyondTheCanvasAreDrawnOutsideTheAreaWithoutTheirConnections)
{
    // A canvas made smaller than the map: the node at (1500, 500) of a 1000 canvas lies at
    // (222, 74), past the area's right edge.
    const QList<NodeModel> nodes = {
        node(QStringLiteral("a"), {1500, 500}),
        node(QStringLiteral("b"), {100, 100}, kBlue, {QStringLiteral("a")})};
    const QImage image = render(nodes, LinkModel::fromNodes(nodes), QSizeF(1000, 1000));
    EXPECT_GT(at(image, {222, 74}).alpha(), 100);
    // Inside the area only the other dot and the frame: the connection is left out.
    const QImage alone = render({nodes.at(1)}, {}, QSizeF(1000, 1000));
    EXPECT_EQ(image.copy(kBorder, kBorder, 148, 148), alone.copy(kBorder, kBorder, 148, 148));
}

struct ConnectionCase {
    const char *name;
    QList<NodeModel> nodes;
    QList<LinkModel> links;
    // The middle of the curve, when one is drawn, and its colour.
    std::optional<QPointF> middle;
    quint32 color;
};

void PrintTo(const ConnectionCase &c, std::ostream *out)
{
    *out << c.name;
}

class MiniMapConnections : public ::testing::TestWithParam<ConnectionCase> {};

// On a 1480 canvas ten canvas units make a pixel. A curve's middle is the middle of its ends,
// whatever its control points.
TEST_P(MiniMapConnections, RunFromTheFirstNodeOfEachIdInItsColourOrNotAtAll)
{
    const ConnectionCase &c = GetParam();
    const QSizeF canvas(1480, 1480);
    const QImage image = render(c.nodes, c.links, canvas);
    const QImage dotsOnly = render(c.nodes, {}, canvas);
    if (!c.middle) {
        EXPECT_EQ(image, dotsOnly);
        return;
    }
    EXPECT_NE(image, dotsOnly);
    const QColor middle = at(image, *c.middle);
    EXPECT_GT(middle.alpha(), kLitAlpha);
    const QColor expected = QColor::fromRgba(c.color);
    EXPECT_NEAR(middle.red(), expected.red(), 24);
    EXPECT_NEAR(middle.green(), expected.green(), 24);
    EXPECT_NEAR(middle.blue(), expected.blue(), 24);
}

const QString kA = QStringLiteral("a");
const QString kB = QStringLiteral("b");

INSTANTIATE_TEST_SUITE_P(
    Cases, MiniMapConnections,
    ::testing::Values(
        ConnectionCase{"in the from-node's colour",
                       {node(kA, {205, 305}, kRed), node(kB, {1205, 1105}, kBlue, {kA})},
                       {{kA, kB}},
                       QPointF(70.5, 70.5),
                       kRed},
        ConnectionCase{"the first node of a repeated id",
                       {node(kA, {205, 305}, kRed), node(kB, {1205, 1105}, kBlue, {kA}),
                        node(kA, {1400, 200}, kBlue)},
                       {{kA, kB}},
                       QPointF(70.5, 70.5),
                       kRed},
        ConnectionCase{"a dependency on a missing id",
                       {node(kA, {200, 300}, kRed, {QStringLiteral("ghost")})},
                       {{QStringLiteral("ghost"), kA}},
                       std::nullopt,
                       0},
        ConnectionCase{"an end on the area's edge still counts",
                       {node(kA, {0, 0}, kRed), node(kB, {1470, 1470}, kBlue)},
                       {{kA, kB}},
                       QPointF(73.5, 73.5),
                       kRed},
        ConnectionCase{"an end past the edge",
                       {node(kA, {200, 300}, kRed), node(kB, {1490, 700}, kBlue)},
                       {{kA, kB}},
                       std::nullopt,
                       0},
        ConnectionCase{"an end above the area",
                       {node(kA, {200, -10}, kRed), node(kB, {900, 700}, kBlue)},
                       {{kA, kB}},
                       std::nullopt,
                       0}));

TEST(MiniMapPainter, RepaintsOnlyForOtherInputs)
{
    const QList<NodeModel> nodes = {node(kA, {1, 2}), node(kB, {3, 4}, kRed, {kA})};
    const QList<LinkModel> links = LinkModel::fromNodes(nodes);
    const MiniMapPainter painter(nodes, links, QSizeF(5000, 5000));
    EXPECT_FALSE(MiniMapPainter(nodes, links, QSizeF(5000, 5000)).shouldRepaint(painter));
    QList<NodeModel> moved = nodes;
    moved[0].setPosition({10, 2});
    EXPECT_TRUE(MiniMapPainter(moved, links, QSizeF(5000, 5000)).shouldRepaint(painter));
    EXPECT_TRUE(MiniMapPainter(nodes, {}, QSizeF(5000, 5000)).shouldRepaint(painter));
    EXPECT_TRUE(MiniMapPainter(nodes, links, QSizeF(5000, 4999.5)).shouldRepaint(painter));
}

} // namespace
} // namespace nodara
