#pragma once

#include "shell/alert_dialog.h"

#include <QtCore/QList>
#include <QtCore/QString>

class QLineEdit;
class QScrollArea;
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

    QSize sizeHint() const override;

signals:
    // The non-empty tags, on every change.
    void tagsUpdated(const QList<QString> &tags);

private:
    // The non-empty entries: what a change publishes.
    QList<QString> publishedTags() const;
    // "Add Tag": a new empty row at the end.
    void addTag();
    // The delete button of row `row`.
    void removeTag(int row);
    // "Save": publishes and closes.
    void save();
    QWidget *buildRow(const QString &text);
    void onTagEdited(QLineEdit *field);
    void publish();

    KeyValueStore &m_store;
    // One entry per row, in order, empty texts included; edited entries are trimmed.
    QList<QString> m_entries;
    // Row i shows entry i through field i.
    QList<QLineEdit *> m_fields;
    QList<QWidget *> m_rows;

    // The list and the "Add Tag" button, contentWidth x contentHeight.
    QWidget *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;
};

} // namespace nodara
