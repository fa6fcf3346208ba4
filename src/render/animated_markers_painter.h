#pragma once

#include "model/link_model.h"
#include "model/node_model.h"
#include "rules/node_index.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>

class QPainter;

namespace nodara {

// The moving markers: one dot per connection at the same progress t along every curve, in the
// prerequisite's colour.
class AnimatedMarkersPainter {
public:
    static constexpr double kRadius = 6.0;

    // `positions` holds the effective positions that differ from the nodes' own (drag
    // positions); a node without an entry is at its `position`.
    AnimatedMarkersPainter(QList<LinkModel> links, double t, QList<NodeModel> nodes,
                           NodeIndex index, QHash<QString, QPointF> positions);

    // Paints the markers whose dots meet `visible` (a null rectangle means all).
    void paint(QPainter &painter, const QRectF &visible = QRectF()) const;
    // A new t comes with every tick of the marker clock.
    bool shouldRepaint(const AnimatedMarkersPainter &) const { return true; }

    static QPointF cubicBezierPoint(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t);

private:
    QPointF effectivePosition(const NodeModel &node) const;

    QList<LinkModel> m_links;
    double m_t;
    QList<NodeModel> m_nodes;
    NodeIndex m_index;
    QHash<QString, QPointF> m_positions;
};

} // namespace nodara
