/*
 * Squeezes node positions from canvas units into a small area and draws them into an image:
 * connections at the bottom, dots over them, a frame last. Each position goes through mapped() to
 * area units, then through one transform to device pixels. The shouldRepaint() pair compares this
 * painter with the previous one; the variant with a change set falls back on the full comparison
 * when indices no longer line up between the two lists.
 */
#include "render/mini_map_painter.h"

#include "render/canvas_pens.h"
#include "render/connection_curve.h"
#include "render/overview_rasterizer.h"
#include "render/theme.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTransform>

#include <utility>

namespace nodara {

namespace {

// The edges count as inside, so a node right on the canvas border keeps its connections.
bool insideArea(QPointF point, QSizeF area)
{
    return point.x() >= 0 && point.x() <= area.width() && point.y() >= 0 &&
           point.y() <= area.height();
}

} // namespace

MiniMapPainter::MiniMapPainter(QList<NodeModel> nodes, QList<NodeIndex::LinkEnds> connections,
                               QSizeF canvasSize)
    : m_nodes(std::move(nodes)), m_connections(std::move(connections)), m_canvasSize(canvasSize)
{
}

QPointF MiniMapPainter::mapped(QPointF canvasPoint, QSizeF area) const
{
    // The canvas size is a divisor, so neither side may be zero. With a canvas 4000 wide and an
    // area 200 wide, x = 1000 becomes 1000 / 4000 * 200 = 50.
    return {canvasPoint.x() / m_canvasSize.width() * area.width(),
            canvasPoint.y() / m_canvasSize.height() * area.height()};
}

bool MiniMapPainter::shouldRepaint(const MiniMapPainter &previous) const
{
    // Equal lists compare their shared data first, so the usual case, the very same lists,
    // costs nothing.
    return !sameSize(previous.m_canvasSize, m_canvasSize) || previous.m_nodes != m_nodes ||
           previous.m_connections != m_connections;
}

bool MiniMapPainter::shouldRepaint(const MiniMapPainter &previous,
                                   const NodeListChange &change) const
{
    if (change.reorders() || previous.m_nodes.size() != m_nodes.size())
        return shouldRepaint(previous);
    if (!sameSize(previous.m_canvasSize, m_canvasSize) || previous.m_connections != m_connections)
        return true;
    // Only the listed nodes are compared, so `change` must name every node that differs.
    for (const int i : change.indices) {
        const NodeModel &before = previous.m_nodes.at(i);
        const NodeModel &after = m_nodes.at(i);
        if (!samePoint(before.position(), after.position()) || before.color() != after.color())
            return true;
    }
    return false;
}

void MiniMapPainter::draw(QImage &image, const QRectF &area) const
{
    const qreal ratio = image.devicePixelRatio();
    QTransform toDevice;
    toDevice.scale(ratio, ratio);
    // The step added last applies first: with ratio 2 and left 10, x = 5 becomes (5 + 10) * 2 =
    // 30.
    toDevice.translate(area.left(), area.top());
    {
        // The scope ends the rasterizer before a QPainter opens on the same image.
        OverviewRasterizer rasterizer(image, toDevice, image.rect());
        drawConnections(rasterizer, area.size());
        drawNodes(rasterizer, area.size());
    }
    QPainter painter(&image);
    CanvasPens::prepare(painter);
    painter.translate(area.topLeft());
    paintFrame(painter, area.size());
}

void MiniMapPainter::drawConnections(OverviewRasterizer &rasterizer, QSizeF area) const
{
    if (m_connections.isEmpty())
        return;
    for (const auto [from, to] : m_connections) {
        if (from < 0 || to < 0)
            continue;
        const QPointF a = mapped(m_nodes.at(from).position(), area);
        const QPointF b = mapped(m_nodes.at(to).position(), area);
        // One end outside drops the whole curve; it is not cut at the edge.
        if (!insideArea(a, area) || !insideArea(b, area))
            continue;
        // Both control points share the middle x, so the curve leaves and arrives horizontally:
        // from (10, 20) to (50, 80) they are (30, 20) and (30, 80).
        const double middle = a.x() + (b.x() - a.x()) / 2;
        rasterizer.stroke(ConnectionCurve{a, QPointF(middle, a.y()), QPointF(middle, b.y()), b},
                          CanvasPens::withAlpha(m_nodes.at(from).color(), kConnectionAlpha).rgba(),
                          kLineWidth);
    }
}

void MiniMapPainter::drawNodes(OverviewRasterizer &rasterizer, QSizeF area) const
{
    for (const NodeModel &node : m_nodes) {
        rasterizer.dot(mapped(node.position(), area), kDotRadius,
                       CanvasPens::withAlpha(node.color(), kDotAlpha).rgba());
    }
}

void MiniMapPainter::paintFrame(QPainter &painter, QSizeF area)
{
    const QColor color = CanvasPens::withAlpha(Theme::blueGrey, kFrameAlpha);
    const QRectF frame(QPointF(0, 0), area);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(CanvasPens::pen(color, kFrameLineWidth));
    painter.drawRect(frame);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRect(frame);
}

} // namespace nodara
