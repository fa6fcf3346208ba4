#pragma once

#include "shell/alert_dialog.h"

#include <QtCore/QList>
#include <QtCore/QString>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace nodara {

class KeyValueStore;

// Edits the list of tags a project offers its nodes, one text field per tag. Every change is
// published at once: the non-empty tags go to the key-value store under "availableTags" and out
// through tagsUpdated(). "Save" publishes once more and closes; "Cancel" only closes, so what
// was published stays.
class EditTagsDialog : public AlertDialog {
    Q_OBJECT

public:
    static constexpr int contentWidth = 250;
    static constexpr int contentHeight = 300;
    static inline const QString fieldLabel = QStringLiteral("Tag");
    static inline const QString deleteLabel = QStringLiteral("Delete tag");

    EditTagsDialog(const QList<QString> &tags, KeyValueStore &store, QWidget *parent = nullptr);

    // Shows the dialog through the navigator (a click outside closes it); nullptr without one.
    static EditTagsDialog *open(const QList<QString> &tags, KeyValueStore &store);

    // One entry per row, in order, empty texts included; edited entries are trimmed.
    const QList<QString> &entries() const { return m_entries; }
    // The non-empty entries: what a change publishes.
    QList<QString> publishedTags() const;
    // The list and the "Add Tag" button, contentWidth x contentHeight.
    QWidget *content() const { return m_content; }
    const QList<QLineEdit *> &tagFields() const { return m_fields; }
    QList<QToolButton *> deleteButtons() const;
    QPushButton *addTagButton() const { return m_addTag; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveButton() const { return m_save; }

    // "Add Tag": a new empty row at the end.
    void addTag();
    // The delete button of row `row`.
    void removeTag(int row);
    // "Save": publishes and closes.
    void save();

    QSize sizeHint() const override;

signals:
    // The non-empty tags, on every change.
    void tagsUpdated(const QList<QString> &tags);

private:
    QWidget *buildRow(const QString &text);
    void onTagEdited(QLineEdit *field);
    void publish();

    KeyValueStore &m_store;
    QList<QString> m_entries;
    // Row i shows entry i through field i.
    QList<QLineEdit *> m_fields;
    QList<QWidget *> m_rows;

    QWidget *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;
    QPushButton *m_addTag = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace nodara
