/*
 * Drives the dashboard through its own widgets and compares what it shows with the library behind
 * it. A test usually opens the dashboard on a list of projects, acts by mouse, keyboard or a
 * change in the store, and then reads the rows, the three counts and the stored project. Two
 * parameterized suites cover the search and the statuses. Many checks follow an action without a
 * wait, so they also require the dashboard to have updated by then; pop-ups get an explicit wait.
 * The tests at the end look at the accessibility tree and at the pixels of an open list.
 */
#include "dashboard/home_screen.h"

#include "dashboard/project_name_dialog.h"
#include "dashboard/project_table.h"
#include "dashboard/statistics_card.h"
#include "dashboard/status_drop_down.h"
#include "render/theme.h"
#include "rules/project_list_rules.h"
#include "shell/banner.h"
#include "shell/widget_style.h"
#include "store/key_value_store.h"
#include "store/project_store.h"

#include "app/dashboard_fixture.h"
#include "support/app/accessible_tree.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;

namespace {

// The numbers on the three statistics cards, in the order in which the search cases write them:
// {4, 2, 1} is four projects, two active and one completed. A project on hold adds to the total
// alone, so the other two need not sum up to it.
struct Counts {
    qsizetype total, active, completed;
};

// Reads the cards and not the library, so a search that narrows the rows shows up in these numbers
// too.
Counts countsOf(const HomeScreen &home)
{
    return {home.totalCard()->count(), home.activeCard()->count(), home.completedCard()->count()};
}

// Picks a status in the drop-down's open list with the mouse, as the user does.
void pickStatus(StatusDropDown *dropDown, const QString &status)
{
    // A failed ASSERT in this helper leaves the helper but not the test that called it, so callers
    // have to check the outcome themselves.
    dropDown->showPopup();
    QAbstractItemView *list = dropDown->view();
    // The entries' rectangles are dependable once the list has been laid out and shown.
    ASSERT_TRUE(waitFor([&] { return list->isVisible(); }));
    const int row = dropDown->findData(status);
    // findData gives -1 for a status that is not in the list. That would make an invalid index
    // with an empty rectangle, and the click would miss the entries.
    ASSERT_GE(row, 0);
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    // visualRect answers in the coordinates of the viewport, so the click has to be sent to the
    // viewport and not to the list around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_TRUE(waitFor([&] { return !list->isVisible(); }));
}

using HomeScreenTest = DashboardTest;

TEST_F(HomeScreenTest, EmptyLibraryShowsTheEmptyStateAndNoCreateButtonInTheBar)
{
    HomeScreen &home = openDashboard();
    EXPECT_TRUE(home.emptyState()->isVisible());
    EXPECT_FALSE(home.projectTable()->isVisible());
    // The empty state brings a create button of its own, so the one in the bar would be a second
    // button for the same thing.
    EXPECT_FALSE(home.createButton()->isVisible());
    EXPECT_TRUE(home.importButton()->isVisible());
    EXPECT_TRUE(home.tutorialButton()->isVisible());
    EXPECT_TRUE(home.emptyStateCreateButton()->isVisible());
    const Counts counts = countsOf(home);
    EXPECT_EQ(counts.total, 0);
    EXPECT_EQ(counts.active, 0);
    EXPECT_EQ(counts.completed, 0);
}

// The "Welcome!" the onboarding leaves with never covers what a first-time user needs next, in
// a small window or a large one.
TEST_F(HomeScreenTest, TheWelcomeBannerKeepsClearOfTheEmptyStatesButtons)
{
    for (const QSize window : {QSize(1280, 720), QSize(900, 600), QSize(1920, 1080)}) {
        HomeScreen &home = openDashboard();
        m_root->resize(window);
        // Lays out the new window size before positions are measured, since layout work after a
        // resize is queued as events.
        QCoreApplication::processEvents();
        Banner *banner = showBanner(&home, QStringLiteral("Welcome!"), 60000);
        ASSERT_TRUE(banner);
        const QRect resting = banner->restingGeometry();
        for (const QPushButton *button : {home.tutorialButton(), home.emptyStateCreateButton()}) {
            // The button's corner is mapped into m_root, the widget that was resized, so that it
            // can be compared with the banner's rectangle. Left in its parent's coordinates it
            // would say nothing about an overlap.
            const QRect place(button->mapTo(m_root.get(), QPoint()), button->size());
            EXPECT_FALSE(resting.intersects(place))
                << window.width() << "x" << window.height() << " " << button->text().toStdString();
        }
        // Keeps the check above honest: a banner placed outside the window would not touch the
        // buttons either.
        EXPECT_TRUE(QRect(QPoint(), window).contains(resting));
        // Removed before the next window size, so that one banner at a time is on show.
        delete banner;
    }
}

TEST_F(HomeScreenTest, TheTableReplacesTheEmptyStateWhenAProjectArrives)
{
    HomeScreen &home = openDashboard();
    // The change is made in the store and not through the dashboard, which has to follow it before
    // this call returns.
    projectStoreProvider().addProject(project(QStringLiteral("First")));
    EXPECT_FALSE(home.emptyState()->isVisible());
    EXPECT_TRUE(home.projectTable()->isVisible());
    EXPECT_TRUE(home.createButton()->isVisible());
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("First")});

    // The way back: removing the last project must bring the empty state up again, so visibility
    // follows the library and is not switched just once.
    projectStoreProvider().deleteProject(library().first().id);
    EXPECT_TRUE(home.emptyState()->isVisible());
    EXPECT_FALSE(home.createButton()->isVisible());
}

// The tutorial stays reachable from the action bar once the library holds projects; the empty
// state offers its own button instead.
TEST_F(HomeScreenTest, LearnNodaraShowsInTheBarBesideALibrary)
{
    HomeScreen &home = openDashboard();
    const QString learn = QStringLiteral("Learn Nodara");
    EXPECT_TRUE(shownAccessible<QPushButton>(&home, learn).isEmpty());
    projectStoreProvider().addProject(project(QStringLiteral("First")));
    QCoreApplication::processEvents();
    const QList<QPushButton *> shown = shownAccessible<QPushButton>(&home, learn);
    ASSERT_EQ(shown.size(), 1);
    // The tutorial's editor replaces the dashboard.
    const QPointer<HomeScreen> dashboard(&home);
    QTest::mouseClick(shown.first(), Qt::LeftButton);
    // The QPointer becomes null when the screen is destroyed, which makes its end visible without
    // touching the reference home, which dangles from then on.
    EXPECT_TRUE(waitFor([&dashboard] { return dashboard.isNull(); }));
}

TEST_F(HomeScreenTest, HeaderRowCarriesTheColumnTexts)
{
    openDashboard({project(QStringLiteral("One"))});
    QTableWidget *table = m_home->projectTable()->table();
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column)
        headers << table->horizontalHeaderItem(column)->text();
    EXPECT_EQ(headers,
              (QStringList{QStringLiteral("Project Name"), QStringLiteral("Project Status"),
                           QStringLiteral("Nodes"), QStringLiteral("Created At"),
                           QStringLiteral("Last Modified"), QStringLiteral("Actions")}));
}

struct SearchCase {
    const char *name;
    QString query;
    QStringList rows; // in last-modified order
    // What the cards show for the matching rows, not for the whole library.
    Counts counts;
};

void PrintTo(const SearchCase &c, std::ostream *out)
{
    *out << c.name;
}

// HomeScreenTest already has ::testing::Test as a base, so the parameter comes from
// WithParamInterface. TestWithParam would bring in that base a second time.
class HomeScreenSearchTest : public HomeScreenTest,
                             public ::testing::WithParamInterface<SearchCase> {};

TEST_P(HomeScreenSearchTest, TypingInTheSearchFieldFiltersRowsAndCounts)
{
    const SearchCase c = GetParam();
    // The third argument is the age of the last change in days, so the projects are listed here
    // from newest to oldest. That is the default order of the rows, and a search must keep it.
    HomeScreen &home = openDashboard({
        project(QStringLiteral("Project plan"), QStringLiteral("Active"), 1),
        project(QStringLiteral("My plan"), QStringLiteral("Completed"), 2),
        project(QStringLiteral("Plan"), QStringLiteral("On Hold"), 3),
        project(QStringLiteral("Budget"), QStringLiteral("Active"), 4),
    });
    // The keys arrive one at a time and the filter runs along with them, so the result has to fit
    // the complete text and not one of its beginnings.
    QTest::keyClicks(home.searchField(), c.query);
    EXPECT_EQ(home.searchQuery(), c.query);
    EXPECT_EQ(rowNames(), c.rows);
    const Counts counts = countsOf(home);
    EXPECT_EQ(counts.total, c.counts.total);
    EXPECT_EQ(counts.active, c.counts.active);
    EXPECT_EQ(counts.completed, c.counts.completed);
    // A search never brings up the empty state: that belongs to an empty library.
    EXPECT_TRUE(home.projectTable()->isVisible());
    EXPECT_FALSE(home.emptyState()->isVisible());
}

// A query matches anywhere in the name without regard to case, and its spaces count. " plan" finds
// "Project plan" and "My plan" but not "Plan", which has no space in front, and so leaves a total
// of 2 with 1 active and 1 completed. "PLAN" finds "Plan" as well, which raises the total to 3 but
// neither of the others, because that project is on hold.
INSTANTIATE_TEST_SUITE_P(
    Queries, HomeScreenSearchTest,
    ::testing::Values(SearchCase{"empty_keeps_all",
                                 QString(),
                                 {QStringLiteral("Project plan"), QStringLiteral("My plan"),
                                  QStringLiteral("Plan"), QStringLiteral("Budget")},
                                 {4, 2, 1}},
                      SearchCase{"case_is_ignored",
                                 QStringLiteral("PLAN"),
                                 {QStringLiteral("Project plan"), QStringLiteral("My plan"),
                                  QStringLiteral("Plan")},
                                 {3, 1, 1}},
                      SearchCase{"leading_space_is_kept",
                                 QStringLiteral(" plan"),
                                 {QStringLiteral("Project plan"), QStringLiteral("My plan")},
                                 {2, 1, 1}},
                      SearchCase{
                          "no_match_leaves_the_header_only", QStringLiteral("zzz"), {}, {0, 0, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HomeScreenTest, ClearingTheSearchBringsEveryRowBack)
{
    HomeScreen &home =
        openDashboard({project(QStringLiteral("Alpha"), QStringLiteral("Active"), 1),
                       project(QStringLiteral("Beta"), QStringLiteral("Active"), 2)});
    QTest::keyClicks(home.searchField(), QStringLiteral("alp"));
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Alpha")});
    // clear() changes the text without a key press. QLineEdit then emits textChanged but not
    // textEdited, so a filter that listened to the latter would keep the old rows.
    home.searchField()->clear();
    EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
}

TEST_F(HomeScreenTest, SortButtonTogglesBetweenLastModifiedAndAlphabetical)
{
    // The ages 1, 3, 2 and 4 differ from both the order written here and the alphabetical one, so
    // neither can pass for the order by last change: gamma, Beta, alpha, 2 digits first.
    HomeScreen &home = openDashboard({
        project(QStringLiteral("gamma"), QStringLiteral("Active"), 1),
        project(QStringLiteral("alpha"), QStringLiteral("Active"), 3),
        project(QStringLiteral("Beta"), QStringLiteral("Active"), 2),
        project(QStringLiteral("2 digits first"), QStringLiteral("Active"), 4),
    });
    QToolButton *sort = home.sortButton();
    EXPECT_EQ(home.sortStyle(), SortStyle::lastModified);
    // The tooltip names the order that a click would bring, while the icon stands for the order in
    // use now. The two therefore change together but in opposite senses.
    EXPECT_EQ(sort->toolTip(), QStringLiteral("Sort Alphabetically"));
    EXPECT_EQ(sort->text(), Theme::glyph(MaterialIcon::accessTime));
    EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("gamma"), QStringLiteral("Beta"),
                                       QStringLiteral("alpha"), QStringLiteral("2 digits first")}));

    QTest::mouseClick(sort, Qt::LeftButton);
    EXPECT_EQ(home.sortStyle(), SortStyle::alphabetical);
    EXPECT_EQ(sort->toolTip(), QStringLiteral("Sort by Last Modified"));
    EXPECT_EQ(sort->text(), Theme::glyph(MaterialIcon::sortByAlpha));
    // Letter case is ignored: a comparison by character code would put "Beta" before "alpha".
    // Digits come ahead of letters.
    EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("2 digits first"), QStringLiteral("alpha"),
                                       QStringLiteral("Beta"), QStringLiteral("gamma")}));

    // A second click leads back to the start, so there are two orders and no third state in
    // between.
    QTest::mouseClick(sort, Qt::LeftButton);
    EXPECT_EQ(home.sortStyle(), SortStyle::lastModified);
    EXPECT_EQ(rowNames().first(), QStringLiteral("gamma"));
}

TEST_F(HomeScreenTest, SearchAndOrderStartAfreshOnANewDashboard)
{
    HomeScreen &first = openDashboard({project(QStringLiteral("Alpha"))});
    QTest::keyClicks(first.searchField(), QStringLiteral("zz"));
    QTest::mouseClick(first.sortButton(), Qt::LeftButton);

    auto *second = new HomeScreen;
    // The new screen takes the place of the old one over the same library. The query and the order
    // belong to a screen and must not travel through the store.
    navigator().replaceAll(second);
    EXPECT_EQ(second->searchQuery(), QString());
    EXPECT_EQ(second->sortStyle(), SortStyle::lastModified);
    // With the old query "zz" still at work this would be 0, because "Alpha" does not contain it.
    EXPECT_EQ(second->projectTable()->rowCount(), 1);
}

struct StatusCase {
    QString status;
    quint32 color;
    bool countedActive;
    bool countedCompleted;
    bool offered; // one of the three entries of the drop-down
};

// Quoted, so that the beginning and end of a status can be seen in the test output.
void PrintTo(const StatusCase &c, std::ostream *out)
{
    *out << '"' << c.status.toStdString() << '"';
}

class HomeScreenStatusTest : public HomeScreenTest,
                             public ::testing::WithParamInterface<StatusCase> {};

TEST_P(HomeScreenStatusTest, ColourIgnoresCaseWhileCountsCompareExactly)
{
    const StatusCase c = GetParam();
    HomeScreen &home = openDashboard({project(QStringLiteral("Only"), c.status)});
    EXPECT_EQ(statusColor(c.status), c.color);
    const Counts counts = countsOf(home);
    EXPECT_EQ(counts.total, 1);
    EXPECT_EQ(counts.active, c.countedActive ? 1 : 0);
    EXPECT_EQ(counts.completed, c.countedCompleted ? 1 : 0);

    // The drop-down shows the status as it is, and offers the three statuses only.
    StatusDropDown *dropDown = home.projectTable()->statusDropDown(0);
    ASSERT_NE(dropDown, nullptr);
    // A status such as "Archived" is shown as it is stored although it cannot be chosen. Falling
    // back to one of the choices would display a status the project does not have.
    EXPECT_EQ(dropDown->currentText(), c.status);
    EXPECT_EQ(dropDown->choices(), (QStringList{QStringLiteral("Active"), QStringLiteral("On Hold"),
                                                QStringLiteral("Completed")}));
    EXPECT_EQ(dropDown->choices().contains(c.status), c.offered);
}

// "active" takes the colour of "Active" but adds to neither count and is not offered, while
// "Archived" gets the colour for unknown statuses. No function for names is passed, so GoogleTest
// numbers the cases in this order, and a case put in the middle shifts the numbers of those after
// it.
INSTANTIATE_TEST_SUITE_P(
    Statuses, HomeScreenStatusTest,
    ::testing::Values(StatusCase{QStringLiteral("Active"), 0xFF4CAF50, true, false, true},
                      StatusCase{QStringLiteral("active"), 0xFF4CAF50, false, false, false},
                      StatusCase{QStringLiteral("On Hold"), 0xFFFF9800, false, false, true},
                      StatusCase{QStringLiteral("ON HOLD"), 0xFFFF9800, false, false, false},
                      StatusCase{QStringLiteral("Completed"), 0xFF9C27B0, false, true, true},
                      StatusCase{QStringLiteral("completed"), 0xFF9C27B0, false, false, false},
                      StatusCase{QStringLiteral("Archived"), 0xFF9E9E9E, false, false, false},
                      StatusCase{QString(), 0xFF9E9E9E, false, false, false}));

TEST_F(HomeScreenTest, ChoosingAStatusStoresItAndMovesTheProjectToTheTop)
{
    // Kept in a variable because its id is needed to find the stored entry later, and its name and
    // creation time to see that they survive the change.
    const ProjectModel old = project(QStringLiteral("Old"), QStringLiteral("Active"), 30);
    HomeScreen &home =
        openDashboard({project(QStringLiteral("Recent"), QStringLiteral("Active"), 1), old});
    ASSERT_EQ(rowNames(), (QStringList{QStringLiteral("Recent"), QStringLiteral("Old")}));
    // Taken before the choice, so a stored time at or after it proves that the choice set a new
    // one. The project was last changed 30 days ago.
    const qint64 before = DateTime::currentLocal().microsecondsSinceEpoch();

    pickStatus(home.projectTable()->statusDropDown(1), QStringLiteral("Completed"));

    EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("Old"), QStringLiteral("Recent")}));
    // The row has moved, so its drop-down is fetched again by its new place, row 0, and not
    // through the one that was clicked in row 1.
    EXPECT_EQ(home.projectTable()->statusDropDown(0)->currentText(), QStringLiteral("Completed"));
    EXPECT_EQ(countsOf(home).completed, 1);
    const std::optional<ProjectModel> stored = libraryEntry(old.id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->status, QStringLiteral("Completed"));
    EXPECT_GE(stored->lastModified.microsecondsSinceEpoch(), before);
    EXPECT_EQ(stored->name, old.name);
    EXPECT_EQ(stored->createdAt, old.createdAt);

    // Written to the key-value store: a store that reads it back sees the change.
    ProjectStore reread(store());
    ASSERT_EQ(reread.state().projects.size(), 2);
    // Index 1 and not 0: the store keeps its own order, in which "Old" was given second. The move
    // to the top happens in the table, through the newer time of last change.
    EXPECT_EQ(reread.state().projects.at(1).status, QStringLiteral("Completed"));
}

TEST_F(HomeScreenTest, ChoosingTheSameStatusStillMovesTheProjectToTheTop)
{
    HomeScreen &home =
        openDashboard({project(QStringLiteral("Recent"), QStringLiteral("On Hold"), 1),
                       project(QStringLiteral("Old"), QStringLiteral("On Hold"), 30)});
    // Picking the entry that is already current changes no index, so a handler for
    // currentIndexChanged would miss it. The choice itself has to count, and it renews the time of
    // last change.
    pickStatus(home.projectTable()->statusDropDown(1), QStringLiteral("On Hold"));
    EXPECT_EQ(rowNames(), (QStringList{QStringLiteral("Old"), QStringLiteral("Recent")}));
}

TEST_F(HomeScreenTest, AStatusOutsideTheListIsReplacedOnlyByAChoice)
{
    const ProjectModel archived = project(QStringLiteral("Archive"), QStringLiteral("Archived"));
    HomeScreen &home = openDashboard({archived});
    StatusDropDown *dropDown = home.projectTable()->statusDropDown(0);
    // The wheel scrolls the page; it never changes a status.
    QWheelEvent wheel(QPointF(5, 5), dropDown->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event before it returns, so the library can be checked right away. An
    // ordinary combo box may step to another entry on such a wheel turn.
    QApplication::sendEvent(dropDown, &wheel);
    EXPECT_EQ(libraryEntry(archived.id)->status, QStringLiteral("Archived"));

    // The list has no entry for "Archived", so a choice made here replaces it and the list offers
    // no way back to it.
    pickStatus(dropDown, QStringLiteral("Active"));
    EXPECT_EQ(libraryEntry(archived.id)->status, QStringLiteral("Active"));
    EXPECT_EQ(countsOf(home).active, 1);
}

TEST_F(HomeScreenTest, StatusChangedWithoutAChoiceChangesNothing)
{
    const ProjectModel only = project(QStringLiteral("Only"), QStringLiteral("Active"), 5);
    HomeScreen &home = openDashboard({only});
    // An empty optional stands for a choice that was not made. The whole project is compared
    // afterwards, so a renewed time of last change would fail the test as well.
    home.onStatusChanged(only, std::nullopt);
    EXPECT_EQ(libraryEntry(only.id), only);
}

TEST_F(HomeScreenTest, RowsShowNodeCountsAndTimesAgo)
{
    // An age of 1.5 days lies well inside the range that reads "Yesterday", so the time the test
    // itself takes cannot push it into the next one.
    ProjectModel one = project(QStringLiteral("One"), QStringLiteral("Active"), 1.5, 1);
    // A day has 86'400'000'000 microseconds, so 400 days are 34'560'000'000'000, far beyond 32
    // bits, and the arithmetic has to be done in 64. More than one year but less than two reads "1
    // year ago".
    one.createdAt = DateTime::fromMicrosecondsSinceEpoch(
        DateTime::currentLocal().microsecondsSinceEpoch() - 400 * 86'400'000'000LL, false);
    openDashboard({one, project(QStringLiteral("Many"), QStringLiteral("Active"), 10, 31)});
    const ProjectTable *table = m_home->projectTable();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->cellText(0, ProjectTable::nodesColumn), QStringLiteral("1 Nodes"));
    EXPECT_EQ(table->cellText(0, ProjectTable::createdColumn), QStringLiteral("1 year ago"));
    EXPECT_EQ(table->cellText(0, ProjectTable::modifiedColumn), QStringLiteral("Yesterday"));
    EXPECT_EQ(table->cellText(1, ProjectTable::nodesColumn), QStringLiteral("31 Nodes"));
    EXPECT_EQ(table->cellText(1, ProjectTable::modifiedColumn), QStringLiteral("Last week"));
}

TEST_F(HomeScreenTest, ASingleClickOnARowDoesNothingADoubleClickOpensIt)
{
    const ProjectModel only = project(QStringLiteral("Only"));
    HomeScreen &home = openDashboard({only});
    QTableWidget *table = home.projectTable()->table();
    const QRect nameCell = table->visualRect(table->model()->index(0, ProjectTable::nameColumn));
    // The rectangle is in viewport coordinates, and the viewport is also the widget that receives
    // a table's mouse events.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, nameCell.center());
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_EQ(current<HomeScreen>(), &home);
    // Comparing the whole project shows that a click does not count as a change: its time of last
    // change stays the same too.
    EXPECT_EQ(libraryEntry(only.id), only);

    // As its menu's "Open" does: the busy indicator, then the editor.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, nameCell.center());
    // The indicator must be up when the double click returns. The test ends here and does not wait
    // for the editor.
    ASSERT_NE(navigator().topDialog(), nullptr);
    EXPECT_EQ(navigator().topDialog()->objectName(), QStringLiteral("BusyIndicator"));
}

TEST_F(HomeScreenTest, ActionsMenuOffersOpenRenameExportDelete)
{
    HomeScreen &home = openDashboard({project(QStringLiteral("Only"))});
    QToolButton *button = home.projectTable()->actionsButton(0);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // The click has returned while the menu is still open, so the menu must be shown without
    // blocking. Under exec() this line would not be reached until the menu had closed.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    QStringList values;
    for (QAction *action : menu->actions()) {
        texts << action->text();
        // Besides its text, an entry carries a value in data() that says which operation it stands
        // for.
        values << action->data().toString();
    }
    // The order matters beyond the looks: the next test picks the entries by their index.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Open"), QStringLiteral("Rename"),
                                  QStringLiteral("Export\u2026"), QStringLiteral("Delete")}));
    EXPECT_EQ(values, (QStringList{QStringLiteral("open"), QStringLiteral("rename"),
                                   QStringLiteral("export"), QStringLiteral("delete")}));

    // Closing it without a choice does nothing.
    menu->close();
    // Runs what closing the menu has queued, so that an operation started by mistake would show in
    // the checks below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_EQ(current<HomeScreen>(), &home);
}

TEST_F(HomeScreenTest, ActionsMenuEntriesStartTheirOperationForTheRowsProject)
{
    HomeScreen &home =
        openDashboard({project(QStringLiteral("First"), QStringLiteral("Active"), 1),
                       project(QStringLiteral("Second"), QStringLiteral("Active"), 2)});
    // The second row is used here, so an operation that took the first project regardless of the
    // row would be found out by the name in the field.
    QMenu *menu = home.projectTable()->openActionsMenu(1);
    ASSERT_NE(menu, nullptr);
    menu->actions().at(1)->trigger(); // Rename
    auto *rename = qobject_cast<ProjectNameDialog *>(navigator().topDialog());
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->field()->text(), QStringLiteral("Second"));
    // Closed before the next entry is tried. Otherwise topDialog() could still give this dialog
    // and the check on it would say nothing about the new one.
    navigator().closeTopDialog();

    menu = home.projectTable()->openActionsMenu(0);
    menu->actions().at(3)->trigger(); // Delete
    ASSERT_NE(navigator().topDialog(), nullptr);
    EXPECT_EQ(navigator().topDialog()->objectName(), QStringLiteral("DeleteProjectDialog"));
    navigator().closeTopDialog();

    menu = home.projectTable()->openActionsMenu(0);
    // Comes last because opening a project begins to leave the dashboard, whose table the earlier
    // steps need.
    menu->actions().at(0)->trigger(); // Open
    ASSERT_NE(navigator().topDialog(), nullptr);
    EXPECT_EQ(navigator().topDialog()->objectName(), QStringLiteral("BusyIndicator"));
}

} // namespace

// What a screen reader finds: every control it can reach is named, and nothing it cannot see is
// there (the bar's "Create New Project" while the library is empty, the empty state otherwise).
TEST_F(HomeScreenTest, AssistiveTechnologyFindsEveryShownControlByNameAndNothingHidden)
{
    HomeScreen &home = openDashboard();
    // The empty library has to come first, because the second round adds a project to the same
    // dashboard and nothing takes it away again.
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty library" : "one project");
        if (!empty)
            projectStoreProvider().addProject(project(QStringLiteral("Alpha")));
        EXPECT_EQ(unnamedControls(home.window()), QStringList());
        EXPECT_EQ(invisibleControls(home.window()), QStringList());
        QStringList names;
        for (const AccessibleElement &element : accessibleElements(home.window())) {
            // Buttons, cells and plain texts are gathered into one list, so the checks below
            // depend on the names and not on which of these roles carries them.
            if (element.role == QAccessible::PushButton || element.role == QAccessible::Cell ||
                element.role == QAccessible::StaticText)
                names.append(element.name);
        }
        // Exactly one in both rounds: the empty state's button in the first and the bar's in the
        // second. They share this name, so a count of 2 would mean that the hidden one is still
        // exposed.
        EXPECT_EQ(names.count(QStringLiteral("Create New Project")), 1);
        EXPECT_EQ(names.contains(QStringLiteral("No Mind Maps Found")), empty);
        // This is the name of a row's actions button, which exists once there is a row.
        EXPECT_EQ(names.contains(QStringLiteral("Show menu")), !empty);
        EXPECT_TRUE(names.contains(QStringLiteral("Search")));
        // No label reads out a code point of the icon font (the private use area).
        for (const QString &name : std::as_const(names)) {
            for (const QChar c : name)
                EXPECT_FALSE(c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF) << name.toStdString();
        }
    }
}

// Pop-ups are windows of their own: while one shows, its entries are in the application's tree.
TEST_F(HomeScreenTest, OpenMenusAndListsAreInTheAccessibilityTree)
{
    HomeScreen &home = openDashboard({project(QStringLiteral("Alpha"))});
    const auto namesOf = [](QAccessible::Role role) {
        QStringList names;
        // The walk starts at the application and not at the dashboard's window, because a pop-up
        // is a separate window and would be missed from there.
        for (const AccessibleElement &element : accessibleElements(qApp)) {
            // Elements marked invisible are left out, so entries that stay in the tree after their
            // pop-up has closed do not count as shown.
            if (element.role == role && !element.invisible)
                names.append(element.name);
        }
        return names;
    };
    // A starting point: with no menu entries beforehand, those found next must come from the menu
    // opened below.
    ASSERT_EQ(namesOf(QAccessible::MenuItem), QStringList());

    QMenu *menu = home.projectTable()->openActionsMenu(0);
    ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }));
    EXPECT_EQ(namesOf(QAccessible::MenuItem),
              (QStringList{QStringLiteral("Open"), QStringLiteral("Rename"),
                           QStringLiteral("Export\u2026"), QStringLiteral("Delete")}));
    menu->close();
    // The entries have to be gone before the list is opened, and closing may need the event loop
    // to run, hence the wait.
    ASSERT_TRUE(waitFor([&] { return namesOf(QAccessible::MenuItem).isEmpty(); }));

    StatusDropDown *status = home.projectTable()->statusDropDown(0);
    status->showPopup();
    ASSERT_TRUE(waitFor([&] { return status->view()->isVisible(); }));
    // The open list must expose the same entries as choices(), in the same order.
    EXPECT_EQ(namesOf(QAccessible::ListItem), status->choices());
    status->hidePopup();
}

// The open list's highlight spans the whole entry, its coloured dot included.
TEST_F(HomeScreenTest, TheStatusListHighlightCoversTheDot)
{
    HomeScreen &home = openDashboard({project(QStringLiteral("Alpha"))});
    StatusDropDown *status = home.projectTable()->statusDropDown(0);
    // The application's look, which draws the highlight.
    status->setStyleSheet(WidgetStyle::controlRolesStyleSheet());
    status->showPopup();
    QAbstractItemView *list = status->view();
    ASSERT_TRUE(waitFor([&] { return list->isVisible(); }));
    const int row = status->findData(QStringLiteral("On Hold"));
    // Moves the highlight from code, so its place does not depend on where the mouse pointer
    // happens to be.
    list->setCurrentIndex(list->model()->index(row, 0));
    const QRect entry = list->visualRect(list->model()->index(row, 0));
    // The viewport is grabbed and not the whole list, so positions from visualRect can be used
    // directly as positions in the picture.
    const QImage shot = list->viewport()->grab().toImage();
    // Just above the dot, in the square its icon fills (after the entry's 8 pixels of padding),
    // and right of the text: both in the highlight's colour.
    const int dotCentre = entry.left() + 8 + status->iconSize().width() / 2;
    // dotCentre lies 8 pixels of padding plus half the icon's width from the left edge: for an
    // entry starting at 0 with an icon 16 wide, that is 16. Four pixels below the top edge keeps
    // the sample above the dot, where the background shows.
    const QColor beforeDot = shot.pixelColor(dotCentre, entry.top() + 4);
    // right() is the last column that still belongs to the entry, and 2 pixels further in avoids
    // its edge.
    const QColor afterText = shot.pixelColor(entry.right() - 2, entry.center().y());
    // Allows a difference of 2 per colour channel, so slight rounding when drawing does not count
    // as another colour.
    const auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 &&
               qAbs(a.blue() - b.blue()) <= 2;
    };
    EXPECT_TRUE(near(beforeDot, afterText))
        << beforeDot.name().toStdString() << " " << afterText.name().toStdString();
    // Both samples would also agree if no highlight were drawn. A third one, in the same column of
    // another entry, must therefore differ from them. The other entry is row 0, or row 1 when the
    // highlighted one is row 0 itself.
    const QColor unhighlighted =
        shot.pixelColor(entry.right() - 2,
                        list->visualRect(list->model()->index(row == 0 ? 1 : 0, 0)).center().y());
    EXPECT_FALSE(near(afterText, unhighlighted));
    status->hidePopup();
}
