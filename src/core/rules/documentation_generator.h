#pragma once

#include "model/node_model.h"

#include <QtCore/QList>

namespace nodara {

// The tutorial project's content: 31 nodes that explain Nodara, connected by dependencies.
// Delivering them to the editor is the tutorial feed's work.
class DocumentationGenerator {
public:
    static constexpr int kNodeCount = 31;

    // A new list of the 31 tutorial nodes, each with a fresh UUID v4 id; every dependency holds
    // the id of the node it names.
    static QList<NodeModel> getDocumentationNodes();
};

} // namespace nodara
