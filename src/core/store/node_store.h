#pragma once

#include "model/node_model.h"

#include <QtCore/QList>

namespace nodara {

class KeyValueStore;

// The scratch copy of the open project's node list under "nodes": the editor's document writes
// it after a group move and as the tutorial's nodes arrive. It is read only when the store is
// created; the project's nodes themselves live in the editor's document.
class NodeStore {
public:
    // Reads the nodes stored under "nodes", as far as they can be read.
    explicit NodeStore(KeyValueStore &store);

    // What "nodes" held when the store was created.
    const QList<NodeModel> &storedNodes() const { return m_storedNodes; }

    // Writes the list under "nodes" (serialised when the key-value store flushes).
    void writeScratchCopy(const QList<NodeModel> &nodes);

private:
    KeyValueStore &m_store;
    QList<NodeModel> m_storedNodes;
    // Part of the stored list could not be read: it is set aside before the first write.
    bool m_keepUnreadable = false;
};

} // namespace nodara
