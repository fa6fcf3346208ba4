#pragma once

#include "model/node_model.h"
#include "model/node_state.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QString>

namespace nodara {

class KeyValueStore;

// The nodes of the project open in the editor: holds the current NodeState and tells observers
// of every new state. addNode, moveNodes and writeScratchCopy also write the list under "nodes",
// a scratch copy that is read only when the store is created.
class NodeStore : public QObject {
    Q_OBJECT

public:
    // Starts with the nodes stored under "nodes", as far as they can be read.
    explicit NodeStore(KeyValueStore &store, QObject *parent = nullptr);

    const NodeState &state() const { return m_state; }

    // Replaces the state whole and tells the observers; writes nothing.
    void setState(NodeState state);
    // Changes the node list in place and tells the observers; writes nothing. The list is
    // copied first only while an observer holds it, so the copies observers keep never change.
    template <typename Change> void changeNodes(Change &&change)
    {
        change(m_state.nodes);
        emit stateChanged();
    }
    // Replaces the first node with the same id in place, or appends the node.
    void addNode(const NodeModel &node);
    // Moves each node whose id is a key to the mapped position; ids of no node are ignored.
    // An empty map does nothing at all.
    void moveNodes(const QHash<QString, QPointF> &positions);

    // Writes the current list under "nodes" (serialised when the key-value store flushes).
    void writeScratchCopy();

signals:
    // Emitted synchronously after each new state.
    void stateChanged();

private:
    KeyValueStore &m_store;
    NodeState m_state;
    // Part of the stored list could not be read: it is set aside before the first write.
    bool m_keepUnreadable = false;
};

} // namespace nodara
