#include "node_store.h"

#include "key_value_store.h"
#include "store_keys.h"
#include "stored_list.h"

namespace nodara {

NodeStore::NodeStore(KeyValueStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    QList<NodeModel> nodes;
    // The nodes read before a fault stay, without a message; the stored value is kept aside.
    m_keepUnreadable = !StoredList::read(m_store, keys::nodes, nodes);
    m_state = NodeState{std::move(nodes)};
}

void NodeStore::writeScratchCopy()
{
    StoredList::keepUnreadable(m_store, keys::nodes, m_keepUnreadable);
    // Serialised when the key-value store flushes: a burst of moves costs one serialisation.
    m_store.setTextLater(keys::nodes, [nodes = m_state.nodes] { return StoredList::text(nodes); });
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
    writeScratchCopy();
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
    writeScratchCopy();
}

} // namespace nodara
