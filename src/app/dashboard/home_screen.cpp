/*
 * Builds the dashboard page and keeps it in step with the project store. The constructor stacks
 * header, statistics, action bar, table and empty state in a scrolled column, connects the signals
 * and fills the widgets through rebuild(). Search text and sort order live in members; a change to
 * either, like a stateChanged from the store, runs rebuild() again, which reads the project list
 * afresh. Button clicks and table actions go to m_operations, while a new status is written
 * straight to the store.
 */
#include "dashboard/home_screen.h"

#include "dashboard/project_table.h"
#include "dashboard/statistics_card.h"
#include "model/date_time.h"
#include "render/theme.h"
#include "rules/project_list_rules.h"
#include "rules/time_ago.h"
#include "shell/banner.h"
#include "shell/delays.h"
#include "shell/glyph_icon.h"
#include "shell/navigator.h"
#include "shell/search_magnifier.h"
#include "shell/widget_style.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/project_store.h"

#include <QtCore/QDir>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>

namespace nodara {

namespace {

constexpr int kCardGap = 16;
constexpr int kHeaderGap = 4;
constexpr int kButtonPixelSize = 15;
constexpr int kButtonIconSize = 20;
constexpr int kButtonGap = 12;
constexpr int kSortButtonSize = 48;
constexpr int kSortIconSize = 24;
constexpr int kSearchIconSize = 20;
constexpr int kSearchPixelSize = 14;
constexpr int kEmptyIconSize = 80;
constexpr int kEmptyHeadingPixelSize = 24;
constexpr int kEmptyTextPixelSize = 16;

// Makes a button with no parent; the layout the caller adds it to supplies one, and with it the
// owner. The role is stored as a dynamic property, and with std::nullopt as icon the button shows
// text alone.
QPushButton *button(const QString &text, const QString &role, std::optional<MaterialIcon> icon)
{
    auto *result = new QPushButton(text);
    result->setProperty("role", role);
    result->setFont(Theme::textFont(kButtonPixelSize, QFont::DemiBold));
    result->setCursor(Qt::PointingHandCursor);
    // Tab reaches the button but a click doesn't focus it, so clicking one leaves the keyboard
    // focus where it was, for instance in the search field.
    result->setFocusPolicy(Qt::TabFocus);
    if (icon) {
        result->setIcon(glyphIcon(*icon, kButtonIconSize, Theme::white));
        result->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    }
    return result;
}

} // namespace

HomeScreen::HomeScreen(QWidget *parent) : QWidget(parent), m_operations(this)
{
    setObjectName(QStringLiteral("HomeScreen"));
    setAccessibleName(QStringLiteral("Projects"));
    WidgetStyle::fillBackground(this, Theme::background);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("HomePage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(pagePadding, pagePadding, pagePadding, pagePadding - 8);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addSpacing(blockGap);
    column->addWidget(buildStatistics());
    column->addSpacing(blockGap);
    column->addWidget(buildActionBar());
    column->addSpacing(blockGap - 4);
    m_table = new ProjectTable;
    column->addWidget(m_table);
    m_emptyState = buildEmptyState();
    column->addWidget(m_emptyState, 1);
    // Takes the space under the table; the empty state takes it when it is shown.
    column->addStretch(1);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(page);
    // The page is stretched to the viewport when it is shorter, which gives the column's stretches
    // space to share; when it is taller, it scrolls vertically.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns this property on for the page. With page and viewport
    // both unfilled, the background set on the screen shows through.
    page->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    // statusChosen carries a plain QString and onStatusChanged() takes an optional: the lambda
    // converts it, so a choice made in the table arrives with a value.
    connect(m_table, &ProjectTable::statusChosen, this,
            [this](const ProjectModel &project, const QString &status) {
                onStatusChanged(project, status);
            });
    connect(m_table, &ProjectTable::actionChosen, this, &HomeScreen::onActionChosen);

    // The first use of the store creates it, which loads the library.
    connect(&projectStoreProvider(), &ProjectStore::stateChanged, this, &HomeScreen::rebuild);
    // The first fill comes after the builders, because rebuild() writes through the widget members
    // without checking them for null.
    rebuild();

    if (AppContext::instance().takeDamagedStoreNotice()) {
        const QString message = damagedLibraryMessage(AppContext::instance().keyValueStore());
        // Once the dashboard is in place, and after a banner put up with it ("Welcome!").
        Delays::after(0, this, [this, message] { showDamagedLibraryBanner(message); });
    }
}

// Picks the text by what became of the unreadable database: the path of a kept copy wins over the
// in-place case, and with neither the result is empty.
QString HomeScreen::damagedLibraryMessage(const KeyValueStore &store)
{
    if (!store.keptDamagedDatabase().isEmpty()) {
        return QStringLiteral("The project library could not be read, so it was kept as\n%1\nand "
                              "a new one was started. Your .nodx project files are untouched: "
                              "add them again with \"Import Project\".")
            .arg(QDir::toNativeSeparators(store.keptDamagedDatabase()));
    }
    if (store.damagedInPlace()) {
        return QStringLiteral("The project library\n%1\ncould not be read or moved aside: until it "
                              "is moved away, changes are lost when Nodara closes. Your .nodx "
                              "project files are untouched.")
            .arg(QDir::toNativeSeparators(store.databasePath()));
    }
    return {};
}

// Shows the message or puts itself off: while a banner is up, it only arranges to be called again,
// and that call repeats the check, so it can wait through several banners in turn. Without a
// navigator or its root it doesn't wait.
void HomeScreen::showDamagedLibraryBanner(const QString &message)
{
    // Banners share one place at the bottom of the window: this one waits for one already up.
    if (Navigator *navigator = Navigator::instance(); navigator && navigator->root()) {
        const auto shown = navigator->root()->findChildren<Banner *>(Qt::FindDirectChildrenOnly);
        if (!shown.isEmpty()) {
            // Queued, so the next check runs from the event loop and not inside the old banner's
            // destructor. With this as the receiver, the wait is dropped if the screen is
            // destroyed first.
            connect(
                shown.first(), &QObject::destroyed, this,
                [this, message] { showDamagedLibraryBanner(message); }, Qt::QueuedConnection);
            return;
        }
    }
    // It says where the old library went: it stays until the user dismisses it.
    showBanner(this, message, Banner::untilDismissed, BannerIcon{MaterialIcon::error});
}

QWidget *HomeScreen::buildHeader()
{
    auto *header = new QWidget;
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kHeaderGap);
    QFont titleFont = Theme::productFont(titlePixelSize, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, titleLetterSpacing);
    QLabel *title = WidgetStyle::label(QStringLiteral("Nodara Studio"), titleFont, Theme::white);
    title->setObjectName(QStringLiteral("DashboardTitle"));
    title->setAccessibleName(title->text());
    layout->addWidget(title);
    layout->addWidget(WidgetStyle::label(QStringLiteral("My Projects Overview"),
                                         Theme::textFont(subtitlePixelSize), Theme::greyLight));
    return header;
}

QWidget *HomeScreen::buildStatistics()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kCardGap);
    m_total = new StatisticsCard(QStringLiteral("Total Projects"),
                                 QStringLiteral("All projects managed by you"));
    m_active = new StatisticsCard(QStringLiteral("Active Projects"),
                                  QStringLiteral("Currently in progress"));
    m_completed = new StatisticsCard(QStringLiteral("Completed Projects"),
                                     QStringLiteral("Successfully delivered"));
    // Equal stretch gives equal widths as far as the cards' size limits allow: a 932-pixel row
    // less two gaps of 16 leaves 900, or 300 for each card.
    for (StatisticsCard *card : {m_total, m_active, m_completed})
        layout->addWidget(card, 1);
    return row;
}

// Puts the project buttons on the left and sort and search on the right, with the stretch between
// them taking the spare width. The sort button gets its glyph, tooltip and accessible name from
// rebuild(), as they change with the order.
QWidget *HomeScreen::buildActionBar()
{
    auto *bar = new QWidget;
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kButtonGap);

    m_create =
        button(QStringLiteral("Create New Project"), QStringLiteral("filled"), MaterialIcon::add);
    connect(m_create, &QPushButton::clicked, this, [this] { m_operations.createProject(); });
    layout->addWidget(m_create);

    m_import =
        button(QStringLiteral("Import Project"), QStringLiteral("outlined"), MaterialIcon::upload);
    m_import->setToolTip(QStringLiteral("Import a project from a .nodx or .canvas file"));
    connect(m_import, &QPushButton::clicked, this, [this] { m_operations.importProject(); });
    layout->addWidget(m_import);

    // The tutorial stays reachable once the library holds projects (the empty state has its own).
    m_learn = button(QStringLiteral("Learn Nodara"), QStringLiteral("text"), std::nullopt);
    connect(m_learn, &QPushButton::clicked, this, [this] { m_operations.startTutorial(); });
    layout->addWidget(m_learn);
    layout->addStretch(1);

    m_sort = new QToolButton;
    m_sort->setObjectName(QStringLiteral("SortButton"));
    m_sort->setProperty("role", QStringLiteral("icon"));
    m_sort->setFont(Theme::iconFont(kSortIconSize));
    m_sort->setFixedSize(kSortButtonSize, kSortButtonSize);
    m_sort->setCursor(Qt::PointingHandCursor);
    m_sort->setFocusPolicy(Qt::TabFocus);
    connect(m_sort, &QToolButton::clicked, this, &HomeScreen::toggleSortStyle);
    layout->addWidget(m_sort);

    m_search = new QLineEdit;
    m_search->setProperty("role", QStringLiteral("search"));
    m_search->setFont(Theme::textFont(kSearchPixelSize));
    m_search->setFixedWidth(searchWidth);
    m_search->setPlaceholderText(QStringLiteral("Search projects"));
    m_search->setAccessibleName(m_search->placeholderText());
    addSearchMagnifier(*m_search, kSearchIconSize, Theme::greyLight);
    // textChanged also fires when code changes the text, unlike textEdited, so the query can't
    // fall behind the field. The query is stored first because rebuild() reads the member.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_searchQuery = text;
        rebuild();
    });
    layout->addWidget(m_search);
    return bar;
}

// Shown in place of the table while the library is empty. The stretches at top and bottom share
// the spare height evenly, which keeps the block centred but for the 8-pixel top margin.
QWidget *HomeScreen::buildEmptyState()
{
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("EmptyState"));
    auto *layout = new QVBoxLayout(empty);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);

    // A picture, not a text: a label of the icon font's code point would be read out.
    auto *icon = new QLabel;
    icon->setPixmap(glyphIcon(MaterialIcon::folderOpen, kEmptyIconSize, Theme::greyLight)
                        .pixmap(kEmptyIconSize, kEmptyIconSize));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(WidgetStyle::label(QStringLiteral("No Mind Maps Found"),
                                         Theme::textFont(kEmptyHeadingPixelSize, QFont::Bold),
                                         Theme::grey),
                      0, Qt::AlignHCenter);
    layout->addSpacing(8);
    QLabel *text =
        WidgetStyle::label(QStringLiteral("Looks like you haven't created or imported any "
                                          "projects yet."),
                           Theme::textFont(kEmptyTextPixelSize), Theme::grey);
    text->setAlignment(Qt::AlignCenter);
    // Without wrapping, the sentence's full width would become the label's minimum and could make
    // the page wider than the viewport, where no horizontal scroll bar is offered.
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addSpacing(24);

    m_tutorial = button(QStringLiteral("Learn Nodara with an Interactive Tutorial"),
                        QStringLiteral("outlined"), std::nullopt);
    connect(m_tutorial, &QPushButton::clicked, this, [this] { m_operations.startTutorial(); });
    layout->addWidget(m_tutorial, 0, Qt::AlignHCenter);
    layout->addSpacing(kButtonGap);

    m_emptyCreate =
        button(QStringLiteral("Create New Project"), QStringLiteral("filled"), MaterialIcon::add);
    connect(m_emptyCreate, &QPushButton::clicked, this, [this] { m_operations.createProject(); });
    layout->addWidget(m_emptyCreate, 0, Qt::AlignHCenter);
    // What a first-time user needs next: no banner ("Welcome!") may cover it.
    Banner::keepClear(m_tutorial);
    Banner::keepClear(m_emptyCreate);
    layout->addStretch(1);
    return empty;
}

QList<ProjectModel> HomeScreen::filterProjects(const QList<ProjectModel> &projects) const
{
    // The nodara:: prefix is needed: inside the class the bare name finds the one-argument member,
    // which hides the free function.
    return nodara::filterProjects(projects, m_searchQuery);
}

QList<ProjectModel> HomeScreen::filterAndSortProjects(const QList<ProjectModel> &projects) const
{
    return nodara::filterAndSortProjects(projects, m_searchQuery, m_sortStyle);
}

QString HomeScreen::timeAgo(const DateTime &moment)
{
    return nodara::timeAgo(moment);
}

// Writes a changed copy back to the store and doesn't touch the widgets: the screen is refreshed
// when the store emits stateChanged. Without a status, the project and its modification time stay
// as they are.
void HomeScreen::onStatusChanged(const ProjectModel &project, const std::optional<QString> &status)
{
    if (!status)
        return;
    ProjectModel changed = project;
    changed.status = *status;
    // Also when the status is the one it had: the project moves to the top of the
    // last-modified order.
    changed.lastModified = DateTime::currentLocal();
    projectStoreProvider().updateProject(changed);
}

// Compares the chosen action with the table's own strings; one that matches none of the four is
// ignored. Deletion goes through confirmDelete(), not straight to the store.
void HomeScreen::onActionChosen(const ProjectModel &project, const QString &action)
{
    if (action == ProjectTable::openAction())
        m_operations.openProject(project);
    else if (action == ProjectTable::renameAction())
        m_operations.showRenameDialog(project);
    else if (action == ProjectTable::exportAction())
        m_operations.exportProject(project);
    else if (action == ProjectTable::deleteAction())
        m_operations.confirmDelete(project);
}

void HomeScreen::toggleSortStyle()
{
    m_sortStyle =
        m_sortStyle == SortStyle::lastModified ? SortStyle::alphabetical : SortStyle::lastModified;
    rebuild();
}

// Sets the counts, sort button, visibility and table rows from the project list, m_searchQuery and
// m_sortStyle, so it has to run after a change to any of the three.
void HomeScreen::rebuild()
{
    const QList<ProjectModel> projects = projectsProvider();
    const ProjectStatistics statistics = projectStatistics(projects, m_searchQuery);
    m_total->setCount(statistics.total);
    m_active->setCount(statistics.active);
    m_completed->setCount(statistics.completed);

    // The sort button shows the current order and offers the other one.
    const bool byTime = m_sortStyle == SortStyle::lastModified;
    m_sort->setText(Theme::glyph(byTime ? MaterialIcon::accessTime : MaterialIcon::sortByAlpha));
    m_sort->setToolTip(byTime ? QStringLiteral("Sort Alphabetically")
                              : QStringLiteral("Sort by Last Modified"));
    m_sort->setAccessibleName(m_sort->toolTip());

    // The empty state depends on the whole library; a search that matches nothing still
    // shows the table, with its header only.
    const bool empty = projects.isEmpty();
    // Create and Learn are hidden because the empty state has its own pair; Import, sort and
    // search stay visible in both cases.
    m_create->setVisible(!empty);
    m_learn->setVisible(!empty);
    m_table->setVisible(!empty);
    m_emptyState->setVisible(empty);
    m_table->setProjects(empty ? QList<ProjectModel>() : filterAndSortProjects(projects));
    // The stretch is found by position, so it must stay the last item of the page's column. With
    // an empty library it drops to 0 and the empty state, itself added with stretch 1, gets the
    // spare height; otherwise it takes 1 and holds the table at the top.
    if (auto *column = qobject_cast<QVBoxLayout *>(m_table->parentWidget()->layout()))
        column->setStretch(column->count() - 1, empty ? 0 : 1);
}

} // namespace nodara
