#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>

namespace nodara {

// A uniform grid over the nominal node boxes, so hit tests and rectangle queries on large maps
// look only at nearby nodes. Nodes are known by their index in the node list; the index keeps
// each node's current (effective) position and follows moves one node at a time.
class NodeSpatialIndex {
public:
    static constexpr double kCellSize = 512;

    // Replaces everything: node i is at positions[i].
    void rebuild(const QList<QPointF> &positions);
    void move(int node, QPointF position);

    qsizetype size() const { return m_positions.size(); }
    QPointF position(int node) const { return m_positions.at(node); }
    const QList<QPointF> &positions() const { return m_positions; }

    // The last node in list order (the one drawn on top) whose half-open box holds the point,
    // or -1.
    int topmostAt(QPointF point) const;
    // Every node whose box overlaps the rectangle with positive area, in list order.
    QList<int> overlapping(const QRectF &rect) const;

private:
    struct Cell {
        qint64 x;
        qint64 y;
    };
    static Cell cellOf(QPointF point);
    static quint64 key(Cell cell);
    void insert(int node);
    void remove(int node);
    // Calls visit(node) for every node whose position lies in the cells from `low` to `high`.
    template <typename Visit> void visitCells(Cell low, Cell high, Visit visit) const;

    QList<QPointF> m_positions;
    // Per node, its slot in its cell's list, so a move takes it out without a search.
    QList<int> m_slots;
    QHash<quint64, QList<int>> m_cells;
};

} // namespace nodara
