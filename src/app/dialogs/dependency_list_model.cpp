/*
 * Presents candidate nodes as checkable rows through two levels: m_candidates holds the nodes, and
 * m_rows holds the indices that pass the search text. setNodes() and setFilterText() rebuild
 * m_rows inside a model reset. Ticks are kept as node values apart from the rows, so neither call
 * touches them. data(), setData() and flags() all go through nodeAt(), and consult loopThrough()
 * to disable a row and explain why.
 */
#include "dialogs/dependency_list_model.h"

namespace nodara {

DependencyListModel::DependencyListModel(QObject *parent) : QAbstractListModel(parent) {}

void DependencyListModel::setNodes(const QList<NodeModel> &nodes, const QString &excludedId)
{
    beginResetModel();
    // A new list may open or close loops.
    m_loops.clear();
    // m_rows and m_texts both address this list by position, so any change to it needs setNodes()
    // on the texts and applyFilter() before the reset ends.
    m_candidates.clear();
    m_candidates.reserve(nodes.size());
    for (const NodeModel &node : nodes) {
        if (excludedId.isEmpty() || node.id() != excludedId)
            m_candidates.append(node);
    }
    m_texts.setNodes(m_candidates);
    applyFilter();
    endResetModel();
}

void DependencyListModel::setFilterText(const QString &text)
{
    if (text == m_filterText)
        return;
    beginResetModel();
    m_filterText = text;
    applyFilter();
    endResetModel();
}

// Rows keep candidate order. If only candidates 1 and 4 of five match, m_rows becomes {1, 4} and
// row 1 shows candidate 4. Callers wrap this in a model reset.
void DependencyListModel::applyFilter()
{
    m_rows.clear();
    const int count = int(m_candidates.size());
    if (m_filterText.isEmpty()) {
        m_rows.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            m_rows[size_t(i)] = i;
        return;
    }
    const QString needle = m_filterText.toLower();
    for (int i = 0; i < count; ++i) {
        if (m_texts.contains(i, needle))
            m_rows.push_back(i);
    }
}

const NodeModel &DependencyListModel::nodeAt(int row) const
{
    return m_candidates.at(m_rows.at(size_t(row)));
}

void DependencyListModel::setSelectedNodes(const QList<NodeModel> &nodes)
{
    m_selected.clear();
    m_selectedSet.clear();
    for (const NodeModel &node : nodes) {
        // A repeated node keeps its first place: A, B, A gives A, B.
        if (!m_selectedSet.contains(node)) {
            m_selected.append(node);
            m_selectedSet.insert(node);
        }
    }
    // With no rows, index(rowCount() - 1) would ask for row -1. Ticks may still change then, so
    // selectionChanged() is sent regardless.
    if (!m_rows.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
    emit selectionChanged();
}

void DependencyListModel::toggle(const NodeModel &node)
{
    if (m_selectedSet.remove(node)) {
        m_selected.removeOne(node);
    } else {
        m_selected.append(node);
        m_selectedSet.insert(node);
    }
    if (!m_rows.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
    emit selectionChanged();
}

int DependencyListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DependencyListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const NodeModel &node = nodeAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return node.title();
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        if (const std::optional<QString> through = loopThrough(node))
            return QStringLiteral("Would make a loop through %1").arg(*through);
        return role == Qt::ToolTipRole ? QVariant(node.title()) : QVariant();
    case Qt::CheckStateRole:
        return isSelected(node) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool DependencyListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= rowCount())
        return false;
    const NodeModel node = nodeAt(index.row());
    if (!(flags(index) & Qt::ItemIsEnabled))
        return false;
    const bool tick = value.value<Qt::CheckState>() == Qt::Checked;
    // Asking for the state a row already has succeeds without a signal; toggling blindly would
    // flip it.
    if (tick != isSelected(node))
        toggle(node);
    return true;
}

Qt::ItemFlags DependencyListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    if (index.row() < rowCount() && loopThrough(nodeAt(index.row())))
        return flags;
    return flags | Qt::ItemIsEnabled;
}

void DependencyListModel::setLoopCheck(LoopCheck check)
{
    m_loopCheck = std::move(check);
    m_loops.clear();
    // No role list means every role counts as changed, as the tooltip and description depend on
    // the check too.
    if (!m_rows.empty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

std::optional<QString> DependencyListModel::loopThrough(const NodeModel &candidate) const
{
    if (!m_loopCheck)
        return std::nullopt;
    // A stored nullopt is an answer as well ("no loop"), so the check runs once per id until
    // m_loops is cleared.
    const auto known = m_loops.constFind(candidate.id());
    if (known != m_loops.cend())
        return *known;
    const std::optional<QString> through = m_loopCheck(candidate);
    m_loops.insert(candidate.id(), through);
    return through;
}

} // namespace nodara
