#include "canvas/mini_map_painter.h"

#include "canvas/canvas_pens.h"
#include "shell/theme.h"

#include <QtCore/QHash>
#include <QtCore/QtNumeric>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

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

void MiniMapPainter::paint(QPainter &painter, QSizeF area) const
{
    painter.save();
    CanvasPens::prepare(painter);
    paintConnections(painter, area);
    paintNodes(painter, area);
    paintFrame(painter, area);
    painter.restore();
}

void MiniMapPainter::paintConnections(QPainter &painter, QSizeF area) const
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
        if (!insideArea(a, area) || !insideArea(b, area))
            continue;
        const double middle = a.x() + (b.x() - a.x()) / 2;
        QPainterPath curve(a);
        curve.cubicTo(QPointF(middle, a.y()), QPointF(middle, b.y()), b);
        painter.strokePath(curve, CanvasPens::pen(CanvasPens::withAlpha(m_nodes.at(from).color(),
                                                                        kConnectionAlpha),
                                                  kLineWidth));
    }
}

void MiniMapPainter::paintNodes(QPainter &painter, QSizeF area) const
{
    painter.setPen(Qt::NoPen);
    quint32 brushColor = 0;
    bool brushSet = false;
    for (const NodeModel &node : m_nodes) {
        // Nodes of one colour follow each other often: the brush changes only when it must.
        if (!brushSet || node.color() != brushColor) {
            brushColor = node.color();
            brushSet = true;
            painter.setBrush(CanvasPens::withAlpha(brushColor, kDotAlpha));
        }
        const QPointF centre = mapped(node.position(), area);
        // A canvas without a size maps nowhere.
        if (qIsFinite(centre.x()) && qIsFinite(centre.y()))
            painter.drawEllipse(centre, kDotRadius, kDotRadius);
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
