#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QToolButton;

namespace nodara {

// One file link in the node editor: a file or folder icon, the shown name (ellipsised when too
// long) and a small remove button.
class FileLinkRow : public QWidget {
    Q_OBJECT

public:
    FileLinkRow(const QString &entry, int width, QWidget *parent = nullptr);

    const QString &entry() const { return m_entry; }
    bool isFolder() const { return m_folder; }
    QLabel *iconLabel() const { return m_icon; }
    QLabel *nameLabel() const { return m_name; }
    QToolButton *removeButton() const { return m_remove; }

signals:
    void removeRequested(const QString &entry);

private:
    QString m_entry;
    bool m_folder = false;
    QLabel *m_icon = nullptr;
    QLabel *m_name = nullptr;
    QToolButton *m_remove = nullptr;
};

} // namespace nodara
