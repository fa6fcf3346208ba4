/*
 * Draws the minimap in two passes over one image: OverviewRasterizer lays down the connections and
 * then the node dots, and a QPainter adds the frame on top. mapped() turns canvas points into area
 * points for connections and dots alike, and toDevice carries those on to image pixels. The
 * constructor's inputs are all the state, so shouldRepaint() compares just them.
 */
#include "canvas/mini_map_painter.h"

#include "canvas/canvas_pens.h"
#include "canvas/connection_curve.h"
#include "canvas/overview_rasterizer.h"
#include "shell/theme.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <QtGui/QImage>
#include <QtGui/QTransform>

#include <utility>

namespace nodara {

namespace {

bool insideArea(QPointF point, QSizeF area)
{
    return point.x() >= 0 && point.x() <= area.width() && point.y() >= 0 &&
           point.y() <= area.height();
}

} // namespace

MiniMapPainter::MiniMapPainter(QList<NodeModel> nodes, QList<LinkModel> connections,
                               QSizeF canvasSize)
    : m_nodes(std::move(nodes)), m_connections(std::move(connections)), m_canvasSize(canvasSize)
{
}

QPointF MiniMapPainter::mapped(QPointF canvasPoint, QSizeF area) const
{
    // The axes scale apart, so the proportions follow the area: with a canvas 4000 wide and an
    // area 200 wide, x = 1000 gives 1000 / 4000 * 200 = 50. Neither canvas side may be 0.
    return {canvasPoint.x() / m_canvasSize.width() * area.width(),
            canvasPoint.y() / m_canvasSize.height() * area.height()};
}

bool MiniMapPainter::shouldRepaint(const MiniMapPainter &previous) const
{
    // Exact sizes (QSizeF's own comparison is fuzzy); equal lists compare their shared data
    // first, so the usual case, the very same lists, costs nothing.
    return previous.m_canvasSize.width() != m_canvasSize.width() ||
           previous.m_canvasSize.height() != m_canvasSize.height() ||
           previous.m_nodes != m_nodes || previous.m_connections != m_connections;
}

void MiniMapPainter::draw(QImage &image, const QRectF &area) const
{
    const qreal ratio = image.devicePixelRatio();
    QTransform toDevice;
    toDevice.scale(ratio, ratio);
    // Added after the scale but applied to points before it: with ratio 2 and left 10, x = 5 lands
    // on pixel (5 + 10) * 2 = 30.
    toDevice.translate(area.left(), area.top());
    {
        // The block ends the rasterizer's life before a QPainter opens on the same image.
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
    // Each end is the first node with the id: walking backwards, the first one is written last.
    QHash<QString, qsizetype> firstIndex;
    firstIndex.reserve(m_nodes.size());
    for (qsizetype i = m_nodes.size() - 1; i >= 0; --i)
        firstIndex.insert(m_nodes.at(i).id(), i);
    for (const LinkModel &link : m_connections) {
        const qsizetype from = firstIndex.value(link.fromNodeId, -1);
        const qsizetype to = firstIndex.value(link.toNodeId, -1);
        if (from < 0 || to < 0)
            continue;
        const QPointF a = mapped(m_nodes.at(from).position(), area);
        const QPointF b = mapped(m_nodes.at(to).position(), area);
        // A connection with an end outside the area is left out whole, not clipped; an end exactly
        // on the edge counts as inside.
        if (!insideArea(a, area) || !insideArea(b, area))
            continue;
        // Both control points sit at the middle x, so the curve leaves and arrives horizontally:
        // from (10, 20) to (50, 60) they are (30, 20) and (30, 60).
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
