#pragma once

#include "model/node_model.h"

#include <QtCore/QList>

#include <functional>

namespace nodara {

class EditorDocument;

// Feeds the tutorial's nodes into the editor's document, one by one at their pace, outside the
// history. The editor starts it once its own project (the empty tutorial project) is loaded,
// so nothing replaces the nodes that arrive.
class TutorialFeed {
public:
    // The pause between two tutorial nodes arriving on the canvas.
    static constexpr int kNodeIntervalMs = 5;

    // Runs an action once after a delay in milliseconds, on the caller's event loop. Actions
    // with equal delays must run in the order they were scheduled.
    using Schedule = std::function<void(int delayMs, std::function<void()> action)>;

    // Starts the feed on the application's timers. Returns the nodes that will arrive, in order.
    static QList<NodeModel> start(EditorDocument &document);

    // From one task queued through `scheduler`, hands node i of a new tutorial list to the
    // document's feedNode after i × 5 ms, in list order. Returns the nodes that will arrive.
    // Nodes still pending when the document is destroyed are dropped.
    static QList<NodeModel> load(EditorDocument &document, const Schedule &scheduler);

    // The height of each node's card as the canvas lays it out, so that the tutorial's rows
    // leave room for their tallest card.
    static QList<double> cardHeights(const QList<NodeModel> &nodes);
};

} // namespace nodara
