/*
 * Tests the view that shows one node's details, both its contents and its reactions to clicks. The
 * content tests build the view directly from a node and the list of nodes around it, then read
 * section names, label texts and link rows. The click tests go through `openView()`, which puts
 * the view in a sheet over an empty screen and wires its callbacks, the navigator's overlay signal
 * and a fake launcher to lists in the fixture. A test then clicks and compares those lists with
 * what it expects. The delete and launch fixtures derive from that one and add a parameter.
 */
#include "dialogs/node_detail_view.h"

#include "dialogs/link_row_button.h"
#include "platform/services.h"
#include "render/theme.h"
#include "shell/alert_dialog.h"
#include "shell/banner.h"
#include "shell/bottom_sheet.h"
#include "shell/modal_barrier.h"
#include "shell/navigator.h"
#include "shell/toggle_switch.h"

#include "support/app/app_test.h"
#include "support/app/fake_launcher.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace nodara;
using namespace nodara::test;

namespace {

// Parses a date literal of a test. A bad literal is recorded as a failure without stopping the
// test, and the caller gets a default DateTime to carry on with.
DateTime date(const char *text)
{
    // parse() gives an optional, so a malformed text is told apart from a valid date before the
    // value is used.
    const std::optional<DateTime> parsed = DateTime::parse(std::string_view(text));
    if (!parsed)
        ADD_FAILURE() << "bad date in test: " << text;
    return parsed.value_or(DateTime());
}

// Builds a node whose body follows from its title: title "A" gives "Body of A". The body is
// therefore not empty, which is why `bodyText` is expected in each section case. The colour is
// ARGB with full alpha in the top byte.
NodeModel node(const QString &id, const QString &title, quint32 color = 0xFF2196F3)
{
    NodeModel n;
    n.setId(id);
    n.setTitle(title);
    n.setBody(QStringLiteral("Body of ") + title);
    n.setColor(color);
    return n;
}

// Lists the object names in the order of `sections()`, so comparing the result checks the order of
// the sections as well as their presence.
QStringList sectionNames(const NodeDetailView &view)
{
    QStringList names;
    for (const QWidget *section : view.sections())
        names.append(section->objectName());
    return names;
}

// Collects the texts of the labels below `section` that carry the given object name. A null
// section yields an empty list, so a section that is absent shows up as a failed comparison and
// not as a crash.
QStringList texts(const QWidget *section, const QString &objectName)
{
    QStringList found;
    if (!section)
        return found;
    for (const QLabel *label : section->findChildren<QLabel *>(objectName))
        found.append(label->text());
    return found;
}

// Looks a section up by object name among all descendants of the view. The result is null when
// there is none: texts() accepts that, while callers that dereference it directly rely on the node
// filling that section.
QWidget *section(const NodeDetailView &view, const char *name)
{
    return view.findChild<QWidget *>(QString::fromLatin1(name));
}

// The sections shown for a node, with the edge cases of the link and dependency rules.
struct SectionsCase {
    // Also the suffix of the generated test name, so it has to be unique in the suite and made of
    // characters googletest allows there, which excludes spaces.
    const char *name;
    // A function and not a ready node, so that the node is built inside the running test and a bad
    // literal reported by date() counts against the right case.
    std::function<NodeModel()> shown;
    std::function<QList<NodeModel>(const NodeModel &)> others; // all nodes but the shown one
    // The expected object names from top to bottom. The completion row is not among them and is
    // checked on its own.
    QStringList sections;
};

// googletest finds this overload through the argument's namespace and prints the case's name in
// its messages in place of the raw bytes of the struct.
void PrintTo(const SectionsCase &c, std::ostream *out)
{
    *out << c.name;
}

class NodeDetailSectionsTest : public AppTest,
                               public ::testing::WithParamInterface<SectionsCase> {};

// Builds the view from one case and compares the whole list of sections, so a section too many
// fails just like a missing one.
TEST_P(NodeDetailSectionsTest, ShowsOnlyTheSectionsTheNodeFills)
{
    const SectionsCase c = GetParam();
    const NodeModel shown = c.shown();
    // A case without other nodes leaves `others` empty. Calling an empty std::function would
    // throw, hence the test before the call.
    QList<NodeModel> all = c.others ? c.others(shown) : QList<NodeModel>();
    // The shown node belongs to the list of all nodes. The self-dependency case needs this, since
    // its id "a" can be found nowhere else.
    all.prepend(shown);
    NodeDetailView view(shown, all, {});
    // Covers content and order in one comparison, as both sides are ordered lists.
    EXPECT_EQ(sectionNames(view), c.sections);
    ASSERT_NE(view.completionSwitch(), nullptr) << "the completion row is always there";
    EXPECT_EQ(view.titleLabel()->text(), shown.title());
}

// The cases run from a node with a body alone to one that fills all eight sections, and then take
// one rule at a time: a half-open date range, the case of a scheme, blank links, ids that match no
// node, and a node that depends on itself.
INSTANTIATE_TEST_SUITE_P(
    Nodes, NodeDetailSectionsTest,
    ::testing::Values(
        SectionsCase{"Bare",
                     [] { return node(QStringLiteral("a"), QStringLiteral("A")); },
                     {},
                     {QStringLiteral("bodyText")}},
        SectionsCase{
            "Everything",
            [] {
                NodeModel n = node(QStringLiteral("a"), QStringLiteral("A"));
                // Both dates are needed for the timeline box; the case with a start date alone
                // expects none.
                n.setStartDate(date("2025-03-04"));
                n.setEndDate(date("2025-03-06"));
                n.setGoal(QStringLiteral("Ship it"));
                n.setTags({QStringLiteral("urgent")});
                // "b" is in the list of other nodes, so it resolves and fills the dependencies
                // section.
                n.setDependencies({QStringLiteral("b")});
                // One link of each kind: the path fills the files section and the web address
                // fills the URLs section.
                n.setLinks(
                    {QStringLiteral("C:\\notes.txt"), QStringLiteral("https://example.com")});
                return n;
            },
            [](const NodeModel &) {
                NodeModel after = node(QStringLiteral("c"), QStringLiteral("C"));
                // Dependents are found in the opposite direction: this node names "a" among its
                // own dependencies, and so "a" shows it as a dependent.
                after.setDependencies({QStringLiteral("a")});
                return QList<NodeModel>{node(QStringLiteral("b"), QStringLiteral("B")), after};
            },
            {QStringLiteral("timelineBox"), QStringLiteral("bodyText"), QStringLiteral("goalBox"),
             QStringLiteral("tagsSection"), QStringLiteral("dependenciesSection"),
             QStringLiteral("dependentsSection"), QStringLiteral("filesSection"),
             QStringLiteral("urlsSection")}},
        SectionsCase{"OneDateAndAnEmptyGoal",
                     [] {
                         NodeModel n = node(QStringLiteral("a"), QStringLiteral("A"));
                         n.setStartDate(date("2025-03-04"));
                         // A goal that is set but empty counts as no goal, so no goal box is
                         // expected.
                         n.setGoal(QString());
                         return n;
                     },
                     {},
                     {QStringLiteral("bodyText")}},
        SectionsCase{"UpperCaseSchemeIsAWebAddress",
                     [] {
                         NodeModel n = node(QStringLiteral("a"), QStringLiteral("A"));
                         // The scheme is compared without regard to case. Otherwise this entry
                         // would land in the files section.
                         n.setLinks({QStringLiteral("HTTPS://example.com")});
                         return n;
                     },
                     {},
                     {QStringLiteral("bodyText"), QStringLiteral("urlsSection")}},
        SectionsCase{"BlankLinksAreNowhere",
                     [] {
                         NodeModel n = node(QStringLiteral("a"), QStringLiteral("A"));
                         // Neither spaces nor a null string makes a link of any kind, so both link
                         // sections stay away and no empty row is expected.
                         n.setLinks({QStringLiteral("   "), QString()});
                         return n;
                     },
                     {},
                     {QStringLiteral("bodyText")}},
        SectionsCase{"MissingDependencies",
                     [] {
                         NodeModel n = node(QStringLiteral("a"), QStringLiteral("A"));
                         // Neither id belongs to a node in the list. The section is then left out
                         // altogether and not shown as a heading with nothing under it.
                         n.setDependencies({QStringLiteral("gone"), QStringLiteral("lost")});
                         return n;
                     },
                     [](const NodeModel &) {
                         return QList<NodeModel>{node(QStringLiteral("b"), QStringLiteral("B"))};
                     },
                     {QStringLiteral("bodyText")}},
        SectionsCase{"SelfDependencyIsListedBothWays",
                     [] {
                         NodeModel n = node(QStringLiteral("a"), QStringLiteral("A"));
                         // The node is found both as its own dependency and as its own dependent,
                         // so both sections are expected with no other node present.
                         n.setDependencies({QStringLiteral("a")});
                         return n;
                     },
                     {},
                     {QStringLiteral("bodyText"), QStringLiteral("dependenciesSection"),
                      QStringLiteral("dependentsSection")}}),
    [](const auto &info) { return std::string(info.param.name); });

// Fixture for tests that need the view on screen. What the view reports through its callbacks is
// collected in the lists below and outlives the view.
class NodeDetailViewTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Routes launches to a member of the fixture, where a test sets the answer beforehand and
        // reads the opened addresses afterwards.
        Services::setLauncher(&m_launcher);
    }

    // Opens `shown` in a sheet over a plain screen, recording the callbacks.
    NodeDetailView *openView(const NodeModel &shown, const QList<NodeModel> &all = {})
    {
        Navigator &nav = bareNavigator({1000, 800});
        // The sheet opens over this empty screen, so no other content is there to take part in the
        // clicks.
        nav.replaceAll(new QWidget);
        // Connected before the view opens so that no overlay is missed. The signal also reports
        // overlays of other types, and the cast keeps the banners. With `nav` as context object
        // the connection ends with the navigator.
        QObject::connect(&nav, &Navigator::overlayAdded, &nav, [this](QWidget *overlay) {
            if (auto *banner = qobject_cast<Banner *>(overlay))
                m_liveBanners.append(banner);
        });
        NodeDetailView::Callbacks callbacks;
        callbacks.edit = [this](const NodeModel &n) { m_edited.append(n); };
        callbacks.remove = [this](const NodeModel &n) {
            m_removed.append(n);
            // The number of open dialogs is taken inside the callback, because only there can a
            // test tell whether the dialogs closed before or after the node was reported as
            // removed.
            m_dialogsAtRemove = Navigator::instance()->dialogCount();
        };
        callbacks.completionChanged = [this](const NodeModel &n) { m_completions.append(n); };
        // Without a list, the shown node is the only node in the project.
        return NodeDetailView::open(shown, all.isEmpty() ? QList<NodeModel>{shown} : all,
                                    callbacks);
    }

    FakeLauncher m_launcher;
    QList<NodeModel> m_edited;
    QList<NodeModel> m_removed;
    QList<NodeModel> m_completions;
    // QPointer turns null when a banner is destroyed, so a test can check that a banner still
    // exists before reading it.
    QList<QPointer<Banner>> m_liveBanners;
    // Starts at -1, a count that cannot occur, so that the expected 0 proves the remove callback
    // ran.
    int m_dialogsAtRemove = -1;
};

// Checks the frame around the view: the sheet it sits in, the names of its icon buttons, and that
// pressing Edit reports the node but leaves closing to the receiver.
TEST_F(NodeDetailViewTest, OpensAsASheetWithNamedHeaderButtons)
{
    NodeDetailView *view = openView(node(QStringLiteral("a"), QStringLiteral("Plan")));
    ASSERT_NE(view, nullptr);
    Navigator &nav = navigator();
    EXPECT_EQ(nav.topDialog(), view);
    // The view's parent lies between it and the barrier, hence two steps up. The alert dialog in
    // the delete test is a direct child of its barrier and takes one.
    const auto *barrier = qobject_cast<ModalBarrier *>(view->parentWidget()->parentWidget());
    ASSERT_NE(barrier, nullptr);
    EXPECT_NE(barrier->sheet(), nullptr);
    EXPECT_EQ(barrier->sheet()->width(), 500);

    EXPECT_EQ(view->editButton()->accessibleName(), QStringLiteral("Edit"));
    EXPECT_EQ(view->editButton()->toolTip(), QStringLiteral("Edit"));
    EXPECT_EQ(view->deleteButton()->accessibleName(), QStringLiteral("Delete"));
    EXPECT_EQ(view->deleteButton()->toolTip(), QStringLiteral("Delete"));
    EXPECT_EQ(view->completionSwitch()->accessibleName(), QStringLiteral("Completed"));

    QTest::mouseClick(view->editButton(), Qt::LeftButton);
    ASSERT_EQ(m_edited.size(), 1);
    EXPECT_EQ(m_edited.at(0).title(), QStringLiteral("Plan"));
    EXPECT_TRUE(nav.isDialogOpen()) << "the edit command closes the view, not the view itself";
}

// One node with every kind of text content, checked section by section for wording, order, fonts
// and tints.
TEST_F(NodeDetailViewTest, SectionsShowTheNodesContent)
{
    NodeModel shown = node(QStringLiteral("a"), QStringLiteral("A"), 0xFF112233);
    shown.setStartDate(date("2025-03-04"));
    shown.setEndDate(date("2025-03-06"));
    shown.setGoal(QStringLiteral("Ship it"));
    shown.setTags({QStringLiteral("urgent"), QStringLiteral("home")});
    // Deliberately out of order and with an id that matches no node, so the expected chips show
    // both the sorting and the dropping.
    shown.setDependencies({QStringLiteral("c"), QStringLiteral("gone"), QStringLiteral("b")});
    NodeModel b = node(QStringLiteral("b"), QStringLiteral("B"), 0xFFFF0000);
    NodeModel c = node(QStringLiteral("c"), QStringLiteral("C"), 0xFF00FF00);
    NodeModel d = node(QStringLiteral("d"), QStringLiteral("D"));
    d.setDependencies({QStringLiteral("a")});
    NodeModel e = node(QStringLiteral("e"), QStringLiteral("E"));
    // One match among the dependencies is enough to make E a dependent. The unknown "x" beside it
    // changes nothing.
    e.setDependencies({QStringLiteral("x"), QStringLiteral("a")});
    // The order given here decides the chips: B comes before C although the ids were stored as c,
    // b, and E comes before D.
    NodeDetailView view(shown, {e, b, shown, c, d}, {});

    EXPECT_EQ(texts(section(view, "timelineBox"), QStringLiteral("timelineDates")),
              QStringList{QStringLiteral("Mar 4, 2025  →  Mar 6, 2025")});
    // The duration is taken from the model, so this checks that the view shows the model's
    // wording; the wording itself is not pinned here.
    EXPECT_EQ(texts(section(view, "timelineBox"), QStringLiteral("timelineDuration")),
              QStringList{QStringLiteral("Duration: ") + *shown.formattedDuration()});
    // Read through the property system, so the test does not depend on the widget class that shows
    // the body.
    EXPECT_EQ(section(view, "bodyText")->property("text").toString(), QStringLiteral("Body of A"));
    EXPECT_EQ(section(view, "bodyText")->font().pixelSize(), 16);
    const QLabel *goal = section(view, "goalBox")->findChild<QLabel *>(QStringLiteral("goalText"));
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->text(), QStringLiteral("Ship it"));
    EXPECT_TRUE(goal->font().italic());
    // The box takes the node's own colour with a lower alpha: 0xFF112233 splits into 0x11 = 17,
    // 0x22 = 34 and 0x33 = 51, and the alpha is 70 in place of 255.
    EXPECT_TRUE(
        section(view, "goalBox")->styleSheet().contains(QStringLiteral("rgba(17, 34, 51, 70)")));

    EXPECT_EQ(texts(section(view, "tagsSection"), QStringLiteral("chip")),
              QStringList({QStringLiteral("urgent"), QStringLiteral("home")}));
    EXPECT_EQ(texts(section(view, "tagsSection"), QStringLiteral("heading")),
              QStringList{QStringLiteral("Tags:")});
    // Dependencies and dependents follow the order of all nodes, not of the ids.
    EXPECT_EQ(texts(section(view, "dependenciesSection"), QStringLiteral("chip")),
              QStringList({QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(texts(section(view, "dependentsSection"), QStringLiteral("chip")),
              QStringList({QStringLiteral("E"), QStringLiteral("D")}));
    const auto chips =
        section(view, "dependenciesSection")->findChildren<QLabel *>(QStringLiteral("chip"));
    ASSERT_EQ(chips.size(), 2);
    // A chip is tinted with the colour of the node it names, not of the shown one: the first chip
    // is B, whose 0xFFFF0000 gives 255, 0, 0 with alpha 50.
    EXPECT_TRUE(chips.at(0)->styleSheet().contains(QStringLiteral("rgba(255, 0, 0, 50)")));
    const QLabel *heading =
        section(view, "dependentsSection")->findChild<QLabel *>(QStringLiteral("heading"));
    EXPECT_EQ(heading->text(), QStringLiteral("Dependents:"));
    EXPECT_EQ(heading->font().pixelSize(), 16);
    EXPECT_EQ(heading->font().weight(), QFont::Bold);
}

// One link entry and the row it must produce. `web` says which of the view's two lists the row
// belongs to.
struct LinkRowCase {
    const char *entry;
    const char *shownText;
    MaterialIcon icon;
    QColor iconColor;
    bool web;
};

TEST_F(NodeDetailViewTest, LinkRowsShowNameAndIconByTheirKind)
{
    // File entries have to stand before web addresses here, because the rows are compared by index
    // with the file rows followed by the URL rows. "Archive" is a folder for want of an extension;
    // "v1.2\" has a dot but ends in a separator, so it is a folder too, and nothing is left after
    // the last backslash to show as text.
    const QList<LinkRowCase> cases{
        {"C:\\docs\\plan.pdf", "plan.pdf", MaterialIcon::insertDriveFile, Theme::grey, false},
        {"C:\\docs\\Archive", "Archive", MaterialIcon::folder, Theme::orange, false},
        {"C:\\docs\\v1.2\\", "", MaterialIcon::folder, Theme::orange, false},
        {"HTTPS://example.com/page", "HTTPS://example.com/page", MaterialIcon::link,
         Theme::lightBlue, true},
        {"https://example.com/a.html", "https://example.com/a.html", MaterialIcon::link,
         Theme::lightBlue, true},
    };
    NodeModel shown = node(QStringLiteral("a"), QStringLiteral("A"));
    QList<QString> links;
    for (const LinkRowCase &c : cases)
        links.append(QString::fromUtf8(c.entry));
    // A blank entry in the middle of the file links must neither get a row nor shift its
    // neighbours: six links go in and five rows come out.
    links.insert(2, QStringLiteral("  "));
    shown.setLinks(links);
    NodeDetailView view(shown, {shown}, {});

    QList<LinkRowButton *> rows = view.fileRows() + view.urlRows();
    // Stops the test on a wrong count, since the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(rows.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        const LinkRowCase &c = cases.at(i);
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(rows.at(i)->entry(), QString::fromUtf8(c.entry));
        EXPECT_EQ(rows.at(i)->text(), QString::fromUtf8(c.shownText));
        EXPECT_EQ(rows.at(i)->icon(), c.icon);
        EXPECT_EQ(rows.at(i)->iconColor(), c.iconColor);
        EXPECT_EQ(view.urlRows().contains(rows.at(i)), c.web);
        // Holds for the "v1.2\" row as well, whose visible text is empty. A screen reader still
        // needs a name for it.
        EXPECT_FALSE(rows.at(i)->accessibleName().isEmpty());
    }
}

// The switch keeps its own state through a full round: on, an unchanged node handed back by the
// opener, and off again.
TEST_F(NodeDetailViewTest, CompletionSwitchReportsEachChangeAndFollows)
{
    NodeModel shown = node(QStringLiteral("a"), QStringLiteral("A"));
    NodeDetailView *view = openView(shown);
    ToggleSwitch *toggle = view->completionSwitch();
    ASSERT_FALSE(toggle->isChecked());

    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_EQ(m_completions.size(), 1);
    EXPECT_TRUE(m_completions.at(0).completed());
    // Compares the whole node, so any other field altered by the switch would fail here too.
    EXPECT_EQ(m_completions.at(0), shown.withCompleted(true)) << "only the mark changes";
    EXPECT_TRUE(toggle->isChecked());
    // The interface is fetched once and asked again after the second click, so its state has to
    // follow the switch and not a snapshot.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(toggle);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().checkable);
    EXPECT_TRUE(accessible->state().checked);

    // The opener hands back the node it was given first: the shown node stays completed.
    view->setInputs(shown, {shown});
    // The opener passed a node that is not completed, yet the user's change wins because the
    // opener's node is the same as before.
    EXPECT_TRUE(view->currentNode().completed());
    EXPECT_TRUE(toggle->isChecked());

    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_EQ(m_completions.size(), 2);
    EXPECT_FALSE(m_completions.at(1).completed());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(accessible->state().checked);
}

// Counterpart of the previous test: when the opener passes a node that really differs, it replaces
// the shown one, local completion mark included.
TEST_F(NodeDetailViewTest, ANewNodeFromTheOpenerReplacesTheShownOne)
{
    NodeModel shown = node(QStringLiteral("a"), QStringLiteral("A"));
    NodeDetailView *view = openView(shown);
    // Marks the node as completed first. Without this, the unchecked switch expected below would
    // prove nothing.
    QTest::mouseClick(view->completionSwitch(), Qt::LeftButton);

    NodeModel renamed = shown;
    renamed.setTitle(QStringLiteral("Renamed"));
    renamed.setTags({QStringLiteral("new")});
    view->setInputs(renamed, {renamed});
    // `renamed` was copied from the node before the click and so is not completed; equality
    // therefore also shows that the mark was dropped.
    EXPECT_EQ(view->currentNode(), renamed);
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Renamed"));
    EXPECT_FALSE(view->completionSwitch()->isChecked());
    EXPECT_EQ(sectionNames(*view),
              QStringList({QStringLiteral("bodyText"), QStringLiteral("tagsSection")}));
}

// The three ways to leave the confirmation. The last two must have the same effect: none.
enum class Answer { confirm, cancel, clickOutside };

class NodeDetailDeleteTest : public NodeDetailViewTest,
                             public ::testing::WithParamInterface<Answer> {};

// Opens the confirmation, checks its wording, and then answers it in the way the parameter says.
TEST_P(NodeDetailDeleteTest, DeletesOnlyAfterAConfirmationThatClosesBoth)
{
    NodeModel shown = node(QStringLiteral("a"), QStringLiteral("Groceries"));
    // Held by QPointer because confirming closes the view, which may be destroyed while the test
    // still has the variable.
    QPointer<NodeDetailView> view = openView(shown);
    Navigator &nav = navigator();
    QTest::mouseClick(view->deleteButton(), Qt::LeftButton);

    auto *dialog = qobject_cast<AlertDialog *>(nav.topDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Confirm Delete"));
    const auto bodies = dialog->findChildren<QLabel *>();
    // The body label has no accessor used here, so the labels of the dialog are searched for the
    // exact sentence with the node's title in it.
    bool bodyFound = false;
    for (const QLabel *label : bodies)
        bodyFound |=
            label->text() == QStringLiteral("Are you sure you want to delete \"Groceries\"?");
    EXPECT_TRUE(bodyFound);
    // The clicks below pick the actions by index, so their number and order have to be settled
    // first.
    ASSERT_EQ(dialog->actions().size(), 2);
    EXPECT_EQ(dialog->actions().at(0)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog->actions().at(1)->text(), QStringLiteral("Delete"));

    switch (GetParam()) {
    case Answer::confirm:
        QTest::mouseClick(dialog->actions().at(1), Qt::LeftButton);
        ASSERT_EQ(m_removed.size(), 1);
        EXPECT_EQ(m_removed.at(0), shown);
        // The count recorded inside the callback is 0 only if both dialogs were already gone when
        // the removal was reported.
        EXPECT_EQ(m_dialogsAtRemove, 0) << "the confirmation and the sheet closed first";
        EXPECT_FALSE(nav.isDialogOpen());
        // Returns and does not break, because the checks after the switch are for the two answers
        // that keep the node.
        return;
    case Answer::cancel:
        QTest::mouseClick(dialog->actions().at(0), Qt::LeftButton);
        break;
    case Answer::clickOutside: {
        auto *barrier = qobject_cast<ModalBarrier *>(dialog->parentWidget());
        ASSERT_NE(barrier, nullptr);
        // A point near the barrier's corner, away from the dialog itself, so the click lands on
        // the barrier.
        QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
        break;
    }
    }
    EXPECT_TRUE(m_removed.isEmpty());
    EXPECT_EQ(nav.topDialog(), view.data()) << "the view stays open";
    EXPECT_EQ(view->currentNode(), shown);
}

// No name generator is given, so the instances are numbered 0 to 2 in the order of these values.
INSTANTIATE_TEST_SUITE_P(Answers, NodeDetailDeleteTest,
                         ::testing::Values(Answer::confirm, Answer::cancel, Answer::clickOutside));

// What a tap on a link row does, for the launcher's answers and files that do or do not exist.
struct LaunchCase {
    const char *name;
    QString entry; // "<existing>" is replaced by the path of a file that exists
    // The answer the fake launcher gives. It matters only if the view gets as far as asking it.
    bool launcherAccepts;
    QString opened;  // the address the launcher opened, or empty
    QString message; // the banner's message, or empty for none
    // Empty together with `message`, in which case no banner is expected and neither icon nor
    // colour is looked at.
    std::optional<MaterialIcon> icon;
    QColor textColor;
};

void PrintTo(const LaunchCase &c, std::ostream *out)
{
    *out << c.name;
}

class NodeDetailLaunchTest : public NodeDetailViewTest,
                             public ::testing::WithParamInterface<LaunchCase> {};

// Clicks the only link row of a node and checks the two possible outcomes: the address that was
// launched and the banner that was shown.
TEST_P(NodeDetailLaunchTest, OpensTheEntryOrSaysWhyNot)
{
    // A copy that can be changed, since the placeholder is replaced by a path known only once the
    // test runs.
    LaunchCase c = GetParam();
    const QString existing = m_dir.filePath(QStringLiteral("plan.txt"));
    {
        // The inner scope closes the file before the click, so an empty file is on disk by the
        // time the view looks for it.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    c.entry.replace(QStringLiteral("<existing>"), existing);
    c.opened.replace(QStringLiteral("<existing>"), existing);
    c.message.replace(QStringLiteral("<existing>"), existing);
    m_launcher.accepts = c.launcherAccepts;
    NodeModel shown = node(QStringLiteral("a"), QStringLiteral("A"));
    shown.setLinks({c.entry});
    NodeDetailView *view = openView(shown);
    // The entry may be a path or a web address. Joining both lists finds its row without the case
    // having to say which.
    const QList<LinkRowButton *> rows = view->fileRows() + view->urlRows();
    ASSERT_EQ(rows.size(), 1);

    QTest::mouseClick(rows.at(0), Qt::LeftButton);

    EXPECT_EQ(m_launcher.opened.isEmpty() ? QString() : m_launcher.opened.at(0).toString(),
              c.opened);
    if (c.message.isEmpty()) {
        EXPECT_TRUE(m_liveBanners.isEmpty());
    } else {
        ASSERT_EQ(m_liveBanners.size(), 1);
        // The banner has to be alive still, as the lines below read it through a reference.
        ASSERT_FALSE(m_liveBanners.at(0).isNull());
        const Banner &banner = *m_liveBanners.at(0);
        EXPECT_EQ(banner.message(), c.message);
        EXPECT_EQ(banner.durationMs(), 3000);
        ASSERT_TRUE(banner.icon().has_value());
        EXPECT_EQ(banner.icon()->glyph, c.icon);
        EXPECT_EQ(banner.textColor(), c.textColor);
    }
    EXPECT_TRUE(navigator().isDialogOpen()) << "a banner does not close the view";
}

// In the missing-file case the launcher would accept, yet nothing is opened, so existence is
// checked before launching. Its message gives only "ghost.txt", the part after the last backslash.
// The address with a space in its host is no valid URL: it is neither opened nor reported by a
// banner.
INSTANTIATE_TEST_SUITE_P(
    Launches, NodeDetailLaunchTest,
    ::testing::Values(
        LaunchCase{"ExistingFile",
                   QStringLiteral("<existing>"),
                   true,
                   QStringLiteral("file://<existing>"),
                   {},
                   {},
                   {}},
        LaunchCase{"NoAppForTheFile",
                   QStringLiteral("<existing>"),
                   false,
                   {},
                   QStringLiteral("Could not open \"<existing>\". No app associated."),
                   MaterialIcon::warning,
                   Theme::white},
        LaunchCase{"MissingFile",
                   QStringLiteral("C:\\nowhere\\ghost.txt"),
                   true,
                   {},
                   QStringLiteral("Could not open \"ghost.txt\"\nDoes it exist?"),
                   MaterialIcon::error,
                   QColor::fromRgba(0xDD000000)},
        LaunchCase{"UpperCaseSchemeOpensAsAWebAddress",
                   QStringLiteral("HTTPS://example.com/a"),
                   true,
                   QStringLiteral("https://example.com/a"),
                   {},
                   {},
                   {}},
        LaunchCase{"WebAddress",
                   QStringLiteral("https://example.com/a?b=c"),
                   true,
                   QStringLiteral("https://example.com/a?b=c"),
                   {},
                   {},
                   {}},
        LaunchCase{"WebAddressNobodyOpens",
                   QStringLiteral("https://example.com"),
                   false,
                   {},
                   QStringLiteral("Could not launch URL: https://example.com"),
                   MaterialIcon::linkOff,
                   Theme::white},
        LaunchCase{
            "UnparsableWebAddress", QStringLiteral("http://exa mple.com"), true, {}, {}, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
