#include "rules/node_index.h"

#include <QtCore/QSet>

#include <algorithm>
#include <limits>

namespace nodara {

// Each node's dependency list as the index saw it (held: a list still shared with it is the very
// list, with the same ids) and the nodes it names: rows[start[i]] up to the next start.
struct NodeIndex::Dependencies {
    std::vector<QList<QString>> named;
    std::vector<int> start;
    std::vector<int> rows;
};

namespace {

// A list this long or shorter is searched for repeats.
constexpr qsizetype kShortList = 16;

void prefetch(const void *address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    Q_UNUSED(address);
#endif
}

// The first node with each id by where the id's characters lie, while an index is built: strings
// with the same characters at the same place are equal, so a dependency that shares its id's
// string (read through the string pool, or copied from the node) is found without hashing its
// text. Open addressing over the addresses.
class IdsByAddress {
public:
    static constexpr int kNotHere = -1;

    explicit IdsByAddress(qsizetype count)
    {
        int bits = 4;
        while ((qsizetype(1) << bits) < count + count / 4)
            ++bits;
        m_slots.resize(size_t(1) << bits);
        m_shift = 64 - bits;
    }

    void insert(const QString &id, int row)
    {
        if (!usable(id))
            return;
        for (size_t at = slotOf(id);; at = (at + 1) & (m_slots.size() - 1)) {
            Slot &slot = m_slots[at];
            if (!slot.text) {
                slot = {id.constData(), int(id.size()), row};
                return;
            }
            if (slot.text == id.constData() && slot.size == id.size())
                return;
        }
    }

    // A node whose id lies where `id` does, or kNotHere (the id may still be some node's).
    int find(const QString &id) const
    {
        if (!usable(id))
            return kNotHere;
        for (size_t at = slotOf(id);; at = (at + 1) & (m_slots.size() - 1)) {
            const Slot &slot = m_slots[at];
            if (!slot.text)
                return kNotHere;
            if (slot.text == id.constData() && slot.size == id.size())
                return slot.row;
        }
    }

private:
    struct Slot {
        const QChar *text = nullptr;
        int size = 0;
        int row = 0;
    };

    static bool usable(const QString &id)
    {
        return id.constData() && id.size() <= std::numeric_limits<int>::max();
    }
    size_t slotOf(const QString &id) const
    {
        return size_t((quint64(quintptr(id.constData())) * 0x9E3779B97F4A7C15ULL) >> m_shift);
    }

    std::vector<Slot> m_slots;
    int m_shift = 0;
};

} // namespace

NodeIndex::NodeIndex(const QList<NodeModel> &nodes)
{
    const int count = int(nodes.size());
    m_first.reserve(count);
    m_next.fill(-1, count);
    auto resolved = std::make_shared<Dependencies>();
    resolved->named.resize(size_t(count));
    resolved->start.resize(size_t(count) + 1);
    std::vector<int> &start = resolved->start;
    std::vector<int> &rows = resolved->rows;
    rows.reserve(size_t(count) + size_t(count) / 2);

    // One pass over the records: each id's first node, chained to the later ones; each node's
    // dependencies, resolved at once where they share the string of an id seen before (a
    // prerequisite mostly comes first), the rest after the pass. The records and their strings
    // lie all over memory: those a few nodes ahead are asked for early, the strings once their
    // record is there.
    constexpr int kAhead = 8;
    constexpr int kLater = -2;
    // The last node so far with each id seen more than once, by its first (ids mostly differ).
    QHash<int, int> lastOfRepeated;
    IdsByAddress ids(count);
    bool later = false;
    for (int i = 0; i < count; ++i) {
        if (i + 2 * kAhead < count) {
            const NodeModel &record = nodes.at(i + 2 * kAhead);
            prefetch(&record.id());
            prefetch(&record.dependencies());
        }
        if (i + kAhead < count) {
            const NodeModel &ahead = nodes.at(i + kAhead);
            prefetch(ahead.id().constData());
            prefetch(ahead.dependencies().constData());
        }
        const NodeModel &node = nodes.at(i);
        const qsizetype known = m_first.size();
        int &first = m_first[node.id()];
        if (m_first.size() == known) {
            const auto last = lastOfRepeated.constFind(first);
            m_next[last == lastOfRepeated.cend() ? first : *last] = i;
            lastOfRepeated.insert(first, i);
        } else {
            first = i;
        }
        ids.insert(node.id(), first);

        start[size_t(i)] = int(rows.size());
        const QList<QString> &named = node.dependencies();
        if (named.isEmpty())
            continue;
        resolved->named[size_t(i)] = named;
        for (const QString &id : named) {
            const int row = ids.find(id);
            later = later || row == IdsByAddress::kNotHere;
            rows.push_back(row == IdsByAddress::kNotHere ? kLater : row);
        }
    }
    start[size_t(count)] = int(rows.size());

    // The rest: ids named before their node, or in strings of their own.
    for (int i = 0; later && i < count; ++i) {
        for (int e = start[size_t(i)]; e < start[size_t(i) + 1]; ++e) {
            if (rows[size_t(e)] != kLater)
                continue;
            const QString &id = resolved->named[size_t(i)].at(e - start[size_t(i)]);
            const int there = ids.find(id);
            rows[size_t(e)] = there != IdsByAddress::kNotHere ? there : this->first(id);
        }
    }

    // Each node once per list, where first named; ids of no node left out. A long list marks
    // what it has (searching it would take the square of its length).
    std::vector<int> lastNamedBy;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const int begin = start[size_t(i)];
        const int end = start[size_t(i) + 1];
        start[size_t(i)] = kept;
        for (int e = begin; e < end; ++e) {
            const int row = rows[size_t(e)];
            if (row < 0)
                continue;
            if (end - begin <= kShortList) {
                const auto keptEnd = rows.begin() + kept;
                if (std::find(rows.begin() + start[size_t(i)], keptEnd, row) != keptEnd)
                    continue;
            } else {
                if (lastNamedBy.empty())
                    lastNamedBy.assign(size_t(count), -1);
                if (lastNamedBy[size_t(row)] == i)
                    continue;
                lastNamedBy[size_t(row)] = i;
            }
            rows[size_t(kept++)] = row;
        }
    }
    start[size_t(count)] = kept;
    rows.resize(size_t(kept));
    m_dependencies = std::move(resolved);
}

std::span<const int> NodeIndex::dependencyRows(int row, const NodeModel &record,
                                               std::vector<int> &scratch) const
{
    const QList<QString> &named = record.dependencies();
    if (named.isEmpty())
        return {};
    if (m_dependencies && row >= 0 && size_t(row) < m_dependencies->named.size()) {
        const QList<QString> &seen = m_dependencies->named[size_t(row)];
        if (named.constData() == seen.constData() && named.size() == seen.size()) {
            const int *rows = m_dependencies->rows.data();
            return {rows + m_dependencies->start[size_t(row)],
                    rows + m_dependencies->start[size_t(row) + 1]};
        }
    }
    // Changed since: looked up by id. A long list keeps the nodes it found in a set.
    scratch.clear();
    QSet<int> found;
    for (const QString &id : named) {
        const int at = first(id);
        if (at < 0)
            continue;
        if (named.size() > kShortList) {
            const qsizetype before = found.size();
            found.insert(at);
            if (found.size() == before)
                continue;
        } else if (std::find(scratch.cbegin(), scratch.cend(), at) != scratch.cend()) {
            continue;
        }
        scratch.push_back(at);
    }
    return scratch;
}

const NodeModel *NodeIndex::find(const QList<NodeModel> &nodes, const QString &id) const
{
    const int index = first(id);
    return index >= 0 && index < nodes.size() ? &nodes.at(index) : nullptr;
}

QList<int> NodeIndex::all(const QString &id) const
{
    QList<int> indices;
    for (int i = first(id); i >= 0; i = m_next.at(i))
        indices.append(i);
    return indices;
}

QList<int> NodeIndex::allOf(const QList<QString> &ids) const
{
    const QSet<QString> wanted(ids.cbegin(), ids.cend());
    QList<int> found;
    for (const QString &id : wanted) {
        for (int i = first(id); i >= 0; i = m_next.at(i))
            found.append(i);
    }
    std::sort(found.begin(), found.end());
    return found;
}

QList<NodeIndex::LinkEnds> NodeIndex::linkEnds(const QList<LinkModel> &links) const
{
    QList<LinkEnds> ends;
    ends.reserve(links.size());
    for (const LinkModel &link : links)
        ends.append({first(link.fromNodeId), first(link.toNodeId)});
    return ends;
}

} // namespace nodara
