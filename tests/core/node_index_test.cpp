/*
 * Checks the lookup built over a list of nodes: from an id to the rows that have it, from links to
 * the rows at their ends, and from a record to the rows it depends on. An index is built from a
 * list and answers with rows of that list or a pointer into it. Where an id repeats, the first
 * node stands for it in links and dependencies. The last tests check that points and sizes are
 * compared exactly.
 */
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

// The name becomes part of the test's name, where gtest takes only letters, digits and
// underscores, so it can't hold spaces. An id that no node has is written as first = -1 and an
// empty list.
struct LookupCase {
    const char *name;
    QStringList ids;
    QString asked;
    int first;
    QList<int> all;
};

// Makes gtest show the case's name on a failure instead of its raw bytes. It has to stay in the
// namespace of the type to be found.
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
    // Addresses are compared, not contents: find must point into the list it is given. The list is
    // const, so at() can't detach it and move the nodes.
    const NodeModel *found = index.find(nodes, c.asked);
    if (c.first < 0)
        EXPECT_EQ(found, nullptr);
    else
        EXPECT_EQ(found, &nodes.at(c.first));
}

// "a" is at 0, 2 and 4 and the empty id at 5. The case for the empty id asks with a null QString,
// which Qt treats as equal to "".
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
    // "a" gives 0, 2 and 4 and "c" gives 3. The result follows the rows and not the order asked,
    // the second "c" adds nothing and the unknown "z" is skipped.
    const NodeIndex index(nodesWithIds(kIds));
    EXPECT_EQ(index.allOf({QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("z"),
                           QStringLiteral("c")}),
              (QList<int>{0, 2, 3, 4}));
    EXPECT_EQ(index.allOf({}), QList<int>{});
}

TEST(NodeIndex, LinkEndsFollowTheFirstNodeOfEachId)
{
    // "a" is at 0 and 2, so the first link runs from row 0 to row 3. "gone" has no node and gives
    // -1, while the other end of that link is still found at 1.
    const QList<NodeModel> nodes{node(QStringLiteral("a")), node(QStringLiteral("b")),
                                 node(QStringLiteral("a")),
                                 node(QStringLiteral("c"), {QStringLiteral("a")})};
    const NodeIndex index(nodes);
    const QList<LinkModel> links{{QStringLiteral("a"), QStringLiteral("c")},
                                 {QStringLiteral("b"), QStringLiteral("gone")}};
    EXPECT_EQ(index.linkEnds(links), (QList<NodeIndex::LinkEnds>{{0, 3}, {1, -1}}));
}

// ---- Each node's dependencies as nodes

struct DependencyCase {
    const char *name;
    // The two lists below need one entry for each id here, as the test reads them by the node's
    // row.
    QList<const char *> ids;
    // Per node, the ids it names.
    QList<QList<const char *>> named;
    // Per node, the nodes those name.
    QList<QList<int>> rows;
};

void PrintTo(const DependencyCase &c, std::ostream *out)
{
    *out << c.name;
}

class NodeIndexDependencies : public ::testing::TestWithParam<DependencyCase> {};

// The span may point into the scratch vector, so the rows are copied out before that vector is
// destroyed.
QList<int> rowsOf(const NodeIndex &index, int row, const NodeModel &record)
{
    std::vector<int> scratch;
    const std::span<const int> rows = index.dependencyRows(row, record, scratch);
    return QList<int>(rows.begin(), rows.end());
}

// The ids a node names may be the very strings of nodes' ids (as the string pool and the
// editor make them; here the last node with each id, not the one named) or strings of their
// own: the same nodes either way.
TEST_P(NodeIndexDependencies, EachIdNamesTheFirstNodeWithItOnce)
{
    const DependencyCase &c = GetParam();
    QStringList ids;
    for (const char *id : c.ids)
        ids.append(QString::fromLatin1(id));
    for (const bool shared : {true, false}) {
        QList<NodeModel> nodes = nodesWithIds(ids);
        for (int i = 0; i < nodes.size(); ++i) {
            QList<QString> named;
            for (const char *text : c.named.at(i)) {
                const QString id = QString::fromLatin1(text);
                // An id that no node has gives -1 and stays a string of its own in both rounds.
                const qsizetype last = ids.lastIndexOf(id);
                named.append(shared && last >= 0 ? nodes.at(last).id() : id);
            }
            nodes[i].setDependencies(named);
        }
        const NodeIndex index(nodes);
        for (int i = 0; i < nodes.size(); ++i)
            EXPECT_EQ(rowsOf(index, i, nodes.at(i)), c.rows.at(i))
                << (shared ? "shared " : "own ") << i;
    }
}

const QList<const char *> kTen{"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9"};
// Twenty names for ten nodes, the second half backwards. Keeping the first mention of each gives
// rows 0 to 9, while keeping the last one would give 9 down to 0.
const QList<const char *> kTenAndBack{"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7", "n8", "n9",
                                      "n9", "n8", "n7", "n6", "n5", "n4", "n3", "n2", "n1", "n0"};

INSTANTIATE_TEST_SUITE_P(
    NodeIndex, NodeIndexDependencies,
    ::testing::Values(
        DependencyCase{"InTheOrderNamed", {"a", "b", "c"}, {{}, {}, {"b", "a"}}, {{}, {}, {1, 0}}},
        DependencyCase{
            "NamedBeforeItsNode", {"a", "b", "c"}, {{"c", "b"}, {}, {}}, {{2, 1}, {}, {}}},
        DependencyCase{"UnknownIdsLeftOut", {"a", "b"}, {{}, {"gone", "a", ""}}, {{}, {0}}},
        DependencyCase{"NamedTwiceCountsOnce", {"a", "b"}, {{}, {"a", "a"}}, {{}, {0}}},
        DependencyCase{
            "RepeatedIdNamesTheFirst", {"a", "b", "a"}, {{}, {"a"}, {"a", "b"}}, {{}, {0}, {0, 1}}},
        DependencyCase{"OnItself", {"a"}, {{"a"}}, {{0}}},
        DependencyCase{"EmptyIdIsAnIdLikeAnyOther", {"", "b"}, {{}, {""}}, {{}, {0}}},
        // Past the length up to which a list is searched for repeats.
        DependencyCase{"LongListWithRepeats",
                       kTen + QList<const char *>{"x"},
                       {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, kTenAndBack},
                       {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}}),
    [](const auto &info) { return std::string(info.param.name); });

// The index stays valid for a record replaced in place (same id, same index): the nodes it
// names follow its dependencies as they are now, not as the index saw them.
TEST(NodeIndex, DependencyRowsFollowAnEditedRecord)
{
    QList<NodeModel> nodes{node(QStringLiteral("a")), node(QStringLiteral("b")),
                           node(QStringLiteral("c"), {QStringLiteral("a"), QStringLiteral("b")})};
    const NodeIndex index(nodes);
    EXPECT_EQ(rowsOf(index, 2, nodes.at(2)), (QList<int>{0, 1}));
    // Another field changed: the record still shares the list the index saw.
    nodes[2] = nodes.at(2).withCompleted(true);
    EXPECT_EQ(rowsOf(index, 2, nodes.at(2)), (QList<int>{0, 1}));
    // As long as the list the index saw, and naming the same nodes, in another order.
    nodes[2].setDependencies({QStringLiteral("b"), QStringLiteral("a")});
    EXPECT_EQ(rowsOf(index, 2, nodes.at(2)), (QList<int>{1, 0}));
    // A record may name itself: "c" is its own row 2, and the unknown id is left out.
    nodes[2].setDependencies({QStringLiteral("c"), QStringLiteral("gone")});
    EXPECT_EQ(rowsOf(index, 2, nodes.at(2)), QList<int>{2});
    nodes[2].setDependencies({});
    EXPECT_EQ(rowsOf(index, 2, nodes.at(2)), QList<int>{});
    // This node had no dependencies when the index was built, so the row must come from the record
    // passed in.
    nodes[0].setDependencies({QStringLiteral("b")});
    EXPECT_EQ(rowsOf(index, 0, nodes.at(0)), QList<int>{1});
    // Twenty entries alternate between "c" and "a", starting with "c" at i = 0, so the first
    // mentions give {2, 0}. This covers repeats in a long list that the index never saw.
    QList<QString> repeats;
    for (int i = 0; i < 20; ++i)
        repeats.append(i % 2 ? QStringLiteral("a") : QStringLiteral("c"));
    nodes[1].setDependencies(repeats);
    EXPECT_EQ(rowsOf(index, 1, nodes.at(1)), (QList<int>{2, 0}));
}

TEST(NodeIndex, CopiesShareTheirData)
{
    // Sharing is about storage and not content: a copy shares with its source, while a second
    // index built from the same ids does not.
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
    // The same two numbers serve as width and height, so each case checks both functions.
    EXPECT_EQ(sameSize(QSizeF(c.a.x(), c.a.y()), QSizeF(c.b.x(), c.b.y())), c.same);
}

// Negative zero equals zero under ordinary comparison although its sign bit differs, so comparing
// raw bytes would fail that case. The two cases named fuzzy differ in one coordinate each, so
// neither x nor y can be left out of the check.
INSTANTIATE_TEST_SUITE_P(
    NodeIndex, ExactComparison,
    ::testing::Values(ExactCase{"Equal", {100, 200}, {100, 200}, true},
                      ExactCase{"ZeroAndNegativeZero", {0, 0}, {-0.0, 0}, true},
                      ExactCase{"FuzzyEqualInX", {100, 200}, {100.0000000001, 200}, false},
                      ExactCase{"FuzzyEqualInY", {100, 200}, {100, 200.0000000001}, false},
                      ExactCase{"NearZero", {0, 0}, {1e-13, 0}, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
