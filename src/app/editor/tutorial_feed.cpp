/*
 * Builds the tutorial's node list and hands it to a document piece by piece. The caller gets the
 * whole list back from load, while delivery is left to tasks on a scheduler, which start backs
 * with the application's timers.
 */
#include "editor/tutorial_feed.h"

#include "editor/editor_document.h"
#include "render/node_card_layout.h"
#include "rules/documentation_generator.h"
#include "rules/node_index.h"
#include "shell/delays.h"

#include <QtCore/QPointer>

namespace nodara {

QList<NodeModel> TutorialFeed::start(EditorDocument &document)
{
    // Queued tasks keep this scheduler after the call returns, so it holds a guarded pointer that
    // turns null with the document.
    const QPointer<EditorDocument> target(&document);
    return load(document, [target](int delayMs, std::function<void()> action) {
        if (target)
            Delays::after(delayMs, target, std::move(action));
    });
}

QList<NodeModel> TutorialFeed::load(EditorDocument &document, const Schedule &scheduler)
{
    const QList<NodeModel> nodes = DocumentationGenerator::documentationNodes(&cardHeights);
    const QPointer<EditorDocument> target(&document);
    // Delays count from when this outer task runs: node 3 is due 15 ms after it.
    scheduler(0, [nodes, target, scheduler] {
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            scheduler(int(i) * kNodeIntervalMs, [node = nodes[i], target] {
                if (target)
                    target->feedNode(node);
            });
        }
    });
    return nodes;
}

QList<double> TutorialFeed::cardHeights(const QList<NodeModel> &nodes)
{
    const NodeIndex index(nodes);
    QList<double> heights;
    heights.reserve(nodes.size());
    for (const NodeModel &node : nodes) {
        const auto dependencies = NodeCardLayout::resolveDependencies(node, nodes, index);
        heights.append(NodeCardLayout::build(node, dependencies).cardHeight());
    }
    return heights;
}

} // namespace nodara
