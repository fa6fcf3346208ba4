/*
 * Finds nodes by canvas position through a hash grid, each node filed under the cell that holds
 * its position. Both queries gather candidates from a range of cells, then run an exact geometry
 * test on them. m_positions, m_slots and m_cells must change together: the stored position tells
 * which cell a node is in, and its slot tells where it sits in that cell's list.
 */
#include "node_spatial_index.h"

#include "canvas_geometry.h"

#include <algorithm>
#include <cmath>

namespace nodara {

namespace {

// Cell coordinates are kept in a range that packs into one key; positions beyond it (only from
// hostile files) share the border cells, which keeps every query correct, only slower there.
constexpr qint64 kCellLimit = (qint64(1) << 30) - 1;

qint64 cellCoordinate(double value)
{
    // std::clamp would let NaN through, and converting it to an integer is undefined. Infinities
    // are clamped to a border cell.
    if (std::isnan(value))
        return 0;
    const double cell = std::floor(value / NodeSpatialIndex::kCellSize);
    return qint64(std::clamp(cell, double(-kCellLimit), double(kCellLimit)));
}

} // namespace

NodeSpatialIndex::Cell NodeSpatialIndex::cellOf(QPointF point)
{
    return {cellCoordinate(point.x()), cellCoordinate(point.y())};
}

quint64 NodeSpatialIndex::key(Cell cell)
{
    // Adding the limit makes both coordinates run from 0 to 2^31 - 2, so each fits its own 32-bit
    // half and visitCells can unpack them.
    return (quint64(cell.x + kCellLimit) << 32) | quint64(cell.y + kCellLimit);
}

void NodeSpatialIndex::rebuild(const QList<QPointF> &positions)
{
    m_positions = positions;
    m_slots.fill(0, positions.size());
    m_cells.clear();
    for (int node = 0; node < positions.size(); ++node)
        insert(node);
}

void NodeSpatialIndex::move(int node, QPointF position)
{
    if (node < 0 || node >= m_positions.size())
        return;
    const quint64 before = key(cellOf(m_positions.at(node)));
    const quint64 after = key(cellOf(position));
    // Cells list node numbers, not positions, so a move within one cell leaves the grid as it is.
    if (before == after) {
        m_positions[node] = position;
        return;
    }
    // remove() finds the old cell from the stored position, so it must run before the new position
    // is written, and insert() after.
    remove(node);
    m_positions[node] = position;
    insert(node);
}

void NodeSpatialIndex::insert(int node)
{
    QList<int> &cell = m_cells[key(cellOf(m_positions.at(node)))];
    m_slots[node] = int(cell.size());
    cell.append(node);
}

void NodeSpatialIndex::remove(int node)
{
    const auto it = m_cells.find(key(cellOf(m_positions.at(node))));
    if (it == m_cells.end())
        return;
    QList<int> &cell = it.value();
    const int slot = m_slots.at(node);
    const int last = cell.constLast();
    // The last node fills the gap, so nothing shifts: removing 5 from [5, 8, 9] leaves [9, 8],
    // with slot 0 now recorded for 9.
    cell[slot] = last;
    m_slots[last] = slot;
    cell.removeLast();
    // Dropping empty cells keeps m_cells.size() a count of occupied cells, which visitCells relies
    // on to choose the shorter walk.
    if (cell.isEmpty())
        m_cells.erase(it);
}

template <typename Visit> void NodeSpatialIndex::visitCells(Cell low, Cell high, Visit visit) const
{
    const double cellCount = double(high.x - low.x + 1) * double(high.y - low.y + 1);
    if (cellCount <= 0)
        return;
    // A query wider than the occupied cells walks those instead of the empty ones.
    if (cellCount > double(m_cells.size())) {
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            const qint64 x = qint64(it.key() >> 32) - kCellLimit;
            const qint64 y = qint64(it.key() & 0xFFFFFFFFu) - kCellLimit;
            if (x >= low.x && x <= high.x && y >= low.y && y <= high.y) {
                for (const int node : it.value())
                    visit(node);
            }
        }
        return;
    }
    for (qint64 x = low.x; x <= high.x; ++x) {
        for (qint64 y = low.y; y <= high.y; ++y) {
            const auto it = m_cells.constFind(key({x, y}));
            if (it == m_cells.cend())
                continue;
            for (const int node : it.value())
                visit(node);
        }
    }
}

int NodeSpatialIndex::topmostAt(QPointF point) const
{
    // A box holding the point has its top-left corner up to one box to the left and above.
    const Cell low = cellOf(point - QPointF(kNodeWidth, kNodeHeight));
    const Cell high = cellOf(point);
    int topmost = -1;
    visitCells(low, high, [&](int node) {
        // Cells come in no useful order, so the highest index is tracked; testing it first skips
        // needless geometry checks.
        if (node > topmost && nodeBoxContains(m_positions.at(node), point))
            topmost = node;
    });
    return topmost;
}

QList<int> NodeSpatialIndex::overlapping(const QRectF &rect) const
{
    const Cell low = cellOf(rect.topLeft() - QPointF(kNodeWidth, kNodeHeight));
    const Cell high = cellOf(QPointF(rect.x() + rect.width(), rect.y() + rect.height()));
    QList<int> nodes;
    visitCells(low, high, [&](int node) {
        if (marqueeSelects(rect, m_positions.at(node)))
            nodes.append(node);
    });
    // Hash order and the swaps in remove() leave the hits unordered. Each node sits in one cell,
    // so there are no duplicates to drop.
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

} // namespace nodara
