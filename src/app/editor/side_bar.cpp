/*
 * Builds the panel beside the canvas and wires its controls to one list model, which holds the
 * filter and the sort mode. A filter control copies the model's filter, changes its own field and
 * hands the result to setFilter(); the status strip and the sort button are then redrawn from what
 * the model holds. Node changes come in from the document through followNodes(), while a clicked
 * or activated row goes out to the viewport and the selection. The panel's width is read from the
 * key-value store at construction and written back on each drag step.
 */
#include "editor/side_bar.h"

#include "canvas/node_selection.h"
#include "canvas/viewport_holder.h"
#include "editor/duration_drop_down.h"
#include "editor/editor_document.h"
#include "editor/side_bar_card_delegate.h"
#include "editor/side_bar_handle.h"
#include "editor/side_bar_list_model.h"
#include "model/node_model.h"
#include "render/text_wrap.h"
#include "render/theme.h"
#include "rules/project_list_rules.h"
#include "rules/viewport_transform.h"
#include "shell/glyph_icon.h"
#include "shell/search_magnifier.h"
#include "shell/widget_style.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/store_keys.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>

namespace nodara {

namespace {

constexpr int kMargin = 16;
constexpr int kFilterGap = 6;
constexpr int kListGap = 8;
constexpr int kProjectGap = 4;
constexpr int kSortIconSize = 20;
constexpr int kSearchIconSize = 16;
constexpr int kStatusStripHeight = 28;
constexpr int kDotDiameter = 7;
constexpr int kDotMargin = 6;
constexpr int kProjectNameMaxLines = 2;
constexpr int kLayoutBatch = 200;
const QString kVersion = QStringLiteral("v1.0.0+1");

// One option of the status strip: the text on its button and the filter value a click on it sets.
struct StatusOption {
    const char *label;
    StatusFilter filter;
};

// The order here is the order of the buttons: showStatusFilter() and statusOption() pair entry i
// with button i, so m_statusOptions must be filled in this order, one button for each entry.
constexpr StatusOption kStatusOptions[] = {
    {"All", StatusFilter::all},
    {"Active", StatusFilter::active},
    {"Done", StatusFilter::completed},
};

// Falls back to the default width without an app context, without a stored value, or when the
// value is not a finite number. The limits are not applied here but in resizeBy(), so a stored 90
// comes back as 90.
qreal storedWidth()
{
    if (!AppContext::hasInstance())
        return keys::kDefaultSidebarWidth;
    const std::optional<QJsonValue> stored =
        AppContext::instance().keyValueStore().value(keys::sidebarWidth);
    if (!stored || !stored->isDouble() || !std::isfinite(stored->toDouble()))
        return keys::kDefaultSidebarWidth;
    return stored->toDouble();
}

QColor statusDotColor(const QString &status)
{
    if (status == kStatusActive)
        return Theme::green;
    if (status == kStatusOnHold)
        return Theme::orangePrimary;
    // Every status other than the two tested above ends up here.
    return Theme::deepPurple;
}

QString css(const QColor &color)
{
    return WidgetStyle::cssColor(color);
}

} // namespace

SideBar::SideBar(const EditorDocument &document, ViewportHolder *viewport,
                 NodeSelection *selection, QWidget *parent)
    : QWidget(parent), m_document(document), m_viewport(viewport), m_selection(selection),
      m_width(storedWidth())
{
    setObjectName(QStringLiteral("SideBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("SideBarPanel"));
    // A fixed width cannot be negative, hence the floor of 0. Only the widget is rounded: 212.6
    // shows as 213 while m_width keeps the fraction.
    m_panel->setFixedWidth(std::max(0, int(std::lround(m_width))));
    WidgetStyle::fillBackground(m_panel, Theme::black54);
    row->addWidget(m_panel);
    m_handle = new SideBarHandle(this);
    connect(m_handle, &SideBarHandle::dragged, this, &SideBar::resizeBy);
    row->addWidget(m_handle);

    // Created before the header and the filter controls are built, because showSortMode() and
    // showStatusFilter() read the model during that building.
    m_model = new SideBarListModel(this);
    m_delegate = new SideBarCardDelegate(this);
    m_list = new QListView(m_panel);
    m_list->setAccessibleName(QStringLiteral("Nodes"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With cards of different heights, scrolling by whole items would move the list in uneven
    // jumps.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The highlight comes from the editor's selection through the model's selected ids, so the
    // view keeps no selection of its own that could disagree with it.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setUniformItemSizes(false);
    // Cards differ in height: a new list lays out the rows in view at once and the rest in
    // batches between events, so a keystroke on a large map shows without measuring every row.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(kLayoutBatch);
    // The editor's keys stay with the screen after a click on a card.
    m_list->setFocusPolicy(Qt::TabFocus);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    m_list->viewport()->setAutoFillBackground(false);
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex &index) { activateRow(index.row()); });
    // Covers the keyboard, typically Enter on the current card. A double click can reach
    // activateRow() more than once for the same row, which only sets the same view and selection
    // again.
    connect(m_list, &QListView::activated, this,
            [this](const QModelIndex &index) { activateRow(index.row()); });

    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(buildSearchField());
    column->addSpacing(kFilterGap);
    column->addWidget(buildFilterControls());
    column->addSpacing(kListGap);
    // The list alone has a stretch factor, so it takes the height that the header, the filters and
    // the project block leave over.
    column->addWidget(m_list, 1);
    column->addWidget(buildProjectBlock());

    connect(&m_document, &EditorDocument::nodesChanged, this, &SideBar::followNodes);
    // The selection may be null: then no card is highlighted and a click on a card only moves the
    // view.
    if (m_selection) {
        connect(m_selection, &NodeSelection::changed, this,
                [this] { m_model->setSelectedIds(m_selection->idSet()); });
        // The signal tells of later changes only, so the ids selected before the panel existed are
        // taken over here.
        m_model->setSelectedIds(m_selection->idSet());
    }
    // The first fill, for the nodes the document already holds; nodesChanged brings only what
    // comes after.
    followNodes({});
}

QWidget *SideBar::buildHeader()
{
    auto *header = new QWidget(m_panel);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    row->setSpacing(0);
    m_count = WidgetStyle::label(QString(), Theme::textFont(14, QFont::DemiBold), Theme::white70, header);
    m_count->setObjectName(QStringLiteral("NodeCount"));
    row->addWidget(m_count, 1);
    m_sort = new QToolButton(header);
    m_sort->setObjectName(QStringLiteral("SortToggle"));
    m_sort->setAutoRaise(true);
    m_sort->setFocusPolicy(Qt::TabFocus);
    m_sort->setIconSize(QSize(kSortIconSize, kSortIconSize));
    connect(m_sort, &QToolButton::clicked, this, &SideBar::toggleSortMode);
    row->addWidget(m_sort);
    // Gives the new button its first icon and tooltip, which otherwise change only in
    // toggleSortMode().
    showSortMode();
    return header;
}

QWidget *SideBar::buildSearchField()
{
    auto *box = new QWidget(m_panel);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(kMargin, 0, kMargin, 0);
    m_search = new QLineEdit(box);
    m_search->setObjectName(QStringLiteral("NodeSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search nodes"));
    m_search->setAccessibleName(QStringLiteral("Search nodes"));
    addSearchMagnifier(*m_search, kSearchIconSize, Theme::white70);
    QPalette palette = m_search->palette();
    palette.setColor(QPalette::PlaceholderText, Theme::white70);
    palette.setColor(QPalette::Text, Theme::white);
    m_search->setPalette(palette);
    // The colours of the text and the hint come from the palette: a style sheet colour would
    // replace the hint's.
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; border: none;"
                                           " border-radius: 8px; padding: 8px 8px 8px 0px; }")
                                .arg(css(Theme::white10)));
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Starts from the filter in force and replaces the query alone, so the status and duration
        // choices survive typing: with "Done" chosen, typing "a" asks for completed nodes that
        // match "a". The other two filter controls work the same way.
        NodeListFilter filter = m_model->filter();
        filter.query = text;
        setFilter(filter);
    });
    row->addWidget(m_search);
    return box;
}

QWidget *SideBar::buildFilterControls()
{
    auto *box = new QWidget(m_panel);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(kMargin, 0, kMargin, 0);
    column->setSpacing(kFilterGap);

    auto *strip = new QFrame(box);
    strip->setObjectName(QStringLiteral("StatusStrip"));
    strip->setFixedHeight(kStatusStripHeight);
    // The object name in the first selector keeps the strip's background off other frames inside
    // it. The checked rule follows the plain button rule and overrides its colours for the chosen
    // option.
    strip->setStyleSheet(
        QStringLiteral("QFrame#StatusStrip { background-color: %1; border-radius: 6px; }"
                       "QPushButton { color: %2; background: transparent; border: none;"
                       " border-radius: 5px; padding: 0px; }"
                       "QPushButton:checked { color: %3; background-color: %4; }")
            .arg(css(Theme::whiteAlpha12), css(Theme::white60), css(Theme::white),
                 css(Theme::chosenOption)));
    auto *options = new QHBoxLayout(strip);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(0);
    // A button group is exclusive by default: checking one option unchecks the others, and a click
    // on the chosen option cannot uncheck it.
    auto *group = new QButtonGroup(strip);
    for (const StatusOption &option : kStatusOptions) {
        auto *button = new QPushButton(QString::fromUtf8(option.label), strip);
        button->setAccessibleName(button->text());
        button->setCheckable(true);
        button->setFocusPolicy(Qt::TabFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        group->addButton(button);
        // Copied into the slot by value, since the slot runs long after the loop has ended.
        const StatusFilter value = option.filter;
        connect(button, &QPushButton::clicked, this, [this, value] {
            NodeListFilter filter = m_model->filter();
            filter.status = value;
            setFilter(filter);
        });
        options->addWidget(button, 1);
        m_statusOptions.append(button);
    }
    column->addWidget(strip);

    m_duration = new DurationDropDown(box);
    m_duration->setFocusPolicy(Qt::TabFocus);
    connect(m_duration, &DurationDropDown::filterChanged, this, [this](DurationFilter value) {
        NodeListFilter filter = m_model->filter();
        filter.duration = value;
        setFilter(filter);
    });
    column->addWidget(m_duration);
    // Marks the option the model's filter starts with; the buttons are created unchecked, and the
    // loop above must have added them all first.
    showStatusFilter();
    return box;
}

QWidget *SideBar::buildProjectBlock()
{
    auto *block = new QWidget(m_panel);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(0);
    m_projectName = WidgetStyle::label(QString(), Theme::textFont(14, QFont::Bold), Theme::white, block);
    m_projectName->setObjectName(QStringLiteral("ProjectName"));
    column->addWidget(m_projectName);
    column->addSpacing(kProjectGap);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(
        WidgetStyle::label(QStringLiteral("Mind Map"), Theme::textFont(10), Theme::white70, block));
    m_statusDot = new QLabel(block);
    m_statusDot->setObjectName(QStringLiteral("StatusDot"));
    // The label is 7 + 2 * 6 = 19 pixels square. The dot's margin is part of it, which is why the
    // row itself needs no spacing.
    m_statusDot->setFixedSize(kDotDiameter + 2 * kDotMargin, kDotDiameter + 2 * kDotMargin);
    row->addWidget(m_statusDot);
    m_projectStatus = WidgetStyle::label(QString(), Theme::textFont(10), Theme::white70, block);
    m_projectStatus->setObjectName(QStringLiteral("ProjectStatus"));
    row->addWidget(m_projectStatus, 1);
    column->addLayout(row);
    column->addSpacing(kProjectGap);
    column->addWidget(WidgetStyle::label(kVersion, Theme::textFont(7), Theme::white70, block));
    return block;
}

void SideBar::setProject(const QString &name, const QString &status)
{
    // Compared with the name as given, because the label holds it in capitals and with line
    // breaks. An unchanged name is not wrapped again.
    if (name != m_projectNameText) {
        m_projectNameText = name;
        showProjectName();
    }
    // The label's text doubles as the last status, so the dot is drawn again only when the status
    // changes.
    if (status != m_projectStatus->text()) {
        m_projectStatus->setText(status);
        const int side = kDotDiameter + 2 * kDotMargin;
        m_statusDot->setPixmap(
            dotIcon(statusDotColor(status), kDotDiameter, side).pixmap(QSize(side, side)));
    }
}

void SideBar::showProjectName()
{
    // The margins on both sides come off: a panel 250 wide leaves 250 - 32 = 218 for the name. A
    // panel narrower than its margins gives 0, not a negative width.
    const qreal width = std::max<qreal>(0, m_panel->width() - 2 * kMargin);
    // Wrapped here because QLabel's own word wrap has no limit on the number of lines. Capitals
    // come first, since they are usually wider and would make lines wrapped earlier overflow.
    m_projectName->setText(
        wrapText(m_projectNameText.toUpper(), m_projectName->font(), width, kProjectNameMaxLines)
            .join(QLatin1Char('\n')));
}

void SideBar::resizeBy(qreal dx)
{
    // Fractions are kept so that small drags add up: three steps of 0.4 from 250 give 251.2, shown
    // as 251. Past a limit the width stays there, so 490 + 30 gives 500, and a stored width
    // outside the range moves into it with the first drag.
    m_width = std::clamp(m_width + dx, kMinWidth, kMaxWidth);
    m_panel->setFixedWidth(int(std::lround(m_width)));
    // Comes after setFixedWidth(), because the wrapping reads the panel's new width.
    showProjectName();
    if (AppContext::hasInstance())
        AppContext::instance().keyValueStore().setValue(keys::sidebarWidth, QJsonValue(m_width));
}

void SideBar::navigateTo(const NodeModel &node)
{
    const QPointF position = node.position();
    // A point appears at its position times the scale plus the translation. At scale 1, a node at
    // (1000, 50) needs the translation (600 - 1000, 200 - 50) = (-400, 150) to land at (600, 200).
    m_viewport->setValue(ViewportTransform::fromScaleAndTranslation(1, kNavigateX - position.x(),
                                                                    kNavigateY - position.y()));
}

void SideBar::activateRow(int row)
{
    // An invalid index has row -1 and is turned away here, as is a row that the list no longer
    // has.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A copy: selecting may replace the list.
    const NodeModel node = m_model->nodeAt(row);
    navigateTo(node);
    if (m_selection)
        m_selection->replace({node.id()});
}

void SideBar::followNodes(const NodeListChange &change)
{
    const QList<NodeModel> &nodes = m_document.nodes();
    // Counts all the document's nodes, not just those that pass the filter, so setFilter() has no
    // need to touch the label.
    if (change.reorders())
        m_count->setText(QStringLiteral("All Nodes (%1)").arg(nodes.size()));
    m_model->followNodes(nodes, change);
}

// The search, status and duration controls all change the filter through here, which keeps the
// strip in step with the model whichever of them was used.
void SideBar::setFilter(const NodeListFilter &filter)
{
    m_model->setFilter(filter);
    showStatusFilter();
}

void SideBar::toggleSortMode()
{
    m_model->setAlphabetical(!m_model->isAlphabetical());
    showSortMode();
}

void SideBar::showSortMode()
{
    const bool alphabetical = m_model->isAlphabetical();
    // The icon shows the order in force, while the tip names what a click will do: in alphabetical
    // order it offers the creation order.
    const QString tip = alphabetical ? sortByCreationTip : sortAlphabeticallyTip;
    m_sort->setIcon(glyphIcon(alphabetical ? MaterialIcon::sortByAlpha : MaterialIcon::list,
                              kSortIconSize, Theme::white70));
    m_sort->setToolTip(tip);
    m_sort->setAccessibleName(tip);
}

void SideBar::showStatusFilter()
{
    const StatusFilter chosen = m_model->filter().status;
    for (qsizetype i = 0; i < m_statusOptions.size(); ++i) {
        QAbstractButton *button = m_statusOptions.at(i);
        const bool isChosen = kStatusOptions[i].filter == chosen;
        // Setting false on the checked button of an exclusive group has no effect; it is the
        // chosen button's true that releases the old one. Only clicked is connected, and
        // setChecked() does not emit it, so this cannot lead back into setFilter().
        button->setChecked(isChosen);
        button->setFont(Theme::textFont(10, isChosen ? QFont::Bold : QFont::Normal));
    }
}

QAbstractButton *SideBar::statusOption(StatusFilter status) const
{
    for (qsizetype i = 0; i < m_statusOptions.size(); ++i) {
        if (kStatusOptions[i].filter == status)
            return m_statusOptions.at(i);
    }
    // Reached for a filter value that has no button in the strip; callers must expect null.
    return nullptr;
}

} // namespace nodara
