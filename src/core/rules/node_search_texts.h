#pragma once

#include "model/node_model.h"
#include "rules/node_record_cache.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace nodara {

// The lower-cased title and body of each node of a list, which searches compare: made once per
// node record, when a search first needs them, and kept for the records a new list still shares.
class NodeSearchTexts {
public:
    void setNodes(const QList<NodeModel> &nodes) { m_texts.setNodes(nodes); }
    // The list with the nodes at `changed` replaced in place; see NodeRecordCache.
    void replaceNodes(const QList<NodeModel> &nodes, const QList<int> &changed)
    {
        m_texts.replaceNodes(nodes, changed);
    }
    const QList<NodeModel> &nodes() const { return m_texts.nodes(); }

    const QString &loweredTitle(qsizetype index) { return texts(index).title; }
    // The lower-cased needle is contained in the node's lower-cased title or body; an empty
    // needle in every node.
    bool contains(qsizetype index, const QString &loweredNeedle);

private:
    struct Lowered {
        QString title;
        QString body;
    };
    const Lowered &texts(qsizetype index);

    NodeRecordCache<Lowered> m_texts;
};

} // namespace nodara
