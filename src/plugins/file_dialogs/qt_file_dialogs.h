#pragma once

#include "platform/file_dialogs.h"

class QFileDialog;

namespace nodara {

// The file dialogs as Qt's own (non-native) dialogs, opened window-modal over the active window
// and answering through their signals, so the event loop keeps running while they are open.
class QtFileDialogs : public FileDialogs {
public:
    void chooseSaveLocation(const QString &title, const QString &startFolder,
                            const QList<FileType> &types, const QString &suggestedName,
                            PathCallback done) override;
    void chooseSaveLocationAndType(const QString &title, const QString &startFolder,
                                   const QList<FileType> &types, const QString &suggestedName,
                                   TypedPathCallback done) override;
    void chooseFileToOpen(const QString &title, const QString &startFolder,
                          const QList<FileType> &types, PathCallback done) override;
    void chooseAnyFile(const QString &title, const QString &startFolder,
                       PathCallback done) override;
    void chooseFolder(const QString &title, const QString &startFolder, PathCallback done) override;

    // "Nodara Project (*.nodx)": one name filter per file type.
    static QStringList nameFilters(const QList<FileType> &types);

private:
    static QFileDialog *newSaveDialog(const QString &title, const QString &startFolder,
                                      const QList<FileType> &types, const QString &suggestedName);
    // Shows `dialog`; when it finishes, answers `done` with the chosen path if the user
    // accepted and with nothing if the dialog was cancelled or closed.
    static void openDialog(QFileDialog *dialog, PathCallback done);
};

} // namespace nodara
