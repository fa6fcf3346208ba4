// The minimap's picture, checked on the pixels of small images: where dots land, which
// connections are drawn, and in what colours.
#include "render/mini_map_painter.h"

#include "model/link_model.h"
#include "model/node_model.h"
#include "render/canvas_pens.h"

#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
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

QImage blank(qreal devicePixelRatio = 1)
{
    const QSize size =
        QSize(int(kArea.width()), int(kArea.height())) + QSize(2 * kBorder, 2 * kBorder);
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

// The connections as the canvas pairs them.
QList<NodeIndex::LinkEnds> endsOf(const QList<NodeModel> &nodes, const QList<LinkModel> &links)
{
    return NodeIndex(nodes).linkEnds(links);
}

// The picture on a transparent image with kBorder pixels around the drawing area.
QImage render(const QList<NodeModel> &nodes, const QList<LinkModel> &links, QSizeF canvas,
              qreal devicePixelRatio = 1)
{
    QImage image = blank(devicePixelRatio);
    MiniMapPainter(nodes, endsOf(nodes, links), canvas)
        .draw(image, QRectF(QPointF(kBorder, kBorder), kArea));
    return image;
}

// The same picture the plain way, one QPainter item each: what the direct drawing must match.
QImage reference(const QList<NodeModel> &nodes, const QList<LinkModel> &links, QSizeF canvas,
                 qreal devicePixelRatio = 1)
{
    QImage image = blank(devicePixelRatio);
    QPainter painter(&image);
    CanvasPens::prepare(painter);
    painter.translate(kBorder, kBorder);
    const MiniMapPainter picture(nodes, endsOf(nodes, links), canvas);
    const auto inside = [](QPointF p) {
        return p.x() >= 0 && p.x() <= kArea.width() && p.y() >= 0 && p.y() <= kArea.height();
    };
    for (const LinkModel &link : links) {
        const auto first = [&](const QString &id) {
            return std::find_if(nodes.begin(), nodes.end(),
                                [&](const NodeModel &n) { return n.id() == id; });
        };
        const auto from = first(link.fromNodeId), to = first(link.toNodeId);
        if (from == nodes.end() || to == nodes.end())
            continue;
        const QPointF a = picture.mapped(from->position(), kArea);
        const QPointF b = picture.mapped(to->position(), kArea);
        if (!inside(a) || !inside(b))
            continue;
        const double middle = (a.x() + b.x()) / 2;
        QPainterPath curve(a);
        curve.cubicTo(QPointF(middle, a.y()), QPointF(middle, b.y()), b);
        painter.strokePath(curve, CanvasPens::pen(CanvasPens::withAlpha(from->color(), 230), 0.3));
    }
    painter.setPen(Qt::NoPen);
    for (const NodeModel &n : nodes) {
        painter.setBrush(CanvasPens::withAlpha(n.color(), 128));
        painter.drawEllipse(picture.mapped(n.position(), kArea), 3, 3);
    }
    MiniMapPainter::paintFrame(painter, kArea);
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
    const QImage image =
        render({node(QStringLiteral("a"), {2500, 2500}, kRed)}, {}, QSizeF(5000, 5000));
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
    const MiniMapPainter painter(nodes, endsOf(nodes, links), QSizeF(5000, 5000));
    EXPECT_FALSE(
        MiniMapPainter(nodes, endsOf(nodes, links), QSizeF(5000, 5000)).shouldRepaint(painter));
    QList<NodeModel> moved = nodes;
    moved[0].setPosition({10, 2});
    EXPECT_TRUE(
        MiniMapPainter(moved, endsOf(moved, links), QSizeF(5000, 5000)).shouldRepaint(painter));
    EXPECT_TRUE(
        MiniMapPainter(nodes, endsOf(nodes, {}), QSizeF(5000, 5000)).shouldRepaint(painter));
    EXPECT_TRUE(
        MiniMapPainter(nodes, endsOf(nodes, links), QSizeF(5000, 4999.5)).shouldRepaint(painter));
}

struct Difference {
    // The largest difference of a channel between two pixels, and between the means of the
    // 3 × 3 pixels around two pixels (a line drawn a fraction of a pixel aside moves its ink
    // to the neighbours).
    int worst = 0;
    int worstAround = 0;
    // All the alpha of one image over all the alpha of the other.
    double inkRatio = 0;
};

Difference compare(const QImage &a, const QImage &b)
{
    Difference difference;
    const auto channel = [](const QImage &image, int x, int y, int shift) {
        return int((image.pixel(x, y) >> shift) & 0xFF);
    };
    qint64 inkA = 0, inkB = 0;
    for (int y = 1; y + 1 < a.height(); ++y) {
        for (int x = 1; x + 1 < a.width(); ++x) {
            inkA += qAlpha(a.pixel(x, y));
            inkB += qAlpha(b.pixel(x, y));
            for (const int shift : {0, 8, 16, 24}) {
                difference.worst = std::max(
                    difference.worst, std::abs(channel(a, x, y, shift) - channel(b, x, y, shift)));
                int around = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx)
                        around +=
                            channel(a, x + dx, y + dy, shift) - channel(b, x + dx, y + dy, shift);
                }
                difference.worstAround = std::max(difference.worstAround, std::abs(around) / 9);
            }
        }
    }
    difference.inkRatio = double(inkA) / double(inkB);
    return difference;
}

// A few hundred random nodes, some beyond the canvas, chained to earlier ones (and to missing
// ids): the direct drawing against the plain one, at one and two device pixels per pixel. Dots
// match nearly pixel for pixel; a connection's thin line may lie a fraction of a pixel aside.
TEST(MiniMapPainter, MatchesThePlainDrawingOnARandomMap)
{
    QRandomGenerator random(20261215);
    const QList<quint32> palette = {kRed, kBlue, 0xFF4CAF50, 0xFFFFEB3B, 0xFF9C27B0};
    QList<NodeModel> nodes;
    for (int i = 0; i < 400; ++i) {
        QList<QString> dependencies;
        for (int k = 0; k < 2 && i > 0; ++k)
            dependencies.append(QString::number(random.bounded(i)));
        if (i % 50 == 7)
            dependencies.append(QStringLiteral("ghost"));
        nodes.append(node(QString::number(i),
                          QPointF(random.bounded(-300, 5300), random.bounded(-300, 5300)),
                          palette.at(random.bounded(int(palette.size()))), dependencies));
    }
    const QList<LinkModel> links = LinkModel::fromNodes(nodes);
    const QSizeF canvas(5000, 5000);
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const Difference dots =
            compare(render(nodes, {}, canvas, ratio), reference(nodes, {}, canvas, ratio));
        EXPECT_LE(dots.worst, 40);
        EXPECT_LE(dots.worstAround, 14);
        EXPECT_NEAR(dots.inkRatio, 1, 0.01);
        const Difference all =
            compare(render(nodes, links, canvas, ratio), reference(nodes, links, canvas, ratio));
        EXPECT_LE(all.worstAround, 48);
        EXPECT_NEAR(all.inkRatio, 1, 0.06);
    }
}

} // namespace
} // namespace nodara
