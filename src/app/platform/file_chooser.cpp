/*
 * Passes each request to the registered dialogs with a start folder and a wrapped callback. The
 * stored folder links one call to the next: startFolder reads it when a dialog opens, and
 * remembering writes it when the dialog answers with a path. Both work without an AppContext, in
 * which case nothing is stored and the standard folders serve.
 */
#include "platform/file_chooser.h"

#include "platform/services.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/store_keys.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <utility>

namespace nodara {

namespace {

// Without dialogs the callable is never run, so the caller's `done` is neither moved from nor
// answered. The callables may capture by reference because they run before this returns.
template <typename Ask> bool ask(Ask &&askDialogs)
{
    FileDialogs *dialogs = Services::fileDialogs();
    if (!dialogs)
        return false;
    askDialogs(*dialogs);
    return true;
}

} // namespace

QString FileChooser::startFolder()
{
    if (AppContext::hasInstance()) {
        const std::optional<QJsonValue> stored =
            AppContext::instance().keyValueStore().value(keys::lastFolder);
        // A stored value of another type, or a folder removed since, falls through to the
        // documents folder.
        if (stored && stored->isString() && QFileInfo(stored->toString()).isDir())
            return stored->toString();
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

// The wrapper looks for the AppContext when the answer comes, which may be long after the dialog
// was requested. A file "/a/b.nodx" stores "/a", while a chosen folder "/a/b" stores "/a/b"
// itself. A cancelled or empty answer keeps the stored folder and still reaches `done`.
FileChooser::PathCallback FileChooser::remembering(PathCallback done, bool choosesFolder)
{
    return [done = std::move(done), choosesFolder](std::optional<QString> path) {
        if (path && !path->isEmpty() && AppContext::hasInstance()) {
            const QFileInfo chosen(*path);
            const QString folder =
                choosesFolder ? chosen.absoluteFilePath() : chosen.absolutePath();
            // Stored before `done` runs, so a dialog opened from within `done` already starts in
            // this folder.
            AppContext::instance().keyValueStore().setValue(keys::lastFolder, folder);
        }
        done(std::move(path));
    };
}

bool FileChooser::chooseSaveLocation(const QString &title,
                                     const QList<FileDialogs::FileType> &types,
                                     const QString &suggestedName, PathCallback done)
{
    return ask([&](FileDialogs &dialogs) {
        dialogs.chooseSaveLocation(title, startFolder(), types, suggestedName,
                                   remembering(std::move(done), false));
    });
}

bool FileChooser::chooseSaveLocationAndType(const QString &title,
                                            const QList<FileDialogs::FileType> &types,
                                            const QString &suggestedName,
                                            FileDialogs::TypedPathCallback done)
{
    return ask([&](FileDialogs &dialogs) {
        dialogs.chooseSaveLocationAndType(
            title, startFolder(), types, suggestedName,
            [done = std::move(done)](std::optional<QString> path, int typeIndex) {
                // The choice is the next start, as every other one.
                remembering([](std::optional<QString>) {}, false)(path);
                // The call above received a copy of the path, so it is still whole here and can be
                // moved on.
                done(std::move(path), typeIndex);
            });
    });
}

bool FileChooser::chooseFileToOpen(const QString &title, const QList<FileDialogs::FileType> &types,
                                   PathCallback done)
{
    return ask([&](FileDialogs &dialogs) {
        dialogs.chooseFileToOpen(title, startFolder(), types, remembering(std::move(done), false));
    });
}

bool FileChooser::chooseAnyFile(const QString &title, PathCallback done)
{
    return ask([&](FileDialogs &dialogs) {
        dialogs.chooseAnyFile(title, startFolder(), remembering(std::move(done), false));
    });
}

bool FileChooser::chooseFolder(const QString &title, PathCallback done)
{
    return ask([&](FileDialogs &dialogs) {
        // True keeps the chosen folder itself; false would store its parent.
        dialogs.chooseFolder(title, startFolder(), remembering(std::move(done), true));
    });
}

} // namespace nodara
