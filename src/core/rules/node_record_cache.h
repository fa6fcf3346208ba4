#pragma once

#include "model/node_model.h"

#include <QtCore/QHash>
#include <QtCore/QList>

#include <optional>
#include <utility>
#include <vector>

namespace nodara {

// Values derived from the nodes of a node list (lower-cased texts, measured sizes), made once per
// node record when first asked for. A new node list mostly shares its records with the one
// before (a node added, moved, edited or deleted): the values of the shared records carry over
// instead of being made again, wherever the records now stand in the list.
template <typename Value> class NodeRecordCache {
public:
    // The list the values are for from now on.
    void setNodes(const QList<NodeModel> &nodes)
    {
        std::vector<std::optional<Value>> values(size_t(nodes.size()));
        // Where the previous list's node for new node i should stand: i plus the insertions and
        // deletions seen so far. Moves and edits keep it at i; the index by id is the last resort.
        qsizetype offset = 0;
        QHash<QString, qsizetype> previousById;
        const auto sharedAt = [this](qsizetype p, const NodeModel &node) {
            return p >= 0 && p < m_nodes.size() && m_nodes.at(p).isSharedWith(node);
        };
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            const NodeModel &node = nodes.at(i);
            const qsizetype expected = i + offset;
            qsizetype previous = -1;
            if (sharedAt(expected, node)) {
                previous = expected;
            } else if (expected < m_nodes.size() && m_nodes.at(expected).id() == node.id()) {
                // Edited in place: a new record.
            } else if (sharedAt(expected + 1, node)) {
                // The previous node here was deleted.
                previous = expected + 1;
                ++offset;
            } else if (i + 1 < nodes.size() && sharedAt(expected, nodes.at(i + 1))) {
                // This node was inserted.
                --offset;
            } else if (!m_nodes.isEmpty()) {
                if (previousById.isEmpty()) {
                    previousById.reserve(m_nodes.size());
                    for (qsizetype p = m_nodes.size() - 1; p >= 0; --p)
                        previousById.insert(m_nodes.at(p).id(), p);
                }
                const qsizetype found = previousById.value(node.id(), -1);
                if (found >= 0) {
                    offset = found - i;
                    if (m_nodes.at(found).isSharedWith(node))
                        previous = found;
                }
            }
            if (previous >= 0)
                values[size_t(i)] = m_values[size_t(previous)];
        }
        m_nodes = nodes;
        m_values = std::move(values);
    }

    // The list the values are for from now on, the nodes at `changed` replaced in place (the
    // rest are the records held now): only their values are made again.
    void replaceNodes(const QList<NodeModel> &nodes, const QList<int> &changed)
    {
        if (nodes.size() != m_nodes.size()) {
            setNodes(nodes);
            return;
        }
        m_nodes = nodes;
        for (const int i : changed)
            m_values[size_t(i)].reset();
    }

    const QList<NodeModel> &nodes() const { return m_nodes; }
    qsizetype size() const { return m_nodes.size(); }

    // The value of node `index`, made by `make(node)` unless its record already has one.
    template <typename Make> const Value &value(qsizetype index, Make &&make)
    {
        std::optional<Value> &slot = m_values[size_t(index)];
        if (!slot)
            slot.emplace(make(m_nodes.at(index)));
        return *slot;
    }

    // Forgets every value (what they were made from changed); the list stays.
    void invalidate()
    {
        for (std::optional<Value> &slot : m_values)
            slot.reset();
    }

private:
    QList<NodeModel> m_nodes;
    std::vector<std::optional<Value>> m_values;
};

} // namespace nodara
