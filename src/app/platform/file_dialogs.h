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
    // The chosen path and the index in `types` of the type the user picked (-1 when unknown).
    using TypedPathCallback = std::function<void(std::optional<QString> path, int typeIndex)>;

    virtual ~FileDialogs() = default;

    virtual void chooseSaveLocation(const QString &title, const QString &startFolder,
                                    const QList<FileType> &types, const QString &suggestedName,
                                    PathCallback done) = 0;
    // The same dialog, answering also which type was picked: where the type decides what is
    // written, a name that lacks the type's extension still means that type. Dialogs that cannot
    // tell answer the type whose extension the path has.
    virtual void chooseSaveLocationAndType(const QString &title, const QString &startFolder,
                                           const QList<FileType> &types,
                                           const QString &suggestedName, TypedPathCallback done)
    {
        chooseSaveLocation(title, startFolder, types, suggestedName,
                           [types, done = std::move(done)](std::optional<QString> path) {
                               done(path, path ? typeIndexOf(types, *path) : -1);
                           });
    }
    virtual void chooseFileToOpen(const QString &title, const QString &startFolder,
                                  const QList<FileType> &types, PathCallback done) = 0;
    virtual void chooseAnyFile(const QString &title, const QString &startFolder,
                               PathCallback done) = 0;
    virtual void chooseFolder(const QString &title, const QString &startFolder,
                              PathCallback done) = 0;

    // The index of the first type among `types` with the extension of `path` (any case), or -1.
    static int typeIndexOf(const QList<FileType> &types, const QString &path)
    {
        const qsizetype dot = path.lastIndexOf(u'.');
        if (dot < 0 || path.indexOf(u'/', dot) >= 0)
            return -1;
        const QString extension = path.mid(dot + 1);
        for (qsizetype i = 0; i < types.size(); ++i) {
            if (types.at(i).extensions.contains(extension, Qt::CaseInsensitive))
                return int(i);
        }
        return -1;
    }
};

} // namespace nodara
