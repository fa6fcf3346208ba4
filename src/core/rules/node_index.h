#pragma once

#include "model/link_model.h"
#include "model/node_model.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <memory>
#include <span>
#include <vector>

namespace nodara {

// "The node with this id" over one node list, where ids may repeat: the first node with an id
// (lowest index) is the one that counts for lookups, connections and dependency chips; every
// node with it is reachable for commands that act on an id. Built once per list order and kept
// with the list: records replaced in place (same id, same index) leave it valid. Copies share
// their data, so views keep the document's index for free. Each node's dependencies are
// resolved to nodes once, with the index; a record whose dependencies changed since is resolved
// again when asked.
class NodeIndex {
public:
    NodeIndex() = default;
    explicit NodeIndex(const QList<NodeModel> &nodes);

    // How many nodes the index was built over.
    qsizetype size() const { return m_next.size(); }
    // The index of the first node with the id, or -1.
    int first(const QString &id) const { return m_first.value(id, -1); }
    // The first node with the id in `nodes` (the list the index was built over), or null.
    const NodeModel *find(const QList<NodeModel> &nodes, const QString &id) const;
    // Every index of a node with the id, ascending.
    QList<int> all(const QString &id) const;
    // Every index of a node with one of the ids, ascending and each once.
    QList<int> allOf(const QList<QString> &ids) const;
    bool contains(const QString &id) const { return m_first.contains(id); }

    // The nodes `record`, the node at `row` now, names as its dependencies: the first node with
    // each id, each once, in the order named; ids of no node are left out. As resolved when the
    // index was built while the record holds the very dependency list it held then; otherwise
    // looked up again, into `scratch`.
    std::span<const int> dependencyRows(int row, const NodeModel &record,
                                        std::vector<int> &scratch) const;

    // A link's ends as node indices (the first node with each id; -1 for an id of no node).
    struct LinkEnds {
        int from;
        int to;
        friend bool operator==(const LinkEnds &, const LinkEnds &) = default;
    };
    QList<LinkEnds> linkEnds(const QList<LinkModel> &links) const;

    bool isSharedWith(const NodeIndex &other) const
    {
        return m_first.isSharedWith(other.m_first) && m_next.isSharedWith(other.m_next) &&
               m_dependencies == other.m_dependencies;
    }

private:
    struct Dependencies;

    QHash<QString, int> m_first;
    // Per index, the next index with the same id, or -1.
    QList<int> m_next;
    std::shared_ptr<const Dependencies> m_dependencies;
};

// Exact comparisons: QPointF's and QSizeF's own operator== are fuzzy, and a position or size
// the user changed by a fraction of a unit is a change.
inline bool samePoint(QPointF a, QPointF b)
{
    return a.x() == b.x() && a.y() == b.y();
}

inline bool sameSize(QSizeF a, QSizeF b)
{
    return a.width() == b.width() && a.height() == b.height();
}

} // namespace nodara
