/*
 * Sorts the nodes topologically, working on indexes: each node counts the prerequisites it still
 * waits for, and listing a node lowers the count of its dependents. Nodes whose count reaches zero
 * enter a queue that yields the lowest index first. When the queue runs dry before all are listed,
 * one node of a cycle is forced out and recorded as a break, and the normal course resumes. The
 * constructor does all the work.
 */
#include "export_order.h"

#include <QtCore/QHash>

#include <algorithm>
#include <functional>
#include <queue>
#include <vector>

namespace nodara {

ExportOrder::ExportOrder(const QList<NodeModel> &nodes)
{
    const qsizetype count = nodes.size();
    QHash<QString, qsizetype> indexOf;
    indexOf.reserve(count);
    // With duplicate ids the first node answers, as the canvas's look-up does.
    for (qsizetype i = count - 1; i >= 0; --i)
        indexOf.insert(nodes[i].id(), i);

    m_prerequisites.resize(count);
    QList<QList<qsizetype>> dependents(count);
    // How many prerequisites of each node are not listed yet; zero makes the node ready.
    QList<qsizetype> waiting(count, 0);
    for (qsizetype i = 0; i < count; ++i) {
        for (const QString &id : nodes[i].dependencies()) {
            const auto found = indexOf.constFind(id);
            if (found == indexOf.cend() || *found == i || m_prerequisites[i].contains(*found))
                continue;
            m_prerequisites[i].append(*found);
            dependents[*found].append(i);
            ++waiting[i];
        }
    }

    // Ready nodes, lowest project index first.
    std::priority_queue<qsizetype, std::vector<qsizetype>, std::greater<>> ready;
    for (qsizetype i = 0; i < count; ++i) {
        if (waiting[i] == 0)
            ready.push(i);
    }
    QList<bool> listed(count, false);
    m_rank.fill(-1, count);
    m_order.reserve(count);
    qsizetype nextUnlisted = 0;
    QList<qsizetype> stepOf(count, -1);
    auto list = [&](qsizetype node) {
        listed[node] = true;
        m_rank[node] = m_order.size();
        m_order.append(node);
        for (qsizetype dependent : dependents[node]) {
            // A node listed to break a cycle still has prerequisites to come. When they are
            // listed, the first test keeps it from being queued a second time.
            if (!listed[dependent] && --waiting[dependent] == 0)
                ready.push(dependent);
        }
    };
    while (m_order.size() < count) {
        if (ready.empty()) {
            // Only cycles and what waits on them remain. From the first unlisted node, follow
            // unlisted prerequisites until a node comes round again: that closes a cycle, which
            // is broken at its node first in the project.
            while (listed[nextUnlisted])
                ++nextUnlisted;
            QList<qsizetype> path;
            qsizetype node = nextUnlisted;
            // The walk must end: with the queue empty, each unlisted node has an unlisted
            // prerequisite, and there are finitely many nodes.
            while (stepOf[node] < 0) {
                stepOf[node] = path.size();
                path.append(node);
                for (qsizetype prerequisite : m_prerequisites[node]) {
                    if (!listed[prerequisite]) {
                        node = prerequisite;
                        break;
                    }
                }
            }
            qsizetype at = node;
            // The path may lead into the cycle from outside. If it is 0, 2, 3 and node 3 waits for
            // 2, the cycle starts at step 1, so 2 is chosen and 0 stays waiting.
            for (qsizetype i = stepOf[node]; i < path.size(); ++i)
                at = std::min(at, path[i]);
            // Only the visited entries are reset, which readies stepOf for the next break.
            for (qsizetype visited : path)
                stepOf[visited] = -1;
            Break broken{at, {}};
            for (qsizetype prerequisite : m_prerequisites[at]) {
                if (!listed[prerequisite])
                    broken.waitingFor.append(prerequisite);
            }
            m_breaks.append(broken);
            waiting[at] = 0;
            list(at);
            continue;
        }
        const qsizetype node = ready.top();
        ready.pop();
        if (!listed[node])
            list(node);
    }
}

} // namespace nodara
