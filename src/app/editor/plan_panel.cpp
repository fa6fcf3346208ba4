/*
 * Shows a plan report as a flat list and turns clicks on it into navigation, selection or a
 * request to break a loop. PlanListModel flattens the report's sections into rows that hold their
 * text and node positions; PlanPanel puts them in a view below its controls. The document's
 * planChanged starts a timer that leads to refresh, which fills the model first and then sets the
 * loop buttons on their rows. The order matters because resetting the model removes the old
 * buttons. Node positions hold only for the node list the rows were made from.
 */
#include "editor/plan_panel.h"

#include "canvas/node_selection.h"
#include "editor/editor_document.h"
#include "editor/side_bar.h"
#include "render/theme.h"
#include "rules/date_text.h"
#include "shell/toggle_switch.h"
#include "shell/widget_style.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace nodara {

namespace {

constexpr int kPadding = 16;
constexpr int kTitlePixelSize = 18;
constexpr int kRowPixelSize = 13;
// The button's layout takes 2 pixels above and below, which leaves it 32 of these 36.
constexpr int kButtonRowHeight = 36;

// Being critical is told only of a ready node and being in a loop only of a blocked one: a
// critical node that is done reads just "Done".
QString statusWord(const Plan &plan, int node)
{
    switch (plan.status(node)) {
    case Plan::Status::done:
        return QStringLiteral("Done");
    case Plan::Status::ready:
        return plan.isCritical(node) ? QStringLiteral("Ready, critical") : QStringLiteral("Ready");
    case Plan::Status::blocked:
        return plan.isInLoop(node) ? QStringLiteral("Blocked, in a loop")
                                   : QStringLiteral("Blocked");
    }
    return {};
}

// "Mar 3, 2027 – Mar 9, 2027 · Ready": the node's dates, when it has any, and its status.
QString detailOf(const NodeModel &node, const Plan &plan, int index)
{
    QString dates;
    if (node.startDate() && node.endDate())
        dates =
            dateText(*node.startDate()) + QStringLiteral(" \u2013 ") + dateText(*node.endDate());
    else if (node.startDate())
        dates = QStringLiteral("From ") + dateText(*node.startDate());
    else if (node.endDate())
        dates = QStringLiteral("Until ") + dateText(*node.endDate());
    const QString status = statusWord(plan, index);
    // A node without dates shows its status alone, without the separator.
    return dates.isEmpty() ? status : dates + QStringLiteral(" \u00b7 ") + status;
}

} // namespace

// Entries refer to nodes by position, so the report, the nodes and the plan must all come from the
// same state of the document. Nothing of them is referred to afterwards: the rows keep their own
// text.
void PlanListModel::setReport(const PlanReport &report, const QList<NodeModel> &nodes,
                              const Plan &plan)
{
    beginResetModel();
    m_rows.clear();
    for (const PlanReport::Section *section : report.sections()) {
        m_rows.append({section->heading, {}, -1});
        // Told by address, as sections() points into the report itself; the heading's wording
        // plays no part.
        const bool loops = section == &report.loops;
        for (qsizetype i = 0; i < section->entries.size(); ++i) {
            const PlanReport::Entry &entry = section->entries.at(i);
            m_rows.append(
                {entry.text, detailOf(nodes.at(entry.node), plan, entry.node), entry.node});
            // Two loops that start at nodes 4 and 9 give five rows: the heading, node 4, its
            // button, node 9, its button. A button's row has -1 as its node and keeps the 4 or 9
            // in breaksLoopOf.
            if (loops && i < kLoopButtons)
                m_rows.append({QStringLiteral("Break loop"), entry.text, -1, entry.node});
        }
    }
    endResetModel();
}

int PlanListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PlanListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    // Tested before the heading check below, since a button's row has node -1 too and would pass
    // for a heading.
    if (row.breaksLoopOf >= 0) {
        // The row only holds the place of its button, which speaks for itself.
        switch (role) {
        case BreakLoopRole:
            return row.breaksLoopOf;
        case NodeRole:
            return -1;
        case Qt::AccessibleTextRole:
            return row.text;
        case Qt::AccessibleDescriptionRole:
            return row.detail;
        case Qt::SizeHintRole:
            // A widget set on an index does not size its row, so the height has to come from the
            // model.
            return QSize(0, kButtonRowHeight);
        default:
            return {};
        }
    }
    const bool heading = row.node < 0;
    switch (role) {
    case Qt::DisplayRole:
        return heading ? row.text : row.text + u'\n' + row.detail;
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return row.text;
    case Qt::AccessibleDescriptionRole:
        return heading ? QStringLiteral("Heading") : row.detail;
    case Qt::FontRole: {
        QFont font = Theme::textFont(heading ? kRowPixelSize + 1 : kRowPixelSize,
                                     heading ? QFont::Bold : QFont::Normal);
        return font;
    }
    case Qt::ForegroundRole:
        return heading ? Theme::white : Theme::white70;
    case NodeRole:
        return row.node;
    // An explicit -1, because an empty QVariant turns into 0 with toInt, and placeLoopButtons
    // would take that for node 0 and put a button on the row.
    case BreakLoopRole:
        return -1;
    default:
        return {};
    }
}

Qt::ItemFlags PlanListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    // Headings are read and buttons pressed, not chosen.
    return m_rows.at(index.row()).node < 0 ? Qt::ItemIsEnabled
                                           : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// The document is held by reference and the side bar and selection as plain pointers, none of them
// owned. The selection may be null; the side bar may not, as activateRow calls it without a check.
PlanPanel::PlanPanel(const EditorDocument &document, SideBar *sideBar, NodeSelection *selection,
                     QWidget *parent)
    : QWidget(parent), m_document(document), m_sideBar(sideBar), m_selection(selection)
{
    setObjectName(QStringLiteral("PlanPanel"));
    WidgetStyle::fillBackground(this, Theme::black54);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding / 2, 0);
    column->setSpacing(kPadding / 2);
    m_title = WidgetStyle::label(QStringLiteral("Plan"),
                                 Theme::textFont(kTitlePixelSize, QFont::Bold), Theme::white);
    column->addWidget(m_title);

    auto *controls = new QHBoxLayout;
    // The column's right margin is only 8, which lets the list run closer to the edge; these 8
    // more bring the controls to the full 16.
    controls->setContentsMargins(0, 0, kPadding / 2, 0);
    const QString showPlan = QStringLiteral("Show plan");
    QLabel *showLabel = WidgetStyle::label(showPlan, Theme::textFont(kRowPixelSize), Theme::white);
    m_showPlan = new ToggleSwitch(Theme::blueAccent, this);
    m_showPlan->setAccessibleName(showPlan);
    m_showPlan->setToolTip(
        QStringLiteral("Marks on the cards, the critical path and loops on the canvas"));
    showLabel->setBuddy(m_showPlan);
    controls->addWidget(showLabel);
    controls->addWidget(m_showPlan);
    controls->addStretch(1);
    m_arrange = new QPushButton(QStringLiteral("Arrange"), this);
    m_arrange->setProperty("role", QStringLiteral("outlined"));
    m_arrange->setToolTip(QStringLiteral(
        "Lays out the selected nodes, or all, in columns by dependency (Ctrl+Shift+L)"));
    controls->addWidget(m_arrange);
    column->addLayout(controls);
    connect(m_showPlan, &ToggleSwitch::toggled, this, &PlanPanel::showPlanToggled);
    connect(m_arrange, &QPushButton::clicked, this, &PlanPanel::arrangeRequested);

    m_model = new PlanListModel(this);
    m_list = new QListView(this);
    m_list->setAccessibleName(QStringLiteral("Plan"));
    m_list->setModel(m_model);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Long titles have to wrap, since the horizontal scroll bar is off.
    m_list->setWordWrap(true);
    m_list->setSpacing(2);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    m_list->viewport()->setAutoFillBackground(false);
    column->addWidget(m_list, 1);
    // The mouse arrives through clicked and Enter through activated. A double click can send both,
    // so activateRow has to bear being called again for the same row.
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex &index) { activateRow(index.row()); });
    connect(m_list, &QListView::activated, this,
            [this](const QModelIndex &index) { activateRow(index.row()); });

    // Starting a running timer restarts it, so several changes within one pass of the event loop
    // end in a single refresh.
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(0);
    connect(&m_refresh, &QTimer::timeout, this, &PlanPanel::refresh);
    // Changes are skipped while the panel is hidden; showEvent makes up for them.
    connect(&m_document, &EditorDocument::planChanged, this, [this] {
        if (isVisible())
            m_refresh.start();
    });
}

void PlanPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Called directly rather than through the timer, so that the panel does not first appear with
    // old rows.
    refresh();
}

void PlanPanel::refresh()
{
    // A timeout still due would only make the same rows again.
    m_refresh.stop();
    const Plan &plan = m_document.plan();
    m_model->setReport(PlanReport(m_document.nodes(), plan), m_document.nodes(), plan);
    placeLoopButtons();
}

void PlanPanel::placeLoopButtons()
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        // The position of the loop's first node, or -1 for a row without a button.
        const int first = index.data(PlanListModel::BreakLoopRole).toInt();
        if (first < 0)
            continue;
        // The list owns it, and deletes it when the rows are made again.
        auto *holder = new QWidget;
        auto *layout = new QHBoxLayout(holder);
        layout->setContentsMargins(kPadding, 2, 0, 2);
        auto *button = new QPushButton(QStringLiteral("Break loop"), holder);
        button->setProperty("role", QStringLiteral("outlined"));
        button->setAccessibleDescription(index.data(Qt::AccessibleDescriptionRole).toString());
        button->setToolTip(QStringLiteral("Removes the first node's dependencies on the others "
                                          "of this loop"));
        layout->addWidget(button);
        layout->addStretch(1);
        // The position is captured by value and matches the node list of the last refresh; the
        // next one replaces the button along with it.
        connect(button, &QPushButton::clicked, this,
                [this, first] { emit breakLoopRequested(first); });
        m_list->setIndexWidget(index, holder);
    }
}

// Rows without a button have no index widget and are passed over. The pointers last only until the
// rows are made again.
QList<QPushButton *> PlanPanel::breakLoopButtons() const
{
    QList<QPushButton *> buttons;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (QWidget *holder = m_list->indexWidget(m_model->index(row)))
            buttons.append(holder->findChild<QPushButton *>());
    }
    return buttons;
}

void PlanPanel::activateRow(int row)
{
    const QModelIndex index = m_model->index(row);
    const int node = index.data(PlanListModel::NodeRole).toInt();
    // Headings and button rows give -1. The upper bound matters while a refresh is still due: with
    // rows made for 10 nodes and one since removed, the row of node 9 finds only 9 nodes and does
    // nothing. The validity check is needed because an invalid index would read as node 0.
    if (!index.isValid() || node < 0 || node >= m_document.nodes().size())
        return;
    // A copy: selecting may change the list.
    const NodeModel chosen = m_document.nodes().at(node);
    m_sideBar->navigateTo(chosen);
    if (m_selection)
        m_selection->replace({chosen.id()});
}

} // namespace nodara
