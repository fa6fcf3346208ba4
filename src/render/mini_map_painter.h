#pragma once

#include "model/node_list_change.h"
#include "model/node_model.h"
#include "rules/node_index.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

class QImage;
class QPainter;

namespace nodara {

class OverviewRasterizer;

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

    // `connections` as the canvas pairs them for `nodes` (their ends' node indices);
    // `canvasSize` is what the drawing area stands for.
    MiniMapPainter(QList<NodeModel> nodes, QList<NodeIndex::LinkEnds> connections,
                   QSizeF canvasSize);

    // Draws into `image` (Format_ARGB32_Premultiplied, unshared) with the drawing area at
    // `area` in the image's device-independent pixels: connections, then dots, then the frame.
    // Dots are clipped to the image only. The pixels are written directly (a connection is a
    // chain of straight pieces, a dot a stamp): QPainter's per-item set-up made a 100k-node
    // picture take most of a second. Any thread.
    void draw(QImage &image, const QRectF &area) const;
    // The faint frame over the drawing area (0, 0)–`area` of the painter's coordinates.
    static void paintFrame(QPainter &painter, QSizeF area);
    qsizetype nodeCount() const { return m_nodes.size(); }
    // Where a canvas point lies in a drawing area of `area`.
    QPointF mapped(QPointF canvasPoint, QSizeF area) const;

    // The picture depends on these inputs only.
    bool shouldRepaint(const MiniMapPainter &previous) const;
    // The same, when this painter's nodes are the previous ones after `change`: nodes changed
    // in place count only for what the picture shows of them (place and colour).
    bool shouldRepaint(const MiniMapPainter &previous, const NodeListChange &change) const;

private:
    void drawConnections(OverviewRasterizer &rasterizer, QSizeF area) const;
    void drawNodes(OverviewRasterizer &rasterizer, QSizeF area) const;

    QList<NodeModel> m_nodes;
    QList<NodeIndex::LinkEnds> m_connections;
    QSizeF m_canvasSize;
};

} // namespace nodara
