/*
 * Checks how the node store reads its list from the key value store and writes a copy back. A
 * NodeStore reads the "nodes" text when it is created and keeps that list; writeScratchCopy()
 * replaces the stored text without changing it. The fixture works in a temporary directory, so
 * reopen() can show what really reached the disk. Parameterised cases store damaged values and
 * check that the readable start of the list is used and that the original value moves to a backup
 * key on the next write.
 */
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
    // Every field set here is fixed apart from id, title and position, and the title follows from
    // the id. A test can thus rebuild the expected node from an id and a position alone.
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
    // at() returns a copy, so the changed object has to be put back with replace(). QJsonObject
    // also sorts its keys, so the resulting text is no longer in the order the writer uses.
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
        // The old store is destroyed before the new one opens the same directory. Some tests write
        // without a flush just before this, so they rely on pending writes being saved on
        // destruction. A NodeStore built on the old store must not be used afterwards.
        m_kv.reset();
        m_kv = std::make_unique<KeyValueStore>(m_dir.path());
    }

    // Reads what the key value store holds now, unlike NodeStore::storedNodes(), which returns
    // what was read at creation. The failure is added by hand because the fatal ASSERT macros need
    // a function that returns void.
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

    // A store holding a, b, c with everything written.
    std::unique_ptr<NodeStore> storeWithThreeNodes()
    {
        // The text has to be in place before the store is created, since that is when it is read.
        // The flush further down leaves no pending write behind, so a later one comes from the
        // test itself.
        m_kv->setText(keys::nodes, nodesText(m_abc));
        auto store = std::make_unique<NodeStore>(*m_kv);
        EXPECT_EQ(store->storedNodes(), m_abc);
        m_kv->flush();
        return store;
    }

    // Declared before the key value store, which takes its path when it is built and is destroyed
    // before the directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<KeyValueStore> m_kv = std::make_unique<KeyValueStore>(m_dir.path());
    const QList<NodeModel> m_abc = {node(QStringLiteral("a"), {10, 20}),
                                    node(QStringLiteral("b"), {30, 40}),
                                    node(QStringLiteral("c"), {50, 60})};
};

TEST_F(NodeStoreTest, StartsEmptyWithoutStoredNodes)
{
    NodeStore store(*m_kv);
    EXPECT_TRUE(store.storedNodes().isEmpty());
    EXPECT_FALSE(m_kv->hasPendingWrites());
}

// The scratch copy is the whole list given, in order, read back by the next store.
TEST_F(NodeStoreTest, WritesTheWholeListGivenAndReadsItBackWhenCreated)
{
    const auto store = storeWithThreeNodes();
    EXPECT_FALSE(m_kv->hasPendingWrites()) << "reading writes nothing";

    NodeModel edited = m_abc[0];
    edited.setTitle(QStringLiteral("Edited"));
    edited.setCompleted(true);
    // c appears twice and a is edited, so a write that merged nodes by id or kept the old order
    // would not match.
    const QList<NodeModel> written{m_abc[2], edited, m_abc[2]};
    store->writeScratchCopy(written);
    EXPECT_EQ(storedNodes(), written);
    EXPECT_EQ(store->storedNodes(), m_abc) << "what was read when the store was created";

    // An empty list has to be stored as text holding an empty array. Removing the key instead
    // would make the helper report a failure.
    store->writeScratchCopy({});
    EXPECT_EQ(storedNodes(), QList<NodeModel>());

    store->writeScratchCopy(written);
    reopen();
    EXPECT_EQ(NodeStore(*m_kv).storedNodes(), written);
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
    // Everything is on disk before the store is created, so a pending write seen below could only
    // come from reading.
    m_kv->flush();
    {
        // The inner block ends this store before reopen() destroys the key value store it writes
        // to.
        NodeStore store(*m_kv);
        EXPECT_EQ(ids(store.storedNodes()), GetParam().expectedIds);
        for (const NodeModel &n : store.storedNodes())
            EXPECT_EQ(n, node(n.id(), n.position()));
        EXPECT_FALSE(m_kv->hasPendingWrites());
        // Merely reading leaves the damaged value alone; this write is what replaces it and sets
        // it aside.
        store.writeScratchCopy(store.storedNodes());
    }
    reopen();
    EXPECT_EQ(ids(storedNodes()), GetParam().expectedIds);
    const QStringList backups = m_kv->keys().filter(QStringLiteral("nodes_unreadable_"));
    ASSERT_EQ(backups.size(), 1);
    // The backup holds the original value unchanged, including one that was not text at all.
    EXPECT_EQ(m_kv->value(backups.first()), stored);
}

const QString kThreeNodes =
    nodesText({node(QStringLiteral("a")), node(QStringLiteral("b")), node(QStringLiteral("c"))});

// Reading stops at the first bad node: without a title on the third, a and b remain, and with 42
// in second place only a does. Text that lost its closing bracket gives nothing, not even the
// nodes that are complete in it. The lambda uses the names as test names, so they must be unique
// and made of letters, digits or underscores.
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
    store->writeScratchCopy(store->storedNodes() + QList<NodeModel>{node(QStringLiteral("d"))});
    EXPECT_EQ(ids(storedNodes()).size(), 4);
    // The shorter filter finds a backup made for any key, not just for "nodes".
    EXPECT_TRUE(m_kv->keys().filter(QStringLiteral("_unreadable_")).isEmpty());
}

TEST(NodeStoreProviderTest, OneStoreCreatedOnFirstUse)
{
    QTemporaryDir dir;
    auto kv = std::make_unique<KeyValueStore>(dir.path());
    kv->setText(keys::nodes, nodesText({node(QStringLiteral("a"))}));
    AppContext context(std::move(kv));

    NodeStore &store = nodeStoreProvider(context);
    // Comparing addresses proves that the second call returns the same store and not an equal one.
    EXPECT_EQ(&nodeStoreProvider(context), &store);
    EXPECT_EQ(ids(store.storedNodes()), QList<QString>{QStringLiteral("a")});
}

} // namespace
