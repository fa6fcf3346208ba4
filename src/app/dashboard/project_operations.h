#pragma once

#include "model/project_model.h"
#include "platform/file_dialogs.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

namespace nodara {

// The operations on whole projects that the dashboard starts: create, import, open, rename,
// delete and the tutorial. Each is a short asynchronous flow of dialogs, file access, store
// calls and navigation that reports its outcome with a banner; a flow carries on when the
// dashboard that started it has been replaced.
class ProjectOperations {
public:
    // The pause behind the busy indicator when opening or importing.
    static constexpr int busyWaitMs = 3000;
    static constexpr int importFadeMs = 300;
    static constexpr int openFadeMs = 2000;
    static constexpr int createFadeMs = 300;
    static constexpr int createFailedBannerMs = 4000;
    static constexpr int openFailedBannerMs = 3000;
    static constexpr int openedBannerMs = 3000;
    static constexpr int deletedBannerMs = 2000;

    static inline const QString saveDialogTitle = QStringLiteral("Save New Project");
    static inline const QString importDialogTitle = QStringLiteral("Import Project");
    static inline const QString tutorialName = QStringLiteral("Nodara Tutorial");

    explicit ProjectOperations(QWidget *dashboard);

    // New-project dialog, save location, the file written, then the library entry and the
    // editor over the dashboard.
    void createProject();
    // A ".nodx" file read into the library (replacing the project with its id, if any) and
    // opened in the editor; or a ".canvas" file read into a new library entry with no file yet
    // (its first save asks where), opened in the editor.
    void importProject();
    // A file named from outside (the command line, the file manager): a ".nodx" file the
    // library holds opens as Open does, anything else comes in as an import does.
    void openFile(const QString &path);
    // The save dialog of the six export formats, then the project written in the chosen one.
    void exportProject(const ProjectModel &project);
    // The project's current library entry opened in the editor.
    void openProject(const ProjectModel &project);
    void showRenameDialog(const ProjectModel &project);
    void confirmDelete(const ProjectModel &project);
    // The tutorial button: the editor opens on a new "Nodara Tutorial" project that is not in
    // the library, and the 31 tutorial nodes arrive on its canvas.
    void startTutorial();

private:
    // The one file type both file dialogs offer: "Nodara Project", "nodx".
    static QList<FileDialogs::FileType> projectFileTypes();
    // What Import reads: a project, or a JSON Canvas file.
    static QList<FileDialogs::FileType> importFileTypes();
    // Gives the project the trimmed name, unless that is empty or unchanged.
    void renameProject(const ProjectModel &project, const QString &text);

    QPointer<QWidget> m_dashboard;
};

} // namespace nodara
