/*
 * Tests the arranging of dependency maps and the counting of arrow crossings. Most tests build a
 * list of prerequisites per node plus card sizes, pass both to LayeredLayout::arrange, and hand
 * the result to expectArranged, which works out the rules independently from the same input.
 * Parameterized cases then pin exact columns or the wrapping of a large layer, and random maps add
 * loops and stray indices. The two maps of 100000 nodes check positions directly, because the
 * shared checker compares every pair of cards. The last cases give countArrowCrossings fixed
 * positions, without arranging anything.
 */
#include "rules/canvas_geometry.h"
#include "rules/layered_layout.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <vector>

using namespace nodara;

namespace {

// Slack for rounding in sums of widths, heights and gaps. It is subtracted from the required gap
// in the "at least" checks, so a gap that is short only by rounding still passes.
constexpr double kTolerance = 1e-6;

// Gives every card the same width, so only the heights vary between cards.
QList<QSizeF> cards(const QList<double> &heights)
{
    QList<QSizeF> sizes;
    for (double height : heights)
        sizes.append(QSizeF(kNodeWidth, height));
    return sizes;
}

QList<QSizeF> cards(qsizetype count)
{
    // The parentheses matter: they select the constructor that repeats one value `count` times,
    // where braces would make a two-element list.
    return cards(QList<double>(count, kNodeHeight));
}

// Which node reaches which along the arrows (a node reaches itself), by a search from each:
// small maps only.
std::vector<std::vector<char>> reachability(const QList<QList<int>> &prerequisites)
{
    // The table takes count × count bytes and each node gets its own search, hence the limit to
    // small maps.
    const int count = int(prerequisites.size());
    // The input lists, for each node, what it depends on. The search follows arrows the other way,
    // from prerequisite to dependent, so the lists are reversed first.
    auto dependents = std::vector<std::vector<int>>(size_t(count));
    for (int node = 0; node < count; ++node) {
        for (int prerequisite : prerequisites.at(node)) {
            // Maps may name indices of no node on purpose; those must be dropped before they are
            // used as an index.
            if (prerequisite >= 0 && prerequisite < count)
                dependents[size_t(prerequisite)].push_back(node);
        }
    }
    std::vector<std::vector<char>> reaches(size_t(count), std::vector<char>(size_t(count), 0));
    for (int from = 0; from < count; ++from) {
        // Serves as both the queue and the record of what was found: entries before `head` are
        // done, the rest still wait.
        std::vector<int> found{from};
        reaches[size_t(from)][size_t(from)] = 1;
        // Goes by index because `found` grows inside the loop, and push_back may move its storage
        // and invalidate iterators.
        for (size_t head = 0; head < found.size(); ++head) {
            for (int next : dependents[size_t(found[head])]) {
                // Queues a node once per search, which is what ends the search when the arrows
                // form a loop.
                if (!reaches[size_t(from)][size_t(next)]) {
                    reaches[size_t(from)][size_t(next)] = 1;
                    found.push_back(next);
                }
            }
        }
    }
    return reaches;
}

// Nodes with no arrow either way, a node's arrow on itself and indices of no node aside.
std::vector<char> isolatedNodes(const QList<QList<int>> &prerequisites)
{
    const int count = int(prerequisites.size());
    std::vector<char> isolated(size_t(count), 1);
    for (int node = 0; node < count; ++node) {
        for (int prerequisite : prerequisites.at(node)) {
            // One valid arrow takes both of its ends out of the grid, so a node with no
            // prerequisites still counts as layered once another node names it.
            if (prerequisite >= 0 && prerequisite < count && prerequisite != node)
                isolated[size_t(node)] = isolated[size_t(prerequisite)] = 0;
        }
    }
    return isolated;
}

// Every layered card's column: its x among the distinct x of the layered cards, -1 for an
// isolated node.
QList<int> columnsOf(const QList<QPointF> &positions, const std::vector<char> &isolated)
{
    // Grid cards are left out, since their x could add columns the block does not have.
    // Distinctness is by exact value, so a column's cards must share the very same x. For example
    // x of 0, 500, 500, 0 leaves 0 and 500, giving columns 0 1 1 0.
    std::vector<double> xs;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        if (!isolated[size_t(i)])
            xs.push_back(positions.at(i).x());
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    QList<int> columns;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        columns.append(
            isolated[size_t(i)]
                ? -1
                : int(std::lower_bound(xs.begin(), xs.end(), positions.at(i).x()) - xs.begin()));
    }
    return columns;
}

// The rules every arranged map keeps: the block at (0, 0) with `size` its exact bounds; no two
// boxes closer than the gaps (a column's cards kArrangeCardGap apart, columns kArrangeLayerGap
// apart, the grid's cells kArrangeCardGap apart); every arrow outside a loop group from a column
// to one strictly right of it; the isolated nodes in the grid below the block, in file order.
void expectArranged(const QList<QSizeF> &sizes, const QList<QList<int>> &prerequisites,
                    const LayeredLayout::Result &result)
{
    const QList<QPointF> &at = result.positions;
    // The loops below index positions and sizes with the same i, so a wrong count has to stop
    // here. The assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(at.size(), sizes.size());
    const int count = int(sizes.size());
    const std::vector<char> isolated = isolatedNodes(prerequisites);

    // Left and top are seeded from the first card rather than from 0. Otherwise a layout shifted
    // to start at x = 50 would still give a minimum of 0 and pass.
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double blockBottom = 0;
    bool anyLayered = false;
    for (int i = 0; i < count; ++i) {
        left = i == 0 ? at.at(i).x() : std::min(left, at.at(i).x());
        top = i == 0 ? at.at(i).y() : std::min(top, at.at(i).y());
        right = std::max(right, at.at(i).x() + sizes.at(i).width());
        bottom = std::max(bottom, at.at(i).y() + sizes.at(i).height());
        if (!isolated[size_t(i)]) {
            blockBottom = std::max(blockBottom, at.at(i).y() + sizes.at(i).height());
            anyLayered = true;
        }
    }
    // An empty map has no card to touch the origin; the size checks after this then expect 0 by 0.
    if (count > 0) {
        EXPECT_NEAR(left, 0, kTolerance);
        EXPECT_NEAR(top, 0, kTolerance);
    }
    EXPECT_NEAR(result.size.width(), right, kTolerance);
    EXPECT_NEAR(result.size.height(), bottom, kTolerance);

    for (int a = 0; a < count; ++a) {
        for (int b = a + 1; b < count; ++b) {
            const QRectF boxA(at.at(a), sizes.at(a));
            const QRectF boxB(at.at(b), sizes.at(b));
            // The signed gap between the boxes on each axis: positive when apart, negative when
            // they overlap. With A over 0..200 and B over 320..520, across is max(320 - 200, 0 -
            // 520) = 120, whichever of the two comes first.
            const double across = std::max(boxB.left() - boxA.right(), boxA.left() - boxB.right());
            const double down = std::max(boxB.top() - boxA.bottom(), boxA.top() - boxB.bottom());
            // One card in the block and one in the grid: the grid card must clear the layered one
            // vertically even when they share no x range, so the whole grid lies below the whole
            // block.
            if (isolated[size_t(a)] != isolated[size_t(b)]) {
                const int layered = isolated[size_t(a)] ? b : a;
                const int below = isolated[size_t(a)] ? a : b;
                EXPECT_GE(at.at(below).y(), at.at(layered).y() + sizes.at(layered).height() +
                                                kArrangeLayerGap - kTolerance)
                    << layered << " above " << below;
            } else if (isolated[size_t(a)]) {
                // Grid neighbours may be side by side or in different rows, so enough distance on
                // either axis will do.
                EXPECT_TRUE(across >= kArrangeCardGap - kTolerance ||
                            down >= kArrangeCardGap - kTolerance)
                    << a << " and " << b << " in the grid";
            } else if (std::abs(at.at(a).x() - at.at(b).x()) < kTolerance) {
                EXPECT_GE(down, kArrangeCardGap - kTolerance) << a << " and " << b;
            } else {
                // Cards with different x must be a full layer gap apart horizontally, whatever
                // their y. This rejects columns that overlap sideways and merely avoid each other
                // vertically.
                EXPECT_GE(across, kArrangeLayerGap - kTolerance) << a << " and " << b;
            }
        }
    }

    const std::vector<std::vector<char>> reaches = reachability(prerequisites);
    for (int node = 0; node < count; ++node) {
        for (int prerequisite : prerequisites.at(node)) {
            // Two nodes that reach each other share a loop, where some arrow has to point
            // backwards, so the direction is not checked there. A node reaches itself, so its own
            // arrow is skipped too. The range tests come first because the index is used in the
            // table right after.
            if (prerequisite < 0 || prerequisite >= count ||
                (reaches[size_t(node)][size_t(prerequisite)] &&
                 reaches[size_t(prerequisite)][size_t(node)]))
                continue;
            EXPECT_GE(at.at(node).x(), at.at(prerequisite).x() + sizes.at(prerequisite).width() +
                                           kArrangeLayerGap - kTolerance)
                << prerequisite << " → " << node;
        }
    }

    // The grid, worked out from its rule.
    std::vector<int> grid;
    // Ascending indices put the grid's nodes in file order, which fixes the cell each one must
    // occupy.
    for (int i = 0; i < count; ++i) {
        if (isolated[size_t(i)])
            grid.push_back(i);
    }
    if (grid.empty())
        return;
    // When no node is layered each entry is -1, which makes blockColumns 0 and leaves the width to
    // the square root below.
    const QList<int> columns = columnsOf(at, isolated);
    const int blockColumns =
        columns.isEmpty() ? 0 : *std::max_element(columns.begin(), columns.end()) + 1;
    // The grid is as wide as the block, or near square if that is wider. Five isolated nodes under
    // two block columns give max(2, ceil(2.24)) = 3 columns, so rows of three and two. It is at
    // least 1 here because the grid is not empty, which keeps the modulo below valid.
    const int gridColumns = std::max(blockColumns, int(std::ceil(std::sqrt(double(grid.size())))));
    std::vector<double> cellWidths(size_t(gridColumns), 0);
    for (size_t k = 0; k < grid.size(); ++k) {
        // Each grid column is as wide as its widest card over all rows, so the widths must be
        // complete before any x is worked out.
        double &cellWidth = cellWidths[k % size_t(gridColumns)];
        cellWidth = std::max(cellWidth, sizes.at(grid[k]).width());
    }
    // Without a layered block there is nothing to clear, and the grid itself starts at the origin.
    double y = anyLayered ? blockBottom + kArrangeLayerGap : 0;
    for (size_t rowStart = 0; rowStart < grid.size(); rowStart += size_t(gridColumns)) {
        double x = 0;
        double rowHeight = 0;
        // The last row may be short, so the end is capped at the number of grid nodes.
        for (size_t k = rowStart; k < std::min(grid.size(), rowStart + size_t(gridColumns)); ++k) {
            EXPECT_NEAR(at.at(grid[k]).x(), x, kTolerance) << "grid node " << grid[k];
            EXPECT_NEAR(at.at(grid[k]).y(), y, kTolerance) << "grid node " << grid[k];
            x += cellWidths[k - rowStart] + kArrangeCardGap;
            rowHeight = std::max(rowHeight, sizes.at(grid[k]).height());
        }
        // A row is as tall as its own tallest card, unlike the columns, whose widths are shared by
        // all rows.
        y += rowHeight + kArrangeCardGap;
    }
}

// ---- Small maps

struct MapCase {
    // Becomes part of the test's name, so GoogleTest needs it unique within the suite and made of
    // letters, digits and underscores.
    const char *name;
    // Entry i lists the nodes that node i depends on; each gives an arrow from the listed node to
    // i.
    QList<QList<int>> prerequisites;
    // Each node's column ("-" for a node in the grid), separated by spaces.
    const char *columns;
    // Card heights; all nominal when empty.
    QList<double> heights = {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of MapCase.
// Failure messages then show the name instead of a dump of bytes.
void PrintTo(const MapCase &c, std::ostream *out)
{
    *out << c.name;
}

class LayeredLayoutMaps : public ::testing::TestWithParam<MapCase> {};

// The shared rules only ask that a dependent lie somewhere to the right, and ask nothing of
// direction inside a loop. The expected column string pins both: how far right each node goes and
// the order in which a loop is opened.
TEST_P(LayeredLayoutMaps, LayersFollowTheLongestChainsAndKeepTheRules)
{
    const MapCase &c = GetParam();
    // A case that gives heights needs one for each node, since sizes and prerequisites are matched
    // by index.
    const QList<QSizeF> sizes =
        c.heights.isEmpty() ? cards(c.prerequisites.size()) : cards(c.heights);
    const LayeredLayout::Result result = LayeredLayout::arrange(sizes, c.prerequisites);
    expectArranged(sizes, c.prerequisites, result);

    QStringList columns;
    for (int column : columnsOf(result.positions, isolatedNodes(c.prerequisites)))
        columns.append(column < 0 ? QStringLiteral("-") : QString::number(column));
    EXPECT_EQ(columns.join(u' '), QString::fromLatin1(c.columns));

    // The same input, the same layout.
    const LayeredLayout::Result again = LayeredLayout::arrange(sizes, c.prerequisites);
    // Equality of QPointF and QSizeF is approximate in Qt, so this is not a bit-for-bit
    // comparison.
    EXPECT_EQ(again.positions, result.positions);
    EXPECT_EQ(again.size, result.size);
}

// In loop_after_a_chain, nodes 2 and 3 form a loop that node 1 enters at 3, so 3 is expected in
// column 2 and 2 in column 3, although 2 is earlier in the file. In unknown_indices, 9 names no
// node, which leaves node 2 without arrows and in the grid.
INSTANTIATE_TEST_SUITE_P(
    Maps, LayeredLayoutMaps,
    ::testing::Values(
        MapCase{"empty", {}, ""}, MapCase{"chain", {{}, {0}, {1}}, "0 1 2"},
        MapCase{"diamond", {{}, {0}, {0}, {1, 2}}, "0 1 1 2"},
        MapCase{"fan_out", {{}, {0}, {0}, {0}}, "0 1 1 1"},
        MapCase{"fan_in", {{}, {}, {}, {0, 1, 2}}, "0 0 0 1"},
        // 0 → 4 passes over the three layers of the chain between.
        MapCase{"long_arrow", {{}, {0}, {1}, {2}, {0, 3}}, "0 1 2 3 4"},
        // In a loop the first node in the file comes first.
        MapCase{"two_node_loop", {{1}, {0}}, "0 1"},
        MapCase{"three_node_loop", {{2}, {0}, {1}}, "0 1 2"},
        MapCase{"loop_entered_from_outside", {{}, {0, 2}, {1}}, "0 1 2"},
        MapCase{"loop_after_a_chain", {{}, {0}, {3}, {2, 1}}, "0 1 3 2"},
        MapCase{"self_arrow_beside_others", {{0}, {0, 1}}, "0 1"},
        MapCase{"self_arrow_alone", {{0}}, "-"}, MapCase{"named_twice", {{}, {0, 0, 0}}, "0 1"},
        MapCase{"unknown_indices", {{}, {0, 7, -1}, {9}}, "0 1 -"},
        MapCase{"isolated_only", {{}, {}, {}, {}, {}}, "- - - - -"},
        MapCase{"mixed", {{}, {0}, {3}, {2, 1}, {}, {5}, {99, -1}, {}, {1}}, "0 1 3 2 - - - - 2"},
        // More grid nodes than block columns: a square grid.
        MapCase{"grid_wider_than_the_block", {{}, {0}, {}, {}, {}, {}, {}}, "0 1 - - - - -"},
        MapCase{"cards_of_different_heights",
                {{}, {0}, {0}, {0}, {1, 2}, {}},
                "0 1 1 1 2 -",
                {150, 420, 180, 260, 300, 500}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Wrapped layers

struct WrapCase {
    const char *name;
    // Of the 120 nodes after the first (which they all depend on), how many have a dependent
    // of their own (added after them).
    int withDependents;
};

void PrintTo(const WrapCase &c, std::ostream *out)
{
    *out << c.name;
}

class LayeredLayoutWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(LayeredLayoutWrap, ALargeLayerWrapsIntoAdjacentColumns)
{
    // Starts with one empty entry: node 0, which has no prerequisites. Nodes 1 to 120 then form
    // the layer under test.
    QList<QList<int>> prerequisites{{}};
    for (int i = 0; i < 120; ++i)
        prerequisites.append(QList<int>{0});
    // Spreads the dependents evenly over the layer. With 60 of them, i = 0, 1, 2 name nodes 1, 3,
    // 5, up to 119; with 120 each node gets one. With none the body never runs, so the division by
    // zero does not arise.
    for (int i = 0; i < GetParam().withDependents; ++i)
        prerequisites.append(QList<int>{1 + i * 120 / GetParam().withDependents});
    const QList<QSizeF> sizes = cards(prerequisites.size());
    const LayeredLayout::Result result = LayeredLayout::arrange(sizes, prerequisites);
    expectArranged(sizes, prerequisites, result);

    // The layer's columns: adjacent, a layer gap apart, none over the wrap.
    std::vector<double> xs;
    for (int i = 1; i <= 120; ++i)
        xs.push_back(result.positions.at(i).x());
    std::sort(xs.begin(), xs.end());
    // `xs` keeps one entry per card for counting how many share a column; this copy is reduced to
    // the distinct columns.
    std::vector<double> columnXs = xs;
    columnXs.erase(std::unique(columnXs.begin(), columnXs.end()), columnXs.end());
    EXPECT_GE(columnXs.size(), 3u);
    EXPECT_EQ(columnXs.front(), kNodeWidth + kArrangeLayerGap);
    // A step of exactly one card and one gap leaves no room for a column of another layer in
    // between.
    for (size_t k = 1; k < columnXs.size(); ++k)
        EXPECT_EQ(columnXs[k], columnXs[k - 1] + kNodeWidth + kArrangeLayerGap);
    for (double x : columnXs)
        EXPECT_LE(std::count(xs.begin(), xs.end(), x), kArrangeWrap) << x;
    // The next layer starts right of the last of them.
    for (qsizetype i = 121; i < prerequisites.size(); ++i)
        EXPECT_GE(result.positions.at(i).x(), columnXs.back() + kNodeWidth + kArrangeLayerGap);
}

INSTANTIATE_TEST_SUITE_P(Layers, LayeredLayoutWrap,
                         ::testing::Values(WrapCase{"no_dependents", 0},
                                           WrapCase{"half_with_dependents", 60},
                                           WrapCase{"all_with_dependents", 120}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LayeredLayout, OneHundredAndTwentyCardsTakeThreeColumns)
{
    QList<QList<int>> prerequisites{{}};
    for (int i = 0; i < 120; ++i)
        prerequisites.append(QList<int>{0});
    const LayeredLayout::Result result =
        LayeredLayout::arrange(cards(prerequisites.size()), prerequisites);
    QList<int> perColumn(3, 0);
    for (int i = 1; i <= 120; ++i) {
        // Inverts x = (column + 1) × (width + gap), the extra step being node 0's column. The
        // layer's first column gives 0; a card in node 0's column would give -1.
        const double column = (result.positions.at(i).x() - kNodeWidth - kArrangeLayerGap) /
                              (kNodeWidth + kArrangeLayerGap);
        // Checked before the cast, which would quietly turn 0.5 into 0, and before the value
        // indexes a list of three.
        ASSERT_TRUE(column == 0 || column == 1 || column == 2) << column;
        ++perColumn[int(column)];
    }
    EXPECT_EQ(perColumn, QList<int>({40, 40, 40}));
}

// ---- Random maps with loops

TEST(LayeredLayout, RandomMapsWithLoopsKeepTheRules)
{
    // A fixed seed makes a failing map come up again on the next run. The engine's sequence is set
    // by the C++ standard, but that of uniform_int_distribution may differ between standard
    // libraries.
    std::mt19937 random(20261218);
    for (int round = 0; round < 4; ++round) {
        // Adds the round to each failure message, since the checks in expectArranged are shared by
        // all rounds.
        SCOPED_TRACE(round);
        const int count = 150 + round * 50;
        QList<double> heights;
        QList<QList<int>> prerequisites;
        // Both bounds are included, so -1 and `count` can come up as indices of no node.
        std::uniform_int_distribution<int> anyNode(-1, count);
        for (int node = 0; node < count; ++node) {
            heights.append(150 + int(random() % 250));
            QList<int> named;
            // The roll decides both the number of names, roll % 4, and their kind. 0 and 4 name
            // none, 3 names three nodes from 0 up to the node itself, and 7 names three from the
            // whole range, which is where loops come from.
            const int roll = int(random() % 8);
            // Mostly earlier nodes, sometimes any (loops), a node itself or an unknown index.
            for (int k = 0; k < roll % 4; ++k)
                named.append(roll == 7 ? anyNode(random) : int(random() % unsigned(node + 1)));
            prerequisites.append(named);
        }
        const QList<QSizeF> sizes = cards(heights);
        const LayeredLayout::Result result = LayeredLayout::arrange(sizes, prerequisites);
        expectArranged(sizes, prerequisites, result);
        EXPECT_EQ(LayeredLayout::arrange(sizes, prerequisites).positions, result.positions);
    }
}

// ---- Crossing reduction

TEST(LayeredLayout, UntanglesTheCrossingsOfTheFileOrder)
{
    // In file order the arrows between the first two layers all cross, and so do those after.
    const QList<QList<int>> prerequisites{{}, {}, {}, {2}, {1}, {0}, {5}, {4}, {3}};
    const QList<QSizeF> sizes = cards(prerequisites.size());
    // Three nodes to a column: 0 to 2 at x = 0, 3 to 5 at 320, 6 to 8 at 640.
    QList<QPointF> fileOrder;
    for (int i = 0; i < 9; ++i)
        fileOrder.append(QPointF((i / 3) * 320.0, (i % 3) * 210.0));
    // Shows that there is something to untangle, without which the zero below would prove little.
    // Three arrows that all cross make three pairs, in each of the two gaps between columns: 3 + 3
    // = 6.
    ASSERT_EQ(countArrowCrossings(fileOrder, prerequisites), 6);

    const LayeredLayout::Result result = LayeredLayout::arrange(sizes, prerequisites);
    expectArranged(sizes, prerequisites, result);
    // Zero can be reached because the arrows form three separate chains: 0, 5, 6, then 1, 4, 7,
    // then 2, 3, 8.
    EXPECT_EQ(countArrowCrossings(result.positions, prerequisites), 0);
}

// The cards have equal heights, so comparing their tops is enough to compare their levels.
TEST(LayeredLayout, ACardSitsLevelWithItsOnlyNeighbour)
{
    // The chain's cards line up; the second branch's too, below the first.
    const QList<QList<int>> prerequisites{{}, {0}, {1}, {}, {3}, {4}};
    const LayeredLayout::Result result =
        LayeredLayout::arrange(cards(prerequisites.size()), prerequisites);
    for (int i : {1, 2})
        EXPECT_NEAR(result.positions.at(i).y(), result.positions.at(0).y(), kTolerance);
    for (int i : {4, 5})
        EXPECT_NEAR(result.positions.at(i).y(), result.positions.at(3).y(), kTolerance);
}

// ---- Large maps, without deep recursion

TEST(LayeredLayout, AChainOfOneHundredThousand)
{
    // expectArranged is out of reach at this size: about five billion pairs of cards, and a
    // reachability table of 10^10 bytes.
    const int count = 100000;
    QList<QList<int>> prerequisites{{}};
    for (int i = 1; i < count; ++i)
        prerequisites.append(QList<int>{i - 1});
    const LayeredLayout::Result result = LayeredLayout::arrange(cards(count), prerequisites);
    ASSERT_EQ(result.positions.size(), count);
    for (int i = 0; i < count; ++i) {
        // An assertion rather than an expectation, so that one wrong step does not print up to
        // 100000 failures.
        ASSERT_EQ(result.positions.at(i), QPointF(i * (kNodeWidth + kArrangeLayerGap), 0)) << i;
    }
    // `count` steps of card plus gap include a gap after the last card, which is taken off again.
    EXPECT_EQ(result.size,
              QSizeF(count * (kNodeWidth + kArrangeLayerGap) - kArrangeLayerGap, kNodeHeight));
}

TEST(LayeredLayout, ALoopOfOneHundredThousand)
{
    // Each node depends on the one before, the first on the last.
    const int count = 100000;
    // Node 0 names the last node, which closes the chain into a single loop through all of them.
    QList<QList<int>> prerequisites{{count - 1}};
    for (int i = 1; i < count; ++i)
        prerequisites.append(QList<int>{i - 1});
    const LayeredLayout::Result result = LayeredLayout::arrange(cards(count), prerequisites);
    ASSERT_EQ(result.positions.size(), count);
    EXPECT_EQ(result.positions.at(0), QPointF(0, 0));
    // The loop has to be opened before node 0, leaving one node per column in file order.
    for (int i = 1; i < count; ++i) {
        ASSERT_EQ(result.positions.at(i).x(),
                  result.positions.at(i - 1).x() + kNodeWidth + kArrangeLayerGap)
            << i;
    }
}

TEST(LayeredLayout, ANodeEveryNodeOfALongChainDependsOn)
{
    // The arrows from the first node span every layer: far more virtual nodes than the layout
    // keeps, and every rule still holds.
    const int count = 1500;
    // Node 1 is given separately because its previous node is node 0; the loop would name 0 twice.
    QList<QList<int>> prerequisites{{}, {0}};
    for (int i = 2; i < count; ++i)
        prerequisites.append(QList<int>{i - 1, 0});
    // With node i in column i, the arrow from 0 to i passes over i - 1 columns, 1122751 in all for
    // 1500 nodes. The count is still small enough for the pairwise checks of expectArranged.
    const QList<QSizeF> sizes = cards(count);
    const LayeredLayout::Result result = LayeredLayout::arrange(sizes, prerequisites);
    expectArranged(sizes, prerequisites, result);
}

// ---- Counting crossings

struct CrossingCase {
    const char *name;
    QList<QPointF> positions;
    QList<QList<int>> prerequisites;
    // The number of pairs of arrows that cross, not of arrows involved.
    qint64 crossings;
};

void PrintTo(const CrossingCase &c, std::ostream *out)
{
    *out << c.name;
}

class ArrowCrossings : public ::testing::TestWithParam<CrossingCase> {};

// Proper means that the arrows pass through each other: a shared start or end, an end resting on
// another arrow, or running along the same line counts as 0. Arrows named twice count once:
// named_twice_and_on_itself comes down to 1 → 2 and 0 → 3, so 1 rather than 2 × 2 = 4.
TEST_P(ArrowCrossings, CountsProperCrossingsOnly)
{
    const CrossingCase &c = GetParam();
    // In long_over_short the long arrow runs from (200, 75) to (1000, 675) and the short one from
    // (520, 675) to (640, 75). At x = 520 the long one is at y = 315, above the short one; at 640
    // it is at 405, below it, so they cross once.
    EXPECT_EQ(countArrowCrossings(c.positions, c.prerequisites), c.crossings);
}

// Arrows run from (x + 200, y + 75) of the prerequisite to (x, y + 75) of the dependent.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArrowCrossings,
    ::testing::Values(
        CrossingCase{"crossing", {{0, 0}, {0, 300}, {400, 0}, {400, 300}}, {{}, {}, {1}, {0}}, 1},
        CrossingCase{"parallel", {{0, 0}, {0, 300}, {400, 100}, {400, 400}}, {{}, {}, {0}, {1}}, 0},
        CrossingCase{"sharing_a_start", {{0, 0}, {400, 300}, {400, -300}}, {{}, {0}, {0}}, 0},
        CrossingCase{"sharing_an_end", {{0, 300}, {0, -300}, {400, 0}}, {{}, {}, {0, 1}}, 0},
        // The second arrow ends on the first, at (400, 75).
        CrossingCase{
            "touching_at_an_end", {{0, 0}, {600, 0}, {0, 300}, {400, 0}}, {{}, {0}, {}, {2}}, 0},
        CrossingCase{
            "along_each_other", {{0, 0}, {600, 0}, {100, 0}, {500, 0}}, {{}, {0}, {}, {2}}, 0},
        // A long arrow over a short one, each crossing the other's course once.
        CrossingCase{
            "long_over_short", {{0, 0}, {1000, 600}, {320, 600}, {640, 0}}, {{}, {0}, {}, {2}}, 1},
        CrossingCase{"named_twice_and_on_itself",
                     {{0, 0}, {0, 300}, {400, 0}, {400, 300}},
                     {{0}, {}, {1, 1, 2}, {0, 0, 3, 3}},
                     1},
        CrossingCase{"unknown_indices", {{0, 0}, {400, 0}}, {{}, {0, 5, -2}}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
