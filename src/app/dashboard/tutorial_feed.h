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
    // Empties the store and starts the feed. Returns the nodes that will arrive, in order.
    static QList<NodeModel> start(NodeStore &store);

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
