#include "rules/node_index.h"

#include <QtCore/QSet>

#include <algorithm>

namespace nodara {

NodeIndex::NodeIndex(const QList<NodeModel> &nodes)
{
    m_first.reserve(nodes.size());
    m_next.fill(-1, nodes.size());
    // Walked backwards, each id ends up at its first node, chained to the later ones.
    for (int i = int(nodes.size()) - 1; i >= 0; --i) {
        int &first = m_first[nodes.at(i).id()];
        // A new entry holds 0, which no later index chains to: ids seen before hold an index
        // above i.
        if (first > i)
            m_next[i] = first;
        first = i;
    }
}

const NodeModel *NodeIndex::find(const QList<NodeModel> &nodes, const QString &id) const
{
    const int index = first(id);
    return index >= 0 && index < nodes.size() ? &nodes.at(index) : nullptr;
}

QList<int> NodeIndex::all(const QString &id) const
{
    QList<int> indices;
    for (int i = first(id); i >= 0; i = m_next.at(i))
        indices.append(i);
    return indices;
}

QList<int> NodeIndex::allOf(const QList<QString> &ids) const
{
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    QList<int> found;
    for (const QString &id : wanted) {
        for (int i = first(id); i >= 0; i = m_next.at(i))
            found.append(i);
    }
    std::sort(found.begin(), found.end());
    return found;
}

QList<NodeIndex::LinkEnds> NodeIndex::linkEnds(const QList<LinkModel> &links) const
{
    QList<LinkEnds> ends;
    ends.reserve(links.size());
    for (const LinkModel &link : links)
        ends.append({first(link.fromNodeId), first(link.toNodeId)});
    return ends;
}

} // namespace nodara
