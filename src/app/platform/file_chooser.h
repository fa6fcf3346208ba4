#pragma once

#include "platform/file_dialogs.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace nodara {

// The screens' way to the registered file dialogs: each dialog starts in the folder of the last
// choice (kept under "lastFolder"), or in the documents folder before there is one, and a
// choice becomes the next start. Each call returns false, and never answers, when no file
// dialogs are registered.
class FileChooser {
public:
    using PathCallback = FileDialogs::PathCallback;

    static bool chooseSaveLocation(const QString &title, const QList<FileDialogs::FileType> &types,
                                   const QString &suggestedName, PathCallback done);
    static bool chooseSaveLocationAndType(const QString &title,
                                          const QList<FileDialogs::FileType> &types,
                                          const QString &suggestedName,
                                          FileDialogs::TypedPathCallback done);
    static bool chooseFileToOpen(const QString &title, const QList<FileDialogs::FileType> &types,
                                 PathCallback done);
    static bool chooseAnyFile(const QString &title, PathCallback done);
    static bool chooseFolder(const QString &title, PathCallback done);

    // The stored folder while it still exists, else the documents folder, else the home folder.
    static QString startFolder();

private:
    // Keeps the folder of a chosen file, or a chosen folder itself, then answers `done`.
    static PathCallback remembering(PathCallback done, bool choosesFolder);
};

} // namespace nodara
