#pragma once

#include "model/node_model.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <functional>

namespace nodara {

class NodeStore;

// Loads the tutorial's nodes into the node store for the editor that is about to open. The
// editor replaces the store's state with its project's (empty) node list after its first frame;
// a tutorial node added before that would be lost. So the feed holds back its first task until
// the store's next new state, which is that replacement, and then lets the nodes arrive one by
// one at their pace.
class TutorialFeed : public QObject {
    Q_OBJECT

public:
    // The pause between two tutorial nodes arriving on the canvas.
    static constexpr int kNodeIntervalMs = 5;

    // Runs an action once after a delay in milliseconds, on the caller's event loop. Actions
    // with equal delays must run in the order they were scheduled.
    using Schedule = std::function<void(int delayMs, std::function<void()> action)>;

    // Empties the store and starts the feed. Returns the nodes that will arrive, in order.
    static QList<NodeModel> start(NodeStore &store);

    // Empties the store's working list, then, from one task queued through `scheduler`, hands
    // node i of a new tutorial list to addNode after i × 5 ms, in list order. Returns the nodes
    // that will arrive. Nodes still pending when the store is destroyed are dropped.
    static QList<NodeModel> load(NodeStore &store, const Schedule &scheduler);

    // The height of each node's card as the canvas lays it out, so that the tutorial's rows
    // leave room for their tallest card.
    static QList<double> cardHeights(const QList<NodeModel> &nodes);

private:
    struct Held {
        int delayMs;
        std::function<void()> action;
    };

    explicit TutorialFeed(NodeStore &store);
    void schedule(int delayMs, std::function<void()> action);
    void release();

    NodeStore &m_store;
    bool m_released = false;
    QList<Held> m_held;
};

} // namespace nodara
