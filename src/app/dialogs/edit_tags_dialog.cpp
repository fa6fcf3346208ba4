/*
 * Builds one text field with a delete button per tag and publishes the list as it is edited. Three
 * parallel lists carry the state: m_entries has the texts, m_fields the line edits and m_rows the
 * row widgets, and one index must mean the same tag in all three. Field signals reach
 * onTagEdited(), the buttons reach addTag() and removeTag(), and each of these updates the lists
 * before calling publish(), which writes the store and then emits the signal.
 */
#include "dialogs/edit_tags_dialog.h"

#include "render/theme.h"
#include "shell/glyph_icon.h"
#include "shell/navigator.h"
#include "shell/widget_style.h"
#include "store/key_value_store.h"
#include "store/store_keys.h"

#include <QtCore/QJsonArray>
#include <QtCore/QTimer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>

namespace nodara {

namespace {

constexpr int kRowSpacing = 8;
constexpr int kLabelPixelSize = 12;
constexpr int kFieldPixelSize = 14;
constexpr int kIconPixelSize = 20;
constexpr int kButtonGap = 12;

} // namespace

// m_entries is filled here in one go, so the loop over the tags only has to add widgets. The store
// is held by reference and must outlive the dialog.
EditTagsDialog::EditTagsDialog(const QList<QString> &tags, KeyValueStore &store, QWidget *parent)
    : AlertDialog(QStringLiteral("Edit Tags"), parent), m_store(store), m_entries(tags)
{
    m_content = new QWidget;
    m_content->setFixedSize(contentWidth, contentHeight);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kButtonGap);

    auto *list = new QWidget;
    m_rowLayout = new QVBoxLayout(list);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(kRowSpacing);
    // This stretch has to exist before the first buildRow(), which inserts at count() - 1: with
    // only the stretch present that is position 0.
    m_rowLayout->addStretch(1);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(list);
    column->addWidget(m_scroll, 1);
    // Entries taken over from the opener are shown as they are.
    for (const QString &tag : tags)
        buildRow(tag);

    auto *addButton = new QPushButton(glyphIcon(MaterialIcon::add, kIconPixelSize, Theme::white),
                                      QStringLiteral("Add Tag"));
    addButton->setProperty("role", QStringLiteral("raised"));
    addButton->setCursor(Qt::PointingHandCursor);
    connect(addButton, &QPushButton::clicked, this, &EditTagsDialog::addTag);
    column->addWidget(addButton, 0, Qt::AlignLeft);
    addBody(m_content);

    QPushButton *cancel = addAction(QStringLiteral("Cancel"));
    QPushButton *saveButton = addAction(QStringLiteral("Save"), QStringLiteral("filled"));
    connect(cancel, &QPushButton::clicked, this, [this] { Navigator::closeDialog(this); });
    connect(saveButton, &QPushButton::clicked, this, &EditTagsDialog::save);
}

EditTagsDialog *EditTagsDialog::open(const QList<QString> &tags, KeyValueStore &store)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return nullptr;
    auto *dialog = new EditTagsDialog(tags, store);
    navigator->showDialog(dialog);
    return dialog;
}

// Adds to m_fields and m_rows but not to m_entries; the caller must have put the matching entry at
// the end of that list already.
QWidget *EditTagsDialog::buildRow(const QString &text)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto *labelled = new QVBoxLayout;
    labelled->setSpacing(4);
    QLabel *label =
        WidgetStyle::label(fieldLabel, Theme::textFont(kLabelPixelSize, QFont::Medium), Theme::greyLight);
    // The text is set before any signal is connected, so building a row publishes nothing.
    auto *field = new QLineEdit(text);
    field->setProperty("role", QStringLiteral("outlined"));
    field->setFont(Theme::textFont(kFieldPixelSize));
    field->setAccessibleName(fieldLabel);
    label->setBuddy(field);
    labelled->addWidget(label);
    labelled->addWidget(field);
    layout->addLayout(labelled, 1);

    auto *remove = new QToolButton;
    remove->setProperty("role", QStringLiteral("icon"));
    remove->setIcon(glyphIcon(MaterialIcon::deleteBin, kIconPixelSize, Theme::greyLight));
    remove->setToolTip(deleteLabel);
    remove->setAccessibleName(deleteLabel);
    remove->setCursor(Qt::PointingHandCursor);
    layout->addWidget(remove, 0, Qt::AlignBottom);

    // A move of the cursor alone counts as an edit too.
    connect(field, &QLineEdit::textChanged, this, [this, field] { onTagEdited(field); });
    connect(field, &QLineEdit::cursorPositionChanged, this, [this, field] { onTagEdited(field); });
    connect(remove, &QToolButton::clicked, this, [this, row] {
        // The position is looked up at click time because removals shift it: after row 0 of three
        // goes, the former row 2 is row 1.
        if (const qsizetype index = m_rows.indexOf(row); index >= 0)
            removeTag(int(index));
    });

    // Rows go above the stretch that keeps them at the top.
    m_rowLayout->insertWidget(m_rowLayout->count() - 1, row);
    m_rows.append(row);
    m_fields.append(field);
    return row;
}

// Order and duplicates are kept; only empty entries drop out, so "a", "", "a" gives "a", "a".
QList<QString> EditTagsDialog::publishedTags() const
{
    QList<QString> tags;
    for (const QString &entry : m_entries) {
        if (!entry.isEmpty())
            tags.append(entry);
    }
    return tags;
}

void EditTagsDialog::addTag()
{
    // The entry comes first to match the row that buildRow() appends. Being empty, it stays out of
    // the published list until something is typed.
    m_entries.append(QString());
    QWidget *row = buildRow(QString());
    // The new tag is typed at once. The scroll area learns the list's new height once its layout
    // has run.
    m_fields.last()->setFocus(Qt::OtherFocusReason);
    // The row is the timer's context object, so a row deleted before the timer fires cancels the
    // scroll.
    QTimer::singleShot(0, row, [scroll = m_scroll, row] { scroll->ensureWidgetVisible(row); });
    publish();
}

void EditTagsDialog::removeTag(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // All three lists lose the same index before publish() runs, or later edits would land on the
    // wrong entry.
    m_entries.removeAt(row);
    m_fields.removeAt(row);
    QWidget *gone = m_rows.takeAt(row);
    gone->hide();
    // Its own delete button may be the one calling.
    gone->deleteLater();
    publish();
}

void EditTagsDialog::onTagEdited(QLineEdit *field)
{
    // A field whose row was removed lives on until its deferred deletion; it is no longer found
    // here and its signals are ignored.
    const qsizetype index = m_fields.indexOf(field);
    if (index < 0)
        return;
    // The field keeps the text as typed.
    m_entries[index] = field->text().trimmed();
    publish();
}

void EditTagsDialog::publish()
{
    const QList<QString> tags = publishedTags();
    m_store.setValue(keys::availableTags, QJsonArray::fromStringList(tags));
    emit tagsUpdated(tags);
}

void EditTagsDialog::save()
{
    publish();
    Navigator::closeDialog(this);
}

// The fixed content width is widened by the layout margins and the frame on both sides: with
// margins of 24 and a frame of 1, 250 becomes 250 + 48 + 2 = 300.
QSize EditTagsDialog::sizeHint() const
{
    const QMargins margins = layout()->contentsMargins();
    return sizeHintFor(contentWidth + margins.left() + margins.right() + 2 * frameWidth());
}

} // namespace nodara
