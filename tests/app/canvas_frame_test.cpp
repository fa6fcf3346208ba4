// How the canvas paints its frames: the pixel rasterizer against QPainter's own drawing, the
// visible stretches of a connection, the backdrop blur, the kept base layer, what the editor's
// inputs redraw, and the paint thread.
#include "canvas/canvas_area.h"
#include "canvas/canvas_controller.h"
#include "canvas/node_selection.h"
#include "canvas/paint_thread.h"
#include "canvas/viewport_holder.h"
#include "render/backdrop_blur.h"
#include "render/connection_curve.h"
#include "render/connection_painter.h"
#include "render/node_card.h"
#include "render/overview_rasterizer.h"
#include "rules/viewport_transform.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThreadPool>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace nodara {
namespace {

const QRgb kBackground = 0xFF0F1013;

QImage frame(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(kBackground);
    return image;
}

QTransform scaled(qreal scale)
{
    return QTransform::fromScale(scale, scale);
}

// How much colour the drawing added over the background, summed over the image.
double ink(const QImage &image)
{
    double total = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            total += std::abs(qRed(p) - qRed(kBackground)) +
                     std::abs(qGreen(p) - qGreen(kBackground)) +
                     std::abs(qBlue(p) - qBlue(kBackground));
        }
    }
    return total;
}

// Whether a pixel holds a visible amount of the drawing (faint anti-aliasing tails do not).
bool inked(const QImage &image, QPoint p)
{
    const QRgb c = image.pixel(p);
    return std::abs(qRed(c) - qRed(kBackground)) + std::abs(qGreen(c) - qGreen(kBackground)) +
               std::abs(qBlue(c) - qBlue(kBackground)) >
           8;
}

// Inked pixels of `image` that are further than `slack` pixels from any pixel changed in
// `reference`.
int strayPixels(const QImage &image, const QImage &reference, int slack)
{
    int stray = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!inked(image, {x, y}))
                continue;
            bool near = false;
            for (int dy = -slack; dy <= slack && !near; ++dy) {
                for (int dx = -slack; dx <= slack && !near; ++dx) {
                    const QPoint q(x + dx, y + dy);
                    near = reference.rect().contains(q) && reference.pixel(q) != kBackground;
                }
            }
            stray += near ? 0 : 1;
        }
    }
    return stray;
}

struct StrokeCase {
    const char *name;
    QPointF start;
    QPointF end;
    qreal scale;
};

class RasterizedConnection : public ::testing::TestWithParam<StrokeCase> {};

// The rasterizer's curve lies where QPainter's does and carries the same amount of colour.
TEST_P(RasterizedConnection, MatchesQPaintersStroke)
{
    const StrokeCase c = GetParam();
    const ConnectionPainter connection(c.start, c.end, QColor::fromRgba(0xFF2196F3));
    const QSize size(400, 300);

    QImage painted = frame(size);
    {
        QPainter painter(&painted);
        painter.setTransform(scaled(c.scale));
        connection.paintCurve(painter);
    }
    QImage rasterized = frame(size);
    OverviewRasterizer rasterizer(rasterized, scaled(c.scale), rasterized.rect());
    connection.paintCurve(rasterizer);

    const double expected = ink(painted);
    ASSERT_GT(expected, 0);
    // Below a pixel QPainter itself draws an approximation (a hairline whose alpha carries the
    // width), so the two agree less closely there.
    const double tolerance = ConnectionPainter::isHairline(c.scale) ? 0.25 : 0.1;
    EXPECT_NEAR(ink(rasterized) / expected, 1.0, tolerance);
    // Straight pieces of a few pixels stand in for the curve: within two pixels of each other.
    EXPECT_EQ(strayPixels(rasterized, painted, 2), 0);
    EXPECT_EQ(strayPixels(painted, rasterized, 2), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RasterizedConnection,
                         ::testing::Values(StrokeCase{"level", {20, 100}, {350, 100}, 1.0},
                                           StrokeCase{"falling", {20, 20}, {300, 280}, 1.0},
                                           StrokeCase{"steep", {150, 10}, {200, 290}, 1.0},
                                           StrokeCase{"backwards", {300, 50}, {80, 250}, 1.0},
                                           StrokeCase{"zoomedIn", {10, 20}, {150, 120}, 2.0},
                                           StrokeCase{
                                               "thinnerThanAPixel", {100, 100}, {1800, 1300}, 0.2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(OverviewRasterizer, DrawsNothingOutsideItsClip)
{
    QImage image = frame({200, 200});
    const QRect clip(50, 50, 100, 100);
    OverviewRasterizer rasterizer(image, QTransform(), clip);
    rasterizer.stroke(ConnectionCurve::between({0, 20}, {200, 180}), 0xFFFFFFFF, 3);
    rasterizer.box(QRectF(0, 0, 200, 200), 0xFFFFFFFF, QPainter::CompositionMode_Darken, 0xFFFFFFFF,
                   3);
    bool drewInside = false;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool changed = image.pixel(x, y) != kBackground;
            if (!clip.contains(x, y)) {
                ASSERT_FALSE(changed) << x << "," << y;
            }
            drewInside = drewInside || changed;
        }
    }
    EXPECT_TRUE(drewInside);
}

// A tiny card: its fill blends as QPainter's darken and multiply do, inside its box only.
TEST(OverviewRasterizer, BoxBlendsItsFillLikeQPainter)
{
    const QRgb background = 0xFF406080;
    for (const auto &[mode, fill] :
         {std::pair{QPainter::CompositionMode_Darken, QRgb(0x0A2196F3)},
          std::pair{QPainter::CompositionMode_Multiply, QRgb(0x32000000)}}) {
        QImage expected(10, 10, QImage::Format_RGB32);
        expected.fill(background);
        {
            QPainter painter(&expected);
            painter.setCompositionMode(mode);
            painter.fillRect(QRect(0, 0, 10, 10), QColor::fromRgba(fill));
        }
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(background);
        OverviewRasterizer rasterizer(image, scaled(0.05), image.rect());
        // 200 x 160 canvas units at 0.05: pixels 5..14 by 5..12; a border of no width.
        rasterizer.box(QRectF(100, 100, 200, 160), fill, mode, 0xFFFFFFFF, 0);
        const QRgb want = expected.pixel(5, 5);
        const QRgb got = image.pixel(9, 9);
        EXPECT_NEAR(qRed(got), qRed(want), 1);
        EXPECT_NEAR(qGreen(got), qGreen(want), 1);
        EXPECT_NEAR(qBlue(got), qBlue(want), 1);
        EXPECT_EQ(image.pixel(4, 9), background);
        EXPECT_EQ(image.pixel(9, 13), background);
    }
}

TEST(ConnectionCurve, ASectionIsThePartOfTheSameCurve)
{
    const ConnectionCurve curve = ConnectionCurve::between({100, 75}, {900, 600});
    for (const auto &[t0, t1] :
         {std::pair{0.0, 1.0}, std::pair{0.0, 0.4}, std::pair{0.25, 0.75}, std::pair{0.6, 1.0}}) {
        const ConnectionCurve piece = curve.section(t0, t1);
        for (const double u : {0.0, 0.3, 0.5, 1.0}) {
            const QPointF want = curve.pointAt(t0 + (t1 - t0) * u);
            const QPointF got = piece.pointAt(u);
            EXPECT_NEAR(got.x(), want.x(), 1e-9) << t0 << ".." << t1 << " at " << u;
            EXPECT_NEAR(got.y(), want.y(), 1e-9) << t0 << ".." << t1 << " at " << u;
        }
    }
}

// The spans hold every point of the curve near the rectangle and leave most of a long curve
// that only crosses it.
TEST(ConnectionCurve, SpansNearARectangleHoldEveryPointNearIt)
{
    const ConnectionCurve curve = ConnectionCurve::between({0, 0}, {20000, 12000});
    const QRectF view(9000, 5500, 1920, 1080);
    const auto spans = curve.spansNear(view, 3);
    ASSERT_FALSE(spans.isEmpty());
    double covered = 0;
    for (const auto &[t0, t1] : spans)
        covered += t1 - t0;
    EXPECT_LT(covered, 0.2);
    for (int i = 0; i <= 10000; ++i) {
        const double t = i / 10000.0;
        if (!view.adjusted(-3, -3, 3, 3).contains(curve.pointAt(t)))
            continue;
        const bool inSpan = std::any_of(spans.cbegin(), spans.cend(), [t](const auto &span) {
            return span.first <= t && t <= span.second;
        });
        ASSERT_TRUE(inSpan) << "t = " << t;
    }
    EXPECT_TRUE(curve.spansNear(QRectF(0, 9000, 100, 100), 3).isEmpty());
    // A level curve has bounds of no height and is still found.
    EXPECT_FALSE(ConnectionCurve::between({0, 100}, {5000, 100})
                     .spansNear(QRectF(2000, 90, 50, 50), 3)
                     .isEmpty());
}

TEST(BackdropBlur, SpreadsASharpEdgeIntoARamp)
{
    QImage image(40, 1, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 40; ++x)
        image.setPixel(x, 0, x < 20 ? 0xFF000000 : 0xFFFFFFFF);
    BackdropBlur::blur(image, 5);
    EXPECT_EQ(qRed(image.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(image.pixel(39, 0)), 255);
    EXPECT_NEAR(qRed(image.pixel(19, 0)), 128, 25);
    for (int x = 1; x < 40; ++x)
        EXPECT_LE(qRed(image.pixel(x - 1, 0)), qRed(image.pixel(x, 0)));
    EXPECT_GT(qRed(image.pixel(16, 0)), 0);
    EXPECT_LT(qRed(image.pixel(23, 0)), 255);
}

// With the blur effect on, a line behind a card is smeared inside the card's rounded clip and
// untouched outside it.
TEST(BackdropBlur, BlursWhatLiesBehindACardOnlyWithTheEffectOn)
{
    NodeModel node;
    node.setId(QStringLiteral("n"));
    node.setTitle(QStringLiteral("Card"));
    node.setColor(0xFF2196F3);
    const auto render = [&](bool blur) {
        QImage image = frame({300, 300});
        QPainter painter(&image);
        painter.fillRect(QRectF(100, 0, 2, 300), Qt::white);
        NodeCard card(node, {20, 20});
        card.update(node, {node}, NodeIndex({node}), {20, 20}, false, blur);
        card.paint(painter);
        return image;
    };
    const QImage sharp = render(false);
    const QImage blurred = render(true);
    // Inside the card, beside the line: dark without the blur, lit by it with the blur.
    EXPECT_LT(qRed(blurred.pixel(100, 60)), qRed(sharp.pixel(100, 60)));
    EXPECT_GT(qRed(blurred.pixel(104, 60)), qRed(sharp.pixel(104, 60)));
    // Above the card the line stays sharp.
    EXPECT_EQ(blurred.pixel(100, 5), sharp.pixel(100, 5));
    EXPECT_EQ(blurred.pixel(104, 5), sharp.pixel(104, 5));
}

// A map large enough to keep a base layer: nodes on a grid 300 apart, each depending on its
// left neighbour, the first of each row on the last of the row above. (No two connections end
// at the same node: while a node is dragged its connections are drawn over the others, and
// where two translucent ends overlap that order shows.)
class CanvasBaseLayer : public ::testing::Test {
protected:
    static constexpr int kColumns = 30;
    static constexpr int kRows = 20;
    static constexpr QSize kView{640, 400};

    CanvasBaseLayer()
    {
        QList<NodeModel> nodes;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                NodeModel node;
                node.setId(QStringLiteral("%1-%2").arg(row).arg(column));
                node.setTitle(node.id());
                node.setPosition(QPointF(100 + column * 300, 100 + row * 300));
                node.setColor(column % 2 ? 0xFF2196F3 : 0xFFFF5722);
                if (column > 0)
                    node.setDependencies({QStringLiteral("%1-%2").arg(row).arg(column - 1)});
                else if (row > 0)
                    node.setDependencies({QStringLiteral("%1-%2").arg(row - 1).arg(kColumns - 1)});
                nodes.append(node);
            }
        }
        m_area.resize(kView);
        m_area.controller()->setViewSize(kView);
        m_area.controller()->setWindowSize(kView);
        m_area.controller()->setDragThreshold(4);
        m_area.setCanvasSize({10000, 7000});
        m_area.setNodes(nodes);
    }

    void look(double scale, QPointF translation)
    {
        m_viewport.setValue(
            ViewportTransform::fromScaleAndTranslation(scale, translation.x(), translation.y()));
    }

    // The frame painted whole, nothing kept.
    QImage wholeFrame()
    {
        QImage image(kView, QImage::Format_RGB32);
        PaintThread::run([&] {
            QPainter painter(&image);
            m_area.paintCanvas(painter, QSizeF(kView));
        });
        return image;
    }

    // The frame the widget shows once a base layer drawn in the background is in.
    QImage settledFrame()
    {
        QImage frame = m_area.renderFrame(kView, 1.0);
        while (m_area.isDrawingBase()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            frame = m_area.renderFrame(kView, 1.0);
        }
        return frame;
    }

    // Pixels whose channels differ by more than 2.
    static int differences(const QImage &a, const QImage &b)
    {
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
                    std::abs(qBlue(p) - qBlue(q)) > 2)
                    ++count;
            }
        }
        return count;
    }

    ViewportHolder m_viewport;
    NodeSelection m_selection;
    CanvasArea m_area{&m_viewport, &m_selection};
};

// Pans copy the kept base layer; what shows is what painting the whole frame shows.
TEST_F(CanvasBaseLayer, APannedFrameMatchesTheWholeFrame)
{
    for (const double scale : {1.0, 0.3, 0.1}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        look(scale, {-700 * scale, -500 * scale});
        (void)m_area.renderFrame(kView, 1.0);
        look(scale, QPointF(-700 * scale + 37.4, -500 * scale - 11.2));
        const QImage settled = settledFrame();
        EXPECT_EQ(differences(settled, wholeFrame()), 0);
        // Within the margin drawn around the view, a pan only copies.
        look(scale, QPointF(-700 * scale + 37.4 + 60, -500 * scale - 11.2 - 40));
        (void)m_area.renderFrame(kView, 1.0);
        EXPECT_FALSE(m_area.isDrawingBase());
        EXPECT_EQ(differences(m_area.renderFrame(kView, 1.0), wholeFrame()), 0);
    }
}

// Comment boxes: at the smallest scales the base layer holds them (under the cards), but the
// one being dragged, which is drawn over it. What shows is what painting the whole frame shows.
TEST_F(CanvasBaseLayer, CommentBoxesShowAsInTheWholeFrame)
{
    // In the gaps between the cards, so a press on a box's text finds no card.
    QList<CommentBoxModel> boxes;
    for (int i = 0; i < 11; ++i) {
        for (int j = 0; j < 8; ++j) {
            CommentBoxModel box;
            box.id = QStringLiteral("b%1-%2").arg(i).arg(j);
            box.text = QStringLiteral("Note %1").arg(i * 8 + j);
            box.position = QPointF(310 + 900 * i, 260 + 900 * j);
            box.size = QSizeF(240, 130);
            boxes.append(box);
        }
    }
    m_area.setCommentBoxes(boxes);
    for (const double scale : {1.0, 0.3, 0.1}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        look(scale, {-200 * scale, -150 * scale});
        (void)settledFrame();
        look(scale, QPointF(-200 * scale + 37.4, -150 * scale - 11.2));
        EXPECT_EQ(differences(settledFrame(), wholeFrame()), 0);
    }

    // A box dragged at 10 %: it leaves the base layer while it moves.
    CanvasController &controller = *m_area.controller();
    const QImage before = settledFrame();
    const QPointF grab = m_viewport.value().mapToView(boxes.at(9).position + QPointF(40, 20));
    controller.pointerDown({grab, Qt::LeftButton, 0});
    controller.pointerMove({grab + QPointF(20, 0), Qt::LeftButton, 16});
    controller.pointerMove({grab + QPointF(35, 12), Qt::LeftButton, 32});
    ASSERT_TRUE(controller.isMovingCommentBox());
    const QImage dragged = settledFrame();
    EXPECT_EQ(differences(dragged, wholeFrame()), 0);
    EXPECT_GT(differences(dragged, before), 0);
    controller.pointerUp({grab + QPointF(35, 12), Qt::NoButton, 48});

    // A changed record reaches a kept base layer.
    const QImage unchanged = settledFrame();
    boxes[10].position += QPointF(300, 100);
    m_area.setCommentBoxes(boxes);
    const QImage changed = settledFrame();
    EXPECT_EQ(differences(changed, wholeFrame()), 0);
    EXPECT_GT(differences(changed, unchanged), 0);
}

// A dragged node's connections are drawn over the base layer as it moves, and not left behind
// in it.
TEST_F(CanvasBaseLayer, ADraggedNodeTakesItsConnectionsAlong)
{
    look(1, {-700, -500});
    (void)m_area.renderFrame(kView, 1.0);
    CanvasController &controller = *m_area.controller();
    // Node 2-3 sits at (1000, 700): (300, 200) in the view.
    controller.pointerDown({{320, 220}, Qt::LeftButton, 0});
    controller.pointerMove({{360, 220}, Qt::LeftButton, 16});
    ASSERT_TRUE(controller.isDraggingNode());
    (void)settledFrame();
    controller.pointerMove({{420, 260}, Qt::LeftButton, 32});
    const QImage dragged = settledFrame();
    EXPECT_EQ(differences(dragged, wholeFrame()), 0);
    controller.pointerUp({{420, 260}, Qt::NoButton, 48});
}

// The editor gives the canvas all its inputs again at every rebuild (a tool switch, the minimap
// flag). A value equal to the one held draws nothing: no paint, no signal, and the kept base
// layer stays; a new value redraws what shows it.
struct SetterCase {
    const char *name;
    // Gives the area the value it holds, as a new object where the value has one.
    std::function<void(CanvasArea &)> same;
    std::function<void(CanvasArea &)> changed;
    enum Redraw {
        // A new base layer, then the frame.
        base,
        // The frame over the kept base layer (cards, markers), or the whole frame.
        frame,
        // Nothing shows it (the cursor, the markers' speed while they are off).
        none
    } redraw;
    // Whether the area holds the new value, for those that draw nothing.
    std::function<bool(CanvasArea &)> holdsNew = nullptr;
};

void PrintTo(const SetterCase &c, std::ostream *out)
{
    *out << c.name;
}

QList<NodeModel> withMovedNode(QList<NodeModel> nodes)
{
    nodes[0].setPosition(nodes[0].position() + QPointF(40, 0));
    return nodes;
}

const QList<CommentBoxModel> kBoxes = {{QStringLiteral("1"), QStringLiteral("Note"), {820, 620}}};

class CanvasSetters : public CanvasBaseLayer, public ::testing::WithParamInterface<SetterCase> {
protected:
    // Counts the paint events the area receives.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    };

    CanvasSetters()
    {
        m_area.setCommentBoxes(kBoxes);
        look(1, {-700, -500});
        m_area.show();
        m_area.installEventFilter(&m_counter);
        QObject::connect(m_area.controller(), &CanvasController::changed, m_area.controller(),
                         [this] { ++m_signals; });
        QObject::connect(m_area.controller(), &CanvasController::cursorChanged, m_area.controller(),
                         [this] { ++m_signals; });
    }

    // Delivers the posted paint requests, and a base layer drawn in the background with them.
    void settle()
    {
        do {
            QCoreApplication::processEvents();
        } while (m_area.isDrawingBase());
        QCoreApplication::processEvents();
    }

    PaintCounter m_counter;
    int m_signals = 0;
};

TEST_P(CanvasSetters, AnUnchangedValueKeepsTheBaseLayerANewOneRedraws)
{
    const SetterCase &c = GetParam();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_area));
    settle();
    ASSERT_GT(m_counter.paints, 0);
    ASSERT_GT(m_area.baseLayersDrawn(), 0);
    const int drawn = m_area.baseLayersDrawn();
    m_counter.paints = 0;
    m_signals = 0;

    c.same(m_area);
    settle();
    EXPECT_EQ(m_counter.paints, 0);
    EXPECT_EQ(m_signals, 0);
    (void)m_area.renderFrame(kView, 1.0);
    EXPECT_EQ(m_area.baseLayersDrawn(), drawn);
    EXPECT_FALSE(m_area.isDrawingBase());

    c.changed(m_area);
    settle();
    switch (c.redraw) {
    case SetterCase::base:
        EXPECT_GT(m_counter.paints, 0);
        EXPECT_GT(m_area.baseLayersDrawn(), drawn);
        break;
    case SetterCase::frame:
        EXPECT_GT(m_counter.paints, 0);
        EXPECT_EQ(m_area.baseLayersDrawn(), drawn);
        break;
    case SetterCase::none:
        EXPECT_EQ(m_counter.paints, 0);
        EXPECT_EQ(m_area.baseLayersDrawn(), drawn);
        ASSERT_TRUE(c.holdsNew);
        EXPECT_TRUE(c.holdsNew(m_area));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CanvasSetters,
    ::testing::Values(
        SetterCase{"nodesTheListHeld", [](CanvasArea &a) { a.setNodes(a.controller()->nodes()); },
                   [](CanvasArea &a) { a.setNodes(withMovedNode(a.controller()->nodes())); },
                   SetterCase::base},
        SetterCase{"nodesAnEqualList",
                   [](CanvasArea &a) {
                       QList<NodeModel> copy = a.controller()->nodes();
                       copy.detach();
                       a.setNodes(copy);
                   },
                   [](CanvasArea &a) { a.setNodes(withMovedNode(a.controller()->nodes())); },
                   SetterCase::base},
        SetterCase{"commentBoxes",
                   [](CanvasArea &a) {
                       QList<CommentBoxModel> copy = kBoxes;
                       copy.detach();
                       a.setCommentBoxes(copy);
                   },
                   [](CanvasArea &a) {
                       QList<CommentBoxModel> moved = kBoxes;
                       moved[0].position += QPointF(10, 10);
                       a.setCommentBoxes(moved);
                   },
                   SetterCase::frame},
        SetterCase{"canvasSize",
                   [](CanvasArea &a) {
                       a.setCanvasSize({10000, 7000});
                   },
                   [](CanvasArea &a) {
                       a.setCanvasSize({10000, 8000});
                   },
                   SetterCase::base},
        SetterCase{"toolMode", [](CanvasArea &a) { a.setToolMode(CanvasToolMode::select); },
                   [](CanvasArea &a) { a.setToolMode(CanvasToolMode::pan); }, SetterCase::none,
                   [](CanvasArea &a) { return a.controller()->toolMode() == CanvasToolMode::pan; }},
        SetterCase{"showGrid", [](CanvasArea &a) { a.setShowGrid(true); },
                   [](CanvasArea &a) { a.setShowGrid(false); }, SetterCase::base},
        SetterCase{"animation", [](CanvasArea &a) { a.setAnimation(false); },
                   [](CanvasArea &a) { a.setAnimation(true); }, SetterCase::frame},
        SetterCase{"animationSpeed", [](CanvasArea &a) { a.setAnimationSpeed(3.0); },
                   [](CanvasArea &a) { a.setAnimationSpeed(5.0); }, SetterCase::none,
                   [](CanvasArea &a) { return a.controller()->animationSpeed() == 5.0; }},
        SetterCase{"canvasColor", [](CanvasArea &a) { a.setCanvasColor(QColor(15, 16, 19)); },
                   [](CanvasArea &a) { a.setCanvasColor(QColor(40, 16, 19)); }, SetterCase::base},
        SetterCase{"blurEffect", [](CanvasArea &a) { a.setBlurEffect(false); },
                   [](CanvasArea &a) { a.setBlurEffect(true); }, SetterCase::frame},
        SetterCase{"culling", [](CanvasArea &a) { a.setCullingEnabled(true); },
                   [](CanvasArea &a) { a.setCullingEnabled(false); }, SetterCase::frame}),
    [](const ::testing::TestParamInfo<SetterCase> &info) { return std::string(info.param.name); });

// A card keeps an image of its face (border and content) for the scale and sub-pixel offset it
// was drawn at; drawn again it looks as drawn afresh, moved by whole pixels it moves, and a
// change of its look draws it anew.
TEST(NodeCardFace, LooksAsDrawnAfresh)
{
    NodeModel node;
    node.setId(QStringLiteral("n"));
    node.setTitle(QStringLiteral("Kept face"));
    node.setBody(QStringLiteral("A body of two words"));
    node.setColor(0xFFFF5722);
    const auto render = [&](NodeCard &card, QPointF shift) {
        QImage image(QSize(300, 260), QImage::Format_RGB32);
        image.fill(kBackground);
        QPainter painter(&image);
        painter.translate(shift);
        card.paint(painter);
        return image;
    };
    const auto fresh = [&](bool selected, QPointF shift) {
        NodeCard card(node, {10, 10});
        card.update(node, {node}, NodeIndex({node}), {10, 10}, selected, false);
        return render(card, shift);
    };
    NodeCard card(node, {10, 10});
    card.update(node, {node}, NodeIndex({node}), {10, 10}, false, false);
    (void)render(card, {0.25, 0.5});
    ASSERT_TRUE(card.hasFace());
    EXPECT_EQ(render(card, {0.25, 0.5}), fresh(false, {0.25, 0.5}));
    EXPECT_EQ(render(card, {20.25, 10.5}), fresh(false, {20.25, 10.5}));
    EXPECT_EQ(render(card, {0.75, 0.5}), fresh(false, {0.75, 0.5}));
    card.update(node, {node}, NodeIndex({node}), {10, 10}, true, false);
    EXPECT_EQ(render(card, {0.75, 0.5}), fresh(true, {0.75, 0.5}));
    node.setTitle(QStringLiteral("Renamed"));
    card.update(node, {node}, NodeIndex({node}), {10, 10}, true, false);
    EXPECT_EQ(render(card, {0.75, 0.5}), fresh(true, {0.75, 0.5}));
    card.releaseFace();
    EXPECT_FALSE(card.hasFace());
}

// While a zoom goes on, a card shows its kept face stretched to the new scale: in the same place
// and size as drawn afresh.
TEST(NodeCardFace, StretchesWhileAZoomGoesOn)
{
    NodeModel node;
    node.setId(QStringLiteral("n"));
    node.setTitle(QStringLiteral("Stretched"));
    node.setColor(0xFFFF5722);
    const auto inked = [](const QImage &image) {
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != kBackground)
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    };
    const auto render = [&](NodeCard &card, qreal scale, NodeCard::FaceImage face) {
        QImage image(QSize(500, 400), QImage::Format_RGB32);
        image.fill(kBackground);
        QPainter painter(&image);
        painter.scale(scale, scale);
        card.paint(painter, face);
        return image;
    };
    NodeCard card(node, {10, 10});
    card.update(node, {node}, NodeIndex({node}), {10, 10}, false, false);
    NodeCard fresh(node, {10, 10});
    fresh.update(node, {node}, NodeIndex({node}), {10, 10}, false, false);
    (void)render(card, 1.0, NodeCard::FaceImage::keep);
    const QImage stretchedImage = render(card, 1.5, NodeCard::FaceImage::stretch);
    const QImage drawnImage = render(fresh, 1.5, NodeCard::FaceImage::keep);
    // Stretched pixels, not drawn afresh.
    EXPECT_NE(stretchedImage, drawnImage);
    const QRect stretched = inked(stretchedImage);
    const QRect drawn = inked(drawnImage);
    EXPECT_NEAR(stretched.left(), drawn.left(), 2);
    EXPECT_NEAR(stretched.top(), drawn.top(), 2);
    EXPECT_NEAR(stretched.right(), drawn.right(), 2);
    EXPECT_NEAR(stretched.bottom(), drawn.bottom(), 2);
}

// A panel laid over the canvas as frosted glass: the frame is blurred under its rounded
// rectangle while it shows, and nowhere else; with a kept base layer (a large map) as without.
void expectFrostedUnderPanel(CanvasArea &area, QSize view)
{
    QWidget panel(&area);
    panel.setGeometry(100, 100, 166, 166);
    area.addFrostedPanel(&panel, 20, 2);
    panel.hide();
    const QImage sharp = area.renderFrame(view, 1.0).copy();
    panel.show();
    const QImage frosted = area.renderFrame(view, 1.0).copy();
    int changedInside = 0;
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            const bool inside = QRect(120, 120, 126, 126).contains(x, y);
            if (inside) {
                changedInside += frosted.pixel(x, y) != sharp.pixel(x, y);
            } else if (!panel.geometry().contains(x, y)) {
                ASSERT_EQ(frosted.pixel(x, y), sharp.pixel(x, y)) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(changedInside, 1000);
    // The corners are round: the panel's very corner keeps the sharp frame.
    EXPECT_EQ(frosted.pixel(100, 100), sharp.pixel(100, 100));
    EXPECT_EQ(frosted.pixel(265, 265), sharp.pixel(265, 265));
}

TEST(CanvasFrost, BlursTheFrameUnderAFrostedPanelOnly)
{
    ViewportHolder viewport;
    NodeSelection selection;
    CanvasArea area(&viewport, &selection);
    const QSize view(400, 320);
    area.resize(view);
    area.setCanvasSize({2000, 2000});
    // The grid's lines are the sharp edges that the blur smears.
    viewport.setValue(ViewportTransform::fromScaleAndTranslation(1, 0, 0));
    expectFrostedUnderPanel(area, view);
}

TEST_F(CanvasBaseLayer, APanelIsFrostedOverTheKeptBaseLayerToo)
{
    look(1, {-50, -50});
    (void)settledFrame();
    expectFrostedUnderPanel(m_area, kView);
}

TEST(PaintThread, RunsTheWorkOnAPoolThreadAndWaitsForIt)
{
    bool inPool = false;
    int result = 0;
    PaintThread::run([&] {
        inPool = QThreadPool::globalInstance()->contains(QThread::currentThread());
        // From a pool thread the work runs in place rather than waiting on the pool.
        PaintThread::run([&] { result = 42; });
    });
    EXPECT_TRUE(inPool);
    EXPECT_EQ(result, 42);
    EXPECT_THROW(PaintThread::run([] { throw std::runtime_error("painting failed"); }),
                 std::runtime_error);
}

} // namespace
} // namespace nodara
