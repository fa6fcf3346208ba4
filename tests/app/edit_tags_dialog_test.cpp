/*
 * Opens the tag dialog on a bare navigator, works its controls as found by their accessible names,
 * and compares what comes out. Three results are watched: the lists sent by tagsUpdated, the value
 * stored under keys::availableTags, and the texts left in the fields. The open helper appends each
 * list it hears to m_published, and the tests mostly compare the last one, since one gesture can
 * publish several times. A table covers single gestures on a fresh dialog; the tests after it
 * cover removals from the middle and a list longer than its box.
 */
#include "dialogs/edit_tags_dialog.h"

#include "shell/navigator.h"
#include "store/key_value_store.h"
#include "store/store_keys.h"
#include "support/app/accessible_tree.h"
#include "support/app/app_test.h"

#include <QtCore/QJsonArray>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

using namespace nodara;
using namespace nodara::test;

namespace {

using Tags = QList<QString>;

// Asks the accessibility interface rather than the widget's own accessibleName property, so a name
// Qt derives, such as from a button's text, counts too. A widget without an interface gives an
// empty string.
QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

QStringList texts(const QList<QLineEdit *> &fields)
{
    QStringList result;
    for (const QLineEdit *field : fields)
        result.append(field->text());
    return result;
}

// The dialog's controls as a screen reader finds them: the rows' fields and delete buttons in
// order, the buttons by their names.
QList<QLineEdit *> tagFields(QWidget *dialog)
{
    // Searched afresh on each call, so rows added or removed since the last call are accounted
    // for. An index into an earlier result may no longer fit after a gesture.
    return shownAccessible<QLineEdit>(dialog, EditTagsDialog::fieldLabel);
}
QList<QToolButton *> deleteButtons(QWidget *dialog)
{
    return shownAccessible<QToolButton>(dialog, EditTagsDialog::deleteLabel);
}
QPushButton *button(QWidget *dialog, const char *name)
{
    // ASSERT macros need a function returning void, so a miss is recorded here with the button's
    // name and null goes back to the caller.
    QPushButton *found = findAccessible<QPushButton>(dialog, QString::fromUtf8(name));
    EXPECT_TRUE(found) << "no button " << name;
    return found;
}

class EditTagsDialogTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The dialog has to become the navigator's top dialog, so a navigator must be there before
        // a test calls open().
        bareNavigator();
    }

    EditTagsDialog *open(const Tags &tags)
    {
        EditTagsDialog *dialog = EditTagsDialog::open(tags, store());
        EXPECT_NE(dialog, nullptr);
        EXPECT_EQ(navigator().topDialog(), dialog);
        // Connected once the dialog is already open, so a list published during opening would not
        // reach m_published. The CancelUntouched case would still notice it, as it also expects
        // the store to be empty.
        if (dialog)
            QObject::connect(dialog, &EditTagsDialog::tagsUpdated, dialog,
                             [this](const Tags &published) { m_published.append(published); });
        return dialog;
    }

    // No value means that nothing was written under the key. An empty list is a value of its own,
    // which is what RemovingTheOnlyRow expects.
    std::optional<QJsonValue> stored() { return store().value(keys::availableTags); }

    // Kept in the fixture, not in the dialog, so the lists can still be read after the dialog has
    // closed.
    QList<Tags> m_published;
};

TEST_F(EditTagsDialogTest, ShowsOneNamedFieldAndDeleteButtonPerTag)
{
    EditTagsDialog *dialog = open({QStringLiteral("alpha"), QStringLiteral("beta")});
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Edit Tags"));
    // The list and its button keep a fixed box.
    EXPECT_EQ(button(dialog, "Add Tag")->parentWidget()->size(), QSize(250, 300));
    EXPECT_EQ(texts(tagFields(dialog)), (QStringList{QStringLiteral("alpha"),
                                                       QStringLiteral("beta")}));
    ASSERT_EQ(deleteButtons(dialog).size(), 2);
    for (QLineEdit *field : tagFields(dialog)) {
        EXPECT_EQ(accessibleName(field), QStringLiteral("Tag"));
        EXPECT_EQ(field->property("role").toString(), QStringLiteral("outlined"));
        EXPECT_TRUE(field->isVisible());
        EXPECT_TRUE(field->isEnabled());
    }
    for (QToolButton *remove : deleteButtons(dialog)) {
        EXPECT_EQ(remove->toolTip(), QStringLiteral("Delete tag"));
        EXPECT_EQ(accessibleName(remove), remove->toolTip());
        EXPECT_FALSE(remove->icon().isNull());
    }
    // Counts the visible captions, which are separate from the fields' accessible names: two tags
    // must give two labels reading "Tag".
    int tagLabels = 0;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        tagLabels += label->text() == QStringLiteral("Tag") ? 1 : 0;
    EXPECT_EQ(tagLabels, 2);
    EXPECT_EQ(accessibleName(button(dialog, "Add Tag")), QStringLiteral("Add Tag"));
    EXPECT_FALSE(button(dialog, "Add Tag")->icon().isNull());
    EXPECT_EQ(accessibleName(button(dialog, "Cancel")), QStringLiteral("Cancel"));
    EXPECT_EQ(accessibleName(button(dialog, "Save")), QStringLiteral("Save"));
    EXPECT_TRUE(navigator().isScreenInert());
}

// A gesture on a dialog opened with `input`, and what it must publish.
struct GestureCase {
    // Also becomes the suffix of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores only.
    const char *name;
    Tags input;
    std::function<void(EditTagsDialog *)> act;
    // The list published last, or nothing when nothing may be published.
    std::optional<Tags> published;
    // What the fields show afterwards.
    QStringList fields;
    // When true, the fields are not compared, so such cases leave that list empty.
    bool closed;
};

void PrintTo(const GestureCase &c, std::ostream *out)
{
    *out << c.name;
}

// Replaces the field's content by key events, as a user would. Several keys can publish several
// lists, so callers compare only the last one.
void typeInto(QLineEdit *field, const QString &text)
{
    // A row just added shows once the event loop has run.
    ASSERT_TRUE(waitFor([field] { return field->isVisible(); }));
    field->setFocus();
    field->selectAll();
    // Needed for an empty text: keyClicks then sends nothing, and without this key the old entry
    // would stay.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// Uses WithParamInterface because EditTagsDialogTest already brings in the test base class;
// TestWithParam would add a second one.
class EditTagsGestureTest : public EditTagsDialogTest,
                            public ::testing::WithParamInterface<GestureCase> {};

TEST_P(EditTagsGestureTest, PublishesTheNonEmptyEntriesToTheStoreAndTheOpener)
{
    const GestureCase c = GetParam();
    EditTagsDialog *dialog = open(c.input);
    c.act(dialog);

    if (c.published) {
        ASSERT_FALSE(m_published.isEmpty());
        EXPECT_EQ(m_published.constLast(), *c.published);
        // The store and the signal must carry the same list, so both are held against one expected
        // value.
        EXPECT_EQ(stored(), std::optional<QJsonValue>(QJsonArray::fromStringList(*c.published)));
    } else {
        EXPECT_TRUE(m_published.isEmpty());
        EXPECT_FALSE(stored().has_value()) << "nothing is written";
    }
    EXPECT_EQ(navigator().isDialogOpen(), !c.closed);
    // The dialog pointer is used only while the dialog is open; nothing here keeps it alive after
    // a close.
    if (!c.closed) {
        EXPECT_EQ(texts(tagFields(dialog)), c.fields);
    }
}

const Tags kAB{QStringLiteral("a"), QStringLiteral("b")};

// Values in a case run: input, gesture, last list published, fields afterwards, closed. Trimming
// belongs to editing, not to publishing: " a ", "" and "b" plus a new row publish " a " and "b",
// as only empty entries are dropped. In the last case the cursor stands after the three characters
// of " a ", so moving it to 0 is a real change, and the entry becomes "a" while the field keeps
// its spaces.
INSTANTIATE_TEST_SUITE_P(
    Gestures, EditTagsGestureTest,
    ::testing::Values(
        GestureCase{"CancelUntouched", kAB,
                    [](EditTagsDialog *d) { button(d, "Cancel")->click(); }, std::nullopt, {}, true},
        // The new row is empty: the list published is the one given.
        GestureCase{"AddThenCancel", kAB,
                    [](EditTagsDialog *d) {
                        button(d, "Add Tag")->click();
                        // Adding has already published a and b by now, and Cancel takes nothing
                        // back; it only closes the dialog.
                        button(d, "Cancel")->click();
                    },
                    kAB, {}, true},
        GestureCase{"AddLeavesAnEmptyRow", kAB,
                    [](EditTagsDialog *d) { button(d, "Add Tag")->click(); }, kAB,
                    {QStringLiteral("a"), QStringLiteral("b"), QString()}, false},
        GestureCase{"SpacesTrimmedButKeptInTheField", kAB,
                    [](EditTagsDialog *d) {
                        button(d, "Add Tag")->click();
                        typeInto(tagFields(d).constLast(), QStringLiteral("  urgent  "));
                    },
                    Tags{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("urgent")},
                    {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("  urgent  ")},
                    false},
        GestureCase{"RemovingTheOnlyRow", {QStringLiteral("solo")},
                    [](EditTagsDialog *d) { deleteButtons(d).constFirst()->click(); }, Tags{},
                    {}, false},
        GestureCase{"DuplicatesKept", kAB,
                    [](EditTagsDialog *d) {
                        button(d, "Add Tag")->click();
                        // The list is not a set: a, b and a second a stay three entries in row
                        // order.
                        typeInto(tagFields(d).constLast(), QStringLiteral("a"));
                    },
                    Tags{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")},
                    {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}, false},
        GestureCase{"ClearedEntryStaysARowButIsNotPublished", kAB,
                    [](EditTagsDialog *d) { typeInto(tagFields(d).constFirst(), QString()); },
                    Tags{QStringLiteral("b")}, {QString(), QStringLiteral("b")}, false},
        GestureCase{"SaveUntouchedPublishesOnceAndCloses", kAB,
                    [](EditTagsDialog *d) { button(d, "Save")->click(); }, kAB, {}, true},
        // Entries given by the opener are used as they are until edited.
        GestureCase{"GivenEntriesUntrimmedUntilEdited",
                    {QStringLiteral(" a "), QString(), QStringLiteral("b")},
                    [](EditTagsDialog *d) { button(d, "Add Tag")->click(); },
                    Tags{QStringLiteral(" a "), QStringLiteral("b")},
                    {QStringLiteral(" a "), QString(), QStringLiteral("b"), QString()}, false},
        // A move of the cursor alone counts as an edit.
        GestureCase{"CursorMoveTrimsAGivenEntry",
                    {QStringLiteral(" a "), QStringLiteral("b")},
                    [](EditTagsDialog *d) { tagFields(d).constFirst()->setCursorPosition(0); },
                    Tags{QStringLiteral("a"), QStringLiteral("b")},
                    {QStringLiteral(" a "), QStringLiteral("b")}, false}),
    [](const ::testing::TestParamInfo<GestureCase> &info) { return std::string(info.param.name); });

TEST_F(EditTagsDialogTest, RowsAndEntriesStayInStepAfterARemoval)
{
    EditTagsDialog *dialog =
        open({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Held by pointer to show that the removal keeps the other rows' widgets instead of building
    // them anew.
    QLineEdit *third = tagFields(dialog).at(2);
    QTest::mouseClick(deleteButtons(dialog).at(1), Qt::LeftButton);
    EXPECT_EQ(m_published.constLast(), (Tags{QStringLiteral("a"), QStringLiteral("c")}));
    // No wait stands between the click and these counts, so the removed row must drop out of the
    // search at once.
    ASSERT_EQ(tagFields(dialog).size(), 2);
    EXPECT_EQ(tagFields(dialog).at(1), third);
    EXPECT_EQ(deleteButtons(dialog).size(), 2);

    // The field that was third now edits the second entry.
    typeInto(third, QStringLiteral("cc"));
    EXPECT_EQ(m_published.constLast(), (Tags{QStringLiteral("a"), QStringLiteral("cc")}));
    EXPECT_EQ(texts(tagFields(dialog)), (QStringList{QStringLiteral("a"), QStringLiteral("cc")}));

    // Shifts the rows a second time: the field created at index 2 has moved to 1 and now to 0. A
    // row that remembered its first index would remove or edit the wrong entry.
    QTest::mouseClick(deleteButtons(dialog).at(0), Qt::LeftButton);
    EXPECT_EQ(m_published.constLast(), Tags{QStringLiteral("cc")});
    QTest::mouseClick(button(dialog, "Save"), Qt::LeftButton);
    EXPECT_FALSE(navigator().isDialogOpen());
    EXPECT_EQ(m_published.constLast(), Tags{QStringLiteral("cc")});
    EXPECT_EQ(stored(), std::optional<QJsonValue>(QJsonArray{QStringLiteral("cc")}));
}

// The added row is scrolled into view and has the keyboard, so the new tag is typed at once.
TEST_F(EditTagsDialogTest, AnAddedRowIsScrolledIntoViewAndTakesTheTyping)
{
    // In a box 300 high, thirteen rows would fit only at about 23 each, so the test counts on
    // taller rows to push the added one out of view.
    Tags many;
    for (int i = 0; i < 12; ++i)
        many.append(QStringLiteral("tag %1").arg(i));
    EditTagsDialog *dialog = open(many);
    QTest::mouseClick(button(dialog, "Add Tag"), Qt::LeftButton);
    QLineEdit *added = tagFields(dialog).constLast();
    // The visible region is clipped by the parents, so its bounds equal the field's rectangle only
    // when the whole field is in view. A row scrolled in halfway keeps the wait going.
    EXPECT_TRUE(waitFor([&] { return added->visibleRegion().boundingRect() == added->rect(); }));
    // Without an active window no widget has the keyboard focus, and focusWidget() below would
    // give null.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog->window()));
    // Types into whatever has the focus, not into the added field directly; otherwise the test
    // would pass even if the new row had not taken the focus.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("launch"));
    EXPECT_EQ(added->text(), QStringLiteral("launch"));
    EXPECT_EQ(m_published.constLast().constLast(), QStringLiteral("launch"));
}

} // namespace
