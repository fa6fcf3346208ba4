#include "formats/export_order.h"

#include <gtest/gtest.h>

using namespace nodara;

namespace {

// "b:a,c" is node b depending on a and c.
QList<NodeModel> nodesFrom(std::initializer_list<const char *> specs)
{
    QList<NodeModel> nodes;
    for (const char *spec : specs) {
        const QStringList parts = QString::fromLatin1(spec).split(u':');
        NodeModel node;
        node.setId(parts[0]);
        if (parts.size() > 1 && !parts[1].isEmpty())
            node.setDependencies(parts[1].split(u','));
        nodes.append(node);
    }
    return nodes;
}

QString idsOf(const QList<NodeModel> &nodes, const QList<qsizetype> &indexes)
{
    QStringList ids;
    for (qsizetype i : indexes)
        ids.append(nodes[i].id());
    return ids.join(u' ');
}

} // namespace

TEST(ExportOrder, PrerequisitesFirstTiesInProjectOrderCyclesBrokenOnce)
{
    struct Case {
        const char *name;
        QList<NodeModel> nodes;
        const char *order;
        // "node<waiting-for" per break, separated by "; ".
        const char *breaks;
    };
    const Case cases[] = {
        {"independent nodes keep the project's order", nodesFrom({"a", "b", "c"}), "a b c", ""},
        {"a chain listed backwards", nodesFrom({"c:b", "b:a", "a"}), "a b c", ""},
        {"a node waits for a prerequisite later in the project", nodesFrom({"x:z", "y", "z"}),
         "y z x", ""},
        {"diamond", nodesFrom({"d:b,c", "c:a", "b:a", "a"}), "a c b d", ""},
        {"missing ids, self and repeated dependencies are ignored",
         nodesFrom({"a:ghost,a", "b:a,a"}), "a b", ""},
        {"a two-node cycle is broken at its first node", nodesFrom({"a", "b:a,c", "c:b"}), "a b c",
         "b<c"},
        {"a cycle waits until everything free is listed", nodesFrom({"p:q", "q:p", "free"}),
         "free p q", "p<q"},
        {"two separate cycles give two breaks", nodesFrom({"a:b", "b:a", "c:d", "d:c", "e:d"}),
         "a b c d e", "a<b; c<d"},
        {"a node waiting on a cycle follows it", nodesFrom({"w:y", "x:y", "y:x"}), "x y w", "x<y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ExportOrder order(c.nodes);
        EXPECT_EQ(idsOf(c.nodes, order.order()), QString::fromLatin1(c.order));
        QStringList breaks;
        for (const ExportOrder::Break &broken : order.breaks())
            breaks.append(c.nodes[broken.node].id() + u'<' + idsOf(c.nodes, broken.waitingFor));
        EXPECT_EQ(breaks.join(QLatin1String("; ")), QString::fromLatin1(c.breaks));
        for (qsizetype i = 0; i < c.nodes.size(); ++i)
            EXPECT_EQ(order.order()[order.rank()[i]], i);
    }
}

TEST(ExportOrder, ListsEveryNodeOnceInALongCycle)
{
    // 2,000 nodes, each depending on the next, the last on the first.
    QList<NodeModel> nodes;
    const int count = 2000;
    for (int i = 0; i < count; ++i) {
        NodeModel node;
        node.setId(QString::number(i));
        node.setDependencies({QString::number((i + 1) % count)});
        nodes.append(node);
    }
    const ExportOrder order(nodes);
    ASSERT_EQ(order.breaks().size(), 1);
    EXPECT_EQ(order.breaks()[0].node, 0);
    // Broken at node 0, the rest follows from the far end of the chain back.
    ASSERT_EQ(order.order().size(), count);
    EXPECT_EQ(order.order()[0], 0);
    EXPECT_EQ(order.order()[1], count - 1);
    EXPECT_EQ(order.order().last(), 1);
}
