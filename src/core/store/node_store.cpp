#include "node_store.h"

#include "key_value_store.h"
#include "store_keys.h"
#include "stored_list.h"

namespace nodara {

NodeStore::NodeStore(KeyValueStore &store) : m_store(store)
{
    // The nodes read before a fault stay, without a message; the stored value is kept aside.
    m_keepUnreadable = !StoredList::read(m_store, keys::nodes, m_storedNodes);
}

void NodeStore::writeScratchCopy(const QList<NodeModel> &nodes)
{
    StoredList::keepUnreadable(m_store, keys::nodes, m_keepUnreadable);
    // Serialised when the key-value store flushes: a burst of moves costs one serialisation.
    m_store.setTextLater(keys::nodes, [nodes] { return StoredList::text(nodes); });
}

} // namespace nodara
