#pragma once

#include "node_model.h"

#include <QtCore/QDebug>
#include <QtCore/QList>
#include <QtCore/QString>

namespace nodara {

class JsonWriter;

// One dependency arrow, from a prerequisite to the node that depends on it. Derived, never stored.
struct LinkModel {
    QString fromNodeId;
    QString toNodeId;

    // For each node in order and each of its dependencies in order, a link when the list holds
    // a node with that id; an id listed twice gives two links.
    static QList<LinkModel> fromNodes(const QList<NodeModel> &nodes);

    void toJson(JsonWriter &writer) const;

    friend bool operator==(const LinkModel &, const LinkModel &) = default;
};

size_t qHash(const LinkModel &link, size_t seed = 0);
QDebug operator<<(QDebug debug, const LinkModel &link);

} // namespace nodara
