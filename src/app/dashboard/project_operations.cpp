/*
 * Runs the dashboard's operations on whole projects: create, import, open, rename, delete, export
 * and the tutorial. Most of them continue in callbacks from dialogs, file choosers or delays, so
 * the lambdas carry copies of the project and of the dashboard pointer instead of `this`. Import
 * and open both pass through openOrRestore(), which may ask about unsaved work before it names the
 * route to the editor. Changes to the library go through projectStoreProvider(), and
 * libraryEntry() replaces a caller's copy with the stored project where the latest state matters.
 */
#include "dashboard/project_operations.h"

#include "dashboard/project_name_dialog.h"
#include "export/map_export_flow.h"
#include "formats/canvas_importer.h"
#include "model/project_file.h"
#include "model/read_error.h"
#include "platform/file_chooser.h"
#include "rules/project_naming.h"
#include "shell/alert_dialog.h"
#include "shell/banner.h"
#include "shell/busy_indicator.h"
#include "shell/delays.h"
#include "shell/navigator.h"
#include "shell/route_names.h"
#include "store/app_context.h"
#include "store/key_value_store.h"
#include "store/project_store.h"
#include "store/recovery_copies.h"

#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <exception>
#include <functional>
#include <variant>

namespace nodara {

namespace {

// Whether `dashboard` is still the screen on top.
bool isShown(const QPointer<QWidget> &dashboard)
{
    // The QPointer becomes null once the dashboard is destroyed, which can happen while a chooser
    // or dialog is open. Callers test this before showing a banner on it or moving on to the
    // editor.
    const Navigator *navigator = Navigator::instance();
    return dashboard && navigator && navigator->currentScreen() == dashboard;
}

void closeBusyIndicator()
{
    // Closes whichever dialog is on top, so it has to run while the busy indicator is still the
    // topmost one, before another dialog is opened.
    Navigator *navigator = Navigator::instance();
    if (navigator && navigator->isDialogOpen())
        navigator->closeTopDialog();
}

// Closes `dialog` when it is the topmost dialog, handing `result` to its flow.
QString errorText(const std::exception &error)
{
    // A ReadError carries its message as a QString and is used unchanged; the text of other
    // exceptions is bytes, converted from the local 8-bit encoding.
    if (const auto *readError = dynamic_cast<const ReadError *>(&error))
        return readError->message();
    return QString::fromLocal8Bit(error.what());
}

// The banner that reports a failed operation.
void showFailure(QWidget *over, const QString &message, int durationMs)
{
    showBanner(over, message, durationMs, BannerIcon{MaterialIcon::error});
}

// The project as the library holds it now, or `project` itself when the library has no entry
// with its id.
ProjectModel libraryEntry(const ProjectModel &project)
{
    // The search goes by id, so an entry renamed since the caller took its copy is still found.
    const QList<ProjectModel> projects = projectsProvider();
    for (const ProjectModel &entry : projects) {
        if (entry.id == project.id)
            return entry;
    }
    return project;
}

// Opens the editor on `project`, or on its unsaved work when a recovery copy newer than its
// file holds some and the user restores it. `open` gets the project and the route to it.
void openOrRestore(const ProjectModel &project,
                   const std::function<void(const ProjectModel &, const QString &route)> &open)
{
    // Without a file path there is nothing to compare a recovery copy with, so the project opens
    // directly. An imported JSON Canvas project takes this way, because its path was reset.
    if (!project.filePath || project.filePath->isEmpty() || !AppContext::hasInstance()) {
        open(project, routes::editor);
        return;
    }
    const RecoveryCopies copies(AppContext::instance().keyValueStore().folder());
    RecoveryCopies::Found found = copies.check(project.id, *project.filePath);
    // An unreadable copy is only logged. Its kind is not `newer`, so the next check opens the
    // project as the library has it, without a question.
    if (found.kind == RecoveryCopies::Found::Kind::unreadable) {
        qWarning().noquote() << QStringLiteral(
                                    "Unsaved changes of %1 cannot be read (%2); kept as %3")
                                    .arg(project.name, found.error, found.setAsidePath);
    }
    Navigator *navigator = Navigator::instance();
    if (found.kind != RecoveryCopies::Found::Kind::newer || !navigator) {
        open(project, routes::editor);
        return;
    }

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    auto *dialog = new AlertDialog(QStringLiteral("Restore unsaved changes?"));
    dialog->setObjectName(QStringLiteral("RestoreDialog"));
    dialog->addBodyText(QStringLiteral("\"%1\" has changes that were not saved, kept on %2 at %3.")
                            .arg(project.name,
                                 english.toString(found.writtenAt, QStringLiteral("MMM d, yyyy")),
                                 english.toString(found.writtenAt, QStringLiteral("h:mm AP"))));
    QPushButton *discard = dialog->addAction(QStringLiteral("Discard"));
    QPushButton *restore = dialog->addAction(QStringLiteral("Restore"), QStringLiteral("filled"));
    // The library's record (name, status, file) with the work of the copy.
    ProjectModel restored = project;
    // Only the map's content comes from the copy. A project renamed after the copy was written
    // therefore keeps its new name.
    restored.nodes = found.project.nodes;
    restored.commentBoxes = found.project.commentBoxes;
    restored.canvasWidth = found.project.canvasWidth;
    restored.canvasHeight = found.project.canvasHeight;
    restored.tags = found.project.tags;
    QObject::connect(restore, &QPushButton::clicked, dialog,
                     [dialog] { Navigator::closeDialog(dialog, QStringLiteral("restore")); });
    QObject::connect(discard, &QPushButton::clicked, dialog,
                     [dialog] { Navigator::closeDialog(dialog, QStringLiteral("discard")); });
    DialogOptions options;
    // Either answer decides what happens to the work: no click outside decides for the user.
    options.dismissible = false;
    // The callback runs after this function has returned, so it holds everything by value, `open`
    // included.
    options.onClosed = [project, restored, copies, open](const QVariant &answer) {
        // Any answer other than "restore" falls through to the discard path below, which removes
        // the copy. A further button would need its own case here.
        if (answer.toString() == QLatin1String("restore")) {
            open(restored, routes::recoveredEditor);
            return;
        }
        // The copy is removed before the editor opens, so the discarded work is not offered again
        // the next time this project is opened.
        copies.remove(project.id, *project.filePath);
        open(project, routes::editor);
    };
    navigator->showDialog(dialog, std::move(options));
}

// Step 5 of creating a project, once the name and the path are known. The file is written
// before the library learns of the project, so a failed write leaves the library unchanged.
void createProjectAt(const QPointer<QWidget> &dashboard, const QString &name, const QString &path)
{
    // Both ways to fail end up in `error`: the text returned by the write and the text of a caught
    // exception. An empty optional after the try block means that the file was written and the
    // library has the project.
    std::optional<QString> error;
    ProjectModel project;
    try {
        project = ProjectModel::create(name);
        project.filePath = path;
        error = ProjectFile::write(path, project);
        if (!error)
            projectStoreProvider().addProject(project);
    } catch (const std::exception &exception) {
        error = errorText(exception);
    }
    if (error) {
        qWarning().noquote() << QStringLiteral("Error saving project: ") + *error;
        // The failure is logged in any case, but the banner needs the dashboard on top, since the
        // user may have moved on while the file chooser was open.
        if (isShown(dashboard)) {
            showFailure(dashboard, QStringLiteral("Failed to save: ") + *error,
                        ProjectOperations::createFailedBannerMs);
        }
        return;
    }
    // By now the project is saved and listed. If another screen has come on top, only the jump to
    // the editor is left out.
    if (isShown(dashboard)) {
        Navigator::instance()->push(routes::editor, QVariant::fromValue(project),
                                    ScreenTransition::fade(ProjectOperations::createFadeMs));
    }
}

bool isCanvasFile(const QString &path)
{
    // suffix() takes what follows the last dot: "plan.v2.CANVAS" gives "CANVAS" and matches, while
    // "plan.canvas.json" gives "json" and does not.
    return QFileInfo(path).suffix().compare(QLatin1String("canvas"), Qt::CaseInsensitive) == 0;
}

// Steps 2 to 8 of importing, once a file is chosen. A JSON Canvas file becomes a new library
// entry without a file: nothing is written beside the user's file unasked, and the editor's
// first save asks where the project goes, as for a new project.
void importFrom(const QPointer<QWidget> &dashboard, const QString &path)
{
    BusyIndicator::show();
    ProjectModel project;
    int skipped = 0;
    QPointF shift;
    // Ends the busy state before reporting, so the indicator does not stay up after a failed
    // import. Capturing `dashboard` by reference works because the lambda is only called before
    // importFrom() returns; it must not be handed to the delayed step.
    const auto fail = [&dashboard](const QString &error) {
        closeBusyIndicator();
        if (isShown(dashboard)) {
            showFailure(dashboard, QStringLiteral("Failed to open: ") + error,
                        ProjectOperations::openFailedBannerMs);
        }
    };
    try {
        if (isCanvasFile(path)) {
            CanvasImporter::ImportResult result = CanvasImporter::importFile(path);
            // The result holds either an error text or the imported map. get_if() returns null
            // when there is no error, and only then is std::get() below valid.
            if (const QString *error = std::get_if<QString>(&result)) {
                fail(*error);
                return;
            }
            CanvasImporter::Result imported = std::get<CanvasImporter::Result>(std::move(result));
            project = std::move(imported.project);
            project.filePath.reset();
            skipped = imported.skipped;
            shift = imported.shift;
        } else {
            ProjectFile::ReadResult result = ProjectFile::read(path);
            if (const QString *error = std::get_if<QString>(&result)) {
                fail(*error);
                return;
            }
            project = std::get<ProjectModel>(std::move(result));
            // The path the user chose replaces any path the read project may hold, so later steps
            // work with the file that was actually opened.
            project.filePath = path;
        }

        // Matched by id only: two projects may share a name.
        projectStoreProvider().putProject(project);
    } catch (const std::exception &exception) {
        // Covers exceptions from the readers and from the store alike. Returning here keeps the
        // delayed step from opening an editor on a project that did not get through.
        fail(errorText(exception));
        return;
    }

    // The file is already read and the library updated at this point; the wait only postpones the
    // switch to the editor. The lambda copies the project and the counts because the locals are
    // gone when it runs.
    Delays::after(ProjectOperations::busyWaitMs, Navigator::instance(), [project, skipped, shift] {
        // The indicator must go first: openOrRestore() may show the restore dialog, and closing
        // the top dialog after that would close the question instead.
        closeBusyIndicator();
        openOrRestore(project, [skipped, shift](const ProjectModel &opened, const QString &route) {
            QWidget *editor = Navigator::instance()->replace(
                route, QVariant::fromValue(opened),
                ScreenTransition::fade(ProjectOperations::importFadeMs));
            // Without an editor there is no widget to show the banner over.
            if (!editor)
                return;
            // A moved map is said in the same banner, once.
            const QString moved = CanvasImporter::shiftText(shift);
            // Appends the note about the move only when there is one. With 3 skipped items and a
            // moved map the banner reads "Imported with 3 items skipped", then ". " and the note;
            // with nothing skipped, a space follows "Mind map imported!".
            const auto withMove = [&moved](const QString &text, const QString &separator) {
                return moved.isEmpty() ? text : text + separator + moved;
            };
            if (skipped > 0) {
                showBanner(editor,
                           withMove(QStringLiteral("Imported with %1 items skipped").arg(skipped),
                                    QStringLiteral(". ")),
                           ProjectOperations::openedBannerMs, BannerIcon{MaterialIcon::warning});
            } else {
                showBanner(editor,
                           withMove(QStringLiteral("Mind map imported!"), QStringLiteral(" ")),
                           ProjectOperations::openedBannerMs,
                           BannerIcon{MaterialIcon::sentimentSatisfied});
            }
        });
    });
}

} // namespace

QList<FileDialogs::FileType> ProjectOperations::projectFileTypes()
{
    return {{QString::fromLatin1(ProjectFile::typeLabel),
             {QString::fromLatin1(ProjectFile::extension)}}};
}

QList<FileDialogs::FileType> ProjectOperations::importFileTypes()
{
    // The library's own type comes first in the list. The "canvas" extension has to agree with
    // isCanvasFile(), which picks the importer for the chosen path.
    return projectFileTypes() + QList<FileDialogs::FileType>{
                                    {QStringLiteral("JSON Canvas"), {QStringLiteral("canvas")}}};
}

ProjectOperations::ProjectOperations(QWidget *dashboard) : m_dashboard(dashboard) {}

void ProjectOperations::createProject()
{
    // The steps are name, save location, then createProjectAt(). Leaving at either of the first
    // two creates nothing, because the project is only made once a path is known.
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    auto *dialog = new ProjectNameDialog(QStringLiteral("New Project"), QStringLiteral("Create"),
                                         ProjectNameDialog::FieldStyle::underline, QString(),
                                         QStringLiteral("e.g. My Neural Network"));
    // A name that is empty once trimmed keeps the dialog open.
    QObject::connect(dialog, &ProjectNameDialog::confirmed, dialog, [dialog](const QString &text) {
        if (const std::optional<QString> name = validateProjectName(text))
            Navigator::closeDialog(dialog, *name);
    });
    QObject::connect(dialog, &ProjectNameDialog::cancelled, dialog,
                     [dialog] { Navigator::closeDialog(dialog); });

    DialogOptions options;
    options.dismissible = true;
    options.onClosed = [dashboard = m_dashboard](const QVariant &result) {
        // Only the confirm button closes the dialog with a QString, so this check ends the flow
        // after Cancel or a click outside.
        if (result.typeId() != QMetaType::QString)
            return;
        const QString name = result.toString();
        FileChooser::chooseSaveLocation(saveDialogTitle, projectFileTypes(),
                                        suggestedFileName(name),
                                        [dashboard, name](std::optional<QString> path) {
                                            if (path)
                                                createProjectAt(dashboard, name, *path);
                                        });
    };
    navigator->showDialog(dialog, std::move(options));
    dialog->focusField();
}

void ProjectOperations::importProject()
{
    FileChooser::chooseFileToOpen(importDialogTitle, importFileTypes(),
                                  [dashboard = m_dashboard](std::optional<QString> path) {
                                      if (path)
                                          importFrom(dashboard, *path);
                                  });
}

void ProjectOperations::openFile(const QString &path)
{
    // The library's path may be written another way (relative parts, links): compared as the
    // file each one names.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist. Without the first test, a
    // missing path would equal any library entry whose own file is gone, and the wrong project
    // would open. Canvas files skip the search and are imported anew.
    if (!canonical.isEmpty() && !isCanvasFile(path)) {
        const QList<ProjectModel> projects = projectsProvider();
        for (const ProjectModel &entry : projects) {
            if (entry.filePath && !entry.filePath->isEmpty() &&
                QFileInfo(*entry.filePath).canonicalFilePath() == canonical) {
                // A file the library already knows opens as its entry, so it is not read again and
                // the entry is not replaced by the file's content.
                openProject(entry);
                return;
            }
        }
    }
    // Reached for canvas files, for files unknown to the library and for paths that do not exist.
    importFrom(m_dashboard, path);
}

void ProjectOperations::exportProject(const ProjectModel &project)
{
    // The caller's copy may be older than the library, so the export starts from the stored entry.
    MapExportFlow::start(libraryEntry(project), m_dashboard);
}

void ProjectOperations::openProject(const ProjectModel &project)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    BusyIndicator::show();
    Delays::after(busyWaitMs, navigator, [project] {
        // Closed before openOrRestore() for the same reason as in an import: the restore dialog
        // may be next on top.
        closeBusyIndicator();
        // The entry is looked up after the wait, so a change made to it in the meantime reaches
        // the editor.
        openOrRestore(libraryEntry(project), [](const ProjectModel &opened, const QString &route) {
            QWidget *editor = Navigator::instance()->replace(route, QVariant::fromValue(opened),
                                                             ScreenTransition::fade(openFadeMs));
            if (!editor)
                return;
            showBanner(editor, QStringLiteral("Mind map opened!"), openedBannerMs,
                       BannerIcon{MaterialIcon::sentimentSatisfied});
        });
    });
}

void ProjectOperations::showRenameDialog(const ProjectModel &project)
{
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    auto *dialog =
        new ProjectNameDialog(QStringLiteral("Rename Project"), QStringLiteral("Rename"),
                              ProjectNameDialog::FieldStyle::outlined, project.name, QString());
    QObject::connect(dialog, &ProjectNameDialog::cancelled, dialog,
                     [dialog] { Navigator::closeDialog(dialog); });
    // The lambda keeps its own copy of the operations and does not depend on this object's
    // lifetime. Unlike the New Project dialog, this one closes whatever the text was; a name that
    // is not accepted leaves the project as it is.
    QObject::connect(dialog, &ProjectNameDialog::confirmed, dialog,
                     [operations = *this, dialog, project](const QString &text) mutable {
                         operations.renameProject(project, text);
                         Navigator::closeDialog(dialog);
                     });
    DialogOptions options;
    options.dismissible = false;
    navigator->showDialog(dialog, std::move(options));
    dialog->focusField();
}

void ProjectOperations::renameProject(const ProjectModel &project, const QString &text)
{
    // Starts from the stored entry, so that updating the library does not bring back older fields
    // from the copy the dialog was opened with.
    const ProjectModel current = libraryEntry(project);
    const std::optional<QString> name = renamedProjectName(text, current.name);
    // No name means nothing to change: the update is skipped and lastModified keeps its value.
    if (!name)
        return;
    ProjectModel renamed = current;
    renamed.name = *name;
    renamed.lastModified = DateTime::currentLocal();
    projectStoreProvider().updateProject(renamed);
}

void ProjectOperations::confirmDelete(const ProjectModel &project)
{
    // The callback needs only the id, so it deletes the right entry even if the project was
    // changed while the question was open.
    AlertDialog *dialog =
        AlertDialog::confirm(QStringLiteral("Delete Project?"),
                             QStringLiteral("Delete \"") + project.name +
                                 QStringLiteral("\"? This will not delete it from your storage."),
                             QStringLiteral("Delete"), [dashboard = m_dashboard, id = project.id] {
                                 // The library entry goes; the file and the saved viewport stay.
                                 projectStoreProvider().deleteProject(id);
                                 if (isShown(dashboard)) {
                                     showBanner(dashboard, QStringLiteral("Project deleted"),
                                                deletedBannerMs, BannerIcon{MaterialIcon::check});
                                 }
                             });
    // The returned pointer is tested because the object name can only be set on an existing
    // dialog.
    if (dialog)
        dialog->setObjectName(QStringLiteral("DeleteProjectDialog"));
}

void ProjectOperations::startTutorial()
{
    // Opens the editor at once, without the busy indicator or the check for recovery copies, since
    // the project is created on the spot and has no file.
    Navigator *navigator = Navigator::instance();
    if (!navigator)
        return;
    // Not added to the library: saving it later writes the file only. The editor feeds the
    // tutorial's nodes in once it has loaded the project.
    navigator->replace(routes::tutorialEditor,
                       QVariant::fromValue(ProjectModel::create(tutorialName)));
}

} // namespace nodara
