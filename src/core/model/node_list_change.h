#pragma once

#include <QtCore/QList>

namespace nodara {

// What one change did to a node list, for views that follow the list instead of taking it
// whole: nodes added (indices in the new list), removed (indices in the old list), or replaced
// in place (same ids, same order: a move, an edit, a completion toggle). Indices ascend. A
// reset (a project loaded) says nothing about what stayed.
struct NodeListChange {
    enum class Kind { reset, added, removed, changed };
    Kind kind = Kind::reset;
    QList<int> indices;

    // The ids or the order of the list changed: an index by id must be built again.
    bool reorders() const { return kind != Kind::changed; }

    friend bool operator==(const NodeListChange &, const NodeListChange &) = default;
};

} // namespace nodara
