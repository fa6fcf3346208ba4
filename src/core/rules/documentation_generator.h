#pragma once

#include "model/node_model.h"

#include <QtCore/QList>

#include <functional>

namespace nodara {

class NodeStore;

// The tutorial project's content: 31 nodes that explain Nodara, connected by dependencies.
class DocumentationGenerator {
public:
    static constexpr int kNodeCount = 31;
    // The pause between two tutorial nodes arriving on the canvas.
    static constexpr int kNodeIntervalMs = 5;

    // Runs an action once after a delay in milliseconds, on the caller's event loop. Actions
    // with equal delays must run in the order they were scheduled.
    using Schedule = std::function<void(int delayMs, std::function<void()> action)>;

    // A new list of the 31 tutorial nodes, each with a fresh UUID v4 id; every dependency holds
    // the id of the node it names.
    static QList<NodeModel> getDocumentationNodes();

    // Empties the store's working list, then, from one task queued through `schedule`, hands
    // node i of a new tutorial list to addNode after i × 5 ms, in list order. Returns the nodes
    // that will arrive. Nodes still pending when the store is destroyed are dropped.
    static QList<NodeModel> loadDocumentation(NodeStore &store, const Schedule &schedule);
};

} // namespace nodara
