#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace nodara {

// The system's file dialogs. Each call returns at once and answers later through `done`, with
// the chosen path or nothing when the user cancelled.
class FileDialogs {
public:
    struct FileType {
        QString label;          // "Nodara Project"
        QStringList extensions; // {"nodx"}, without dots
    };
    using PathCallback = std::function<void(std::optional<QString> path)>;

    virtual ~FileDialogs() = default;

    virtual void chooseSaveLocation(const QString &title, const QList<FileType> &types,
                                    const QString &suggestedName, PathCallback done) = 0;
    virtual void chooseFileToOpen(const QString &title, const QList<FileType> &types,
                                  PathCallback done) = 0;
    virtual void chooseAnyFile(const QString &title, PathCallback done) = 0;
    virtual void chooseFolder(const QString &title, PathCallback done) = 0;
};

} // namespace nodara
