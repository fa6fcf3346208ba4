/*
 * Queues the tutorial's nodes for the node store and holds them until the store's state next
 * changes. start() gives load() a scheduler that parks tasks in the feed; release() hands them to
 * the event loop and deletes the feed. Tasks scheduled after that bypass the feed and go straight
 * to Delays.
 */
#include "dashboard/tutorial_feed.h"

#include "canvas/node_card_layout.h"

#include "rules/documentation_generator.h"
#include "shell/delays.h"
#include "store/node_store.h"

#include <QtCore/QPointer>

namespace nodara {

TutorialFeed::TutorialFeed(NodeStore &store) : QObject(&store), m_store(store) {}

QList<NodeModel> TutorialFeed::start(NodeStore &store)
{
    // A child of the store: the store lives as long as the application, and the feed's pending
    // nodes go with it.
    auto *feed = new TutorialFeed(store);
    const QPointer<TutorialFeed> guard(feed);
    const QPointer<NodeStore> target(&store);
    const QList<NodeModel> nodes =
        load(store, [guard, target](int delayMs, std::function<void()> action) {
            // The queued tasks keep copies of this scheduler and outlive the feed, so both a
            // released and a deleted feed must lead to the direct path below.
            if (guard && !guard->m_released) {
                guard->schedule(delayMs, std::move(action));
                return;
            }
            if (target)
                Delays::after(delayMs, target, std::move(action));
        });
    // Connected only now: emptying the store above is not the editor's replacement.
    connect(&store, &NodeStore::stateChanged, feed, &TutorialFeed::release,
            Qt::SingleShotConnection);
    return nodes;
}

QList<NodeModel> TutorialFeed::load(NodeStore &store, const Schedule &scheduler)
{
    const QList<NodeModel> nodes = DocumentationGenerator::getDocumentationNodes(&cardHeights);
    store.setState(NodeState{});
    QPointer<NodeStore> target(&store);
    // Only this outer task is held back. The node delays are counted from when it runs, so node 3
    // comes 15 ms after that, however long the wait was.
    scheduler(0, [nodes, target, scheduler] {
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            scheduler(int(i) * kNodeIntervalMs, [node = nodes[i], target] {
                if (target)
                    target->addNode(node);
            });
        }
    });
    return nodes;
}

QList<double> TutorialFeed::cardHeights(const QList<NodeModel> &nodes)
{
    // When ids repeat, the first node wins as a dependency target, yet each node still gets its
    // own height, in list order.
    QHash<QString, NodeModel> firstById;
    firstById.reserve(nodes.size());
    for (const NodeModel &node : nodes) {
        if (!firstById.contains(node.id()))
            firstById.insert(node.id(), node);
    }
    QList<double> heights;
    heights.reserve(nodes.size());
    for (const NodeModel &node : nodes) {
        const auto dependencies = NodeCardLayout::resolveDependencies(node, firstById);
        heights.append(NodeCardLayout::build(node, dependencies).cardHeight());
    }
    return heights;
}

void TutorialFeed::schedule(int delayMs, std::function<void()> action)
{
    m_held.append({delayMs, std::move(action)});
}

void TutorialFeed::release()
{
    m_released = true;
    const QList<Held> held = std::exchange(m_held, {});
    // Tied to the store, not to the feed, which is about to be deleted.
    for (const Held &entry : held)
        Delays::after(entry.delayMs, &m_store, entry.action);
    deleteLater();
}

} // namespace nodara
