#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/node_store.h"
#include "store/store_keys.h"

#include "model/json_writer.h"

#include "support/json_test_support.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace nodara;

namespace {

NodeModel node(const QString &id, QPointF position = {})
{
    NodeModel result;
    result.setId(id);
    result.setTitle(QStringLiteral("Title ") + id);
    result.setBody(QStringLiteral("Body"));
    result.setPosition(position);
    result.setColor(0xFF673AB7);
    result.setDependencies({QStringLiteral("other")});
    result.setGoal(QStringLiteral("Goal"));
    return result;
}

QString nodesText(const QList<NodeModel> &nodes)
{
    std::string json;
    JsonWriter writer(json);
    writer.beginArray();
    for (const NodeModel &n : nodes)
        n.toJson(writer);
    writer.endArray();
    return QString::fromStdString(json);
}

// The node list text with one key removed from one node.
QString withoutKey(const QString &list, int index, const QString &key)
{
    QJsonArray array = QJsonDocument::fromJson(list.toUtf8()).array();
    QJsonObject object = array.at(index).toObject();
    object.remove(key);
    array.replace(index, object);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The node list text with one element replaced.
QString withElement(const QString &list, int index, const QJsonValue &element)
{
    QJsonArray array = QJsonDocument::fromJson(list.toUtf8()).array();
    array.replace(index, element);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<QString> ids(const QList<NodeModel> &nodes)
{
    QList<QString> result;
    for (const NodeModel &n : nodes)
        result.append(n.id());
    return result;
}

class NodeStoreTest : public ::testing::Test {
protected:
    void reopen()
    {
        m_kv.reset();
        m_kv = std::make_unique<KeyValueStore>(m_dir.path());
    }

    QList<NodeModel> storedNodes() const
    {
        const std::optional<QString> text = m_kv->text(keys::nodes);
        if (!text) {
            ADD_FAILURE() << "\"nodes\" is not a text value";
            return {};
        }
        QList<NodeModel> nodes;
        for (const simdjson::dom::element e : KeyValueStore::parseText(*text).get_array())
            nodes.append(NodeModel::fromJson(e));
        return nodes;
    }

    // Counts notifications and checks that each one already shows the new state.
    int &observe(NodeStore &store)
    {
        QObject::connect(&store, &NodeStore::stateChanged, &store, [this, &store] {
            ++m_notified;
            m_lastSeen = store.state().nodes;
        });
        return m_notified;
    }

    // A store holding a, b, c with everything written.
    std::unique_ptr<NodeStore> storeWithThreeNodes()
    {
        m_kv->setText(keys::nodes, nodesText(m_abc));
        auto store = std::make_unique<NodeStore>(*m_kv);
        EXPECT_EQ(store->state().nodes, m_abc);
        m_kv->flush();
        return store;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<KeyValueStore> m_kv = std::make_unique<KeyValueStore>(m_dir.path());
    const QList<NodeModel> m_abc = {node(QStringLiteral("a"), {10, 20}),
                                    node(QStringLiteral("b"), {30, 40}),
                                    node(QStringLiteral("c"), {50, 60})};
    int m_notified = 0;
    QList<NodeModel> m_lastSeen;
};

TEST_F(NodeStoreTest, StartsEmptyWithoutStoredNodes)
{
    NodeStore store(*m_kv);
    EXPECT_TRUE(store.state().nodes.isEmpty());
    EXPECT_FALSE(m_kv->hasPendingWrites());
}

TEST_F(NodeStoreTest, AddNodeAppendsOrReplacesInPlaceAndWrites)
{
    NodeStore store(*m_kv);
    const int &notified = observe(store);

    store.addNode(m_abc[0]);
    store.addNode(m_abc[1]);
    EXPECT_EQ(store.state().nodes, (QList<NodeModel>{m_abc[0], m_abc[1]}));

    NodeModel edited = m_abc[0];
    edited.setTitle(QStringLiteral("Edited"));
    edited.setCompleted(true);
    store.addNode(edited);
    EXPECT_EQ(store.state().nodes, (QList<NodeModel>{edited, m_abc[1]}));
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(m_lastSeen, store.state().nodes);
    EXPECT_EQ(storedNodes(), store.state().nodes);

    const QList<NodeModel> expected = store.state().nodes;
    reopen();
    EXPECT_EQ(NodeStore(*m_kv).state().nodes, expected);
}

TEST_F(NodeStoreTest, AddNodeWithDuplicateIdsReplacesOnlyTheFirst)
{
    const NodeModel first = node(QStringLiteral("d"), {1, 1});
    const NodeModel second = node(QStringLiteral("d"), {2, 2});
    m_kv->setText(keys::nodes, nodesText({first, second}));
    NodeStore store(*m_kv);

    const NodeModel replacement = node(QStringLiteral("d"), {3, 3});
    store.addNode(replacement);
    EXPECT_EQ(store.state().nodes, (QList<NodeModel>{replacement, second}));
}

TEST_F(NodeStoreTest, MoveNodesMovesTheMappedNodesOnly)
{
    const auto store = storeWithThreeNodes();
    const int &notified = observe(*store);

    store->moveNodes({{QStringLiteral("c"), QPointF(500, 600)},
                      {QStringLiteral("a"), QPointF(-1.5, 2.25)},
                      {QStringLiteral("missing"), QPointF(9, 9)}});

    const QList<NodeModel> &nodes = store->state().nodes;
    EXPECT_EQ(ids(nodes), ids(m_abc));
    EXPECT_EQ(nodes[0].position(), QPointF(-1.5, 2.25));
    EXPECT_EQ(nodes[1], m_abc[1]);
    EXPECT_EQ(nodes[2].position(), QPointF(500, 600));
    NodeModel movedBack = nodes[2];
    movedBack.setPosition(m_abc[2].position());
    EXPECT_EQ(movedBack, m_abc[2]) << "only the position changes";
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(storedNodes(), nodes);
}

TEST_F(NodeStoreTest, MoveNodesWithUnknownIdsOnlyStillWrites)
{
    const auto store = storeWithThreeNodes();
    const int &notified = observe(*store);
    store->moveNodes({{QStringLiteral("missing"), QPointF(9, 9)}});
    EXPECT_EQ(store->state().nodes, m_abc);
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(m_kv->hasPendingWrites());
}

TEST_F(NodeStoreTest, MoveNodesWithEmptyMapDoesNothing)
{
    const auto store = storeWithThreeNodes();
    const int &notified = observe(*store);
    store->moveNodes({});
    EXPECT_EQ(store->state().nodes, m_abc);
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(m_kv->hasPendingWrites());
}

TEST_F(NodeStoreTest, SetStateNotifiesWithoutWriting)
{
    const auto store = storeWithThreeNodes();
    const int &notified = observe(*store);
    const QList<NodeModel> replacement = {node(QStringLiteral("x"))};

    store->setState(NodeState{replacement});
    EXPECT_EQ(store->state().nodes, replacement);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(m_lastSeen, replacement);
    EXPECT_FALSE(m_kv->hasPendingWrites());
    EXPECT_EQ(storedNodes(), m_abc);

    // The next write takes the whole current list.
    store->addNode(node(QStringLiteral("y")));
    EXPECT_EQ(ids(storedNodes()), (QList<QString>{QStringLiteral("x"), QStringLiteral("y")}));
}

struct PartialCase {
    const char *name;
    QJsonValue stored;
    QList<QString> expectedIds;
};

void PrintTo(const PartialCase &c, std::ostream *os)
{
    *os << c.name;
}

class PartialNodesTest : public NodeStoreTest, public ::testing::WithParamInterface<PartialCase> {};

// Nodes read before a failure stay; the stored value survives under a backup key once the next
// write replaces "nodes".
TEST_P(PartialNodesTest, KeepsTheNodesBeforeTheFailure)
{
    const QJsonValue stored = GetParam().stored;
    m_kv->setValue(keys::nodes, stored);
    m_kv->flush();
    {
        NodeStore store(*m_kv);
        EXPECT_EQ(ids(store.state().nodes), GetParam().expectedIds);
        for (const NodeModel &n : store.state().nodes)
            EXPECT_EQ(n, node(n.id(), n.position()));
        EXPECT_FALSE(m_kv->hasPendingWrites());
        store.moveNodes({{QStringLiteral("a"), QPointF(1, 1)}});
    }
    reopen();
    EXPECT_EQ(ids(storedNodes()), GetParam().expectedIds);
    const QStringList backups = m_kv->keys().filter(QStringLiteral("nodes_unreadable_"));
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(m_kv->value(backups.first()), stored);
}

const QString kThreeNodes =
    nodesText({node(QStringLiteral("a")), node(QStringLiteral("b")), node(QStringLiteral("c"))});

INSTANTIATE_TEST_SUITE_P(
    NodeStore, PartialNodesTest,
    ::testing::Values(
        PartialCase{"ThirdWithoutTitle",
                    withoutKey(kThreeNodes, 2, QStringLiteral("title")),
                    {QStringLiteral("a"), QStringLiteral("b")}},
        PartialCase{
            "FirstWithoutPosition", withoutKey(kThreeNodes, 0, QStringLiteral("position")), {}},
        PartialCase{"SecondNotAnObject", withElement(kThreeNodes, 1, 42), {QStringLiteral("a")}},
        PartialCase{"NotJson", QString(kThreeNodes).chopped(1), {}},
        PartialCase{"NotAnArray", QStringLiteral("{}"), {}},
        PartialCase{"NotText", QJsonArray{}, {}}),
    [](const ::testing::TestParamInfo<PartialCase> &info) { return info.param.name; });

TEST_F(NodeStoreTest, ReadableNodesAreNotSetAside)
{
    const auto store = storeWithThreeNodes();
    store->addNode(node(QStringLiteral("d")));
    EXPECT_TRUE(m_kv->keys().filter(QStringLiteral("_unreadable_")).isEmpty());
}

TEST(NodeStoreProviderTest, OneStoreCreatedOnFirstUse)
{
    QTemporaryDir dir;
    auto kv = std::make_unique<KeyValueStore>(dir.path());
    kv->setText(keys::nodes, nodesText({node(QStringLiteral("a"))}));
    AppContext context(std::move(kv));

    NodeStore &store = nodeStoreProvider(context);
    EXPECT_EQ(&nodeStoreProvider(context), &store);
    EXPECT_EQ(ids(store.state().nodes), QList<QString>{QStringLiteral("a")});
}

} // namespace
