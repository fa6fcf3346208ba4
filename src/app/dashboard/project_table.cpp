#include "dashboard/project_table.h"

#include "dashboard/status_drop_down.h"
#include "render/theme.h"
#include "rules/time_ago.h"
#include "shell/glyph_icon.h"
#include "shell/widget_style.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

namespace nodara {

namespace {

// Cell content starts where the style sheet's item padding puts the texts.
constexpr int kCellPadding = 24;
constexpr int kNodesIconSize = 18;
constexpr int kNodesIconGap = 8;
constexpr int kActionsButtonSize = 48;
constexpr int kActionsIconSize = 24;
constexpr int kMenuPixelSize = 14;
// The room between the end of one column's content and the next column.
constexpr int kColumnSpacing = 16;
// The widest content a column usually shows ("Completed" with its dot and arrow,
// "999 Nodes" with its icon, "Today, 12:59 PM", the menu button), with the padding.
constexpr int kContentWidths[] = {0, 160, 130, 150, 150, 100};

QWidget *paddedCell(QWidget *content)
{
    auto *cell = new QWidget;
    auto *layout = new QHBoxLayout(cell);
    // The view places cell widgets inside the item's padding already.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return cell;
}

// "1 Nodes" too: the count is shown as a figure, not a phrase.
QString nodeCountText(const ProjectModel &project)
{
    return QString::number(project.nodes.size()) + QLatin1String(" Nodes");
}

// The actions button's tooltip, which also names its cell: assistive technology sees the
// table's cells, not the widgets in them.
const QString actionsLabel = QStringLiteral("Show menu");

} // namespace

QStringList ProjectTable::headerTexts()
{
    return {QStringLiteral("Project Name"),  QStringLiteral("Project Status"),
            QStringLiteral("Nodes"),         QStringLiteral("Created At"),
            QStringLiteral("Last Modified"), QStringLiteral("Actions")};
}

ProjectTable::ProjectTable(QWidget *parent) : QFrame(parent)
{
    setProperty("role", QStringLiteral("tablePanel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_table = new QTableWidget(0, columnCount, this);
    m_table->setObjectName(QStringLiteral("ProjectTable"));
    m_table->setProperty("role", QStringLiteral("data"));
    m_table->setAccessibleName(QStringLiteral("Projects"));
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setFont(Theme::textFont(cellPixelSize));
    m_table->viewport()->setAutoFillBackground(false);
    // A double click on a row opens its project, as its menu's "Open" does. Watched on the
    // viewport: the table takes no selection, so its own double-click signal never comes.
    m_table->viewport()->installEventFilter(this);

    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight);

    QHeaderView *header = m_table->horizontalHeader();
    QFont headerFont = Theme::textFont(headerPixelSize, QFont::Bold);
    headerFont.setLetterSpacing(QFont::AbsoluteSpacing, headerLetterSpacing);
    header->setFont(headerFont);
    // The header sections take their font from the items: the style sheet's section rule would
    // otherwise paint them in the view's font.
    const QStringList texts = headerTexts();
    for (int column = 0; column < columnCount; ++column) {
        auto *item = new QTableWidgetItem(texts.at(column));
        item->setFont(headerFont);
        item->setForeground(Theme::white);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_table->setHorizontalHeaderItem(column, item);
    }
    header->setFixedHeight(headerHeight);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setFocusPolicy(Qt::NoFocus);
    // The name takes what the other columns leave; they are as wide as their headers or
    // their widest usual content, whichever is wider.
    const QFontMetrics headerMetrics(headerFont);
    const QStringList headers = headerTexts();
    for (int column = 0; column < columnCount; ++column) {
        if (column == nameColumn) {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
            continue;
        }
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        const int headerWidth =
            headerMetrics.horizontalAdvance(headers.at(column)) + kCellPadding + kColumnSpacing;
        header->resizeSection(column, qMax(headerWidth, kContentWidths[column]));
    }
    m_nodesColumnWidth = header->sectionSize(nodesColumn);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    updateHeight();
}

bool ProjectTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const int row = m_table->rowAt(mouse->position().toPoint().y());
        if (mouse->button() == Qt::LeftButton && row >= 0 && row < m_projects.size()) {
            emit actionChosen(m_projects.at(row), QStringLiteral("open"));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void ProjectTable::setProjects(const QList<ProjectModel> &projects)
{
    m_projects = projects;
    // Removing the rows releases their widgets later, so a drop-down or menu that reported
    // the change which led here is not deleted under its own feet.
    m_table->setRowCount(0);
    m_table->setRowCount(int(projects.size()));
    const QColor white = Theme::white;
    for (int row = 0; row < projects.size(); ++row) {
        const ProjectModel &project = projects.at(row);
        auto addText = [&](Column column, const QString &text) {
            auto *item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled);
            item->setForeground(white);
            m_table->setItem(row, column, item);
        };
        // A cell under a widget keeps its value for readers of the table, but shows no text
        // through the widget.
        auto addWidget = [&](Column column, const QString &text, QWidget *widget) {
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            item->setData(Qt::AccessibleTextRole, text);
            m_table->setItem(row, column, item);
            m_table->setCellWidget(row, column, widget);
        };
        addText(nameColumn, project.name);

        auto *status = new StatusDropDown(project.status);
        connect(status, &StatusDropDown::statusChosen, this,
                [this, project](const QString &s) { emit statusChosen(project, s); });
        addWidget(statusColumn, project.status, paddedCell(status));
        addWidget(nodesColumn, nodeCountText(project), nodesCell(project));
        addText(createdColumn, timeAgo(project.createdAt));
        addText(modifiedColumn, timeAgo(project.lastModified));
        addWidget(actionsColumn, actionsLabel, actionsCell(row));
    }
    // Large maps have long counts ("100000 Nodes"): the column grows to show them whole.
    const QFontMetrics countMetrics(Theme::textFont(cellPixelSize));
    int nodesWidth = m_nodesColumnWidth;
    for (const ProjectModel &project : projects)
        nodesWidth = qMax(nodesWidth, kNodesIconSize + kNodesIconGap +
                                          countMetrics.horizontalAdvance(nodeCountText(project)) +
                                          kCellPadding + kColumnSpacing);
    m_table->horizontalHeader()->resizeSection(nodesColumn, nodesWidth);
    updateHeight();
}

QWidget *ProjectTable::nodesCell(const ProjectModel &project)
{
    auto *content = new QWidget;
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kNodesIconGap);
    auto *icon = WidgetStyle::label(Theme::glyph(MaterialIcon::layers),
                                    Theme::iconFont(kNodesIconSize), Theme::grey);
    icon->setAccessibleName(QString());
    layout->addWidget(icon);
    auto *count =
        WidgetStyle::label(nodeCountText(project), Theme::textFont(cellPixelSize), Theme::white);
    count->setObjectName(QStringLiteral("NodeCount"));
    layout->addWidget(count);
    return paddedCell(content);
}

QWidget *ProjectTable::actionsCell(int row)
{
    auto *button = new QToolButton;
    button->setObjectName(QStringLiteral("ProjectActions"));
    button->setProperty("role", QStringLiteral("icon"));
    button->setIcon(glyphIcon(MaterialIcon::moreVert, kActionsIconSize, Theme::grey));
    button->setIconSize(QSize(kActionsIconSize, kActionsIconSize));
    button->setFixedSize(kActionsButtonSize, kActionsButtonSize);
    button->setToolTip(actionsLabel);
    button->setAccessibleName(button->toolTip());
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QToolButton::clicked, this, [this, row] { openActionsMenu(row); });
    auto *cell = new QWidget;
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(button, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return cell;
}

QMenu *ProjectTable::openActionsMenu(int row)
{
    QToolButton *button = actionsButton(row);
    if (!button)
        return nullptr;
    const ProjectModel project = m_projects.at(row);
    auto *menu = new QMenu(button);
    menu->setProperty("role", QStringLiteral("popup"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Rounded corners show what lies under the menu.
    menu->setAttribute(Qt::WA_TranslucentBackground);
    menu->setFont(Theme::textFont(kMenuPixelSize));
    const QStringList labels = {QStringLiteral("Open"), QStringLiteral("Rename"),
                                QStringLiteral("Export\u2026"), QStringLiteral("Delete")};
    const QStringList values = actionValues();
    for (int i = 0; i < labels.size(); ++i)
        menu->addAction(labels.at(i))->setData(values.at(i));
    connect(menu, &QMenu::triggered, this, [this, project](QAction *action) {
        emit actionChosen(project, action->data().toString());
    });
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    return menu;
}

int ProjectTable::rowCount() const
{
    return m_table->rowCount();
}

QString ProjectTable::cellText(int row, Column column) const
{
    const QTableWidgetItem *item = m_table->item(row, column);
    if (!item)
        return {};
    return m_table->cellWidget(row, column) ? item->data(Qt::AccessibleTextRole).toString()
                                            : item->text();
}

StatusDropDown *ProjectTable::statusDropDown(int row) const
{
    QWidget *cell = m_table->cellWidget(row, statusColumn);
    return cell ? cell->findChild<StatusDropDown *>() : nullptr;
}

QToolButton *ProjectTable::actionsButton(int row) const
{
    QWidget *cell = m_table->cellWidget(row, actionsColumn);
    return cell ? cell->findChild<QToolButton *>() : nullptr;
}

void ProjectTable::updateHeight()
{
    // One pixel less than the rows: the divider under the last row (or under the header when
    // there is none) would otherwise run into the panel's rounded corners.
    const int height = headerHeight + m_table->rowCount() * rowHeight - 1;
    m_table->setFixedHeight(height);
    setFixedHeight(height);
}

} // namespace nodara
