#pragma once

#include "model/link_model.h"
#include "model/node_model.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>

class QPainter;

namespace nodara {

// The minimap's picture of the whole canvas squeezed into a drawing area: every dependency as a
// thin curve, every node as a dot at its top-left corner, under a faint frame.
class MiniMapPainter {
public:
    static constexpr double kDotRadius = 3.0;
    static constexpr double kLineWidth = 0.3;
    static constexpr double kFrameLineWidth = 1.0;
    // 90 %, 50 % and 1 % of 255, rounded.
    static constexpr int kConnectionAlpha = 230;
    static constexpr int kDotAlpha = 128;
    static constexpr int kFrameAlpha = 3;

    // `connections` as the canvas lists them for `nodes`; `canvasSize` is what the drawing area
    // stands for.
    MiniMapPainter(QList<NodeModel> nodes, QList<LinkModel> connections, QSizeF canvasSize);

    // Paints into the drawing area (0, 0)–`area` of the painter's coordinates: connections,
    // then dots, then the frame. Dots are not clipped to the area.
    void paint(QPainter &painter, QSizeF area) const;
    // Where a canvas point lies in a drawing area of `area`.
    QPointF mapped(QPointF canvasPoint, QSizeF area) const;

    // The picture depends on these inputs only.
    bool shouldRepaint(const MiniMapPainter &previous) const;

private:
    void paintConnections(QPainter &painter, QSizeF area) const;
    void paintNodes(QPainter &painter, QSizeF area) const;
    static void paintFrame(QPainter &painter, QSizeF area);

    QList<NodeModel> m_nodes;
    QList<LinkModel> m_connections;
    QSizeF m_canvasSize;
};

} // namespace nodara
