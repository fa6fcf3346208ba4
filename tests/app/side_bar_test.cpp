/*
 * Opens the editor screen over small projects and checks what its side bar shows and does. Most
 * tests go one way: they change the document, the canvas selection or a control of the bar, then
 * read the list model back through titles() or highlighted(), and where size matters they measure
 * the laid-out rows. A project has to be opened first, since the helpers reach the bar through the
 * current screen. Search, status, duration and sort order all act on the same list, and several
 * tests combine them. The width of the bar goes through the store, from where the next screen
 * picks it up.
 */
#include "editor/side_bar.h"

#include "canvas/canvas_area.h"
#include "canvas/canvas_controller.h"
#include "canvas/node_selection.h"
#include "canvas/viewport_holder.h"
#include "editor/duration_drop_down.h"
#include "editor/editor_document.h"
#include "editor/main_screen.h"
#include "editor/side_bar_handle.h"
#include "editor/side_bar_list_model.h"
#include "render/theme.h"
#include "shell/navigator.h"
#include "store/key_value_store.h"
#include "store/store_keys.h"

#include "app/editor_fixture.h"
#include "support/app/app_test.h"
#include "support/node_fixtures.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;
using namespace Qt::StringLiterals;

namespace {

// The id is made from the title, so a test can name a node "far" and select it as "id-far". Titles
// within one project must therefore differ, or two nodes share an id.
NodeModel node(const QString &title, const QString &body = {}, QPointF position = {100, 100})
{
    NodeModel n = titledNode(title, body, u"id-"_s + title);
    n.setPosition(position);
    n.setColor(0xFF2196F3);
    return n;
}

// Like node(), but with dates the given number of days apart, which is what the duration filter
// judges.
NodeModel spanning(const QString &title, qint64 days)
{
    NodeModel n = nodeSpanning(title, days, u"id-"_s + title);
    n.setColor(0xFF2196F3);
    return n;
}

ProjectModel projectWith(const QList<NodeModel> &nodes, const QString &status = u"Active"_s)
{
    ProjectModel p = ProjectModel::create(u"Road map"_s);
    p.status = status;
    p.nodes = nodes;
    return p;
}

class SideBarTest : public EditorTest {
protected:
    // Looks the bar up on the current screen at each call, so it also fits after a second open()
    // in the same test.
    SideBar &bar() { return *m_screen->sideBar(); }

    // Gives the rows from top to bottom as the list has them, after filtering and sorting.
    QStringList titles()
    {
        const SideBarListModel *model = bar().listModel();
        QStringList result;
        for (int row = 0; row < model->rowCount(); ++row)
            result.append(model->index(row).data().toString());
        return result;
    }
    // Has one entry per listed row, so its length shrinks with the filter.
    QList<bool> highlighted()
    {
        const SideBarListModel *model = bar().listModel();
        QList<bool> result;
        for (int row = 0; row < model->rowCount(); ++row)
            result.append(model->index(row).data(SideBarListModel::kSelectedRole).toBool());
        return result;
    }
    void chooseDuration(const QString &label)
    {
        DurationDropDown *dropDown = bar().durationDropDown();
        const int index = dropDown->findText(label);
        // findText gives -1 for a label that isn't offered. The check stops the helper there,
        // before -1 could clear the choice.
        ASSERT_GE(index, 0) << qPrintable(label);
        dropDown->setCurrentIndex(index);
    }
    void clickRow(int row)
    {
        QListView *list = bar().nodeList();
        const QModelIndex index = list->model()->index(row, 0);
        // A row outside the visible part has no point to click, so it is scrolled into view first.
        // Its rectangle is in viewport coordinates, which is why the viewport gets the click.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
    // A press on the handle, one pointer move per step, and the release.
    void drag(const QList<qreal> &steps)
    {
        SideBarHandle *handle = bar().handle();
        // Only the global position moves during the drag. The handle travels along with the edge
        // of the bar, so the pointer keeps its place on it.
        const QPointF local(2, 100);
        QPointF global = handle->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(handle, &press);
        for (const qreal dx : steps) {
            global.rx() += dx;
            // A move names no button of its own but reports the left one as held. The release
            // below is the reverse: it names the left button and reports none as held.
            QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(handle, &release);
    }
    // Nothing stored and a value that isn't a number both give nullopt, so neither can pass for a
    // width.
    std::optional<double> storedWidth()
    {
        const std::optional<QJsonValue> value = store().value(keys::sidebarWidth);
        if (!value || !value->isDouble())
            return std::nullopt;
        return value->toDouble();
    }
};

// ---- The filters

TEST_F(SideBarTest, SearchFindsTitlesAndBodiesInAnyCaseWhileTheCountKeepsTheTotal)
{
    // The first node matches "plan" in its title, the second only in its body ("planning"), the
    // third not at all.
    open(projectWith({node(u"Project plan"_s), node(u"Groceries"_s, u"planning the week"_s),
                      node(u"Gym"_s, u"legs"_s)}));
    EXPECT_EQ(bar().countLabel()->text(), u"All Nodes (3)"_s);

    QTest::keyClicks(bar().searchField(), u"PLAN"_s);
    EXPECT_EQ(titles(), (QStringList{u"Project plan"_s, u"Groceries"_s}));
    EXPECT_EQ(bar().countLabel()->text(), u"All Nodes (3)"_s);
    // Erasing widens the list again; another word replaces it.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(bar().searchField(), Qt::Key_Backspace);
    // Four backspaces erase the four letters of "PLAN", so the list is unfiltered again.
    EXPECT_EQ(titles(), (QStringList{u"Project plan"_s, u"Groceries"_s, u"Gym"_s}));
    bar().searchField()->setText(u"legs"_s);
    EXPECT_EQ(titles(), QStringList{u"Gym"_s});
    bar().searchField()->setText(u"PLAN"_s);

    // The filters add up: two nodes match the word, but none is completed, so nothing is left. The
    // count still says 3, as it counts the project and not the list.
    bar().statusOption(StatusFilter::completed)->click();
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_EQ(bar().countLabel()->text(), u"All Nodes (3)"_s);
    // The letters went to the focused field as key presses, which must not reach the canvas as
    // shortcuts for its tools.
    EXPECT_EQ(m_screen->toolMode(), CanvasToolMode::select) << "typing selected no tool";
}

struct DurationCase {
    QString label;
    QStringList expected;
};

// Found by the test framework when it prints the parameter, so a failure shows the label instead
// of raw bytes.
void PrintTo(const DurationCase &c, std::ostream *out)
{
    *out << c.label.toStdString();
}

class SideBarDurationTest : public SideBarTest,
                            public ::testing::WithParamInterface<DurationCase> {};

TEST_P(SideBarDurationTest, EachEntryListsTheNodesOfItsRange)
{
    // This local hides the fixture's open(), hence the explicit this-> below.
    NodeModel open = node(u"no end"_s);
    // A start without an end has no length, so the node belongs with those that have no dates at
    // all.
    open.setStartDate(DateTime::fromMicrosecondsSinceEpoch(0, true));
    // The lengths sit in pairs on both sides of the limits: 29 and 30, 180 and 181, 365 and 366
    // days.
    this->open(projectWith({spanning(u"29"_s, 29), spanning(u"30"_s, 30), spanning(u"180"_s, 180),
                            spanning(u"181"_s, 181), spanning(u"365"_s, 365),
                            spanning(u"366"_s, 366), open, node(u"no dates"_s)}));
    chooseDuration(GetParam().label);
    EXPECT_EQ(titles(), GetParam().expected);
}

// The limits fall so that 30 and 180 days both count as 1 to 6 months, 181 and 365 as 6 to 12, and
// only 366 as more than a year. A node fits exactly one range besides "All Durations".
INSTANTIATE_TEST_SUITE_P(
    Entries, SideBarDurationTest,
    ::testing::Values(DurationCase{u"All Durations"_s,
                                   {u"29"_s, u"30"_s, u"180"_s, u"181"_s, u"365"_s, u"366"_s,
                                    u"no end"_s, u"no dates"_s}},
                      DurationCase{u"< 1 Month (< 30d)"_s, {u"29"_s}},
                      DurationCase{u"1 - 6 Months"_s, {u"30"_s, u"180"_s}},
                      DurationCase{u"6 - 12 Months"_s, {u"181"_s, u"365"_s}},
                      DurationCase{u"1+ Year (> 365d)"_s, {u"366"_s}},
                      DurationCase{u"No Duration Set"_s, {u"no end"_s, u"no dates"_s}}));

TEST_F(SideBarTest, TheDurationDropDownOffersTheSixRangesInOrder)
{
    open(projectWith({}));
    QStringList labels;
    for (int i = 0; i < bar().durationDropDown()->count(); ++i)
        labels.append(bar().durationDropDown()->itemText(i));
    // The labels have to match to the letter, because chooseDuration() finds the entries by their
    // text.
    EXPECT_EQ(labels,
              (QStringList{u"All Durations"_s, u"< 1 Month (< 30d)"_s, u"1 - 6 Months"_s,
                           u"6 - 12 Months"_s, u"1+ Year (> 365d)"_s, u"No Duration Set"_s}));
    EXPECT_EQ(bar().durationDropDown()->filter(), DurationFilter::all);
}

struct StatusCase {
    StatusFilter option;
    QString label;
    QStringList expected;
};

void PrintTo(const StatusCase &c, std::ostream *out)
{
    *out << c.label.toStdString();
}

class SideBarStatusTest : public SideBarTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(SideBarStatusTest, AnOptionListsItsNodesAndShowsAsChosen)
{
    NodeModel done = node(u"done"_s);
    done.setCompleted(true);
    open(projectWith({node(u"open"_s), done}));
    const StatusCase c = GetParam();
    // Leave the start option first, so that every case shows a change.
    const StatusFilter other =
        c.option == StatusFilter::active ? StatusFilter::completed : StatusFilter::active;
    bar().statusOption(other)->click();
    QTest::mouseClick(bar().statusOption(c.option), Qt::LeftButton);
    EXPECT_EQ(titles(), c.expected);
    // Goes through all three options, so it also catches a former choice that stays checked or
    // bold.
    for (const StatusFilter option :
         {StatusFilter::all, StatusFilter::active, StatusFilter::completed}) {
        QAbstractButton *button = bar().statusOption(option);
        EXPECT_EQ(button->isChecked(), option == c.option) << button->text().toStdString();
        EXPECT_EQ(button->font().bold(), option == c.option) << button->text().toStdString();
    }
    EXPECT_EQ(bar().statusOption(c.option)->accessibleName(), c.label);
}

INSTANTIATE_TEST_SUITE_P(
    Options, SideBarStatusTest,
    ::testing::Values(StatusCase{StatusFilter::all, u"All"_s, {u"open"_s, u"done"_s}},
                      StatusCase{StatusFilter::active, u"Active"_s, {u"open"_s}},
                      StatusCase{StatusFilter::completed, u"Done"_s, {u"done"_s}}));

// ---- The order

struct SortCase {
    QStringList titles;
    QStringList expected;
};

void PrintTo(const SortCase &c, std::ostream *out)
{
    *out << c.titles.join(u' ').toStdString();
}

class SideBarSortTest : public SideBarTest, public ::testing::WithParamInterface<SortCase> {};

// The tooltip names what the next click will do, not the order shown now, so it reads "Sort
// alphabetically" while the list is in store order. The accessible name has to change along with
// it.
TEST_P(SideBarSortTest, TheToggleSortsByTitleAndBackToTheStoreOrder)
{
    QList<NodeModel> nodes;
    for (const QString &title : GetParam().titles)
        nodes.append(node(title));
    open(projectWith(nodes));
    QToolButton *toggle = bar().sortButton();
    EXPECT_EQ(titles(), GetParam().titles);
    EXPECT_EQ(toggle->toolTip(), u"Sort alphabetically"_s);

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(titles(), GetParam().expected);
    EXPECT_EQ(toggle->toolTip(), u"Sort by creation order"_s);
    EXPECT_EQ(toggle->accessibleName(), toggle->toolTip());

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(titles(), GetParam().titles);
    EXPECT_EQ(toggle->toolTip(), u"Sort alphabetically"_s);
}

// Digits are compared as numbers: as plain text "10" would come before "9", since "1" sorts before
// "9", but 9 is expected first.
INSTANTIATE_TEST_SUITE_P(
    Titles, SideBarSortTest,
    ::testing::Values(SortCase{{u"10"_s, u"9"_s, u"apple"_s}, {u"9"_s, u"10"_s, u"apple"_s}},
                      SortCase{{u"b"_s, u"A"_s, u"c"_s}, {u"A"_s, u"b"_s, u"c"_s}}));

TEST_F(SideBarTest, TheSortedListFollowsARenameAndKeepsTheFilter)
{
    MainScreen &screen = open(projectWith({node(u"b"_s), node(u"c"_s), node(u"d"_s)}));
    QTest::mouseClick(bar().sortButton(), Qt::LeftButton);
    // None of b, c and d contains an "a", so the list is empty before the rename.
    QTest::keyClicks(bar().searchField(), u"a"_s);
    EXPECT_TRUE(titles().isEmpty());
    // The index counts in the document's order, which sorting the list doesn't touch; it is the
    // node titled "d".
    NodeModel renamed = screen.document()->nodes().at(2);
    renamed.setTitle(u"a"_s);
    screen.document()->replaceNode(renamed);
    EXPECT_EQ(titles(), QStringList{u"a"_s});
    bar().searchField()->clear();
    // With the filter gone the renamed node stands first, where the sort puts it, although it is
    // last in the document.
    EXPECT_EQ(titles(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
}

// ---- Following the document and the canvas

TEST_F(SideBarTest, TheListAndTheCountFollowEditsAndTheirUndo)
{
    MainScreen &screen = open(projectWith({node(u"one"_s), node(u"two"_s)}));
    EditorDocument *document = screen.document();

    NodeModel edited = document->nodes().at(0);
    edited.setTitle(u"first"_s);
    // The edited copy keeps its id, by which the document finds the node to replace.
    document->replaceNode(edited);
    EXPECT_EQ(titles(), (QStringList{u"first"_s, u"two"_s}));

    document->addNode(node(u"three"_s));
    EXPECT_EQ(titles(), (QStringList{u"first"_s, u"two"_s, u"three"_s}));
    EXPECT_EQ(bar().countLabel()->text(), u"All Nodes (3)"_s);

    // Takes back the added node and then the rename, in the reverse order of the edits.
    document->history().undo();
    document->history().undo();
    EXPECT_EQ(titles(), (QStringList{u"one"_s, u"two"_s}));
    EXPECT_EQ(bar().countLabel()->text(), u"All Nodes (2)"_s);

    document->deleteNode(document->nodes().at(0).id());
    EXPECT_EQ(titles(), QStringList{u"two"_s});
    EXPECT_EQ(bar().countLabel()->text(), u"All Nodes (1)"_s);
}

// Nodes changed in place keep their rows, or come and go as the filter now judges them; a
// card's new height shows.
TEST_F(SideBarTest, TheFilteredListFollowsChangesInPlace)
{
    MainScreen &screen = open(projectWith({node(u"one"_s), node(u"two"_s), node(u"three"_s)}));
    EditorDocument *document = screen.document();
    // "one" and "two" contain an "o", "three" doesn't.
    QTest::keyClicks(bar().searchField(), u"o"_s);
    ASSERT_EQ(titles(), (QStringList{u"one"_s, u"two"_s}));
    QListView *list = bar().nodeList();
    // The view lays its rows out later on its own. Doing it here makes the measured rectangle the
    // current one; the same holds for the later calls.
    list->doItemsLayout();
    const int openHeight = list->visualRect(list->model()->index(1, 0)).height();

    // The index is the node's place in the document, not its row in the filtered list.
    const auto rename = [document](int index, const QString &title) {
        NodeModel renamed = document->nodes().at(index);
        renamed.setTitle(title);
        document->replaceNode(renamed);
    };
    document->setNodeCompleted(document->nodes().at(1).id(), true);
    EXPECT_EQ(titles(), (QStringList{u"one"_s, u"two"_s}));
    list->doItemsLayout();
    EXPECT_GT(list->visualRect(list->model()->index(1, 0)).height(), openHeight)
        << "the completion mark shows";
    // "four" has an "o" where "three" had none, so the row appears; "eins" below loses it and its
    // row goes.
    rename(2, u"four"_s);
    EXPECT_EQ(titles(), (QStringList{u"one"_s, u"two"_s, u"four"_s}));
    rename(0, u"eins"_s);
    EXPECT_EQ(titles(), (QStringList{u"two"_s, u"four"_s}));
    // A move changes nothing the filter looks at, so the rows must stay as they are.
    document->moveNode(document->nodes().at(1).id(), {900, 900});
    EXPECT_EQ(titles(), (QStringList{u"two"_s, u"four"_s}));

    while (document->history().canUndo())
        document->history().undo();
    EXPECT_EQ(titles(), (QStringList{u"one"_s, u"two"_s}));
    list->doItemsLayout();
    // The completion was undone as well, so the card has to shrink back to its first height.
    EXPECT_EQ(list->visualRect(list->model()->index(1, 0)).height(), openHeight);
}

TEST_F(SideBarTest, TheListKeepsItsPlaceWhileTheNodesChange)
{
    QList<NodeModel> nodes;
    for (int i = 0; i < 60; ++i)
        nodes.append(node(QString::number(i)));
    MainScreen &screen = open(projectWith(nodes));
    QListView *list = bar().nodeList();
    list->doItemsLayout();
    QScrollBar *scroll = list->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    // Halfway down, a jump to either end would show; at the top a reset would go unnoticed.
    scroll->setValue(scroll->maximum() / 2);
    const int place = scroll->value();

    screen.document()->moveNode(u"id-3"_s, {300, 300});
    // Lets queued updates reach the view before the layout, so a late reset of the list would be
    // caught too.
    QCoreApplication::processEvents();
    list->doItemsLayout();
    EXPECT_EQ(scroll->value(), place);
}

TEST_F(SideBarTest, CardsOfTheCanvasSelectionAreHighlighted)
{
    MainScreen &screen = open(projectWith({node(u"a"_s), node(u"b"_s), node(u"c"_s)}));
    NodeSelection *selection = screen.canvasArea()->controller()->selection();
    EXPECT_EQ(highlighted(), (QList<bool>{false, false, false}));
    // The ids are given in another order than the rows; the flags follow the rows.
    selection->replace({u"id-c"_s, u"id-a"_s});
    EXPECT_EQ(highlighted(), (QList<bool>{true, false, true}));
    // The highlight goes with the node, not the row.
    QTest::mouseClick(bar().sortButton(), Qt::LeftButton);
    bar().statusOption(StatusFilter::active)->click();
    QTest::keyClicks(bar().searchField(), u"c"_s);
    // Sorted and filtered, "c" has moved from the third row to the first and is still highlighted.
    EXPECT_EQ(highlighted(), QList<bool>{true});
    selection->clear();
    EXPECT_EQ(highlighted(), QList<bool>{false});
}

TEST_F(SideBarTest, ClickingACardShowsItsNodeAtTheNavigationPointAndSelectsIt)
{
    MainScreen &screen =
        open(projectWith({node(u"near"_s, {}, {10, 10}), node(u"far"_s, {}, {1000, 700})}));
    // Starts from a zoomed and shifted view, so that the return to scale 1 is visible.
    screen.viewport()->setValue(ViewportTransform::fromScaleAndTranslation(2.5, 30, 40));
    clickRow(1);
    const ViewportTransform &view = screen.viewport()->value();
    EXPECT_DOUBLE_EQ(view.scale(), 1);
    // The node has to land at (600, 200) in the view, so the shift is that point minus its
    // position: 600 - 1000 = -400 and 200 - 700 = -500.
    EXPECT_EQ(view.translation(), QPointF(-400, -500));
    EXPECT_EQ(view, ViewportTransform::fromScaleAndTranslation(1, -400, -500))
        << "a pure translation";
    EXPECT_EQ(view.mapToView(QPointF(1000, 700)), QPointF(600, 200));
    EXPECT_EQ(screen.canvasArea()->controller()->selection()->ids(), QList<QString>{u"id-far"_s});
    EXPECT_EQ(highlighted(), (QList<bool>{false, true}));
}

// ---- Width

TEST_F(SideBarTest, TheHandleResizesWithinTheLimitsAndTheWidthCarriesOver)
{
    open(projectWith({node(u"a"_s)}));
    EXPECT_EQ(bar().panel()->width(), 240);

    // 240 + 150 gives 390, and 250 more would make 640, so the width stops at the upper limit of
    // 500.
    drag({150, 250});
    EXPECT_EQ(bar().panelWidth(), 500);
    EXPECT_EQ(bar().panel()->width(), 500);
    EXPECT_EQ(storedWidth(), 500.0);
    // The canvas area moves only with the next layout, so its place is waited for.
    EXPECT_TRUE(waitFor([this] {
        return m_screen->canvasArea()->mapTo(m_screen, QPoint(0, 0)).x() ==
               500 + SideBarHandle::kWidth;
    })) << "the canvas area starts right of the handle";

    // Every step writes: a drag that ends nowhere new has stored its steps.
    drag({-100});
    EXPECT_EQ(storedWidth(), 400.0);
    // The limit applies at each step: -1000 stops at 180, and the 3 after it counts from there,
    // giving 183. Summed up from the start of the drag, the same steps would have stayed at 180.
    drag({-1000, 3});
    EXPECT_EQ(bar().panelWidth(), 183);
    drag({-5});
    EXPECT_EQ(bar().panelWidth(), 180);
    EXPECT_EQ(storedWidth(), 180.0);

    // A new screen has to start at the stored 180 and not at the default 240.
    open(projectWith({node(u"b"_s)}));
    EXPECT_EQ(bar().panel()->width(), 180);
}

TEST_F(SideBarTest, TheHandleLightsUpUnderThePointer)
{
    open(projectWith({}));
    SideBarHandle *handle = bar().handle();
    EXPECT_EQ(handle->cursor().shape(), Qt::SplitHCursor);
    EXPECT_EQ(handle->width(), 5);
    const QImage before = handle->grab().toImage();
    // The enter event is sent by hand, so the test doesn't depend on where the real pointer is.
    QEnterEvent enter(QPointF(2, 10), QPointF(2, 10), handle->mapToGlobal(QPointF(2, 10)));
    QApplication::sendEvent(handle, &enter);
    EXPECT_TRUE(handle->isHovered());
    const QImage hovered = handle->grab().toImage();
    // The handle is 5 pixels wide, so column 2 is its middle. Column 0 below stands for the rest
    // of its area, which must change as well.
    EXPECT_EQ(hovered.pixelColor(2, 10), Theme::cyanAccent) << "the line down the middle";
    EXPECT_NE(hovered.pixelColor(0, 10), before.pixelColor(0, 10));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(handle, &leave);
    EXPECT_FALSE(handle->isHovered());
    EXPECT_EQ(handle->grab().toImage().pixelColor(0, 10), before.pixelColor(0, 10));
}

// ---- Cards

TEST_F(SideBarTest, ACardGrowsWithItsBodyDurationAndCompletionMark)
{
    NodeModel dated = spanning(u"dated"_s, 12);
    dated.setBody(QString(300, u'w'));
    // The copy shares the id of its source until it gets its own on the next line; the document
    // needs them distinct.
    NodeModel done = dated;
    done.setId(u"done"_s);
    done.setCompleted(true);
    open(projectWith({node(u"empty"_s), node(u"short"_s, u"one line"_s),
                      node(u"long"_s, QString(300, u'w')), dated, done,
                      node(u"broken"_s, u"a\nb"_s)}));
    QListView *list = bar().nodeList();
    // The rows are in store order: 0 empty, 1 short, 2 long, 3 dated, 4 done, 5 broken. Rows 2, 3
    // and 4 share the long body and add first a duration and then the completion mark, so a
    // difference between neighbours comes from that one addition.
    QList<int> heights;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        heights.append(list->visualRect(list->model()->index(row, 0)).height());
    EXPECT_EQ(heights.at(0), heights.at(1)) << "an empty body takes one line";
    EXPECT_LT(heights.at(1), heights.at(2)) << "a long body takes two";
    EXPECT_LT(heights.at(2), heights.at(3));
    EXPECT_LT(heights.at(3), heights.at(4));
    EXPECT_EQ(heights.at(5), heights.at(2)) << "a line break makes two lines";

    // A wider bar fits the short body no differently, and still cuts the long one at two lines.
    drag({200});
    // The new width has to reach the list before its rows are laid out again, or the old height
    // would be measured.
    QCoreApplication::processEvents();
    list->doItemsLayout();
    EXPECT_EQ(list->visualRect(list->model()->index(2, 0)).height(), heights.at(2));
}

TEST_F(SideBarTest, RowsAndControlsAreNamedForAccessibility)
{
    open(projectWith({node(u"Write the brief"_s), node(u"Ship"_s)}));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(bar().nodeList());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->text(QAccessible::Name), u"Nodes"_s);
    // The list offers one accessible child per row, named by the title of its node.
    ASSERT_EQ(list->childCount(), 2);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), u"Write the brief"_s);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), u"Ship"_s);

    EXPECT_EQ(bar().searchField()->accessibleName(), u"Search nodes"_s);
    EXPECT_EQ(bar().searchField()->placeholderText(), u"Search nodes"_s);
    EXPECT_EQ(bar().sortButton()->accessibleName(), u"Sort alphabetically"_s);
    EXPECT_FALSE(bar().durationDropDown()->accessibleName().isEmpty());
}

// ---- The project block

struct ProjectCase {
    QString status;
    QColor dot;
};

void PrintTo(const ProjectCase &c, std::ostream *out)
{
    *out << c.status.toStdString();
}

class SideBarProjectTest : public SideBarTest, public ::testing::WithParamInterface<ProjectCase> {};

TEST_P(SideBarProjectTest, ShowsTheNameInCapitalsAndTheStatusWithItsDot)
{
    open(projectWith({}, GetParam().status));
    EXPECT_EQ(bar().projectNameLabel()->text(), u"ROAD MAP"_s);
    EXPECT_EQ(bar().projectStatusLabel()->text(), GetParam().status);
    const QImage dot = bar().statusDot()->pixmap().toImage();
    ASSERT_FALSE(dot.isNull());
    // rgb() leaves transparency out of the comparison, so only the colour in the middle of the dot
    // counts.
    EXPECT_EQ(dot.pixelColor(dot.width() / 2, dot.height() / 2).rgb(), GetParam().dot.rgb());
    EXPECT_EQ(dot.pixelColor(0, 0).alpha(), 0) << "the dot keeps its margin";
    const QList<QLabel *> labels = bar().findChildren<QLabel *>();
    // These texts are looked for among all labels of the bar, so the test doesn't depend on where
    // they stand.
    const auto shows = [&labels](const QString &text) {
        return std::any_of(labels.begin(), labels.end(),
                           [&text](const QLabel *label) { return label->text() == text; });
    };
    EXPECT_TRUE(shows(u"Mind Map"_s));
    EXPECT_TRUE(shows(u"v1.0.0+1"_s));
}

// The status is matched with its case: "Active" is green, while "active" gets the same colour as
// "Completed".
INSTANTIATE_TEST_SUITE_P(Statuses, SideBarProjectTest,
                         ::testing::Values(ProjectCase{u"Active"_s, Theme::green},
                                           ProjectCase{u"On Hold"_s, Theme::orangePrimary},
                                           ProjectCase{u"Completed"_s, Theme::deepPurple},
                                           ProjectCase{u"active"_s, Theme::deepPurple}));

TEST_F(SideBarTest, ALongProjectNameIsCutAtTwoLines)
{
    ProjectModel p = projectWith({});
    // The name has no spaces, so it can only be broken inside the word.
    p.name = QString(200, u'm');
    open(p);
    // The break is part of the label's own text, so splitting at it gives the lines as shown. The
    // second has to end in an ellipsis to mark the cut.
    const QStringList lines = bar().projectNameLabel()->text().split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(1).endsWith(QChar(0x2026)));
}

} // namespace
