#pragma once

#include "model/node_model.h"
#include "rules/node_index.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>

#include <functional>
#include <optional>

namespace nodara {

// Where Arrange puts the nodes: the chosen ones laid out in columns by dependency (see
// LayeredLayout), the block's top-left at the canvas's margin when every node is arranged, or
// where the chosen nodes' top-left was when only some are; the canvas grows to hold the block.
struct Arrangement {
    // The block's top-left lies this far from the canvas's top-left, and the canvas leaves as
    // much room after it.
    static constexpr double kMargin = 100;

    struct Move {
        int node;
        QPointF position;
    };
    // In list order; only the first node with each id moves (the one commands act on).
    QList<Move> moves;
    // The canvas's size afterwards: as it was, or larger where the block needs it.
    QSizeF canvasSize;

    // `chosen`: node indices (empty: every node). `size`: the size a node's card is drawn at
    // (taken as at least the nominal node box).
    // Nothing when the block would need a canvas side past the largest allowed.
    static std::optional<Arrangement> of(const QList<NodeModel> &nodes, const NodeIndex &index,
                                         const QList<int> &chosen,
                                         const std::function<QSizeF(int)> &size, QSizeF canvasSize);
};

} // namespace nodara
