/*
 * Compares the spatial index with plain scans over all positions. rebuild() loads the positions,
 * topmostAt() answers for a point, overlapping() for a rectangle, and move() changes one node in
 * place. Hand-made layouts cover box edges, cell borders and positions that are not finite; a
 * random run then checks the index against two brute force functions built on the canvas geometry
 * rules. Node numbers are positions in the list, and a higher number lies on top.
 */
#include "rules/node_spatial_index.h"

#include "rules/canvas_geometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace nodara;

namespace {

int bruteTopmost(const QList<QPointF> &positions, QPointF point)
{
    // Runs from the back because the last node lies on top, so the first hit is the answer. -1
    // means that no box holds the point.
    for (int i = int(positions.size()) - 1; i >= 0; --i) {
        if (nodeBoxContains(positions.at(i), point))
            return i;
    }
    return -1;
}

QList<int> bruteOverlapping(const QList<QPointF> &positions, const QRectF &rect)
{
    QList<int> nodes;
    // Collects the nodes in ascending order. The lists are compared element by element, so
    // overlapping() has to return ascending numbers too.
    for (int i = 0; i < positions.size(); ++i) {
        if (marqueeSelects(rect, positions.at(i)))
            nodes.append(i);
    }
    return nodes;
}

TEST(NodeSpatialIndex, TopmostIsTheLastNodeHoldingThePoint)
{
    NodeSpatialIndex index;
    index.rebuild({{100, 50}, {150, 100}, {2000, 2000}, {100, 50}});
    EXPECT_EQ(index.topmostAt({120, 60}), 3);
    EXPECT_EQ(index.topmostAt({320, 200}), 1);
    // Nodes 0, 1 and 3 all hold this point, and the highest number wins.
    EXPECT_EQ(index.topmostAt({299, 199}), 3);
    EXPECT_EQ(index.topmostAt({349, 249}), 1);
    // Node 1 starts at (150, 100) and its box ends at (350, 250). The end itself is outside: 349,
    // 249 hits, but 250 down or 350 across does not.
    EXPECT_EQ(index.topmostAt({349, 250}), -1);
    EXPECT_EQ(index.topmostAt({350, 249}), -1);
    EXPECT_EQ(index.topmostAt({2199.5, 2149.5}), 2);
}

TEST(NodeSpatialIndex, BoxesAcrossCellEdgesAreFound)
{
    // Boxes that start in one cell and reach into the next.
    const double edge = NodeSpatialIndex::kCellSize;
    NodeSpatialIndex index;
    // The first box starts 10 before the cell edge on both axes, so a query well past the edge has
    // to look back into the earlier cell. The second starts at negative coordinates and reaches to
    // (50, 50).
    index.rebuild({{edge - 10, edge - 10}, {-150, -100}});
    EXPECT_EQ(index.topmostAt({edge + 150, edge + 100}), 0);
    EXPECT_EQ(index.topmostAt({10, 10}), 1);
    EXPECT_EQ(index.overlapping(QRectF(edge + 100, edge + 100, 5, 5)), QList<int>{0});
    EXPECT_EQ(index.overlapping(QRectF(0, 0, 1, 1)), QList<int>{1});
}

TEST(NodeSpatialIndex, MovesFollowTheNode)
{
    NodeSpatialIndex index;
    index.rebuild({{0, 0}, {10, 10}, {20, 20}});
    index.move(0, {3000, 3000});
    EXPECT_EQ(index.position(0), QPointF(3000, 3000));
    EXPECT_EQ(index.topmostAt({5, 5}), -1);
    EXPECT_EQ(index.topmostAt({3001, 3001}), 0);
    // The cell's other members are still found after the swap that took node 0 out.
    EXPECT_EQ(index.overlapping(QRectF(0, 0, 50, 50)), (QList<int>{1, 2}));
    index.move(7, {0, 0}); // no such node: ignored
    EXPECT_EQ(index.size(), 3);
}

TEST(NodeSpatialIndex, HostilePositionsNeitherCrashNorMatch)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    NodeSpatialIndex index;
    index.rebuild({{nan, 0}, {inf, -inf}, {1e300, -1e300}, {10, 10}});
    EXPECT_EQ(index.topmostAt({20, 20}), 3);
    // The rectangle runs from -1e308 to 0.5e308 on both axes, so the huge but finite position of
    // node 2 lies inside. The NaN and infinite ones are not reported.
    EXPECT_EQ(index.overlapping(QRectF(-1e308, -1e308, 1.5e308, 1.5e308)), (QList<int>{2, 3}));
    index.move(0, {nan, nan});
    // A node can come back from an infinite position to an ordinary one. At (20, 20) node 3 still
    // covers it, while (6, 6) is held by node 1 alone.
    index.move(1, {5, 5});
    EXPECT_EQ(index.topmostAt({20, 20}), 3);
    EXPECT_EQ(index.topmostAt({6, 6}), 1);
}

// Random maps, queries and moves give the same answers as scanning every node.
TEST(NodeSpatialIndex, AgreesWithAFullScan)
{
    // The fixed seed repeats the same sequence in each run with the same library, so a failing
    // round can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-300, 6000);
    std::uniform_real_distribution<double> extent(0, 3000);
    QList<QPointF> positions;
    for (int i = 0; i < 2000; ++i)
        positions.append({coordinate(random), coordinate(random)});
    // A stack of identical positions, as a generated map could have.
    for (int i = 0; i < 50; ++i)
        positions.append({1000, 1000});
    NodeSpatialIndex index;
    index.rebuild(positions);

    for (int round = 0; round < 300; ++round) {
        const QPointF point(coordinate(random), coordinate(random));
        ASSERT_EQ(index.topmostAt(point), bruteTopmost(positions, point)) << round;
        // The factor makes the width 0 in every third round, so rectangles without area are
        // compared too, and up to 6000 in others.
        const QRectF rect(coordinate(random), coordinate(random), extent(random) * (round % 3),
                          extent(random));
        ASSERT_EQ(index.overlapping(rect), bruteOverlapping(positions, rect)) << round;
        const int moved = int(random() % positions.size());
        // The plain list and the index must change together, or the next round would compare two
        // different maps.
        positions[moved] = {coordinate(random), coordinate(random)};
        index.move(moved, positions[moved]);
    }
    // The whole map at once walks the occupied cells instead of the empty ones.
    const QRectF everything(-1e9, -1e9, 2e9, 2e9);
    EXPECT_EQ(index.overlapping(everything), bruteOverlapping(positions, everything));
}

} // namespace
