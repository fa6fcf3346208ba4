/*
 * Tests the dialog that creates and edits a node, together with the list model behind its
 * dependency picker. Most tests follow one path: `setNodes()` sets the project's nodes, `open()`
 * shows the dialog in create or edit mode, helpers work its controls, and `submitted()` presses
 * the submit button and returns the node that the `saved` signal delivered. Controls are looked up
 * by accessible name, so a changed label breaks the lookup as well as the text checks. Saved nodes
 * pile up in `m_saved`, which has to be cleared before a test submits a second dialog. The model
 * tests need no dialog and drive the model directly.
 */
#include "dialogs/node_editor_dialog.h"

#include "dialogs/color_swatch.h"
#include "dialogs/date_range_picker.h"
#include "dialogs/dependency_list_model.h"
#include "dialogs/file_link_row.h"
#include "dialogs/file_or_folder_picker.h"
#include "platform/services.h"
#include "render/theme.h"
#include "shell/modal_barrier.h"
#include "shell/navigator.h"
#include "shell/toggle_switch.h"
#include "store/app_context.h"
#include "support/app/accessible_tree.h"
#include "support/app/app_test.h"
#include "support/app/fake_file_dialogs.h"

#include <QtCore/QDateTime>
#include <QtTest/QTest>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

using namespace nodara;
using namespace nodara::test;

namespace {

// Builds a node that passes validation. An empty `body` is replaced by one made from the title,
// "Alpha" giving "Alpha body", which matters to searches because they look at bodies too.
NodeModel makeNode(const QString &id, const QString &title, const QString &body = {})
{
    NodeModel node;
    node.setId(id);
    node.setTitle(title);
    node.setBody(body.isEmpty() ? title + QStringLiteral(" body") : body);
    node.setPosition({300, 200});
    node.setColor(0xFF3F51B5);
    return node;
}

// Reduces nodes to their ids, so a failed comparison prints short strings and still checks the
// order.
QStringList idsOf(const QList<NodeModel> &nodes)
{
    QStringList ids;
    for (const NodeModel &node : nodes)
        ids.append(node.id());
    return ids;
}

// Texts of the validation messages. They double as lookup keys, since shows() finds a message
// label by its text.
const QString kTitleRequired = QStringLiteral("Title is required");
const QString kContentRequired = QStringLiteral("Content is required");
const QString kBadUrl =
    QStringLiteral("Please enter a valid URL starting with http:// or https://");

// The dialog's controls as a screen reader user finds them: by their accessible names.
template <typename T> T *control(QWidget *dialog, const QString &name)
{
    // The failure is recorded without ending the test, because a fatal assertion cannot be used in
    // a function that returns a value. The caller then gets null.
    T *found = findAccessible<T>(dialog, name);
    EXPECT_NE(found, nullptr) << "no control named " << name.toStdString();
    return found;
}
QLineEdit *titleField(QWidget *d)
{
    return control<QLineEdit>(d, QStringLiteral("Node Title"));
}
QLineEdit *goalField(QWidget *d)
{
    return control<QLineEdit>(d, QStringLiteral("Goal (Optional)"));
}
QPlainTextEdit *contentField(QWidget *d)
{
    return control<QPlainTextEdit>(d, QStringLiteral("Content"));
}
QLineEdit *urlField(QWidget *d)
{
    return control<QLineEdit>(d, QStringLiteral("URL (Optional)"));
}
// Works in both modes: it looks quietly for the edit label first, then for the create label. Only
// the second lookup reports a failure, so a dialog with neither button is still noticed.
QPushButton *submitButton(QWidget *d)
{
    if (auto *update = findAccessible<QPushButton>(d, QStringLiteral("Update Node")))
        return update;
    return control<QPushButton>(d, QStringLiteral("Create Node"));
}
QPushButton *addFileButton(QWidget *d)
{
    return control<QPushButton>(d, QStringLiteral("Add File or Folder"));
}
// Hidden in create mode until the connection switch is on.
QListView *dependencyList(QWidget *d)
{
    // Has to find the list while it is hidden as well, because tests ask the result whether it is
    // visible.
    QListView *list = findNamed<QListView>(d, QStringLiteral("Depends on (Optional)"));
    EXPECT_NE(list, nullptr);
    return list;
}
QLineEdit *dependencySearchField(QWidget *d)
{
    QLineEdit *field = findNamed<QLineEdit>(d, QStringLiteral("Search dependencies"));
    EXPECT_NE(field, nullptr);
    return field;
}
// Create mode only.
ToggleSwitch *connectionSwitch(QWidget *d)
{
    // Returns null without a failure, since null is the expected answer in edit mode.
    return findAccessible<ToggleSwitch>(d, QStringLiteral("Create Initial Connection"));
}
QToolButton *clearDatesButton(QWidget *d)
{
    return control<QToolButton>(d, QStringLiteral("Clear Dates"));
}
// The message under a field shows; a passing field shows none.
bool shows(QWidget *d, const QString &message)
{
    // A label that is absent and one that is present but hidden both count as not shown.
    const QLabel *label = findAccessible<QLabel>(d, message);
    return label && label->isVisible();
}
// Collects the swatches in the order of the accessible tree. Tests rely on this order when they
// pick a colour by index.
QList<ColorSwatch *> swatches(QWidget *d)
{
    QList<ColorSwatch *> found;
    for (const AccessibleElement &element : accessibleElements(d)) {
        if (auto *swatch = qobject_cast<ColorSwatch *>(element.object))
            found.append(swatch);
    }
    return found;
}
// The file link rows shown, in order, each found by its "Remove" button.
QList<FileLinkRow *> fileLinkRows(QWidget *d)
{
    QList<FileLinkRow *> rows;
    for (QToolButton *remove : shownAccessible<QToolButton>(d, QStringLiteral("Remove"))) {
        // The row is the direct parent of its button. A "Remove" button with another kind of
        // parent is passed over.
        if (auto *row = qobject_cast<FileLinkRow *>(remove->parentWidget()))
            rows.append(row);
    }
    return rows;
}
// The entries behind the rows in their shown order, with duplicates kept.
QList<QString> fileLinks(QWidget *d)
{
    QList<QString> entries;
    for (const FileLinkRow *row : fileLinkRows(d))
        entries.append(row->entry());
    return entries;
}

// Fixture that opens the dialog on a bare navigator, with the platform's file dialogs replaced by
// a fake, and records the nodes it saves.
class NodeEditorDialogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        bareNavigator();
        // From here on, requests for a file or folder go to the fake, which answers with what the
        // test stored and keeps a record of the requests.
        Services::setFileDialogs(&m_dialogs);
    }

    // The project's nodes, as the editor gives them to the open dialog.
    void setNodes(const QList<NodeModel> &list)
    {
        // Kept for dialogs opened later too: open() hands this list over, so a test that needs
        // candidates calls setNodes() first.
        m_nodes = list;
        // The pointer turns null once the dialog is destroyed, so the nodes are then only stored.
        if (m_open)
            m_open->setNodes(list);
    }

    // Opens the dialog in edit mode for a given node and in create mode without one. It also makes
    // the dialog the one that setNodes() updates.
    NodeEditorDialog *open(const std::optional<NodeModel> &node = std::nullopt,
                           const QList<QString> &tags = {})
    {
        // The form decides the mode: built from a node it carries that node's values, built from a
        // position it starts a new node there.
        NodeEditorDialog *dialog =
            NodeEditorDialog::open(node ? NodeForm(*node) : NodeForm(kPosition), tags, m_nodes);
        m_open = dialog;
        EXPECT_NE(dialog, nullptr);
        EXPECT_EQ(navigator().topDialog(), dialog);
        // The dialog is the context object, so the connection ends with it. `m_saved` stays and
        // collects the nodes of all dialogs in a test.
        if (dialog)
            QObject::connect(dialog, &NodeEditorDialog::saved, dialog,
                             [this](const NodeModel &saved) { m_saved.append(saved); });
        return dialog;
    }

    // Sets the two required fields and the URL. Leaving out `url` clears that field, whatever was
    // loaded into it.
    static void fill(NodeEditorDialog *dialog, const QString &title, const QString &content,
                     const QString &url = {})
    {
        titleField(dialog)->setText(title);
        contentField(dialog)->setPlainText(content);
        urlField(dialog)->setText(url);
    }

    // A real mouse click, so the button must be visible. The assertions leave only this helper:
    // the calling test goes on with a failure recorded.
    static void click(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Submits and expects exactly one saved node.
    NodeModel submitted(NodeEditorDialog *dialog)
    {
        click(submitButton(dialog));
        // Counts all nodes saved so far and not just this one, which is why loops clear `m_saved`
        // before each round.
        EXPECT_EQ(m_saved.size(), 1);
        EXPECT_FALSE(navigator().isDialogOpen());
        // value(0) yields a default node if nothing was saved, so the caller's checks fail in an
        // orderly way instead of reading past the list.
        return m_saved.value(0);
    }

    // The dialog on top, or null if it is of another type, which callers use to check that the
    // right one opened.
    template <typename Dialog> Dialog *top()
    {
        return qobject_cast<Dialog *>(navigator().topDialog());
    }

    // Ticks (or unticks) the candidate titled `title` through the list's check state.
    static void tick(NodeEditorDialog *dialog, const QString &title)
    {
        // Goes through the model, so it works for rows outside the visible part of the list, but
        // not for rows the search has filtered out.
        QAbstractItemModel *model = dependencyList(dialog)->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data().toString() == title) {
                const auto state = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
                // Flips the current state, so a second call for the same title takes the tick away
                // again.
                model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                               Qt::CheckStateRole);
                return;
            }
        }
        ADD_FAILURE() << "no candidate " << title.toStdString();
    }

    // Titles of the ticked rows in row order. This is not the order of ticking, and ticked nodes
    // hidden by the search do not appear.
    static QStringList checkedTitles(NodeEditorDialog *dialog)
    {
        const QAbstractItemModel *model = dependencyList(dialog)->model();
        QStringList titles;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked)
                titles.append(index.data().toString());
        }
        return titles;
    }

    static QStringList shownTitles(NodeEditorDialog *dialog)
    {
        const QAbstractItemModel *model = dependencyList(dialog)->model();
        QStringList titles;
        for (int row = 0; row < model->rowCount(); ++row)
            titles.append(model->index(row, 0).data(Qt::AccessibleTextRole).toString());
        // These are the accessible texts of the rows, while tick() matches the display text. For
        // these nodes both are the title.
        return titles;
    }

    // Picks `start` to `end` in the date-range picker opened from the date box (named by what
    // it shows).
    void pickDates(NodeEditorDialog *dialog, const QString &dateBox, QDate start, QDate end)
    {
        // The box is named by the range it shows, so after each pick the caller has to pass the
        // new text.
        click(control<QPushButton>(dialog, dateBox));
        auto *picker = top<DateRangePicker>();
        ASSERT_NE(picker, nullptr);
        // The start goes first because it sets the earliest date the end calendar allows.
        picker->startCalendar()->setSelectedDate(start);
        picker->endCalendar()->setSelectedDate(end);
        click(picker->confirmButton());
        // Confirming must close the picker alone and bring the editor back to the top.
        EXPECT_EQ(navigator().topDialog(), dialog);
    }

    // Where a created node is to be placed. An edited node keeps its own position.
    static constexpr QPointF kPosition{640, 410};
    FakeFileDialogs m_dialogs;
    // Filled by the `saved` signal of each dialog opened through open().
    QList<NodeModel> m_saved;
    QList<NodeModel> m_nodes;
    QPointer<NodeEditorDialog> m_open;
};

// Validation: messages appear under their fields only on submit, and a failure writes nothing.

struct ValidationCase {
    const char *name;
    const char *title;
    const char *content;
    const char *url;
    // The three flags are independent: a single submit reports every field that fails, not just
    // the first.
    bool titleError;
    bool contentError;
    bool urlError;
};

// Runs the rules for title, content and URL over one fresh dialog per case and checks messages,
// focus and that nothing was saved.
TEST_F(NodeEditorDialogTest, ValidationMessagesBlockTheSave)
{
    const ValidationCase cases[] = {
        {"empty title", "", "Body", "", true, false, false},
        {"blank title", "  \t ", "Body", "", true, false, false},
        {"blank content", "Title", " \n  ", "", false, true, false},
        {"everything missing", "", "", "", true, true, false},
        {"ftp address", "Title", "Body", "ftp://files.example.com/a", false, false, true},
        {"scheme alone", "Title", "Body", "https://", false, false, true},
        {"no scheme", "Title", "Body", "example.com", false, false, true},
        {"all three", " ", " ", "mailto:someone@example.com", true, true, true},
    };
    for (const ValidationCase &c : cases) {
        SCOPED_TRACE(c.name);
        m_saved.clear();
        // A new dialog for each case, so that no message from the previous submit can linger.
        NodeEditorDialog *dialog = open();
        fill(dialog, QString::fromUtf8(c.title), QString::fromUtf8(c.content),
             QString::fromUtf8(c.url));
        // Nothing is validated while typing.
        for (const QString &message : {kTitleRequired, kContentRequired, kBadUrl})
            EXPECT_FALSE(shows(dialog, message)) << message.toStdString();

        click(submitButton(dialog));
        EXPECT_TRUE(m_saved.isEmpty());
        // Fatal, because the checks below read the dialog's fields and need it to be open still.
        ASSERT_EQ(navigator().topDialog(), dialog);
        EXPECT_EQ(shows(dialog, kTitleRequired), c.titleError);
        EXPECT_EQ(shows(dialog, kContentRequired), c.contentError);
        EXPECT_EQ(shows(dialog, kBadUrl), c.urlError);
        // The keyboard goes to the first field with a message.
        QWidget *first = c.titleError     ? static_cast<QWidget *>(titleField(dialog))
                         : c.contentError ? static_cast<QWidget *>(contentField(dialog))
                                          : static_cast<QWidget *>(urlField(dialog));
        // The order is title, content, URL. With title and URL both wrong, for instance, the focus
        // has to be in the title field.
        EXPECT_EQ(dialog->focusWidget(), first);
        // The failed submit left the dialog open. It is closed here so the next case starts with
        // none.
        navigator().closeTopDialog();
    }
}

// A failed submit must not leave the form stuck: after the two wrong fields are corrected, the
// same dialog saves.
TEST_F(NodeEditorDialogTest, FixedFieldsPassOnTheNextSubmit)
{
    NodeEditorDialog *dialog = open();
    // The title is missing and the URL has nothing after its scheme, while the content is right
    // and stays untouched until the second submit.
    fill(dialog, QString(), QStringLiteral("Body"), QStringLiteral("https://"));
    click(submitButton(dialog));
    ASSERT_TRUE(shows(dialog, kTitleRequired));
    ASSERT_TRUE(shows(dialog, kBadUrl));

    titleField(dialog)->setText(QStringLiteral("Title"));
    urlField(dialog)->setText(QStringLiteral("https://example.com"));
    const NodeModel node = submitted(dialog);
    EXPECT_EQ(node.title(), QStringLiteral("Title"));
}

// Submit in create mode: the whole record from the form.

TEST_F(NodeEditorDialogTest, CreateBuildsTheWholeNode)
{
    // The project offers one tag, so there is a chip to pick further down.
    NodeEditorDialog *dialog = open(std::nullopt, {QStringLiteral("alpha")});
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Create Node"));
    EXPECT_EQ(submitButton(dialog)->text(), QStringLiteral("Create Node"));
    // Each text has spaces or line breaks around it. The saved values are expected without them,
    // the web address included.
    fill(dialog, QStringLiteral("  Plan the launch "), QStringLiteral("\n Write it down  "),
         QStringLiteral("  https://example.com/plan  "));
    goalField(dialog)->setText(QStringLiteral("  Ship it "));
    click(control<QPushButton>(dialog, QStringLiteral("alpha")));
    // The fake needs its answer before the picker's button is pressed, since the path is wanted
    // during that click.
    m_dialogs.answer = QStringLiteral("C:\\docs\\plan.pdf");
    click(addFileButton(dialog));
    click(top<FileOrFolderPicker>()->pickFileButton());

    // Two clock readings bracket the submit, so the id can be checked against a range without
    // knowing the exact millisecond.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const NodeModel node = submitted(dialog);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    bool numeric = false;
    // The id of a new node is the time of its creation in milliseconds, written as a decimal
    // number.
    const qint64 id = node.id().toLongLong(&numeric);
    EXPECT_TRUE(numeric);
    EXPECT_GE(id, before);
    EXPECT_LE(id, after);
    // Millisecond times have 13 digits from 1,000,000,000,000, reached in September 2001, until
    // the year 2286.
    EXPECT_EQ(node.id().size(), 13);
    EXPECT_EQ(node.title(), QStringLiteral("Plan the launch"));
    EXPECT_EQ(node.body(), QStringLiteral("Write it down"));
    EXPECT_EQ(node.goal(), std::optional<QString>(QStringLiteral("Ship it")));
    EXPECT_EQ(node.position(), kPosition);
    // The colour a new node gets when no swatch was picked.
    EXPECT_EQ(node.color(), 0xFF673AB7u);
    EXPECT_EQ(node.tags(), QList<QString>{QStringLiteral("alpha")});
    // The web address leads the links and the files follow, which is also how the edit form finds
    // the address again.
    EXPECT_EQ(node.links(), (QList<QString>{QStringLiteral("https://example.com/plan"),
                                            QStringLiteral("C:\\docs\\plan.pdf")}));
    EXPECT_TRUE(node.dependencies().isEmpty());
    EXPECT_FALSE(node.completed());
    EXPECT_FALSE(node.startDate().has_value());
    // The single-value fields stay unset: dependencies live in a list, and the web address has
    // gone into the links.
    EXPECT_FALSE(node.dependsOn().has_value());
    EXPECT_FALSE(node.url().has_value());
}

// Optional fields holding only spaces are treated as empty: no goal, no link, and no message about
// a bad URL.
TEST_F(NodeEditorDialogTest, BlankGoalAndSpacesOnlyUrlAreLeftOut)
{
    NodeEditorDialog *dialog = open();
    fill(dialog, QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("    "));
    goalField(dialog)->setText(QStringLiteral("   "));
    const NodeModel node = submitted(dialog);
    EXPECT_FALSE(node.goal().has_value());
    EXPECT_TRUE(node.links().isEmpty());
}

// The form is valid in both rounds, so it is the way of leaving it, not validation, that keeps the
// node from being saved.
TEST_F(NodeEditorDialogTest, CancelAndClickOutsideWriteNothing)
{
    NodeEditorDialog *dialog = open();
    fill(dialog, QStringLiteral("T"), QStringLiteral("B"));
    click(control<QPushButton>(dialog, QStringLiteral("Cancel")));
    EXPECT_FALSE(navigator().isDialogOpen());

    dialog = open();
    fill(dialog, QStringLiteral("T"), QStringLiteral("B"));
    // This dialog is a direct child of its barrier, so one step up finds the area that takes
    // clicks beside it.
    auto *barrier = qobject_cast<ModalBarrier *>(dialog->parentWidget());
    ASSERT_NE(barrier, nullptr);
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(navigator().isDialogOpen());
    // Checked once at the end, which covers both rounds because the list is never cleared here.
    EXPECT_TRUE(m_saved.isEmpty());
}

// Edit mode: what is loaded, and what survives a save.

struct UrlFieldCase {
    const char *name;
    QList<QString> links;
    // What the URL field shows after loading; empty when the first link does not pass as a web
    // address.
    QString url;
    QList<QString> fileLinks;
    // The links after a save without any change. This may differ from `links` where an address was
    // repeated.
    QList<QString> saved;
};

// Loading splits the stored links between the URL field and the file rows, and saving joins them
// again. Each case goes through both steps.
TEST_F(NodeEditorDialogTest, UrlFieldTakesAValidFirstLinkOnly)
{
    const QString web = QStringLiteral("https://example.com");
    const QString folder = QStringLiteral("C:\\Users\\me\\notes");
    const QString file = QStringLiteral("C:\\Users\\me\\plan.pdf");
    const QString ftp = QStringLiteral("ftp://example.com/a.zip");
    // Only the first link can go into the URL field, and only if it passes the same rule as a
    // typed address. In {folder, web} the address therefore stays a file row. In {web, file, web}
    // the field takes the address, its repetition gets no row, and the save holds {web, file}.
    const UrlFieldCase cases[] = {
        {"no links", {}, {}, {}, {}},
        {"folder then web address", {folder, web}, {}, {folder, web}, {folder, web}},
        {"web, file, same web again", {web, file, web}, web, {file}, {web, file}},
        {"web address alone", {web}, web, {}, {web}},
        {"ftp first", {ftp, file}, {}, {ftp, file}, {ftp, file}},
        {"bare scheme first",
         {QStringLiteral("https://"), web},
         {},
         {QStringLiteral("https://"), web},
         {QStringLiteral("https://"), web}},
    };
    for (const UrlFieldCase &c : cases) {
        SCOPED_TRACE(c.name);
        m_saved.clear();
        NodeModel node = makeNode(QStringLiteral("n1"), QStringLiteral("Node"));
        node.setLinks(c.links);
        // The node itself is put into the project as well, as it would be when a user edits it.
        setNodes({node});
        NodeEditorDialog *dialog = open(node);
        EXPECT_EQ(urlField(dialog)->text(), c.url);
        EXPECT_EQ(fileLinks(dialog), c.fileLinks);
        EXPECT_EQ(fileLinkRows(dialog).size(), c.fileLinks.size());
        // A stored first entry that fails the rule stays a file link, and so saves again.
        EXPECT_EQ(submitted(dialog).links(), c.saved);
    }
}

// Editing may change only what the form has controls for. The title is altered here, and id,
// position and completion must come through.
TEST_F(NodeEditorDialogTest, EditLoadsTheNodeAndKeepsIdPositionAndCompletion)
{
    NodeModel node = makeNode(QStringLiteral("n1"), QStringLiteral("Design"),
                              QStringLiteral("Sketch the screens"));
    node.setGoal(QStringLiteral("A clear plan"));
    node.setCompleted(true);
    node.setPosition({1200, 900});
    // An old single dependency, set so that the end of the test can show that a save clears it.
    node.setDependsOn(QStringLiteral("old"));
    setNodes({node});

    NodeEditorDialog *dialog = open(node);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Edit Node"));
    EXPECT_EQ(submitButton(dialog)->text(), QStringLiteral("Update Node"));
    EXPECT_EQ(titleField(dialog)->text(), QStringLiteral("Design"));
    EXPECT_EQ(contentField(dialog)->toPlainText(), QStringLiteral("Sketch the screens"));
    EXPECT_EQ(goalField(dialog)->text(), QStringLiteral("A clear plan"));
    // The switch belongs to create mode. Here the dependency list is open from the start.
    EXPECT_EQ(connectionSwitch(dialog), nullptr);
    EXPECT_TRUE(dependencyList(dialog)->isVisible());

    titleField(dialog)->setText(QStringLiteral("Design v2"));
    const NodeModel saved = submitted(dialog);
    EXPECT_EQ(saved.id(), QStringLiteral("n1"));
    // Differs from both the helper's default position and the one for new nodes, so neither can be
    // mistaken for it.
    EXPECT_EQ(saved.position(), QPointF(1200, 900));
    EXPECT_EQ(saved.title(), QStringLiteral("Design v2"));
    // The form has no control for it: an edit must not undo the user's "done".
    EXPECT_TRUE(saved.completed());
    EXPECT_FALSE(saved.dependsOn().has_value());
}

// Follows a node's stored dependencies from loading to saving, with one id that matches no node.
TEST_F(NodeEditorDialogTest, EditResolvesDependenciesAndDropsMissingOnes)
{
    const NodeModel a = makeNode(QStringLiteral("a"), QStringLiteral("Alpha"));
    const NodeModel b = makeNode(QStringLiteral("b"), QStringLiteral("Beta"));
    const NodeModel c = makeNode(QStringLiteral("c"), QStringLiteral("Gamma"));
    NodeModel edited = makeNode(QStringLiteral("e"), QStringLiteral("Edited"));
    // Stored in an order that differs from the list of nodes, so the result shows which of the two
    // is kept.
    edited.setDependencies({QStringLiteral("c"), QStringLiteral("gone"), QStringLiteral("a")});
    // The edited node lies among the others, not at an end, which makes its absence from the
    // candidates visible.
    setNodes({a, b, edited, c});

    NodeEditorDialog *dialog = open(edited);
    // The edited node is no candidate of its own.
    EXPECT_EQ(shownTitles(dialog), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"),
                                                QStringLiteral("Gamma")}));
    // Row order again: Alpha comes before Gamma although "c" was stored before "a".
    EXPECT_EQ(checkedTitles(dialog),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma")}));

    // The stored order comes first, then what is ticked now.
    tick(dialog, QStringLiteral("Beta"));
    // From the stored c, gone, a the missing id falls out and leaves c, a. Beta was ticked last
    // and comes at the end.
    EXPECT_EQ(submitted(dialog).dependencies(),
              (QList<QString>{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
}

// A stored dependency starts out ticked, so a single toggle takes it away, and the save must not
// bring it back.
TEST_F(NodeEditorDialogTest, UntickingInEditModeRemovesTheDependency)
{
    const NodeModel a = makeNode(QStringLiteral("a"), QStringLiteral("Alpha"));
    NodeModel edited = makeNode(QStringLiteral("e"), QStringLiteral("Edited"));
    edited.setDependencies({QStringLiteral("a")});
    setNodes({a, edited});
    NodeEditorDialog *dialog = open(edited);
    tick(dialog, QStringLiteral("Alpha"));
    EXPECT_TRUE(submitted(dialog).dependencies().isEmpty());
}

// Create mode: the initial-connection switch decides whether ticked nodes count.

TEST_F(NodeEditorDialogTest, SwitchShowsDependenciesAndTurningItOffDropsThem)
{
    // No node is passed to open() below, so both nodes remain candidates.
    setNodes({makeNode(QStringLiteral("a"), QStringLiteral("Alpha")),
              makeNode(QStringLiteral("b"), QStringLiteral("Beta"))});
    // Two rounds that differ in one click, so a different result can come only from the switch.
    for (const bool keepOn : {true, false}) {
        SCOPED_TRACE(keepOn ? "switch kept on" : "switch turned off");
        // submitted() expects exactly one saved node, so the one from the first round has to go.
        m_saved.clear();
        NodeEditorDialog *dialog = open();
        ASSERT_NE(connectionSwitch(dialog), nullptr);
        EXPECT_FALSE(connectionSwitch(dialog)->isChecked());
        EXPECT_FALSE(dependencyList(dialog)->isVisible());

        click(connectionSwitch(dialog));
        EXPECT_TRUE(dependencyList(dialog)->isVisible());
        // Beta is ticked before Alpha, against the row order, to show that the order of ticking is
        // what gets saved.
        tick(dialog, QStringLiteral("Beta"));
        tick(dialog, QStringLiteral("Alpha"));
        if (!keepOn) {
            // The ticks are not undone first. Turning the switch off has to be enough to leave
            // them out.
            click(connectionSwitch(dialog));
            EXPECT_FALSE(dependencyList(dialog)->isVisible());
        }
        fill(dialog, QStringLiteral("T"), QStringLiteral("B"));
        const QList<QString> expected =
            keepOn ? QList<QString>{QStringLiteral("b"), QStringLiteral("a")} : QList<QString>{};
        EXPECT_EQ(submitted(dialog).dependencies(), expected);
    }
}

// Nodes can change while the dialog is open, and a search that is already typed in has to work on
// the new texts.
TEST_F(NodeEditorDialogTest, CandidatesFollowTheNodesWhileOpen)
{
    const NodeModel a = makeNode(QStringLiteral("a"), QStringLiteral("Alpha"));
    setNodes({a});
    NodeEditorDialog *dialog = open();
    click(connectionSwitch(dialog));
    dependencySearchField(dialog)->setText(QStringLiteral("alp"));
    EXPECT_EQ(shownTitles(dialog), QStringList{QStringLiteral("Alpha")});

    // A renamed node and a new one: the search sees the new texts, not the ones lowered before.
    NodeModel renamed = a;
    renamed.setTitle(QStringLiteral("Omega"));
    // The body is changed too: the helper's "Alpha body" would still match the search for "alp"
    // and keep the row.
    renamed.setBody(QStringLiteral("last"));
    // The renamed node keeps its id "a", so this is a change to a known node, next to a wholly new
    // one.
    setNodes({renamed, makeNode(QStringLiteral("b"), QStringLiteral("Banana"))});
    // The search text "alp" is still in force and now matches neither title nor body of either
    // node.
    EXPECT_TRUE(shownTitles(dialog).isEmpty());
    dependencySearchField(dialog)->setText(QStringLiteral("OMEGA"));
    EXPECT_EQ(shownTitles(dialog), QStringList{QStringLiteral("Omega")});
    dependencySearchField(dialog)->setText(QStringLiteral("ban"));
    EXPECT_EQ(shownTitles(dialog), QStringList{QStringLiteral("Banana")});
}

// The dependency list: search over titles and bodies, selection kept out of view.

TEST(DependencyListModelTest, FiltersTitlesAndBodiesIgnoringCase)
{
    DependencyListModel model;
    // The last argument names a node to leave out, here "4", in the way the editor leaves out the
    // node being edited.
    model.setNodes(
        {makeNode(QStringLiteral("1"), QStringLiteral("Buy Milk"), QStringLiteral("dairy")),
         makeNode(QStringLiteral("2"), QStringLiteral("Call Bob"),
                  QStringLiteral("About the MILKshake machine")),
         makeNode(QStringLiteral("3"), QStringLiteral("Écrire"), QStringLiteral("Lettre")),
         makeNode(QStringLiteral("4"), QStringLiteral("Skip me"), QStringLiteral("x"))},
        QStringLiteral("4"));
    struct Case {
        const char *search;
        QStringList titles;
    };
    // "milk" also finds the second node, through "MILKshake" in its body. "écr" matches "Écrire",
    // so letters beyond ASCII are compared without regard to case too. "skip" finds nothing
    // because the one node with that title is left out of the list.
    const Case cases[] = {
        {"", {QStringLiteral("Buy Milk"), QStringLiteral("Call Bob"), QStringLiteral("Écrire")}},
        {"milk", {QStringLiteral("Buy Milk"), QStringLiteral("Call Bob")}},
        {"MiLk", {QStringLiteral("Buy Milk"), QStringLiteral("Call Bob")}},
        {"bob", {QStringLiteral("Call Bob")}},
        {"DAIRY", {QStringLiteral("Buy Milk")}},
        {"écr", {QStringLiteral("Écrire")}},
        {"skip", {}},
        {"nothing like it", {}},
    };
    for (const Case &c : cases) {
        // fromUtf8 is needed here because the search texts include an accented letter.
        model.setFilterText(QString::fromUtf8(c.search));
        QStringList titles;
        for (int row = 0; row < model.rowCount(); ++row)
            titles.append(model.index(row).data().toString());
        EXPECT_EQ(titles, c.titles) << c.search;
    }
}

// Ticks belong to nodes and not to rows. They must hold while the filter changes which rows exist.
TEST(DependencyListModelTest, SelectionSurvivesFilteringInTickOrder)
{
    DependencyListModel model;
    const NodeModel milk = makeNode(QStringLiteral("1"), QStringLiteral("Milk"));
    const NodeModel bread = makeNode(QStringLiteral("2"), QStringLiteral("Bread"));
    model.setNodes({milk, bread});
    model.setData(model.index(1), Qt::Checked, Qt::CheckStateRole);
    // Hides the ticked Bread row. Row 0 stays Milk, now the only row.
    model.setFilterText(QStringLiteral("milk"));
    ASSERT_EQ(model.rowCount(), 1);
    model.setData(model.index(0), Qt::Checked, Qt::CheckStateRole);
    // Bread was ticked first, so its id "2" comes first, and it counts although its row is
    // filtered out at this moment.
    EXPECT_EQ(idsOf(model.selectedNodes()),
              (QStringList{QStringLiteral("2"), QStringLiteral("1")}));

    // An empty filter brings both rows back, each still with its tick.
    model.setFilterText(QString());
    EXPECT_EQ(model.index(0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    EXPECT_EQ(model.index(1).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    // Ticking a ticked row again changes nothing; unticking removes it.
    model.setData(model.index(1), Qt::Checked, Qt::CheckStateRole);
    // Takes Milk out again and leaves "2" just once, although Bread had been ticked twice.
    model.setData(model.index(0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(idsOf(model.selectedNodes()), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(model.flags(model.index(0)).testFlag(Qt::ItemIsUserCheckable));
}

// The date range box.

TEST_F(NodeEditorDialogTest, DateRangeShowsDatesDurationAndClears)
{
    // A range to pick, with the two texts the box must then show.
    struct Case {
        QDate start;
        QDate end;
        const char *text;
        const char *duration;
    };
    // Both end days count: 5 to 9 June is 5 days and a single day is 1. Since 1 to 30 June covers
    // 30 days it reads as 1 month, and one day more gives "1 mo, 1 d". The last range spans 373
    // days and is still shown as 1 year.
    const Case cases[] = {
        {{2025, 3, 5}, {2025, 3, 5}, "Mar 5, 2025 - Mar 5, 2025", "Duration: 1 day"},
        {{2025, 6, 5}, {2025, 6, 9}, "Jun 5, 2025 - Jun 9, 2025", "Duration: 5 days"},
        {{2025, 6, 1}, {2025, 6, 30}, "Jun 1, 2025 - Jun 30, 2025", "Duration: 1 month"},
        {{2025, 6, 1}, {2025, 7, 1}, "Jun 1, 2025 - Jul 1, 2025", "Duration: 1 mo, 1 d"},
        // The widest dates there are.
        {{2026, 12, 17}, {2027, 12, 24}, "Dec 17, 2026 - Dec 24, 2027", "Duration: 1 year"},
    };
    const QString noRange = QStringLiteral("Select Date Range");
    // The box is a button named by what it shows; its duration line is a label of its own.
    const auto durationShown = [](NodeEditorDialog *dialog) {
        QStringList shown;
        for (const AccessibleElement &element : accessibleElements(dialog)) {
            const auto *label = qobject_cast<QLabel *>(element.object);
            // Hidden labels are left out, so an empty list means that no duration is on view,
            // whether or not a label exists.
            if (label && label->isVisible() && element.name.startsWith(QStringLiteral("Duration")))
                shown.append(element.name);
        }
        return shown;
    };
    NodeEditorDialog *dialog = open();
    ASSERT_NE(control<QPushButton>(dialog, noRange), nullptr);
    // The same text is found twice under different types: as the name of the button and as a
    // visible label within it.
    EXPECT_TRUE(control<QLabel>(dialog, noRange)->isVisible());
    EXPECT_TRUE(durationShown(dialog).isEmpty());
    EXPECT_TRUE(clearDatesButton(dialog)->isHidden());
    // Keeps the box's current name, since the next pick can find the box only by the text the last
    // one left there.
    QString shown = noRange;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        pickDates(dialog, shown, c.start, c.end);
        shown = QString::fromUtf8(c.text);
        ASSERT_NE(control<QPushButton>(dialog, shown), nullptr);
        QLabel *dates = control<QLabel>(dialog, shown);
        EXPECT_TRUE(dates->isVisible());
        // Laid out once the event loop has run: the whole text fits, none of it cut off.
        QCoreApplication::processEvents();
        // Compares the label's width with the width its own font needs for the text, so a range
        // that is cut off fails.
        EXPECT_GE(dates->width(), dates->fontMetrics().horizontalAdvance(shown));
        // Exactly one duration line, replaced by each pick and not added to.
        EXPECT_EQ(durationShown(dialog), QStringList{QString::fromUtf8(c.duration)});
        EXPECT_TRUE(clearDatesButton(dialog)->isVisible());
    }

    click(clearDatesButton(dialog));
    // After clearing, the box is found under its first name again, and the node saved below has
    // neither date.
    ASSERT_NE(control<QPushButton>(dialog, noRange), nullptr);
    EXPECT_TRUE(durationShown(dialog).isEmpty());
    EXPECT_TRUE(clearDatesButton(dialog)->isHidden());
    fill(dialog, QStringLiteral("T"), QStringLiteral("B"));
    const NodeModel node = submitted(dialog);
    EXPECT_FALSE(node.startDate().has_value());
    EXPECT_FALSE(node.endDate().has_value());
}

// Covers what the picker starts with, that Cancel keeps the previous choice, and that a confirmed
// range reaches the saved node.
TEST_F(NodeEditorDialogTest, DatePickerStartsAtTheRangeOrTheNextTwoWeeksAndCancelKeeps)
{
    const QString noRange = QStringLiteral("Select Date Range");
    NodeEditorDialog *dialog = open();
    click(control<QPushButton>(dialog, noRange));
    auto *picker = top<DateRangePicker>();
    ASSERT_NE(picker, nullptr);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(picker->startCalendar()->selectedDate(), today);
    // Without a range the picker proposes today and the day 14 days later: opened on 1 June it
    // would show 1 to 15 June.
    EXPECT_EQ(picker->endCalendar()->selectedDate(), today.addDays(14));
    EXPECT_EQ(picker->startCalendar()->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(picker->endCalendar()->maximumDate(), QDate(2100, 1, 1));
    // Changes a date before cancelling, so there is something that could wrongly be carried over.
    picker->startCalendar()->setSelectedDate({2030, 1, 1});
    click(picker->cancelButton());
    EXPECT_EQ(navigator().topDialog(), dialog);
    EXPECT_NE(findAccessible<QPushButton>(dialog, noRange), nullptr) << "no range was picked";

    pickDates(dialog, noRange, {2025, 6, 5}, {2025, 6, 9});
    click(control<QPushButton>(dialog, QStringLiteral("Jun 5, 2025 - Jun 9, 2025")));
    picker = top<DateRangePicker>();
    ASSERT_NE(picker, nullptr);
    // With a range in place, the picker opens on that range and no longer on today's proposal.
    EXPECT_EQ(picker->startCalendar()->selectedDate(), QDate(2025, 6, 5));
    EXPECT_EQ(picker->endCalendar()->selectedDate(), QDate(2025, 6, 9));
    // The end never lies before the start.
    picker->startCalendar()->setSelectedDate({2025, 6, 20});
    // Moving the start to 20 June passes the old end of 9 June, so the end calendar's lower limit
    // has to move along.
    EXPECT_EQ(picker->endCalendar()->minimumDate(), QDate(2025, 6, 20));
    // Cancelled, so the saved node below still has 5 to 9 June and not the moved start.
    click(picker->cancelButton());

    fill(dialog, QStringLiteral("T"), QStringLiteral("B"));
    const NodeModel node = submitted(dialog);
    ASSERT_TRUE(node.startDate() && node.endDate());
    // Compared as local dates, because an instant such as local midnight can fall on the
    // neighbouring day in UTC.
    EXPECT_EQ(node.startDate()->toQDateTime().toLocalTime().date(), QDate(2025, 6, 5));
    EXPECT_EQ(node.endDate()->toQDateTime().toLocalTime().date(), QDate(2025, 6, 9));
    EXPECT_EQ(node.formattedDuration(), std::optional<QString>(QStringLiteral("5 days")));
}

// Colours and tags.

TEST_F(NodeEditorDialogTest, SwatchRingFollowsTheSelectedColour)
{
    // Names of the swatches drawn as selected. A list and not a single name, so two rings at once
    // would be noticed.
    const auto ringed = [](NodeEditorDialog *dialog) {
        QStringList names;
        for (ColorSwatch *swatch : swatches(dialog)) {
            if (swatch->isChecked())
                names.append(swatch->accessibleName());
        }
        return names;
    };
    NodeEditorDialog *dialog = open();
    // Eight colours are offered. A new node starts with a colour that is not one of them, hence no
    // ring and no extra swatch.
    ASSERT_EQ(swatches(dialog).size(), 8);
    EXPECT_EQ(swatches(dialog).at(0)->toolTip(), QStringLiteral("Deep Purple Accent"));
    EXPECT_EQ(swatches(dialog).at(0)->size(), QSize(24, 24));
    EXPECT_TRUE(ringed(dialog).isEmpty());
    fill(dialog, QStringLiteral("T"), QStringLiteral("B"));
    EXPECT_EQ(submitted(dialog).color(), 0xFF673AB7u);

    m_saved.clear();
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("Teal node"));
    // One of the offered colours, so the number of swatches stays the same and its ring shows at
    // once.
    node.setColor(0xFF009688);
    setNodes({node});
    dialog = open(node);
    EXPECT_EQ(ringed(dialog), QStringList{QStringLiteral("Teal")});
    // Index 4 is Pink in the row of eight, which the saved value 0xFFE91E63 confirms at the end of
    // this part.
    click(swatches(dialog).at(4));
    EXPECT_EQ(ringed(dialog), QStringList{QStringLiteral("Pink")});
    // A second tap keeps the colour picked.
    click(swatches(dialog).at(4));
    EXPECT_EQ(ringed(dialog), QStringList{QStringLiteral("Pink")});
    EXPECT_EQ(submitted(dialog).color(), 0xFFE91E63u);

    // A colour no swatch offers (a new node's default) shows first, ringed, while editing.
    m_saved.clear();
    node.setColor(0xFF673AB7);
    setNodes({node});
    dialog = open(node);
    // The node's own colour is put in front of the eight, so that it can be picked again after
    // trying another.
    ASSERT_EQ(swatches(dialog).size(), 9);
    EXPECT_EQ(ringed(dialog), QStringList{QStringLiteral("Current Colour")});
    EXPECT_EQ(swatches(dialog).at(0)->color().rgba(), 0xFF673AB7u);
    // With the extra swatch in front, the others move up by one: Deep Purple Accent was at index 0
    // and is at 1 now.
    click(swatches(dialog).at(1));
    EXPECT_EQ(ringed(dialog), QStringList{QStringLiteral("Deep Purple Accent")});
    click(swatches(dialog).at(0));
    EXPECT_EQ(submitted(dialog).color(), 0xFF673AB7u);
}

// Uses real mouse clicks on the list, unlike tick(), to show that the title is as good a target as
// the check box.
TEST_F(NodeEditorDialogTest, AClickAnywhereOnADependencyRowTicksIt)
{
    setNodes({makeNode(QStringLiteral("a"), QStringLiteral("Alpha")),
              makeNode(QStringLiteral("b"), QStringLiteral("Beta"))});
    NodeEditorDialog *dialog = open();
    click(connectionSwitch(dialog));
    QListView *list = dependencyList(dialog);
    // The switch has just been clicked, and the row's rectangle is of use only once the list is on
    // screen.
    ASSERT_TRUE(waitFor([list] { return list->isVisible(); }));
    const QRect row = list->visualRect(list->model()->index(1, 0));
    // An empty rectangle would mean the row is not laid out, and the click would then land nowhere
    // useful.
    ASSERT_FALSE(row.isEmpty());
    // On the title, far from the box.
    const QPoint onTitle(row.left() + row.width() / 2, row.center().y());
    // An item view takes its mouse events on the viewport, and visualRect() is given in the
    // viewport's coordinates as well.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onTitle);
    EXPECT_EQ(checkedTitles(dialog), QStringList{QStringLiteral("Beta")});
    // The same point again takes the tick away.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onTitle);
    EXPECT_TRUE(checkedTitles(dialog).isEmpty());
}

TEST_F(NodeEditorDialogTest, TheTagsHeadingShowsOnlyWithTagsToOffer)
{
    NodeEditorDialog *dialog = open();
    // With no tags in the project there is nothing to choose, so a heading alone would be out of
    // place.
    EXPECT_EQ(findNamed<QLabel>(dialog, QStringLiteral("Tags")), nullptr);
    navigator().closeTopDialog();
    dialog = open(std::nullopt, {QStringLiteral("urgent")});
    EXPECT_NE(findNamed<QLabel>(dialog, QStringLiteral("Tags")), nullptr);
}

// The chips offer the project's tags only, but a tag the node already has must not get lost
// because it has no chip.
TEST_F(NodeEditorDialogTest, TagChipsToggleAndForeignTagsStay)
{
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("Tagged"));
    // "legacy" is not among the tags passed to open(), while "alpha" is and therefore starts out
    // checked.
    node.setTags({QStringLiteral("legacy"), QStringLiteral("alpha")});
    setNodes({node});
    NodeEditorDialog *dialog =
        open(node, {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
    const auto chip = [dialog](const char *tag) {
        return control<QPushButton>(dialog, QString::fromUtf8(tag));
    };
    // Makes sure the three chips exist before the lines below use them.
    ASSERT_TRUE(chip("alpha") && chip("beta") && chip("gamma"));
    EXPECT_TRUE(chip("alpha")->isCheckable());
    EXPECT_TRUE(chip("alpha")->isChecked());
    EXPECT_FALSE(chip("beta")->isChecked());
    EXPECT_EQ(findAccessible<QPushButton>(dialog, QStringLiteral("legacy")), nullptr)
        << "only the project's tags are offered";

    click(chip("gamma"));
    click(chip("alpha"));
    // From legacy, alpha the second is unchecked and gamma is added at the end. "legacy" stays in
    // first place untouched.
    EXPECT_EQ(submitted(dialog).tags(),
              (QList<QString>{QStringLiteral("legacy"), QStringLiteral("gamma")}));
}

// File links.

TEST_F(NodeEditorDialogTest, FileLinkRowsShowFolderOrFileAndRemoveTheFirstEqual)
{
    struct Case {
        QString entry;
        bool folder;
        QString name;
    };
    const Case cases[] = {
        {QStringLiteral("C:\\Users\\me\\notes"), true, QStringLiteral("notes")},
        {QStringLiteral("C:\\Users\\me\\plan.pdf"), false, QStringLiteral("plan.pdf")},
        {QStringLiteral("/home/me/report.v2/"), true, QStringLiteral("/home/me/report.v2/")},
        {QStringLiteral("D:\\archive.old\\"), true, QString()},
        {QStringLiteral("/home/me/plan.pdf"), false, QStringLiteral("/home/me/plan.pdf")},
        {QStringLiteral("C:\\Users\\me\\plan.pdf"), false, QStringLiteral("plan.pdf")},
    };
    QList<QString> links;
    for (const Case &c : cases)
        links.append(c.entry);
    NodeModel node = makeNode(QStringLiteral("n"), QStringLiteral("Files"));
    node.setLinks(links);
    setNodes({node});
    NodeEditorDialog *dialog = open(node);
    const QList<FileLinkRow *> rows = fileLinkRows(dialog);
    // The two arrays are walked with one index, so a wrong number of rows has to end the test
    // here.
    ASSERT_EQ(rows.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].entry.toStdString());
        EXPECT_EQ(rows.at(i)->isFolder(), cases[i].folder);
        EXPECT_EQ(
            rows.at(i)->iconLabel()->text(),
            Theme::glyph(cases[i].folder ? MaterialIcon::folder : MaterialIcon::insertDriveFile));
        EXPECT_EQ(rows.at(i)->nameLabel()->accessibleName(), cases[i].name);
        EXPECT_EQ(rows.at(i)->removeButton()->accessibleName(), QStringLiteral("Remove"));
    }

    // The last row repeats the second: removing it takes the first equal entry. (The row may
    // lie below the scrolled view, so the button is pressed directly.)
    rows.last()->removeButton()->click();
    // The expected list loses index 1 and not index 5. The plan.pdf that remains is the one at the
    // end, behind the entries with slashes.
    links.removeAt(1);
    EXPECT_EQ(fileLinks(dialog), links);
    EXPECT_EQ(fileLinkRows(dialog).size(), links.size());
    EXPECT_EQ(submitted(dialog).links(), links);
}

// Follows a choice from the small picker to the platform dialog and back into the list of links.
TEST_F(NodeEditorDialogTest, PickerAsksThePlatformDialogsAndAppendsThePath)
{
    struct Case {
        const char *name;
        bool folder;
        // No value stands for a platform dialog that the user cancelled.
        std::optional<QString> answer;
        const char *kind;
    };
    const Case cases[] = {
        {"file", false, QStringLiteral("/home/me/plan.pdf"), "any"},
        {"folder", true, QStringLiteral("/home/me/notes"), "folder"},
        {"cancelled file", false, std::nullopt, "any"},
        {"cancelled folder", true, std::nullopt, "folder"},
    };
    // One dialog serves all cases, so the links add up and a cancelled request must leave the
    // earlier ones alone.
    NodeEditorDialog *dialog = open();
    QList<QString> expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fake goes on recording. It is cleared so that each case sees its own request alone.
        m_dialogs.requests.clear();
        m_dialogs.answer = c.answer;
        click(addFileButton(dialog));
        auto *picker = top<FileOrFolderPicker>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("Link a File / Folder"));
        click(c.folder ? picker->pickFolderButton() : picker->pickFileButton());
        EXPECT_EQ(m_dialogs.kinds(), QStringList{QString::fromUtf8(c.kind)});
        // The small picker closes after the platform dialog answers, also when that answer is a
        // cancellation.
        EXPECT_EQ(navigator().topDialog(), dialog);
        if (c.answer)
            expected.append(*c.answer);
        EXPECT_EQ(fileLinks(dialog), expected);
    }
    // No check for duplicates.
    m_dialogs.answer = QStringLiteral("/home/me/plan.pdf");
    click(addFileButton(dialog));
    click(top<FileOrFolderPicker>()->pickFileButton());
    // The path was added by the first case already, so the list now holds it twice, with the
    // folder in between.
    expected.append(QStringLiteral("/home/me/plan.pdf"));
    EXPECT_EQ(fileLinks(dialog), expected);

    m_dialogs.requests.clear();
    click(addFileButton(dialog));
    click(top<FileOrFolderPicker>()->cancelButton());
    // Cancelling the small picker must end the matter before any platform dialog is asked for.
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
    EXPECT_EQ(navigator().topDialog(), dialog);
    EXPECT_EQ(fileLinks(dialog), expected);
}

// Every control is named by its visible label (or its tooltip).

TEST_F(NodeEditorDialogTest, ControlsCarryTheirLabelsAsAccessibleNames)
{
    setNodes({makeNode(QStringLiteral("a"), QStringLiteral("Alpha"))});
    NodeEditorDialog *dialog = open();
    EXPECT_EQ(titleField(dialog)->accessibleName(), QStringLiteral("Node Title"));
    EXPECT_EQ(goalField(dialog)->accessibleName(), QStringLiteral("Goal (Optional)"));
    EXPECT_EQ(goalField(dialog)->placeholderText(),
              QStringLiteral("What is the purpose of this node?"));
    EXPECT_EQ(contentField(dialog)->accessibleName(), QStringLiteral("Content"));
    EXPECT_EQ(urlField(dialog)->accessibleName(), QStringLiteral("URL (Optional)"));
    EXPECT_TRUE(urlField(dialog)->placeholderText().startsWith(QStringLiteral("https://")));
    EXPECT_EQ(connectionSwitch(dialog)->accessibleName(),
              QStringLiteral("Create Initial Connection"));
    EXPECT_EQ(addFileButton(dialog)->text(), QStringLiteral("Add File or Folder"));
    EXPECT_NE(findAccessible<QPushButton>(dialog, QStringLiteral("Cancel")), nullptr);
    // The button is found by its accessible name, and its tooltip has to say the same.
    EXPECT_EQ(clearDatesButton(dialog)->accessibleName(), clearDatesButton(dialog)->toolTip());
    EXPECT_EQ(dependencySearchField(dialog)->placeholderText(),
              QStringLiteral("Search dependencies..."));
    EXPECT_EQ(dependencyList(dialog)->size(), QSize(250, 300));
    // The list is still hidden, but its model is filled already, so the row's text can be read
    // without turning the switch on.
    const QModelIndex row = dependencyList(dialog)->model()->index(0, 0);
    EXPECT_EQ(row.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Alpha"));
    for (ColorSwatch *swatch : swatches(dialog))
        EXPECT_EQ(swatch->accessibleName(), swatch->toolTip());
}

// Scrolled to its end in a window too low for the whole form, the last row stands whole and
// clear of the scroll area's bottom edge.
TEST_F(NodeEditorDialogTest, TheLastRowStandsClearOfTheBottomWhenScrolledToTheEnd)
{
    // Made low before the dialog opens, so that the form is laid out for this height from the
    // start.
    m_root->resize(1280, 600);
    NodeEditorDialog *dialog = open();
    // Lets the pending layout work run. Until then the scroll bar's range is not final.
    QCoreApplication::processEvents();
    auto *scroll = dialog->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    // Guards the test itself: if the whole form fitted, the end position would say nothing about
    // the space below the last row.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the form must scroll here";
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // With no tags and the switch off, the connection switch stands at the end of the form.
    const ToggleSwitch *last = connectionSwitch(dialog);
    ASSERT_TRUE(last);
    // Moves the switch into the viewport's coordinates, where 0 is the upper edge of the visible
    // part after scrolling.
    const QRect shown(last->mapTo(scroll->viewport(), QPoint()), last->size());
    EXPECT_GE(shown.top(), 0);
    // QRect::bottom() is the last pixel row inside the rectangle, top + height - 1. In a viewport
    // 400 high it may be 392 at most, which leaves rows 393 to 399 free below the switch.
    EXPECT_LE(shown.bottom() + 8, scroll->viewport()->height()) << shown.bottom();
}

} // namespace
