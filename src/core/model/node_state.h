#pragma once

#include "node_model.h"

#include <QtCore/QList>

namespace nodara {

// The node store's state: the editor's working list of nodes.
struct NodeState {
    QList<NodeModel> nodes;

    friend bool operator==(const NodeState &, const NodeState &) = default;
};

} // namespace nodara
