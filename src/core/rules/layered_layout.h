#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>

namespace nodara {

inline constexpr double kArrangeCardGap = 60;   // between cards in a column, and between grid cells
inline constexpr double kArrangeLayerGap = 120; // between columns of adjacent layers (and between
                                                // wrapped columns of one layer)
inline constexpr int kArrangeWrap = 50;         // a layer of more cards wraps into several
                                                // adjacent columns

// Arranges a map in layers from prerequisites (left) to dependents (right): each node in the layer
// of its longest chain of prerequisites, a layer of more than kArrangeWrap cards wrapped into
// adjacent columns; the order in each layer chosen to cross few arrows, each card as near its
// neighbours' height as the order and the gaps allow. Loops are broken for the layout only; nodes
// with no arrow at all go in a grid below. Nothing recurses (a chain of 100k nodes is fine), and
// the same input always gives the same layout.
class LayeredLayout {
public:
    struct Result {
        QList<QPointF> positions; // each node's box top-left, the arranged block starting at (0, 0)
        QSizeF size;              // the bounding box of all boxes
    };
    // sizes[i]: node i's box. prerequisites[i]: indices (into the same list) of node i's
    // prerequisites; may hold duplicates, the node itself, and loops. Indices out of range are
    // left out.
    static Result arrange(const QList<QSizeF> &sizes, const QList<QList<int>> &prerequisites);
};

// Pairs of arrows that cross, each arrow drawn as the straight segment from
// connectionStart(prerequisite's position) to connectionEnd(dependent's position); arrows that
// share an end do not count as crossing. For comparing layouts (benchmark and tests).
// Only proper crossings count: segments that merely touch (an end on the other arrow) or run
// along each other do not. An arrow named twice counts once, a node on itself not at all.
qint64 countArrowCrossings(const QList<QPointF> &positions, const QList<QList<int>> &prerequisites);

} // namespace nodara
