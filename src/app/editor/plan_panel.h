#pragma once

#include "rules/plan_report.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <optional>

class QLabel;
class QListView;
class QPushButton;

namespace nodara {

class EditorDocument;
class NodeSelection;
class SideBar;
class ToggleSwitch;

// The plan in rows: each section's heading ("Ready (3)"), then its entries. An entry's second
// line tells the node's dates and status. Under each loop comes a row for its "Break loop"
// button.
class PlanListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // NodeRole: the node a row stands for (-1 for a heading); BreakLoopRole: for a button's
    // row, the first node of the loop it breaks, else -1.
    enum Role { NodeRole = Qt::UserRole, BreakLoopRole };
    // Loops past this many are listed without a button: a damaged file can hold thousands, and
    // each button is a widget. Breaking one brings the next into reach.
    static constexpr int kLoopButtons = 100;

    using QAbstractListModel::QAbstractListModel;

    void setReport(const PlanReport &report, const QList<NodeModel> &nodes, const Plan &plan);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row {
        QString text;
        QString detail;
        // -1 for a heading or a button.
        int node;
        int breaksLoopOf = -1;
    };
    QList<Row> m_rows;
};

// The Plan panel, shown in the side bar's place: what is ready, what is blocked and by what,
// the critical path, date conflicts and loops, kept current with the document while it shows.
// A click on a node's row (or Enter on it) moves the view to the node and selects it, as the
// side bar's cards do.
class PlanPanel : public QWidget {
    Q_OBJECT

public:
    PlanPanel(const EditorDocument &document, SideBar *sideBar, NodeSelection *selection,
              QWidget *parent = nullptr);

    QListView *list() const { return m_list; }
    PlanListModel *model() const { return m_model; }
    ToggleSwitch *showPlanSwitch() const { return m_showPlan; }
    QPushButton *arrangeButton() const { return m_arrange; }
    // The "Break loop" buttons, in the order of the loops.
    QList<QPushButton *> breakLoopButtons() const;

signals:
    void showPlanToggled(bool on);
    void arrangeRequested();
    // Breaks the loop whose first node (in file order) is `node`.
    void breakLoopRequested(int node);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void activateRow(int row);
    void placeLoopButtons();

    const EditorDocument &m_document;
    SideBar *m_sideBar;
    NodeSelection *m_selection;
    QLabel *m_title = nullptr;
    ToggleSwitch *m_showPlan = nullptr;
    QPushButton *m_arrange = nullptr;
    QListView *m_list = nullptr;
    PlanListModel *m_model = nullptr;
    // Changes come in bursts (a drag, a paste): the rows are made again once after them.
    QTimer m_refresh;
};

} // namespace nodara
