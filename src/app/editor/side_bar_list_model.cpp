#include "editor/side_bar_list_model.h"

#include <algorithm>
#include <numeric>

namespace nodara {

namespace {

// Node i of `after` has the title node i of `before` had, for every i.
bool sameTitles(const QList<NodeModel> &before, const QList<NodeModel> &after)
{
    if (before.size() != after.size())
        return false;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (!before.at(i).isSharedWith(after.at(i)) && before.at(i).title() != after.at(i).title())
            return false;
    }
    return true;
}

} // namespace

SideBarListModel::SideBarListModel(QObject *parent) : QAbstractListModel(parent) {}

void SideBarListModel::setNodes(const QList<NodeModel> &nodes)
{
    // A new layout rather than a reset: the view keeps its place in the list while the nodes
    // change under it.
    emit layoutAboutToBeChanged();
    const QModelIndexList persistent = persistentIndexList();
    QList<QString> persistentIds;
    for (const QModelIndex &index : persistent)
        persistentIds.append(nodeAt(index.row()).id());
    // A move or an edit of a body keeps every title where it was, and with them the order.
    if (m_titleOrderValid) {
        m_titleOrderValid = sameTitles(m_titleOrderFor, nodes);
        m_titleOrderFor = m_titleOrderValid ? nodes : QList<NodeModel>();
    }
    m_texts.setNodes(nodes);
    refilter();
    // The view's current row and the like go with their node, or go when it is no longer listed.
    QModelIndexList moved;
    for (const QString &id : persistentIds) {
        QModelIndex now;
        for (size_t row = 0; row < m_rows.size(); ++row) {
            if (nodes.at(m_rows[row]).id() == id) {
                now = index(int(row));
                break;
            }
        }
        moved.append(now);
    }
    changePersistentIndexList(persistent, moved);
    emit layoutChanged();
}

void SideBarListModel::followNodes(const QList<NodeModel> &nodes, const NodeListChange &change)
{
    if (change.reorders() || nodes.size() != this->nodes().size()) {
        setNodes(nodes);
        return;
    }
    const QList<NodeModel> previous = this->nodes();
    m_texts.replaceNodes(nodes, change.indices);
    bool sameRows = true;
    bool sameTitles = true;
    bool sameHeights = true;
    for (const int i : change.indices) {
        const NodeModel &before = previous.at(i);
        const NodeModel &after = nodes.at(i);
        sameTitles = sameTitles && before.title() == after.title();
        // What a card's height follows (see SideBarCardDelegate).
        sameHeights = sameHeights && before.body() == after.body() &&
                      before.completed() == after.completed() &&
                      before.startDate() == after.startDate() &&
                      before.endDate() == after.endDate();
        sameRows = sameRows && (rowOf(i) >= 0) == passesFilter(i);
    }
    if (m_titleOrderValid) {
        m_titleOrderValid = sameTitles;
        m_titleOrderFor = sameTitles ? nodes : QList<NodeModel>();
    }
    if (!sameRows || (m_alphabetical && !sameTitles)) {
        setNodes(nodes);
        return;
    }
    // The same rows for the same nodes: persistent indices stay where they are.
    if (!sameHeights) {
        emit layoutAboutToBeChanged();
        emit layoutChanged();
        return;
    }
    for (const int i : change.indices) {
        if (const int row = rowOf(i); row >= 0)
            emit dataChanged(index(row), index(row));
    }
}

int SideBarListModel::rowOf(int node) const
{
    // In creation order the rows ascend.
    const auto found = m_alphabetical ? std::find(m_rows.cbegin(), m_rows.cend(), node)
                                      : std::lower_bound(m_rows.cbegin(), m_rows.cend(), node);
    return found != m_rows.cend() && *found == node ? int(found - m_rows.cbegin()) : -1;
}

bool SideBarListModel::passesFilter(int node)
{
    return !filterNodes(m_texts, {node}, m_filter).empty();
}

void SideBarListModel::setFilter(const NodeListFilter &filter)
{
    if (filter == m_filter)
        return;
    // A query that only grows (a keystroke at the end) keeps a subset of what shows now: only
    // the shown rows need testing.
    const bool narrows = !m_filter.query.isEmpty() && filter.status == m_filter.status &&
                         filter.duration == m_filter.duration &&
                         filter.query.toLower().contains(m_filter.query.toLower());
    beginResetModel();
    m_filter = filter;
    if (narrows)
        m_rows = filterNodes(m_texts, m_rows, m_filter);
    else
        refilter();
    endResetModel();
}

void SideBarListModel::setAlphabetical(bool on)
{
    if (on != m_alphabetical)
        refilterAfter([this, on] { m_alphabetical = on; });
}

void SideBarListModel::refilterAfter(const std::function<void()> &change)
{
    beginResetModel();
    change();
    refilter();
    endResetModel();
}

void SideBarListModel::setSelectedIds(const QSet<QString> &ids)
{
    if (ids == m_selectedIds)
        return;
    m_selectedIds = ids;
    if (!m_rows.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {kSelectedRole});
}

void SideBarListModel::refilter()
{
    if (m_alphabetical) {
        // A stable sort of a subset lists it as the sorted whole does: filtering the order of
        // all nodes spares a sort per keystroke.
        m_rows = filterNodes(m_texts, titleOrder(), m_filter);
        return;
    }
    std::vector<int> all(size_t(nodes().size()));
    std::iota(all.begin(), all.end(), 0);
    m_rows = filterNodes(m_texts, all, m_filter);
}

const std::vector<int> &SideBarListModel::titleOrder()
{
    if (!m_titleOrderValid) {
        m_titleOrder.resize(size_t(nodes().size()));
        std::iota(m_titleOrder.begin(), m_titleOrder.end(), 0);
        sortByTitle(m_titleOrder, m_texts);
        m_titleOrderFor = nodes();
        m_titleOrderValid = true;
    }
    return m_titleOrder;
}

int SideBarListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SideBarListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const NodeModel &node = nodeAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return node.title();
    case kSelectedRole:
        return m_selectedIds.contains(node.id());
    default:
        return {};
    }
}

} // namespace nodara
