#pragma once

#include "model/node_list_change.h"
#include "model/node_model.h"
#include "rules/node_index.h"

#include <QtCore/QList>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace nodara {

// What the dependencies say about the work in a map. A node's prerequisites are the nodes its
// dependencies name (the first node with each id; ids of no node are left out). A node is done
// when completed, ready when every prerequisite is done, blocked otherwise. Open work runs in
// chains from prerequisite to dependent, through nodes that are not done and on no loop, from
// one whose prerequisites are all done to one no such node depends on; the critical path is the
// chain with the most days (the nodes' date ranges, whole calendar days), the first in the file
// of those that tie; a node's slack is how many days it could slip without making the critical
// path longer. A date conflict is a node that starts before a prerequisite ends; a loop group is
// nodes that depend on each other in a circle. Files may hold loops: nothing here recurses, and
// a loop's nodes are blocked by each other like any others.
//
// Node numbers are indices into the list the plan was computed over. Built in time linear in
// the nodes and dependencies; a change that leaves the dependencies alone (a completion, dates)
// reuses the graph.
class Plan {
public:
    enum class Status : quint8 { done, ready, blocked };

    Plan() = default;
    Plan(const QList<NodeModel> &nodes, const NodeIndex &index);

    // Follows one change of the list (the list and index after it). Returns whether the plan
    // may have changed (not for a move or a new title).
    bool follow(const QList<NodeModel> &nodes, const NodeIndex &index,
                const NodeListChange &change);

    qsizetype size() const { return qsizetype(m_prerequisiteStart.size()) - 1; }
    Status status(int node) const { return m_status[size_t(node)]; }
    // The prerequisites, each once, in the order the node names them.
    QList<int> prerequisites(int node) const;
    // The nodes that name this one, each once, in file order.
    QList<int> dependents(int node) const;
    // The prerequisites that are not done.
    QList<int> blockers(int node) const;
    // Whole days of the node's date range (both ends counted), 0 without one.
    qint64 span(int node) const
    {
        const qint32 start = m_startDay[size_t(node)];
        const qint32 end = m_endDay[size_t(node)];
        return start != kNoDay && end != kNoDay ? std::max<qint64>(0, qint64(end) - start + 1) : 0;
    }

    // The critical path in chain order, and its days.
    const QList<int> &criticalPath() const;
    qint64 criticalDays() const;
    bool isCritical(int node) const;
    // The arrow from a prerequisite to a dependent that follows it on the critical path.
    bool isCriticalArrow(int prerequisite, int dependent) const;
    // None for a node on no chain (done, on a loop, or behind one).
    std::optional<qint64> slack(int node) const;

    struct Conflict {
        int node;
        int prerequisite;
        friend bool operator==(const Conflict &, const Conflict &) = default;
    };
    // In file order, each node's in the order it names its prerequisites.
    const QList<Conflict> &dateConflicts() const;

    // Each group's nodes in file order; the groups in the order of their first nodes.
    const QList<QList<int>> &loopGroups() const { return m_loopGroups; }
    bool isInLoop(int node) const { return m_loopMember[size_t(node)]; }
    // An arrow between two nodes of one loop group (a node on itself included).
    bool isLoopArrow(int prerequisite, int dependent) const;
    // The shortest way round a group from its first node back to it, following the arrows
    // (prerequisite to dependent): [A, B, A].
    QList<int> loopCycle(int group) const;

    // Whether making `dependent` depend on `prerequisite` would close a loop: the loop it would
    // make, from the prerequisite round to it again ([P, D, ..., P]; [P, P] for a node on
    // itself), or nothing. The dependencies as the plan knows them; an existing dependency
    // changes nothing.
    std::optional<QList<int>> loopIfAdded(int prerequisite, int dependent) const;

private:
    void build(const QList<NodeModel> &nodes, const NodeIndex &index);
    // Whether the node, as `after`, names the prerequisites the graph holds for it.
    bool namesTheSame(int node, const NodeModel &after, const NodeIndex &index) const;
    // The order and the loop groups, from the arrows: nodes placed as their prerequisites are,
    // then the nodes left (on a loop or behind one) by their components.
    void findOrder();
    void findLoops();
    // A node's completion and dates, from its record.
    void measure(int node, const NodeModel &record);
    // A node's status and place on the chains from its prerequisites', and its days from it on
    // from its dependents'.
    void chainUp(int node);
    void chainDown(int node);
    // Everything from the graph and the measures; or after the given nodes changed only.
    void evaluate();
    void reevaluate(const QList<int> &changed);
    // The nodes reached from `from` (them included) along the arrows, or against them.
    std::vector<int> reach(const QList<int> &from, bool forward);
    // The critical path and the conflicts are found when asked for: an edit changes the
    // chains near it, but finding the longest takes a pass over every node.
    void ensureCritical() const;
    void ensureConflicts() const;
    // The shortest path along the arrows from `from` to `to` through nodes `allowed` accepts,
    // both ends included; empty when there is none.
    template <typename Allowed> QList<int> shortestPath(int from, int to, Allowed allowed) const;

    // Compressed adjacency: node i's prerequisites are m_prerequisites[m_prerequisiteStart[i]]
    // up to the next start; likewise its dependents.
    std::vector<int> m_prerequisiteStart{0};
    std::vector<int> m_prerequisites;
    std::vector<int> m_dependentStart;
    std::vector<int> m_dependents;
    // Every node in an order where prerequisites come first (a loop's nodes together), and
    // each node's place in it, for the loop check. Neither is held when the file's own order is
    // one (every prerequisite before its dependents, as maps are mostly made).
    bool m_fileOrder = true;
    std::vector<int> m_order;
    std::vector<int> m_rank;
    int rankOf(int node) const { return m_fileOrder ? node : m_rank[size_t(node)]; }
    std::vector<bool> m_loopMember;
    QList<QList<int>> m_loopGroups;

    // Each node's completion, read once per change (the records lie all over memory).
    std::vector<char> m_done;
    // Each node's dates as given (microseconds, or the least value for none): what tells an
    // edit that changes nothing here.
    std::vector<qint64> m_startMoment;
    std::vector<qint64> m_endMoment;
    // Calendar days (Julian day numbers) of each node's start and end, or kNoDay. (Every date's
    // day fits 32 bits; the spans are taken from them.)
    static constexpr qint32 kNoDay = std::numeric_limits<qint32>::min();
    std::vector<qint32> m_startDay;
    std::vector<qint32> m_endDay;

    std::vector<Status> m_status;
    // Per node: on a chain; the most days of a chain up to it and from it, both with it.
    std::vector<bool> m_onChain;
    std::vector<qint64> m_upDays;
    std::vector<qint64> m_downDays;
    // The dependent the critical path takes after a node on it, or -1.
    int nextOnPath(int node) const;
    mutable std::vector<bool> m_onCritical;
    mutable QList<int> m_critical;
    mutable qint64 m_criticalDays = 0;
    mutable bool m_criticalStale = false;
    mutable QList<Conflict> m_conflicts;
    mutable bool m_conflictsStale = false;

    // Scratch of the searches: a node was seen in the search of this stamp. Made at the first
    // search after a build.
    void nextStamp() const;
    mutable std::vector<quint32> m_seen;
    mutable std::vector<int> m_cameFrom;
    mutable quint32 m_stamp = 0;
};

} // namespace nodara
