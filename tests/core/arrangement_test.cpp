#include "rules/arrangement.h"

#include "rules/canvas_geometry.h"
#include "rules/layered_layout.h"

#include <gtest/gtest.h>

using namespace nodara;

namespace {

NodeModel node(const QString &id, QPointF position, QList<QString> dependencies = {})
{
    NodeModel n;
    n.setId(id);
    n.setTitle(id);
    n.setPosition(position);
    n.setDependencies(std::move(dependencies));
    return n;
}

NodeModel node(const char *id, QPointF position, const char *dependency = nullptr)
{
    return node(QString::fromLatin1(id), position,
                dependency ? QList<QString>{QString::fromLatin1(dependency)} : QList<QString>{});
}

// A chain n0 ← n1 ← ... of the given length, every card the nominal size.
QList<NodeModel> chain(int length)
{
    QList<NodeModel> nodes;
    for (int i = 0; i < length; ++i) {
        nodes.append(
            node(QStringLiteral("n%1").arg(i), {0, 0},
                 i > 0 ? QList<QString>{QStringLiteral("n%1").arg(i - 1)} : QList<QString>{}));
    }
    return nodes;
}

QSizeF nominal(int)
{
    return {kNodeWidth, kNodeHeight};
}

std::optional<Arrangement> arrange(const QList<NodeModel> &nodes, const QList<int> &chosen,
                                   QSizeF canvas)
{
    return Arrangement::of(nodes, NodeIndex(nodes), chosen, nominal, canvas);
}

QPointF movedTo(const Arrangement &a, int node)
{
    for (const Arrangement::Move &move : a.moves) {
        if (move.node == node)
            return move.position;
    }
    ADD_FAILURE() << "node " << node << " did not move";
    return {};
}

} // namespace

// Everything arranged: the block starts at the margin; prerequisites stand left of their
// dependents; the canvas keeps its size while the block fits.
TEST(Arrangement, AllNodesStartAtTheCanvasMargin)
{
    const QList<NodeModel> nodes = {node("b", {900, 900}, "a"), node("a", {2000, 50}),
                                    node("c", {40, 3000}, "a")};
    const auto a = arrange(nodes, {}, {5000, 5000});
    ASSERT_TRUE(a);
    ASSERT_EQ(a->moves.size(), 3);
    QPointF topLeft = movedTo(*a, 0);
    for (const Arrangement::Move &move : a->moves)
        topLeft = QPointF(std::min(topLeft.x(), move.position.x()),
                          std::min(topLeft.y(), move.position.y()));
    EXPECT_EQ(topLeft, QPointF(Arrangement::kMargin, Arrangement::kMargin));
    EXPECT_EQ(movedTo(*a, 1).x(), Arrangement::kMargin);
    EXPECT_GT(movedTo(*a, 0).x(), movedTo(*a, 1).x() + kNodeWidth);
    EXPECT_EQ(movedTo(*a, 0).x(), movedTo(*a, 2).x());
    EXPECT_EQ(a->canvasSize, QSizeF(5000, 5000));
}

// The canvas grows to hold the block and a margin after it, up to the largest side; a block
// wider than that is refused.
TEST(Arrangement, TheCanvasGrowsUpToItsLargestSide)
{
    struct Case {
        int length;
        bool fits;
    };
    // Each layer of a chain takes a card's width and a gap between layers.
    for (const Case c : {Case{20, true}, Case{3000, true}, Case{3200, false}}) {
        SCOPED_TRACE(c.length);
        const auto a = arrange(chain(c.length), {}, {5000, 5000});
        ASSERT_EQ(a.has_value(), c.fits);
        if (!a)
            continue;
        const double width = Arrangement::kMargin + c.length * kNodeWidth +
                             (c.length - 1) * kArrangeLayerGap + Arrangement::kMargin;
        EXPECT_EQ(a->canvasSize, QSizeF(std::max(5000.0, width), 5000));
        EXPECT_EQ(movedTo(*a, c.length - 1).x(), width - Arrangement::kMargin - kNodeWidth);
    }
}

// A selection is arranged where it lies (from its top-left); the others stay, and a dependency
// on a node left out places nothing. Of two nodes with one id only the first moves.
TEST(Arrangement, ASelectionIsArrangedInPlace)
{
    const QList<NodeModel> nodes = {node("a", {10, 10}), node("b", {800, 700}, "a"),
                                    node("c", {600, 900}, "b"), node("d", {3000, 3000}),
                                    node("b", {50, 50})};
    const auto a = arrange(nodes, {2, 1, 4}, {5000, 5000});
    ASSERT_TRUE(a);
    ASSERT_EQ(a->moves.size(), 2);
    EXPECT_EQ(a->moves.at(0).node, 1);
    EXPECT_EQ(a->moves.at(1).node, 2);
    // b waits only for a, which is not arranged: b is a first column of its own.
    EXPECT_EQ(movedTo(*a, 1), QPointF(600, 700));
    EXPECT_EQ(movedTo(*a, 2), QPointF(600 + kNodeWidth + kArrangeLayerGap, 700));

    const auto nothing = arrange(nodes, {}, {5000, 5000});
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->moves.size(), 4) << "the second b stays out";
}
