#pragma once

#include "model/project_model.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace nodara {

// The recovery copies of unsaved work: one file per open project and project file, in a
// folder beside the key-value store, holding the project file's bytes of the editor's working
// state. A copy newer than its project file is work the user has not saved; one as old or
// older is left over from before a save and goes.
class RecoveryCopies {
public:
    static constexpr const char *folderName = "recovery";
    // Appended to a copy that cannot be read: it is kept for the user, never applied.
    static constexpr const char *unreadableSuffix = ".unreadable";

    // The copies of the key-value store in `storeFolder`.
    explicit RecoveryCopies(const QString &storeFolder);

    QString folder() const { return m_folder; }
    // The copy of the project with the id saved at the file path. Both name it: two files of
    // one project (an import of a copied file) never share a copy.
    QString copyPath(const QString &projectId, const QString &filePath) const;

    // What check() found.
    struct Found {
        enum class Kind {
            // No copy, or a stale one, now removed.
            none,
            // A copy newer than the project file: `project` and `writtenAt` hold it.
            newer,
            // A copy that does not read as this project: moved to `setAsidePath`.
            unreadable
        };
        Kind kind = Kind::none;
        ProjectModel project;
        QDateTime writtenAt;
        QString setAsidePath;
        // Why the copy could not be read.
        QString error;
    };
    // Looks for the copy of the project at the file path: removes it when it is not newer
    // than the file, and sets it aside when it cannot be read.
    Found check(const QString &projectId, const QString &filePath) const;

    // Removes the copy; true when none is left.
    bool remove(const QString &projectId, const QString &filePath) const;

    // Writes the project to the copy at `path` as a project file is saved (a new file renamed
    // over the old one), making its folder first. Returns the error text, or nothing.
    static std::optional<QString> writeFile(const QString &path, const ProjectModel &project);

private:
    // Renames the copy with the unreadable suffix (numbered when one is there already).
    static QString setAside(const QString &path);

    QString m_folder;
};

} // namespace nodara
