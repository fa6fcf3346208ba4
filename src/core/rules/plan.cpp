#include "rules/plan.h"

#include <QtCore/QDate>

#include <algorithm>
#include <limits>
#include <numeric>

namespace nodara {

namespace {

constexpr qint64 kNoMoment = std::numeric_limits<qint64>::min();

qint64 momentOf(const std::optional<DateTime> &moment)
{
    return moment ? moment->microsecondsSinceEpoch() : kNoMoment;
}

} // namespace

Plan::Plan(const QList<NodeModel> &nodes, const NodeIndex &index)
{
    build(nodes, index);
}

bool Plan::follow(const QList<NodeModel> &nodes, const NodeIndex &index,
                  const NodeListChange &change)
{
    // Changed in place, each changed node still naming the prerequisites the graph holds for it:
    // the graph stays. (No copy of the list is kept: holding one would make every later edit of
    // the document copy it, and letting it go free every record.)
    const bool sameGraph = change.kind == NodeListChange::Kind::changed && nodes.size() == size() &&
                           std::all_of(change.indices.cbegin(), change.indices.cend(),
                                       [&](int i) { return namesTheSame(i, nodes.at(i), index); });
    if (!sameGraph) {
        build(nodes, index);
        return true;
    }
    // A move or a new title changes nothing here (compared as stored: a move of the whole map
    // must not turn every date into a day again).
    const bool samePlan = std::all_of(change.indices.cbegin(), change.indices.cend(), [&](int i) {
        const NodeModel &after = nodes.at(i);
        return (m_done[size_t(i)] != 0) == after.completed() &&
               m_startMoment[size_t(i)] == momentOf(after.startDate()) &&
               m_endMoment[size_t(i)] == momentOf(after.endDate());
    });
    if (samePlan)
        return false;
    for (int i : change.indices)
        measure(i, nodes.at(i));
    reevaluate(change.indices);
    return true;
}

bool Plan::namesTheSame(int node, const NodeModel &after, const NodeIndex &index) const
{
    // As the index resolves them: the list it saw needs no lookups, an edited one its ids'.
    std::vector<int> scratch;
    const std::span<const int> named = index.dependencyRows(node, after, scratch);
    return std::equal(named.begin(), named.end(),
                      m_prerequisites.begin() + m_prerequisiteStart[size_t(node)],
                      m_prerequisites.begin() + m_prerequisiteStart[size_t(node) + 1]);
}

void Plan::build(const QList<NodeModel> &nodes, const NodeIndex &index)
{
    const int count = int(nodes.size());
    // One pass over the records (they lie all over memory, so those a few nodes ahead are asked
    // for early): each node's prerequisites as the index resolved them, its completion and its
    // dates. Meanwhile the dependents are counted.
    m_prerequisiteStart.resize(size_t(count) + 1);
    m_prerequisites.clear();
    m_prerequisites.reserve(size_t(count) + size_t(count) / 2);
    m_dependentStart.assign(size_t(count) + 1, 0);
    m_done.resize(size_t(count));
    m_startMoment.resize(size_t(count));
    m_endMoment.resize(size_t(count));
    m_startDay.resize(size_t(count));
    m_endDay.resize(size_t(count));
    std::vector<int> scratch;
    bool forward = true;
    constexpr int kAhead = 8;
    for (int i = 0; i < count; ++i) {
        if (i + kAhead < count)
            nodes.at(i + kAhead).prefetch();
        const NodeModel &node = nodes.at(i);
        m_prerequisiteStart[size_t(i)] = int(m_prerequisites.size());
        for (const int prerequisite : index.dependencyRows(i, node, scratch)) {
            m_prerequisites.push_back(prerequisite);
            ++m_dependentStart[size_t(prerequisite) + 1];
            forward = forward && prerequisite < i;
        }
        measure(i, node);
    }
    m_prerequisiteStart[size_t(count)] = int(m_prerequisites.size());

    // The same arrows seen from the other end, each node's dependents in file order: each
    // start moves to its end while filling, then back one place.
    std::partial_sum(m_dependentStart.begin(), m_dependentStart.end(), m_dependentStart.begin());
    m_dependents.resize(m_prerequisites.size());
    for (int i = 0; i < count; ++i) {
        for (int e = m_prerequisiteStart[size_t(i)]; e < m_prerequisiteStart[size_t(i) + 1]; ++e)
            m_dependents[size_t(m_dependentStart[size_t(m_prerequisites[size_t(e)])]++)] = i;
    }
    std::copy_backward(m_dependentStart.begin(), m_dependentStart.end() - 1,
                       m_dependentStart.end());
    m_dependentStart[0] = 0;

    m_fileOrder = forward;
    if (m_fileOrder) {
        m_order.clear();
        m_rank.clear();
        m_loopMember.assign(size_t(count), false);
        m_loopGroups.clear();
    } else {
        findOrder();
    }
    evaluate();
}

void Plan::findOrder()
{
    // Kahn's way: a node is placed once all its prerequisites are, in file order as far as the
    // arrows allow (so the passes over the order walk memory mostly forwards); a node freed
    // behind the scan is placed at once. Until placed, a node's rank holds minus one less the
    // prerequisites it waits for. What is never placed waits on a loop.
    const int count = int(size());
    m_rank.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        m_rank[size_t(i)] =
            -1 - (m_prerequisiteStart[size_t(i) + 1] - m_prerequisiteStart[size_t(i)]);
    m_order.clear();
    m_order.reserve(size_t(count));
    std::vector<int> freed;
    for (int i = 0; i < count; ++i) {
        if (m_rank[size_t(i)] != -1)
            continue;
        for (int node = i;;) {
            m_rank[size_t(node)] = int(m_order.size());
            m_order.push_back(node);
            for (int e = m_dependentStart[size_t(node)]; e < m_dependentStart[size_t(node) + 1];
                 ++e) {
                const int next = m_dependents[size_t(e)];
                if (++m_rank[size_t(next)] == -1 && next < i)
                    freed.push_back(next);
            }
            if (freed.empty())
                break;
            node = freed.back();
            freed.pop_back();
        }
    }
    m_loopMember.assign(size_t(count), false);
    m_loopGroups.clear();
    if (int(m_order.size()) < count)
        findLoops();
}

void Plan::findLoops()
{
    // Tarjan's strongly connected components over the nodes left (ranked below -1), with an
    // explicit stack: a loop of 100k nodes must not recurse 100k deep. Their ranks number them
    // meanwhile (only they are reached from them); one whose component is found is numbered
    // past every other, so it lowers no one. Components come out dependents first, each a run
    // of `members` (no allocation per component: most are single nodes).
    constexpr int kFinished = std::numeric_limits<int>::max();
    const int count = int(size());
    std::vector<int> &number = m_rank;
    std::vector<int> low(size_t(count), 0);
    std::vector<int> stack;
    std::vector<std::pair<int, int>> calls;
    std::vector<int> members;
    std::vector<int> componentStart;
    int counter = 0;
    const auto enter = [&](int node) {
        number[size_t(node)] = low[size_t(node)] = counter++;
        stack.push_back(node);
        calls.emplace_back(node, m_dependentStart[size_t(node)]);
    };
    for (int root = 0; root < count; ++root) {
        if (number[size_t(root)] >= 0)
            continue;
        enter(root);
        while (!calls.empty()) {
            const int node = calls.back().first;
            const int edge = calls.back().second;
            if (edge < m_dependentStart[size_t(node) + 1]) {
                ++calls.back().second;
                const int next = m_dependents[size_t(edge)];
                if (number[size_t(next)] < 0)
                    enter(next);
                else
                    low[size_t(node)] = std::min(low[size_t(node)], number[size_t(next)]);
                continue;
            }
            if (low[size_t(node)] == number[size_t(node)]) {
                componentStart.push_back(int(members.size()));
                int member = -1;
                do {
                    member = stack.back();
                    stack.pop_back();
                    number[size_t(member)] = kFinished;
                    members.push_back(member);
                } while (member != node);
            }
            calls.pop_back();
            if (!calls.empty()) {
                const int caller = calls.back().first;
                low[size_t(caller)] = std::min(low[size_t(caller)], low[size_t(node)]);
            }
        }
    }
    componentStart.push_back(int(members.size()));

    // After the placed nodes, prerequisites first.
    const int componentCount = int(componentStart.size()) - 1;
    int rank = int(m_order.size());
    for (int c = componentCount - 1; c >= 0; --c, ++rank) {
        const auto begin = members.begin() + componentStart[size_t(c)];
        const auto end = members.begin() + componentStart[size_t(c) + 1];
        for (auto it = begin; it != end; ++it) {
            m_order.push_back(*it);
            m_rank[size_t(*it)] = rank;
        }
        const int first = *begin;
        const auto named = m_prerequisites.begin() + m_prerequisiteStart[size_t(first)];
        const auto namedEnd = m_prerequisites.begin() + m_prerequisiteStart[size_t(first) + 1];
        if (end - begin == 1 && std::find(named, namedEnd, first) == namedEnd)
            continue;
        QList<int> group(begin, end);
        std::sort(group.begin(), group.end());
        for (int member : group)
            m_loopMember[size_t(member)] = true;
        m_loopGroups.append(group);
    }
    std::sort(m_loopGroups.begin(), m_loopGroups.end(),
              [](const QList<int> &a, const QList<int> &b) { return a.first() < b.first(); });
}

void Plan::measure(int node, const NodeModel &record)
{
    const auto dayOf = [](const std::optional<DateTime> &moment) {
        return moment ? qint32(moment->localDate().toJulianDay()) : kNoDay;
    };
    m_done[size_t(node)] = record.completed();
    m_startMoment[size_t(node)] = momentOf(record.startDate());
    m_endMoment[size_t(node)] = momentOf(record.endDate());
    m_startDay[size_t(node)] = dayOf(record.startDate());
    m_endDay[size_t(node)] = dayOf(record.endDate());
}

void Plan::chainUp(int node)
{
    // Done, or ready when every prerequisite is done. On a chain: open, on no loop, and each
    // prerequisite done or on a chain itself.
    const bool done = m_done[size_t(node)] != 0;
    bool open = false;
    bool reachable = !done && !m_loopMember[size_t(node)];
    qint64 before = 0;
    for (int e = m_prerequisiteStart[size_t(node)]; e < m_prerequisiteStart[size_t(node) + 1];
         ++e) {
        const int p = m_prerequisites[size_t(e)];
        const bool finished = m_done[size_t(p)] != 0;
        open = open || !finished;
        if (m_onChain[size_t(p)])
            before = std::max(before, m_upDays[size_t(p)]);
        else if (!finished)
            reachable = false;
    }
    m_status[size_t(node)] = done ? Status::done : open ? Status::blocked : Status::ready;
    m_onChain[size_t(node)] = reachable;
    m_upDays[size_t(node)] = reachable ? before + span(node) : 0;
}

void Plan::chainDown(int node)
{
    if (!m_onChain[size_t(node)]) {
        m_downDays[size_t(node)] = 0;
        return;
    }
    qint64 after = 0;
    for (int e = m_dependentStart[size_t(node)]; e < m_dependentStart[size_t(node) + 1]; ++e) {
        const int next = m_dependents[size_t(e)];
        if (m_onChain[size_t(next)])
            after = std::max(after, m_downDays[size_t(next)]);
    }
    m_downDays[size_t(node)] = after + span(node);
}

void Plan::evaluate()
{
    // Every node is in the order: the statuses and the chains, prerequisites first, then the
    // days from each node on, dependents first.
    const size_t count = size_t(size());
    m_status.resize(count);
    m_onChain.resize(count);
    m_upDays.resize(count);
    m_downDays.resize(count);
    if (m_fileOrder) {
        for (int node = 0; node < int(count); ++node)
            chainUp(node);
        for (int node = int(count) - 1; node >= 0; --node)
            chainDown(node);
    } else {
        for (int node : m_order)
            chainUp(node);
        for (auto it = m_order.crbegin(); it != m_order.crend(); ++it)
            chainDown(*it);
    }
    m_critical.clear();
    m_onCritical.assign(count, false);
    m_criticalStale = true;
    m_conflictsStale = true;
}

void Plan::reevaluate(const QList<int> &changed)
{
    // A node's status depends on its prerequisites' completion; its days up to it on the
    // nodes before it, its days from it on the nodes after it. So only the changed nodes and
    // what follows them change status and their days up to them (their dependents' statuses
    // among those), and only those and what leads to them change their days from them on.
    const auto byRank = [this](int a, int b) { return rankOf(a) < rankOf(b); };
    std::vector<int> after = reach(changed, true);
    std::sort(after.begin(), after.end(), byRank);
    for (int node : after)
        chainUp(node);
    std::vector<int> around = reach(QList<int>(after.begin(), after.end()), false);
    std::sort(around.begin(), around.end(), byRank);
    for (auto it = around.crbegin(); it != around.crend(); ++it)
        chainDown(*it);
    m_criticalStale = true;
    m_conflictsStale = true;
}

void Plan::nextStamp() const
{
    // A fresh mark for a search; the marks start over when the counter wraps. Marks left from
    // before a build of the same size are older than any new one.
    if (m_seen.size() != size_t(size())) {
        m_seen.assign(size_t(size()), 0);
        m_cameFrom.assign(size_t(size()), -1);
        m_stamp = 0;
    }
    if (++m_stamp == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_stamp = 1;
    }
}

std::vector<int> Plan::reach(const QList<int> &from, bool forward)
{
    nextStamp();
    const std::vector<int> &start = forward ? m_dependentStart : m_prerequisiteStart;
    const std::vector<int> &next = forward ? m_dependents : m_prerequisites;
    std::vector<int> found;
    for (int node : from) {
        if (m_seen[size_t(node)] != m_stamp) {
            m_seen[size_t(node)] = m_stamp;
            found.push_back(node);
        }
    }
    for (size_t head = 0; head < found.size(); ++head) {
        const int node = found[head];
        for (int e = start[size_t(node)]; e < start[size_t(node) + 1]; ++e) {
            const int other = next[size_t(e)];
            if (m_seen[size_t(other)] != m_stamp) {
                m_seen[size_t(other)] = m_stamp;
                found.push_back(other);
            }
        }
    }
    return found;
}

int Plan::nextOnPath(int node) const
{
    // Of the dependents the longest chains from the node run through, the first.
    const qint64 rest = m_downDays[size_t(node)] - span(node);
    for (int e = m_dependentStart[size_t(node)]; e < m_dependentStart[size_t(node) + 1]; ++e) {
        const int candidate = m_dependents[size_t(e)];
        if (m_onChain[size_t(candidate)] && m_downDays[size_t(candidate)] == rest)
            return candidate;
    }
    return -1;
}

void Plan::ensureCritical() const
{
    if (!m_criticalStale)
        return;
    m_criticalStale = false;
    for (int node : std::as_const(m_critical))
        m_onCritical[size_t(node)] = false;
    m_onCritical.resize(size_t(size()), false);
    m_critical.clear();
    m_criticalDays = 0;
    // The longest chain from a start; of those that tie, the one whose first differing node
    // comes first in the file.
    int start = -1;
    for (int i = 0; i < int(size()); ++i) {
        if (m_status[size_t(i)] == Status::ready && m_onChain[size_t(i)] &&
            (start < 0 || m_downDays[size_t(i)] > m_downDays[size_t(start)]))
            start = i;
    }
    for (int node = start; node >= 0; node = nextOnPath(node)) {
        m_onCritical[size_t(node)] = true;
        m_critical.append(node);
    }
    if (start >= 0)
        m_criticalDays = m_downDays[size_t(start)];
}

void Plan::ensureConflicts() const
{
    if (!m_conflictsStale)
        return;
    m_conflictsStale = false;
    m_conflicts.clear();
    for (int i = 0; i < int(size()); ++i) {
        const qint32 start = m_startDay[size_t(i)];
        if (start == kNoDay)
            continue;
        for (int e = m_prerequisiteStart[size_t(i)]; e < m_prerequisiteStart[size_t(i) + 1]; ++e) {
            const int p = m_prerequisites[size_t(e)];
            const qint32 finish = m_endDay[size_t(p)];
            if (p != i && finish != kNoDay && start < finish)
                m_conflicts.append({i, p});
        }
    }
}

const QList<int> &Plan::criticalPath() const
{
    ensureCritical();
    return m_critical;
}

qint64 Plan::criticalDays() const
{
    ensureCritical();
    return m_criticalDays;
}

bool Plan::isCritical(int node) const
{
    ensureCritical();
    return m_onCritical[size_t(node)];
}

bool Plan::isCriticalArrow(int prerequisite, int dependent) const
{
    ensureCritical();
    // The path takes one way from each of its nodes.
    return m_onCritical[size_t(prerequisite)] && nextOnPath(prerequisite) == dependent;
}

bool Plan::isLoopArrow(int prerequisite, int dependent) const
{
    // A loop group is one component of the order, so its nodes share one rank.
    return m_loopMember[size_t(prerequisite)] && rankOf(prerequisite) == rankOf(dependent);
}

const QList<Plan::Conflict> &Plan::dateConflicts() const
{
    ensureConflicts();
    return m_conflicts;
}

QList<int> Plan::prerequisites(int node) const
{
    return QList<int>(m_prerequisites.begin() + m_prerequisiteStart[size_t(node)],
                      m_prerequisites.begin() + m_prerequisiteStart[size_t(node) + 1]);
}

QList<int> Plan::dependents(int node) const
{
    return QList<int>(m_dependents.begin() + m_dependentStart[size_t(node)],
                      m_dependents.begin() + m_dependentStart[size_t(node) + 1]);
}

QList<int> Plan::blockers(int node) const
{
    QList<int> open;
    for (int p : prerequisites(node)) {
        if (m_status[size_t(p)] != Status::done)
            open.append(p);
    }
    return open;
}

std::optional<qint64> Plan::slack(int node) const
{
    if (!m_onChain[size_t(node)])
        return std::nullopt;
    ensureCritical();
    const qint64 through = m_upDays[size_t(node)] + m_downDays[size_t(node)] - span(node);
    return m_criticalDays - through;
}

template <typename Allowed> QList<int> Plan::shortestPath(int from, int to, Allowed allowed) const
{
    // Breadth first along the arrows; reaching `to` by an arrow ends it, so a way from a node
    // round to itself is found too.
    nextStamp();
    std::vector<int> queue{from};
    m_seen[size_t(from)] = m_stamp;
    m_cameFrom[size_t(from)] = -1;
    for (size_t head = 0; head < queue.size(); ++head) {
        const int node = queue[head];
        for (int e = m_dependentStart[size_t(node)]; e < m_dependentStart[size_t(node) + 1]; ++e) {
            const int next = m_dependents[size_t(e)];
            if (next == to) {
                QList<int> path{to};
                for (int step = node; step >= 0; step = m_cameFrom[size_t(step)])
                    path.prepend(step);
                return path;
            }
            if (m_seen[size_t(next)] == m_stamp || !allowed(next))
                continue;
            m_seen[size_t(next)] = m_stamp;
            m_cameFrom[size_t(next)] = node;
            queue.push_back(next);
        }
    }
    return {};
}

QList<int> Plan::loopCycle(int group) const
{
    const QList<int> &members = m_loopGroups.at(group);
    const int first = members.first();
    const int rank = rankOf(first);
    return shortestPath(first, first, [&](int node) { return rankOf(node) == rank; });
}

std::optional<QList<int>> Plan::loopIfAdded(int prerequisite, int dependent) const
{
    const auto named = prerequisites(dependent);
    if (named.contains(prerequisite))
        return std::nullopt;
    if (prerequisite == dependent)
        return QList<int>{prerequisite, prerequisite};
    // A way back from the dependent to the prerequisite runs through nodes ranked between them.
    const int low = rankOf(dependent);
    const int high = rankOf(prerequisite);
    if (low > high)
        return std::nullopt;
    QList<int> path = shortestPath(dependent, prerequisite, [&](int node) {
        const int rank = rankOf(node);
        return rank >= low && rank <= high;
    });
    if (path.isEmpty())
        return std::nullopt;
    path.prepend(prerequisite);
    return path;
}

} // namespace nodara
