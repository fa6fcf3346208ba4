#pragma once

#include "model/node_model.h"

#include <QtCore/QList>

namespace nodara {

// The order in which outlines list a project's nodes: every prerequisite before the nodes that
// depend on it, ties in the project's order. When only cycles (and what waits on them) remain, a
// cycle is broken at its node that comes first in the project, which is then listed before the
// prerequisites it still waits for.
// Dependencies on ids that match no node, and on the node itself, are ignored.
class ExportOrder {
public:
    // A node listed before some of its prerequisites, to break a cycle.
    struct Break {
        qsizetype node;
        // Indexes into the project's nodes, in the order the node lists them.
        QList<qsizetype> waitingFor;
    };

    explicit ExportOrder(const QList<NodeModel> &nodes);

    // Indexes into the project's nodes; each appears exactly once.
    const QList<qsizetype> &order() const { return m_order; }
    const QList<Break> &breaks() const { return m_breaks; }
    // The prerequisites of each node that match a node, as indexes, in the node's order, once each.
    const QList<QList<qsizetype>> &prerequisites() const { return m_prerequisites; }
    // Where each node stands in order().
    const QList<qsizetype> &rank() const { return m_rank; }

private:
    QList<qsizetype> m_order;
    QList<Break> m_breaks;
    QList<QList<qsizetype>> m_prerequisites;
    QList<qsizetype> m_rank;
};

} // namespace nodara
