#pragma once

#include "shell/alert_dialog.h"

#include <functional>

namespace nodara {

// The small dialog "Link a File / Folder": "Pick File" and "Pick Folder" ask the platform's
// file dialogs and close it with the chosen path, or with nothing when the user cancelled
// there; "Cancel" closes it with nothing.
class FileOrFolderPicker : public AlertDialog {
    Q_OBJECT

public:
    explicit FileOrFolderPicker(QWidget *parent = nullptr);

    // Shows a picker over the current dialogs; `picked` runs when it closes with a path.
    static FileOrFolderPicker *open(std::function<void(const QString &path)> picked);

    QPushButton *pickFileButton() const { return m_pickFile; }
    QPushButton *pickFolderButton() const { return m_pickFolder; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    // Closes this picker, if it is still the top dialog, with `path` or nothing.
    void finish(const std::optional<QString> &path);

    QPushButton *m_pickFile = nullptr;
    QPushButton *m_pickFolder = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace nodara
