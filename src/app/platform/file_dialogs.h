#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace nodara {

// The system's file dialogs. Each call returns at once and answers later through `done`, with
// the chosen path or nothing when the user cancelled. Each dialog first shows `startFolder`
// (when it is empty or does not exist, the implementation's own choice).
class FileDialogs {
public:
    struct FileType {
        QString label;          // "Nodara Project"
        QStringList extensions; // {"nodx"}, without dots
    };
    using PathCallback = std::function<void(std::optional<QString> path)>;

    virtual ~FileDialogs() = default;

    virtual void chooseSaveLocation(const QString &title, const QString &startFolder,
                                    const QList<FileType> &types, const QString &suggestedName,
                                    PathCallback done) = 0;
    virtual void chooseFileToOpen(const QString &title, const QString &startFolder,
                                  const QList<FileType> &types, PathCallback done) = 0;
    virtual void chooseAnyFile(const QString &title, const QString &startFolder,
                               PathCallback done) = 0;
    virtual void chooseFolder(const QString &title, const QString &startFolder,
                              PathCallback done) = 0;
};

} // namespace nodara
