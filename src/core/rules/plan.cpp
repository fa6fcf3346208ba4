#include "rules/plan.h"

#include <QtCore/QDate>
#include <QtCore/QSet>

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

std::optional<qint64> dayOf(const std::optional<DateTime> &moment)
{
    if (!moment)
        return std::nullopt;
    return moment->localDate().toJulianDay();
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
    measure(nodes, change.indices);
    reevaluate(change.indices);
    return true;
}

bool Plan::namesTheSame(int node, const NodeModel &after, const NodeIndex &index)
{
    // The very list the graph was built from (an edit that left it alone shares it): no ids
    // to look up.
    const QList<QString> &named = after.dependencies();
    if (named.constData() == m_named[size_t(node)].constData() &&
        named.size() == m_named[size_t(node)].size())
        return true;
    m_named[size_t(node)] = named;
    // The prerequisites `after` names, resolved and each once in order, against the graph's.
    auto known = m_prerequisites.begin() + m_prerequisiteStart[size_t(node)];
    const auto knownEnd = m_prerequisites.begin() + m_prerequisiteStart[size_t(node) + 1];
    QSet<int> seen;
    for (const QString &id : after.dependencies()) {
        const int prerequisite = index.first(id);
        if (prerequisite < 0 || seen.contains(prerequisite))
            continue;
        seen.insert(prerequisite);
        if (known == knownEnd || *known != prerequisite)
            return false;
        ++known;
    }
    return known == knownEnd;
}

void Plan::build(const QList<NodeModel> &nodes, const NodeIndex &index)
{
    const int count = int(nodes.size());
    m_prerequisiteStart.assign(size_t(count) + 1, 0);
    m_prerequisites.clear();
    m_prerequisites.reserve(size_t(count) * 2);
    // Each id resolved once, through the list's index; a repeated dependency counts once.
    std::vector<int> lastNamedBy(size_t(count), -1);
    std::vector<int> dependentCount(size_t(count), 0);
    m_named.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        m_prerequisiteStart[size_t(i)] = int(m_prerequisites.size());
        m_named[size_t(i)] = nodes.at(i).dependencies();
        for (const QString &id : nodes.at(i).dependencies()) {
            const int prerequisite = index.first(id);
            if (prerequisite < 0 || lastNamedBy[size_t(prerequisite)] == i)
                continue;
            lastNamedBy[size_t(prerequisite)] = i;
            m_prerequisites.push_back(prerequisite);
            ++dependentCount[size_t(prerequisite)];
        }
    }
    m_prerequisiteStart[size_t(count)] = int(m_prerequisites.size());

    // The same arrows seen from the other end, each node's dependents in file order.
    m_dependentStart.assign(size_t(count) + 1, 0);
    for (int i = 0; i < count; ++i)
        m_dependentStart[size_t(i) + 1] = m_dependentStart[size_t(i)] + dependentCount[size_t(i)];
    m_dependents.assign(m_prerequisites.size(), 0);
    std::vector<int> filled(m_dependentStart.begin(), m_dependentStart.end() - 1);
    for (int i = 0; i < count; ++i) {
        for (int e = m_prerequisiteStart[size_t(i)]; e < m_prerequisiteStart[size_t(i) + 1]; ++e)
            m_dependents[size_t(filled[size_t(m_prerequisites[size_t(e)])]++)] = i;
    }

    m_seen.assign(size_t(count), 0);
    m_cameFrom.assign(size_t(count), -1);
    m_stamp = 0;
    findLoops();

    m_done.assign(size_t(count), 0);
    m_startMoment.assign(size_t(count), kNoMoment);
    m_endMoment.assign(size_t(count), kNoMoment);
    m_startDay.assign(size_t(count), std::nullopt);
    m_endDay.assign(size_t(count), std::nullopt);
    m_span.assign(size_t(count), 0);
    QList<int> all(count);
    std::iota(all.begin(), all.end(), 0);
    measure(nodes, all);
    evaluate();
}

void Plan::findLoops()
{
    // Tarjan's strongly connected components, with an explicit stack: a chain of 100k nodes
    // must not recurse 100k deep. Components come out dependents first, each a run of
    // `members` (no allocation per component: most are single nodes).
    const int count = int(m_prerequisiteStart.size()) - 1;
    std::vector<int> order(size_t(count), -1);
    std::vector<int> low(size_t(count), 0);
    std::vector<char> onStack(size_t(count), 0);
    std::vector<int> stack;
    std::vector<std::pair<int, int>> calls;
    std::vector<int> members;
    std::vector<int> componentStart;
    members.reserve(size_t(count));
    componentStart.reserve(size_t(count) + 1);
    int counter = 0;
    const auto enter = [&](int node) {
        order[size_t(node)] = low[size_t(node)] = counter++;
        stack.push_back(node);
        onStack[size_t(node)] = 1;
        calls.emplace_back(node, m_dependentStart[size_t(node)]);
    };
    for (int root = 0; root < count; ++root) {
        if (order[size_t(root)] >= 0)
            continue;
        enter(root);
        while (!calls.empty()) {
            const int node = calls.back().first;
            const int edge = calls.back().second;
            if (edge < m_dependentStart[size_t(node) + 1]) {
                ++calls.back().second;
                const int next = m_dependents[size_t(edge)];
                if (order[size_t(next)] < 0)
                    enter(next);
                else if (onStack[size_t(next)])
                    low[size_t(node)] = std::min(low[size_t(node)], order[size_t(next)]);
                continue;
            }
            if (low[size_t(node)] == order[size_t(node)]) {
                componentStart.push_back(int(members.size()));
                int member = -1;
                do {
                    member = stack.back();
                    stack.pop_back();
                    onStack[size_t(member)] = 0;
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

    m_order.clear();
    m_order.reserve(size_t(count));
    m_rank.assign(size_t(count), 0);
    m_loopMember.assign(size_t(count), false);
    m_loopGroups.clear();
    const int componentCount = int(componentStart.size()) - 1;
    for (int c = componentCount - 1; c >= 0; --c) {
        const auto begin = members.begin() + componentStart[size_t(c)];
        const auto end = members.begin() + componentStart[size_t(c) + 1];
        const int rank = componentCount - 1 - c;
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

void Plan::measure(const QList<NodeModel> &nodes, const QList<int> &changed)
{
    for (int i : changed) {
        const NodeModel &node = nodes.at(i);
        const std::optional<qint64> start = dayOf(node.startDate());
        const std::optional<qint64> end = dayOf(node.endDate());
        m_done[size_t(i)] = node.completed();
        m_startMoment[size_t(i)] = momentOf(node.startDate());
        m_endMoment[size_t(i)] = momentOf(node.endDate());
        m_startDay[size_t(i)] = start;
        m_endDay[size_t(i)] = end;
        m_span[size_t(i)] = start && end ? std::max<qint64>(0, *end - *start + 1) : 0;
    }
}

Plan::Status Plan::statusOf(int node) const
{
    if (m_done[size_t(node)])
        return Status::done;
    const auto begin = m_prerequisites.begin() + m_prerequisiteStart[size_t(node)];
    const auto end = m_prerequisites.begin() + m_prerequisiteStart[size_t(node) + 1];
    return std::any_of(begin, end, [this](int p) { return !m_done[size_t(p)]; }) ? Status::blocked
                                                                                 : Status::ready;
}

void Plan::chainUp(int node)
{
    // On a chain: open, on no loop, and each prerequisite done or on a chain itself.
    bool reachable = !m_done[size_t(node)] && !m_loopMember[size_t(node)];
    qint64 before = 0;
    for (int e = m_prerequisiteStart[size_t(node)];
         reachable && e < m_prerequisiteStart[size_t(node) + 1]; ++e) {
        const int p = m_prerequisites[size_t(e)];
        if (m_onChain[size_t(p)])
            before = std::max(before, m_upDays[size_t(p)]);
        else
            reachable = m_done[size_t(p)] != 0;
    }
    m_onChain[size_t(node)] = reachable;
    m_upDays[size_t(node)] = reachable ? before + m_span[size_t(node)] : 0;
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
    m_downDays[size_t(node)] = after + m_span[size_t(node)];
}

void Plan::evaluate()
{
    const size_t count = size_t(size());
    m_status.resize(count);
    for (int i = 0; i < int(count); ++i)
        m_status[size_t(i)] = statusOf(i);
    // The chains, prerequisites first, then the days from each node on, dependents first.
    m_onChain.assign(count, false);
    m_upDays.assign(count, 0);
    m_downDays.assign(count, 0);
    for (int node : m_order)
        chainUp(node);
    for (auto it = m_order.crbegin(); it != m_order.crend(); ++it)
        chainDown(*it);
    m_critical.clear();
    m_criticalPlace.assign(count, -1);
    m_criticalStale = true;
    m_conflictsStale = true;
}

void Plan::reevaluate(const QList<int> &changed)
{
    // A node's status depends on its prerequisites' completion; its days up to it on the
    // nodes before it, its days from it on the nodes after it. So only the changed nodes and
    // their dependents change status, only they and what follows them change their days up
    // to them, and only those and what leads to them change their days from them on.
    for (int node : changed) {
        m_status[size_t(node)] = statusOf(node);
        for (int e = m_dependentStart[size_t(node)]; e < m_dependentStart[size_t(node) + 1]; ++e)
            m_status[size_t(m_dependents[size_t(e)])] = statusOf(m_dependents[size_t(e)]);
    }
    const auto byRank = [this](int a, int b) { return m_rank[size_t(a)] < m_rank[size_t(b)]; };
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
    // A fresh mark for a search; the marks start over when the counter wraps.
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

void Plan::ensureCritical() const
{
    if (!m_criticalStale)
        return;
    m_criticalStale = false;
    for (int node : std::as_const(m_critical))
        m_criticalPlace[size_t(node)] = -1;
    m_criticalPlace.resize(size_t(size()), -1);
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
    for (int node = start; node >= 0;) {
        m_criticalPlace[size_t(node)] = int(m_critical.size());
        m_critical.append(node);
        const qint64 rest = m_downDays[size_t(node)] - m_span[size_t(node)];
        int next = -1;
        for (int e = m_dependentStart[size_t(node)]; e < m_dependentStart[size_t(node) + 1]; ++e) {
            const int candidate = m_dependents[size_t(e)];
            if (m_onChain[size_t(candidate)] && m_downDays[size_t(candidate)] == rest) {
                next = candidate;
                break;
            }
        }
        node = next;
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
        const std::optional<qint64> start = m_startDay[size_t(i)];
        if (!start)
            continue;
        for (int e = m_prerequisiteStart[size_t(i)]; e < m_prerequisiteStart[size_t(i) + 1]; ++e) {
            const int p = m_prerequisites[size_t(e)];
            const std::optional<qint64> finish = m_endDay[size_t(p)];
            if (p != i && finish && *start < *finish)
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
    return m_criticalPlace[size_t(node)] >= 0;
}

bool Plan::isCriticalArrow(int prerequisite, int dependent) const
{
    ensureCritical();
    const int place = m_criticalPlace[size_t(prerequisite)];
    return place >= 0 && m_criticalPlace[size_t(dependent)] == place + 1;
}

bool Plan::isLoopArrow(int prerequisite, int dependent) const
{
    // A loop group is one component of the order, so its nodes share one rank.
    return m_loopMember[size_t(prerequisite)] &&
           m_rank[size_t(prerequisite)] == m_rank[size_t(dependent)];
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
    const qint64 through = m_upDays[size_t(node)] + m_downDays[size_t(node)] - m_span[size_t(node)];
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
    const int rank = m_rank[size_t(first)];
    return shortestPath(first, first, [&](int node) { return m_rank[size_t(node)] == rank; });
}

std::optional<QList<int>> Plan::loopIfAdded(int prerequisite, int dependent) const
{
    const auto named = prerequisites(dependent);
    if (named.contains(prerequisite))
        return std::nullopt;
    if (prerequisite == dependent)
        return QList<int>{prerequisite, prerequisite};
    // A way back from the dependent to the prerequisite runs through nodes ranked between them.
    const int low = m_rank[size_t(dependent)];
    const int high = m_rank[size_t(prerequisite)];
    if (low > high)
        return std::nullopt;
    QList<int> path = shortestPath(dependent, prerequisite, [&](int node) {
        const int rank = m_rank[size_t(node)];
        return rank >= low && rank <= high;
    });
    if (path.isEmpty())
        return std::nullopt;
    path.prepend(prerequisite);
    return path;
}

} // namespace nodara
