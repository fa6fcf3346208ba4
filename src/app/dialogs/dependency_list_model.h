#pragma once

#include "model/node_model.h"
#include "rules/node_search_texts.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <vector>

namespace nodara {

// The node editor's dependency candidates: the nodes of the map less the edited one, filtered by
// a search text, each row a check box titled by the node's title. The ticked nodes form an
// insertion-ordered set of node values that outlives filtering and new node lists.
//
// Built for large maps: a row is only an index into the candidates, and the lower-cased titles
// and bodies the search compares are made once per node record, when a search first needs them.
class DependencyListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit DependencyListModel(QObject *parent = nullptr);

    // The candidates: `nodes` in order, without every node whose id is `excludedId` (when not
    // empty). The search text and the ticked set stay.
    void setNodes(const QList<NodeModel> &nodes, const QString &excludedId = {});
    // Shows the candidates whose lower-cased title or body contains the lower-cased text; an
    // empty text shows all.
    void setFilterText(const QString &text);

    // The ticked nodes in the order they were ticked.
    const QList<NodeModel> &selectedNodes() const { return m_selected; }
    void setSelectedNodes(const QList<NodeModel> &nodes);
    bool isSelected(const NodeModel &node) const { return m_selectedSet.contains(node); }
    // Ticks an unticked node (at the end of the set) or unticks a ticked one.
    void toggle(const NodeModel &node);

    // The node shown in `row`.
    const NodeModel &nodeAt(int row) const;

    // Whether ticking a candidate would close a loop, and through which node (its title).
    // Such a candidate shows disabled, the reason as its tooltip ("Would make a loop through
    // <title>"). Asked as rows show, and kept until the candidates change.
    using LoopCheck = std::function<std::optional<QString>(const NodeModel &candidate)>;
    void setLoopCheck(LoopCheck check);
    std::optional<QString> loopThrough(const NodeModel &candidate) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void selectionChanged();

private:
    void applyFilter();

    QList<NodeModel> m_candidates;
    NodeSearchTexts m_texts;
    QString m_filterText;
    // Indices into m_candidates of the rows shown.
    std::vector<int> m_rows;
    QList<NodeModel> m_selected;
    QSet<NodeModel> m_selectedSet;
    LoopCheck m_loopCheck;
    mutable QHash<QString, std::optional<QString>> m_loops;
};

} // namespace nodara
