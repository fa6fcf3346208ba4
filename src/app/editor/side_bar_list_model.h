#pragma once

#include "model/node_list_change.h"
#include "model/node_model.h"
#include "rules/node_list_rules.h"
#include "rules/node_search_texts.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <vector>

namespace nodara {

// The side bar's node list: the nodes of the open project that pass the search and the filters,
// in the store's order or by title, each row named by its node's title. A row is only an index
// into the node list, so a map of any size costs one integer per shown node.
class SideBarListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The row's node is one of the canvas's selected nodes (a bool).
    static constexpr int kSelectedRole = Qt::UserRole + 1;

    explicit SideBarListModel(QObject *parent = nullptr);

    void setNodes(const QList<NodeModel> &nodes);
    // The list after `change`: nodes changed in place that keep their rows (their passing the
    // filters, and their titles in title order) are only shown again; anything else lays the
    // list out anew as setNodes does.
    void followNodes(const QList<NodeModel> &nodes, const NodeListChange &change);
    const QList<NodeModel> &nodes() const { return m_texts.nodes(); }

    void setFilter(const NodeListFilter &filter);
    const NodeListFilter &filter() const { return m_filter; }
    // On: by title (compareNodeTitles); off: the store's order.
    void setAlphabetical(bool on);
    bool isAlphabetical() const { return m_alphabetical; }
    // The ids whose rows are highlighted.
    void setSelectedIds(const QSet<QString> &ids);

    // The node shown in `row`, and its index in nodes().
    const NodeModel &nodeAt(int row) const { return nodes().at(nodeIndex(row)); }
    int nodeIndex(int row) const { return m_rows.at(size_t(row)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // The row showing node `index`, or -1.
    int rowOf(int index) const;
    bool passesFilter(int index);
    void refilterAfter(const std::function<void()> &change);
    void refilter();
    // Every node index by title, made once per set of titles.
    const std::vector<int> &titleOrder();

    NodeSearchTexts m_texts;
    NodeListFilter m_filter;
    bool m_alphabetical = false;
    QSet<QString> m_selectedIds;
    std::vector<int> m_rows;
    std::vector<int> m_titleOrder;
    // A list with the titles the order was made for, while it is valid.
    QList<NodeModel> m_titleOrderFor;
    bool m_titleOrderValid = false;
};

} // namespace nodara
