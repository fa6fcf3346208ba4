/*
 * Draws one dot per link, all at the same progress along their curves. For each link, `paint`
 * finds both end nodes through the index, builds the curve from their effective positions and
 * draws the dot if it is in view. The index must have been built for the same node list, since
 * lookups combine the two.
 */
#include "render/animated_markers_painter.h"

#include "render/canvas_pens.h"
#include "render/connection_curve.h"

#include <QtGui/QPainter>

#include <utility>

namespace nodara {

AnimatedMarkersPainter::AnimatedMarkersPainter(QList<LinkModel> links, double t,
                                               QList<NodeModel> nodes, NodeIndex index,
                                               QHash<QString, QPointF> positions)
    : m_links(std::move(links)), m_t(t), m_nodes(std::move(nodes)), m_index(std::move(index)),
      m_positions(std::move(positions))
{
}

QPointF AnimatedMarkersPainter::cubicBezierPoint(QPointF p0, QPointF p1, QPointF p2, QPointF p3,
                                                 double t)
{
    return ConnectionCurve{p0, p1, p2, p3}.pointAt(t);
}

QPointF AnimatedMarkersPainter::effectivePosition(const NodeModel &node) const
{
    const auto found = m_positions.constFind(node.id());
    return found != m_positions.constEnd() ? *found : node.position();
}

void AnimatedMarkersPainter::paint(QPainter &painter, const QRectF &visible) const
{
    painter.save();
    CanvasPens::prepare(painter);
    painter.setPen(Qt::NoPen);
    // Grown by the radius because the test uses centres: with a view starting at x = 100, a dot
    // centred at 95 still reaches 101.
    const QRectF area = visible.adjusted(-kRadius, -kRadius, kRadius, kRadius);
    quint32 brushColor = 0;
    bool brushSet = false;
    for (const LinkModel &link : m_links) {
        // A link with an end that is not found is skipped.
        const NodeModel *from = m_index.find(m_nodes, link.fromNodeId);
        const NodeModel *to = m_index.find(m_nodes, link.toNodeId);
        if (!from || !to)
            continue;
        const ConnectionCurve curve =
            ConnectionCurve::forNodes(effectivePosition(*from), effectivePosition(*to));
        const QPointF centre = curve.pointAt(m_t);
        if (!visible.isNull() && !area.contains(centre))
            continue;
        // The flag is needed because a first colour of 0 would equal the initial `brushColor` and
        // leave the brush unset.
        if (!brushSet || brushColor != from->color()) {
            painter.setBrush(QColor::fromRgba(from->color()));
            brushColor = from->color();
            brushSet = true;
        }
        painter.drawEllipse(centre, kRadius, kRadius);
    }
    painter.restore();
}

} // namespace nodara
