#include "rules/node_index.h"

#include <gtest/gtest.h>

using namespace nodara;

namespace {

NodeModel node(const QString &id, QList<QString> dependencies = {})
{
    NodeModel n;
    n.setId(id);
    n.setTitle(id);
    n.setDependencies(std::move(dependencies));
    return n;
}

QList<NodeModel> nodesWithIds(const QStringList &ids)
{
    QList<NodeModel> nodes;
    for (const QString &id : ids)
        nodes.append(node(id));
    return nodes;
}

struct LookupCase {
    const char *name;
    QStringList ids;
    QString asked;
    int first;
    QList<int> all;
};

void PrintTo(const LookupCase &c, std::ostream *out)
{
    *out << c.name;
}

class NodeIndexLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(NodeIndexLookup, FirstAllAndContainsAgree)
{
    const LookupCase &c = GetParam();
    const QList<NodeModel> nodes = nodesWithIds(c.ids);
    const NodeIndex index(nodes);
    EXPECT_EQ(index.size(), nodes.size());
    EXPECT_EQ(index.first(c.asked), c.first);
    EXPECT_EQ(index.all(c.asked), c.all);
    EXPECT_EQ(index.contains(c.asked), c.first >= 0);
    const NodeModel *found = index.find(nodes, c.asked);
    if (c.first < 0)
        EXPECT_EQ(found, nullptr);
    else
        EXPECT_EQ(found, &nodes.at(c.first));
}

const QStringList kIds{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"),
                       QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("")};

INSTANTIATE_TEST_SUITE_P(
    NodeIndex, NodeIndexLookup,
    ::testing::Values(
        LookupCase{"EmptyList", {}, QStringLiteral("a"), -1, {}},
        LookupCase{"UniqueId", kIds, QStringLiteral("b"), 1, {1}},
        // The first node with a repeated id counts; every one of them is reachable.
        LookupCase{"RepeatedIdGivesTheLowestIndexFirst", kIds, QStringLiteral("a"), 0, {0, 2, 4}},
        LookupCase{"LastNode", kIds, QStringLiteral("c"), 3, {3}},
        LookupCase{"EmptyIdIsAnIdLikeAnyOther", kIds, QString(), 5, {5}},
        LookupCase{"UnknownId", kIds, QStringLiteral("z"), -1, {}},
        LookupCase{"CaseMatters", kIds, QStringLiteral("A"), -1, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NodeIndex, AllOfGivesEachNodeOnceInListOrder)
{
    const NodeIndex index(nodesWithIds(kIds));
    EXPECT_EQ(index.allOf({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("z"),
                           QStringLiteral("c")}),
              (QList<int>{0, 2, 3, 4}));
    EXPECT_EQ(index.allOf({}), QList<int>{});
}

TEST(NodeIndex, LinkEndsFollowTheFirstNodeOfEachId)
{
    const QList<NodeModel> nodes{node(QStringLiteral("a")), node(QStringLiteral("b")),
                                 node(QStringLiteral("a")),
                                 node(QStringLiteral("c"), {QStringLiteral("a")})};
    const NodeIndex index(nodes);
    const QList<LinkModel> links{{QStringLiteral("a"), QStringLiteral("c")},
                                 {QStringLiteral("b"), QStringLiteral("gone")}};
    EXPECT_EQ(index.linkEnds(links), (QList<NodeIndex::LinkEnds>{{0, 3}, {1, -1}}));
}

TEST(NodeIndex, CopiesShareTheirData)
{
    const NodeIndex index(nodesWithIds(kIds));
    const NodeIndex copy = index;
    EXPECT_TRUE(copy.isSharedWith(index));
    EXPECT_FALSE(NodeIndex(nodesWithIds(kIds)).isSharedWith(index));
}

struct ExactCase {
    const char *name;
    QPointF a;
    QPointF b;
    bool same;
};

void PrintTo(const ExactCase &c, std::ostream *out)
{
    *out << c.name;
}

class ExactComparison : public ::testing::TestWithParam<ExactCase> {};

// Positions and sizes compare exactly, where Qt's own comparison would call these equal.
TEST_P(ExactComparison, PointsAndSizesCompareExactly)
{
    const ExactCase &c = GetParam();
    EXPECT_EQ(samePoint(c.a, c.b), c.same);
    EXPECT_EQ(sameSize(QSizeF(c.a.x(), c.a.y()), QSizeF(c.b.x(), c.b.y())), c.same);
}

INSTANTIATE_TEST_SUITE_P(
    NodeIndex, ExactComparison,
    ::testing::Values(ExactCase{"Equal", {100, 200}, {100, 200}, true},
                      ExactCase{"ZeroAndNegativeZero", {0, 0}, {-0.0, 0}, true},
                      ExactCase{"FuzzyEqualInX", {100, 200}, {100.0000000001, 200}, false},
                      ExactCase{"FuzzyEqualInY", {100, 200}, {100, 200.0000000001}, false},
                      ExactCase{"NearZero", {0, 0}, {1e-13, 0}, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
