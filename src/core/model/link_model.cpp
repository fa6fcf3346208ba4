/*
 * Turns the nodes' dependency lists into arrows and gives an arrow its JSON, hash and debug forms.
 */
#include "link_model.h"

#include "json_writer.h"

#include <QtCore/QSet>

namespace nodara {

QList<LinkModel> LinkModel::fromNodes(const QList<NodeModel> &nodes)
{
    // Filled before the links are made, because a dependency may name a node further down the
    // list.
    QSet<QString> ids;
    ids.reserve(nodes.size());
    for (const NodeModel &node : nodes)
        ids.insert(node.id());
    QList<LinkModel> links;
    for (const NodeModel &node : nodes) {
        for (const QString &dependency : node.dependencies()) {
            if (ids.contains(dependency))
                links.append(LinkModel{dependency, node.id()});
        }
    }
    return links;
}

void LinkModel::toJson(JsonWriter &writer) const
{
    writer.beginObject();
    writer.key("fromNodeId");
    writer.string(fromNodeId);
    writer.key("toNodeId");
    writer.string(toNodeId);
    writer.endObject();
}

size_t qHash(const LinkModel &link, size_t seed)
{
    // Uses both fields that operator== compares, so equal links give equal hashes for one seed.
    return qHashMulti(seed, link.fromNodeId, link.toNodeId);
}

QDebug operator<<(QDebug debug, const LinkModel &link)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "LinkModel(fromNodeId: " << link.fromNodeId
                    << ", toNodeId: " << link.toNodeId << ')';
    return debug;
}

} // namespace nodara
