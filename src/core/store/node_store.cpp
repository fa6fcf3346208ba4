#include "node_store.h"

#include "key_value_store.h"
#include "model/json_parser.h"
#include "model/json_writer.h"
#include "store_keys.h"

#include <string>

namespace nodara {

namespace {

// Appends the nodes of the stored list text one by one; throws at the first that cannot be
// read, leaving the nodes before it in the list.
void readNodes(const QString &text, QList<NodeModel> &nodes)
{
    const simdjson::dom::element root = KeyValueStore::parseText(text);
    simdjson::dom::array array;
    if (root.get_array().get(array) != simdjson::SUCCESS)
        throw ReadError(QStringLiteral("not an array"));
    nodes.reserve(qsizetype(array.size()));
    for (const simdjson::dom::element element : array) {
        // The record readers expect an object.
        if (!element.is_object())
            throw ReadError(QStringLiteral("not an object"));
        nodes.append(NodeModel::fromJson(element));
    }
}

} // namespace

NodeStore::NodeStore(KeyValueStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    loadFromStorage();
}

void NodeStore::loadFromStorage()
{
    QList<NodeModel> nodes;
    if (m_store.contains(keys::nodes)) {
        try {
            const std::optional<QString> text = m_store.text(keys::nodes);
            if (!text)
                throw ReadError(QStringLiteral("not text"));
            readNodes(*text, nodes);
        } catch (const std::exception &) {
            // The nodes read so far stay, without a message; the stored value is kept aside.
            m_keepUnreadable = true;
        }
        JsonParser::shared().trim();
    }
    m_state = NodeState{std::move(nodes)};
}

void NodeStore::saveToStorage()
{
    if (m_keepUnreadable) {
        m_store.setAside(keys::nodes);
        m_keepUnreadable = false;
    }
    std::string json;
    JsonWriter writer(json);
    writer.beginArray();
    for (const NodeModel &node : m_state.nodes)
        node.toJson(writer);
    writer.endArray();
    m_store.setText(keys::nodes, QString::fromUtf8(json.data(), qsizetype(json.size())));
}

void NodeStore::setState(NodeState state)
{
    m_state = std::move(state);
    emit stateChanged();
}

void NodeStore::addNode(const NodeModel &node)
{
    QList<NodeModel> nodes = m_state.nodes;
    const auto found = std::find_if(nodes.cbegin(), nodes.cend(),
                                    [&](const NodeModel &n) { return n.id() == node.id(); });
    if (found == nodes.cend())
        nodes.append(node);
    else
        nodes[found - nodes.cbegin()] = node;
    setState(NodeState{std::move(nodes)});
    saveToStorage();
}

void NodeStore::moveNodes(const QHash<QString, QPointF> &positions)
{
    if (positions.isEmpty())
        return;
    QList<NodeModel> nodes = m_state.nodes;
    for (NodeModel &node : nodes) {
        const auto it = positions.constFind(node.id());
        if (it != positions.cend())
            node.setPosition(*it);
    }
    setState(NodeState{std::move(nodes)});
    saveToStorage();
}

} // namespace nodara
